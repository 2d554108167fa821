/*
 * Mirrors a tree of keyed nodes in a QTreeWidget, finding nodes through an open-addressed hash
 * table instead of walking the widget. Outside an update, changes go straight to the widget;
 * between the outermost beginUpdate and endUpdate, new nodes are held outside it until flush moves
 * them in. Removal detaches an item and hands it to discard, which parks or deletes it, and add
 * takes a parked item back when its key returns. Queries about parents and children combine the
 * widget with the waiting lists. Pointers cached for repeated lookups must be dropped whenever an
 * item goes.
 */
#include "searchform/views/TreeWidgetSink.h"

#include "searchform/views/TreeSinkItem.h"
#include "searchform/views/Twips.h"

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace hvx {

namespace {
using views::TreeSinkItem;
constexpr int kKeyRole = TreeSinkItem::kKeyRole;
constexpr int kValueRole = TreeSinkItem::kValueRole;
} // namespace

size_t TreeSinkKeyTable::hashOf(const QString& key) {
    return qHash(key);
}

// The early return also covers a table without slots, where size() - 1 would wrap to a huge mask.
// The probe ends at the key or at an empty slot, and there is one to find because at least half
// the slots are empty.
TreeSinkItem* TreeSinkKeyTable::find(const QString& key) const {
    if (m_size == 0) return nullptr;
    const size_t hash = hashOf(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (!slot.item) return nullptr;
        if (slot.hash == hash && slot.item->key() == key) return slot.item;
    }
}

// The slot count is a power of two, so hash & mask picks the start slot. Growth comes before the
// probe, so the returned pointer holds until a later call grows the table. With 8 entries in 16
// slots, (8 + 1) * 2 = 18 > 16 doubles the table to 32.
std::pair<TreeSinkKeyTable::Slot*, bool> TreeSinkKeyTable::tryEmplace(const QString& key) {
    if (size_t(m_size + 1) * 2 > m_slots.size()) grow();
    const size_t hash = hashOf(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.item) {
            slot.hash = hash;
            // The entry counts although its item is still null. The caller sets the item before
            // the next probe, which would otherwise take this slot for empty.
            ++m_size;
            return {&slot, true};
        }
        if (slot.hash == hash && slot.item->key() == key) return {&slot, false};
    }
}

// Searches from the item's own key, so the item must still be alive: callers remove it here first
// and delete it afterwards.
void TreeSinkKeyTable::remove(const TreeSinkItem* item) {
    if (m_size == 0) return;
    const size_t mask = m_slots.size() - 1;
    size_t i = hashOf(item->key()) & mask;
    for (;; i = (i + 1) & mask) {
        if (!m_slots[i].item) return;
        if (m_slots[i].item == item) break;
    }
    // Slots after the hole that would no longer be found past it move into it.
    for (size_t j = (i + 1) & mask; m_slots[j].item; j = (j + 1) & mask) {
        const size_t home = m_slots[j].hash & mask;
        // An entry stays if its home lies after the hole and no later than its own slot, counted
        // around the ring. With the hole at 3, an entry at 4 with home 4 stays, and one with home
        // 3 moves. With the hole at 15 of 16 slots, an entry at 0 with home 15 moves back, and one
        // with home 0 stays.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i] = Slot();
    --m_size;
}

// Does not read the items the slots point to, so clear may call it after the widget has deleted
// them.
void TreeSinkKeyTable::clearKeepingRoom() {
    std::fill(m_slots.begin(), m_slots.end(), Slot());
    m_size = 0;
}

// Places entries by their stored hash without reading a key. The keys are already distinct, so the
// first empty slot will do.
void TreeSinkKeyTable::grow() {
    const size_t room = std::max<size_t>(16, m_slots.size() * 2);
    const std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(room));
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.item) continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].item) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

TreeWidgetSink::TreeWidgetSink(QTreeWidget& tree) : m_tree(tree) {}

void TreeWidgetSink::setImages(const QHash<QString, QIcon>& named, const QHash<int, QIcon>& numbered) {
    m_named.clear();
    m_named.reserve(size_t(named.size()));
    for (auto it = named.cbegin(); it != named.cend(); ++it) m_named.emplace_back(it.key(), it.value());
    m_numbered = numbered;
}

// A key takes precedence: an unknown name gives an empty icon and does not fall back to the
// number.
QIcon TreeWidgetSink::icon(const TreeImage& image) const {
    if (!image.key.isEmpty()) {
        for (const auto& [name, picture] : m_named)
            if (name == image.key) return picture;
        return QIcon();
    }
    return m_numbered.value(image.index);
}

void TreeWidgetSink::setImages(const QString& key, const TreeImage& image, const TreeImage& expandedImage) {
    // The item shows the expanded picture while it is expanded, whoever expands it.
    if (TreeSinkItem* item = TreeSinkItem::of(itemOf(key))) item->setPictures(icon(image), icon(expandedImage));
}

// Calls may nest. Only the outermost one pushes the wait cursor, matching the single restore in
// endUpdate.
void TreeWidgetSink::beginUpdate() {
    if (m_depth++ == 0) {
        m_tree.setUpdatesEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

// An unmatched call is ignored. flush runs with the depth back at 0 but repainting still off, so
// its insertions are not painted one by one.
void TreeWidgetSink::endUpdate() {
    if (m_depth == 0) return;
    if (--m_depth == 0) {
        flush();
        m_tree.setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
}

// A child joined to an item outside the widget has no treeWidget() either, so this test covers
// whole waiting subtrees.
bool TreeWidgetSink::waiting(const QTreeWidgetItem* item) {
    return item && !item->treeWidget();
}

void TreeWidgetSink::flush() {
    if (!m_waitingTop.isEmpty()) m_tree.addTopLevelItems(std::exchange(m_waitingTop, {}));
    for (QTreeWidgetItem* parent : std::exchange(m_waitingParents, {}))
        parent->addChildren(m_waitingChildren.value(parent));
    m_waitingChildren.clear();
    m_waitingParentOf.clear();
    // Parked items not taken again go now.
    for (TreeSinkItem* item : std::exchange(m_parked, {})) {
        // add leaves an item it took back in this list, no longer parked. It is in use again and
        // must be kept.
        if (!item->parked()) continue;
        m_items.remove(item);
        delete item;
    }
    m_parkedCount = 0;
    // Expanded states and the selection apply once the items are in the widget; new items
    // enter collapsed.
    for (QTreeWidgetItem* item : std::exchange(m_waitingExpanded, {})) item->setExpanded(true);
    if (!m_waitingSelect.isEmpty()) select(std::exchange(m_waitingSelect, {}));
}

void TreeWidgetSink::clear() {
    m_tree.clear();
    // A rebuild usually brings as many nodes again: the map keeps its room.
    m_items.clearKeepingRoom();
    forgetRecent();
    qDeleteAll(std::exchange(m_parked, {}));
    m_parkedCount = 0;
    qDeleteAll(std::exchange(m_waitingTop, {}));
    // These children had not joined their parents yet, so clearing the widget did not delete them.
    for (const QList<QTreeWidgetItem*>& children : std::as_const(m_waitingChildren)) qDeleteAll(children);
    m_waitingChildren.clear();
    m_waitingParentOf.clear();
    m_waitingParents.clear();
    m_waitingExpanded.clear();
    m_waitingSelect.clear();
}

QTreeWidgetItem* TreeWidgetSink::live(const QString& key) const {
    TreeSinkItem* item = m_items.find(key);
    return item && item->parked() ? nullptr : item;
}

// Tries the last item added, then the two latest finds, then the table. A hit on the second find
// moves it to the front, so two keys used in turn both stay cached. A miss is not remembered, so a
// node added later is found.
QTreeWidgetItem* TreeWidgetSink::itemOf(const QString& key) const {
    if (m_lastAdded && key == m_lastAddedKey) return m_lastAdded;
    if (m_found[0] && key == m_foundKey[0]) return m_found[0];
    if (m_found[1] && key == m_foundKey[1]) {
        std::swap(m_found[0], m_found[1]);
        m_foundKey[0].swap(m_foundKey[1]);
        return m_found[0];
    }
    QTreeWidgetItem* item = live(key);
    if (item) keepFound(key, item);
    return item;
}

void TreeWidgetSink::keepFound(const QString& key, QTreeWidgetItem* item) const {
    m_found[1] = m_found[0];
    m_foundKey[1].swap(m_foundKey[0]);
    m_found[0] = item;
    m_foundKey[0] = key;
}

// Only the pointers are reset. The old keys may stay, because each comparison tests its pointer
// first.
void TreeWidgetSink::forgetRecent() {
    m_lastAdded = nullptr;
    m_found[0] = m_found[1] = nullptr;
}

// Returns false, leaving the tree as it was, when parentKey names no node or key already belongs
// to one. An empty parentKey makes a top-level node.
bool TreeWidgetSink::add(const QString& parentKey, const QString& key, const QString& text, const QVariant& value) {
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        // A node added just before that now gets children is asked for again once they are in.
        const bool previous = m_lastAdded && parentKey == m_lastAddedKey;
        parent = itemOf(parentKey);
        if (!parent) return false;
        if (previous && m_found[0] != parent) keepFound(parentKey, parent);
    }
    const auto [slot, isNew] = m_items.tryEmplace(key);
    TreeSinkItem* item = slot->item;
    if (isNew) {
        item = new TreeSinkItem(key, text, value);
        slot->item = item;
    } else if (item->parked()) {
        item->unpark(text, value);
        --m_parkedCount;
    } else {
        return false;
    }
    m_lastAdded = item;
    m_lastAddedKey = key;
    // A parent outside the widget takes the child directly, even within an update, and brings it
    // along when it enters. Outside an update the widget gets the item at once. The remaining
    // cases wait for flush.
    if (parent && (!parent->treeWidget() || m_depth == 0)) {
        parent->addChild(item); // outside the widget this costs nothing
    } else if (!parent && m_depth == 0) {
        m_tree.addTopLevelItem(item);
    } else if (!parent) {
        m_waitingTop.append(item);
    } else {
        auto found = m_waitingChildren.find(parent);
        if (found == m_waitingChildren.end()) {
            m_waitingParents.append(parent);
            found = m_waitingChildren.insert(parent, {});
        }
        found->append(item);
        m_waitingParentOf.insert(item, parent);
    }
    return true;
}

// A child waiting for a shown parent has neither parent() nor treeWidget(), just like a waiting
// top-level item, so m_waitingParentOf is asked first. Otherwise the child would stay in its
// parent's list after being discarded.
void TreeWidgetSink::remove(const QString& key) {
    QTreeWidgetItem* item = live(key);
    if (!item) return;
    // Out of the widget or the lists it waits in first, then away with everything below it.
    if (QTreeWidgetItem* parent = m_waitingParentOf.take(item))
        m_waitingChildren[parent].removeOne(item);
    else if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else if (item->treeWidget())
        m_tree.takeTopLevelItem(m_tree.indexOfTopLevelItem(item));
    else
        m_waitingTop.removeOne(item);
    discard(item);
}

void TreeWidgetSink::removeChildren(const QString& key) {
    if (QTreeWidgetItem* item = live(key)) discardChildren(item);
}

// Each list of children is detached as a whole before the loop, so the recursion through discard
// cannot change a list being walked.
void TreeWidgetSink::discardChildren(QTreeWidgetItem* item) {
    if (m_waitingChildren.contains(item)) {
        m_waitingParents.removeOne(item);
        for (QTreeWidgetItem* child : m_waitingChildren.take(item)) {
            m_waitingParentOf.remove(child);
            discard(child);
        }
    }
    // One removal for the widget, not one per child: each would move the rows after it.
    for (QTreeWidgetItem* child : item->takeChildren()) discard(child);
}

// The item must already be detached. Its children go first, because deleting an item also deletes
// its children, and the table would still point to them.
void TreeWidgetSink::discard(QTreeWidgetItem* item) {
    forgetRecent();
    discardChildren(item);
    m_waitingExpanded.remove(item);
    const QString& key = keyOf(item);
    if (key == m_waitingSelect) m_waitingSelect.clear();
    // Within an update the nodes of a list are mostly added again (its marks under other
    // groups): their items wait for that until the update ends.
    TreeSinkItem* own = TreeSinkItem::of(item);
    // A parked item keeps its table slot, so add finds it by key. Outside an update no flush is
    // due to clean it up, so it is deleted at once.
    if (m_depth > 0 && own && own->reusable()) {
        own->park();
        m_parked.push_back(own);
        ++m_parkedCount;
        return;
    }
    if (own) m_items.remove(own);
    delete item;
}

// Goes depth first, with shown children before waiting ones, which is the order flush will give
// them. Parked items hang nowhere and do not appear.
QStringList TreeWidgetSink::keys() const {
    QStringList out;
    out.reserve(m_items.size());
    const std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
        const QString k = keyOf(item);
        if (!k.isEmpty()) out << k;
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
        for (const QTreeWidgetItem* child : m_waitingChildren.value(const_cast<QTreeWidgetItem*>(item))) walk(child);
    };
    for (int i = 0; i < m_tree.topLevelItemCount(); ++i) walk(m_tree.topLevelItem(i));
    for (const QTreeWidgetItem* item : m_waitingTop) walk(item);
    return out;
}

int TreeWidgetSink::childCount(const QString& key) const {
    QTreeWidgetItem* item = itemOf(key);
    if (!item) return 0;
    const auto found = m_waitingChildren.constFind(item);
    return item->childCount() + (found == m_waitingChildren.cend() ? 0 : int(found->size()));
}

QStringList TreeWidgetSink::childKeys(const QString& key) const {
    QTreeWidgetItem* item = live(key);
    QStringList out;
    if (!item) return out;
    for (int i = 0; i < item->childCount(); ++i) out << keyOf(item->child(i));
    for (const QTreeWidgetItem* child : m_waitingChildren.value(item)) out << keyOf(child);
    return out;
}

// Counts the node and its ancestors: 1 for a top-level node, 2 for its child, 0 for an unknown
// key.
int TreeWidgetSink::level(const QString& key) const {
    const QTreeWidgetItem* item = live(key);
    int n = 0;
    for (; item; item = parentOf(item)) ++n;
    return n;
}

void TreeWidgetSink::setText(const QString& key, const QString& text) {
    if (QTreeWidgetItem* item = itemOf(key)) item->setText(0, text);
}

// 0x000000FF has its top bit clear and gives QColor(255, 0, 0). With the top bit set, the other
// bits are ignored and the palette's colour for the role is used.
QColor TreeWidgetSink::colorOf(qint32 oleColor, QPalette::ColorRole role) const {
    // Asking the widget for its palette costs more than the rest of colouring a node, and
    // only the system colours need it.
    if (views::isSystemColor(quint32(oleColor))) return m_tree.palette().color(role);
    return views::oleColor(quint32(oleColor), QColor());
}

void TreeWidgetSink::setForeColor(const QString& key, qint32 oleColor) {
    if (QTreeWidgetItem* item = itemOf(key)) item->setForeground(0, colorOf(oleColor, QPalette::Text));
}

void TreeWidgetSink::setBackColor(const QString& key, qint32 oleColor) {
    if (QTreeWidgetItem* item = itemOf(key)) item->setBackground(0, colorOf(oleColor, QPalette::Base));
}

void TreeWidgetSink::setBold(const QString& key, bool bold) {
    if (QTreeWidgetItem* item = itemOf(key)) {
        QFont f = item->font(0);
        f.setBold(bold);
        item->setFont(0, f);
    }
}

// For a waiting item the state is noted for flush and the answer is true. For a shown one the
// widget is asked afterwards whether it took the state.
bool TreeWidgetSink::setExpanded(const QString& key, bool expanded) {
    QTreeWidgetItem* item = itemOf(key);
    if (!item) return false;
    if (waiting(item)) {
        if (expanded)
            m_waitingExpanded.insert(item);
        else
            m_waitingExpanded.remove(item);
        return true;
    }
    item->setExpanded(expanded);
    return item->isExpanded() == expanded;
}

bool TreeWidgetSink::isExpanded(const QString& key) const {
    QTreeWidgetItem* item = itemOf(key);
    if (!item) return false;
    if (waiting(item)) return m_waitingExpanded.contains(item);
    return item->isExpanded();
}

QStringList TreeWidgetSink::expandedChildKeys(const QString& key) const {
    QTreeWidgetItem* item = live(key);
    QStringList out;
    if (!item) return out;
    if (waiting(item)) {
        for (int i = 0; i < item->childCount(); ++i)
            if (m_waitingExpanded.contains(item->child(i))) out << keyOf(item->child(i));
    } else {
        // By row under the parent's index: asking each item finds its row by a search
        // through its siblings, and a list has thousands of groups.
        QList<int> rows;
        // Rows are collected upwards and put in front, so the third child of the sixth top-level
        // item gives {5, 2}. The index is then built downwards from the invalid root index.
        for (const QTreeWidgetItem* i = item; i; i = i->parent())
            rows.prepend(i->parent() ? i->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(i))
                                     : m_tree.indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(i)));
        const QAbstractItemModel* model = m_tree.model();
        QModelIndex parent;
        for (int row : rows) parent = model->index(row, 0, parent);
        for (int row = 0; row < item->childCount(); ++row)
            if (m_tree.isExpanded(model->index(row, 0, parent))) out << keyOf(item->child(row));
    }
    for (QTreeWidgetItem* child : m_waitingChildren.value(item))
        if (m_waitingExpanded.contains(child)) out << keyOf(child);
    return out;
}

void TreeWidgetSink::select(const QString& key) {
    QTreeWidgetItem* item = live(key);
    if (!item) return;
    if (waiting(item)) {
        // Kept by key until flush selects it; discard clears it if the node goes before that.
        m_waitingSelect = key;
        return;
    }
    m_tree.setCurrentItem(item);
    m_tree.scrollToItem(item);
}

QString TreeWidgetSink::selectedKey() const {
    return m_waitingSelect.isEmpty() ? keyOf(m_tree.currentItem()) : m_waitingSelect;
}

// A child waiting for a shown parent has no Qt parent yet, so the map supplies it. A top-level
// item gives null, which ends the climb in level.
QTreeWidgetItem* TreeWidgetSink::parentOf(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    if (QTreeWidgetItem* parent = item->parent()) return parent;
    return m_waitingParentOf.value(item);
}

QString TreeWidgetSink::parentKey(const QString& key) const {
    const QTreeWidgetItem* item = live(key);
    return item ? keyOf(parentOf(item)) : QString();
}

QVariant TreeWidgetSink::value(const QString& key) const {
    QTreeWidgetItem* item = live(key);
    if (const TreeSinkItem* own = TreeSinkItem::of(item)) return own->value();
    return item ? item->data(0, kValueRole) : QVariant();
}

QString TreeWidgetSink::keyOf(const QTreeWidgetItem* item) {
    if (const TreeSinkItem* own = TreeSinkItem::of(item)) return own->key();
    return item ? item->data(0, kKeyRole).toString() : QString();
}

} // namespace hvx
