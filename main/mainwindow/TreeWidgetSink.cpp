/*
 * Builds and reads a keyed tree on a QTreeWidget. m_items leads from a key to its widget item, and
 * the item carries its key, value and two icons in data roles of column 0, which leads back.
 * Parents must be added before their children, and the icon tables set before nodes get their
 * images. Calls with an unknown key change nothing and return an empty, zero or false result. The
 * widget owns the items, so map and widget must change together.
 */
#include "main/mainwindow/TreeWidgetSink.h"

#include <QTreeWidget>

namespace hvx {

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;    // icon while collapsed
constexpr int kExpandedRole = Qt::UserRole + 3; // icon while expanded

// OLE colours are 0x00BBGGRR; with the top bit set they name a system colour, which
// leaves the widget's own.
bool toColor(qint32 ole, QColor& color) {
    // The sign bit is the top bit, so a negative number means a system colour. 0x0080FFFF gives
    // red 255, green 255, blue 128.
    if (ole < 0) return false;
    color = QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF);
    return true;
}
} // namespace

TreeWidgetSink::TreeWidgetSink(QTreeWidget* tree) : m_tree(tree) {
    // The expanded picture follows the node's state.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [](QTreeWidgetItem* i) {
        // Invalid for a node that was given no images; its icon then stays as it is.
        const QVariant v = i->data(0, kExpandedRole);
        if (v.isValid()) i->setIcon(0, v.value<QIcon>());
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [](QTreeWidgetItem* i) {
        const QVariant v = i->data(0, kImageRole);
        if (v.isValid()) i->setIcon(0, v.value<QIcon>());
    });
}

// Only later lookups use the new tables; nodes keep the icons already set on them.
void TreeWidgetSink::setImages(const QHash<QString, QIcon>& named, const QHash<int, QIcon>& numbered) {
    m_named = named;
    m_numbered = numbered;
}

void TreeWidgetSink::beginUpdate() { m_tree->setUpdatesEnabled(false); }
void TreeWidgetSink::endUpdate() { m_tree->setUpdatesEnabled(true); }

void TreeWidgetSink::clear() {
    m_tree->clear();
    // The widget has just deleted the items, so the pointers to them must go as well.
    m_items.clear();
}

bool TreeWidgetSink::add(const QString& parentKey, const QString& key, const QString& text, const QVariant& value) {
    // Duplicate key and missing parent are ruled out before the item is created, because its
    // constructor already puts it into the tree.
    if (m_items.contains(key)) return false;
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = item(parentKey);
        if (!parent) return false;
    }
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    node->setText(0, text);
    node->setData(0, kKeyRole, key);
    node->setData(0, kValueRole, value);
    m_items.insert(key, node);
    return true;
}

void TreeWidgetSink::forget(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i) forget(node->child(i));
    m_items.remove(keyOf(node));
}

void TreeWidgetSink::remove(const QString& key) {
    QTreeWidgetItem* node = item(key);
    if (!node) return;
    // Reads the keys from the items, so it must run before the delete. Deleting a node also
    // deletes its children, and the map would otherwise keep dangling pointers to the whole
    // branch.
    forget(node);
    delete node;
}

bool TreeWidgetSink::contains(const QString& key) const { return m_items.contains(key); }

QStringList TreeWidgetSink::keys() const {
    QStringList out;
    // Runs depth first, each parent before its children, collapsed branches included.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString k = keyOf(*it);
        if (!k.isEmpty()) out << k;
    }
    return out;
}

int TreeWidgetSink::childCount(const QString& key) const {
    const QTreeWidgetItem* node = item(key);
    return node ? node->childCount() : 0;
}

int TreeWidgetSink::level(const QString& key) const {
    const QTreeWidgetItem* node = item(key);
    int n = 0;
    // Counts the node itself: a top-level node gives 1, its child 2, an unknown key 0.
    for (; node; node = node->parent()) ++n;
    return n;
}

void TreeWidgetSink::setText(const QString& key, const QString& text) {
    if (QTreeWidgetItem* node = item(key)) node->setText(0, text);
}

QIcon TreeWidgetSink::icon(const TreeImage& image) const {
    // A key wins over the index: a name not in the table gives a null icon, not the numbered one.
    if (!image.key.isEmpty()) return m_named.value(image.key);
    return m_numbered.value(image.index);
}

void TreeWidgetSink::setImages(const QString& key, const TreeImage& image, const TreeImage& expandedImage) {
    QTreeWidgetItem* node = item(key);
    if (!node) return;
    const QIcon closed = icon(image), open = icon(expandedImage);
    node->setData(0, kImageRole, QVariant::fromValue(closed));
    // Without an expanded icon the closed one is stored here too, so that expanding the node does
    // not blank its picture.
    node->setData(0, kExpandedRole, QVariant::fromValue(open.isNull() ? closed : open));
    node->setIcon(0, node->isExpanded() && !open.isNull() ? open : closed);
}

void TreeWidgetSink::setForeColor(const QString& key, qint32 oleColor) {
    QColor c;
    if (QTreeWidgetItem* node = item(key); node && toColor(oleColor, c)) node->setForeground(0, c);
}

void TreeWidgetSink::setBackColor(const QString& key, qint32 oleColor) {
    QColor c;
    if (QTreeWidgetItem* node = item(key); node && toColor(oleColor, c)) node->setBackground(0, c);
}

void TreeWidgetSink::setBold(const QString& key, bool bold) {
    QTreeWidgetItem* node = item(key);
    if (!node) return;
    QFont f = node->font(0);
    f.setBold(bold);
    node->setFont(0, f);
}

bool TreeWidgetSink::setExpanded(const QString& key, bool expanded) {
    QTreeWidgetItem* node = item(key);
    if (!node) return false;
    node->setExpanded(expanded);
    // Read back from the item, so true means the node is in the wanted state, whether or not it
    // had to change.
    return node->isExpanded() == expanded;
}

bool TreeWidgetSink::isExpanded(const QString& key) const {
    const QTreeWidgetItem* node = item(key);
    return node && node->isExpanded();
}

void TreeWidgetSink::select(const QString& key) {
    if (QTreeWidgetItem* node = item(key)) m_tree->setCurrentItem(node);
}

QString TreeWidgetSink::selectedKey() const { return keyOf(m_tree->currentItem()); }

QString TreeWidgetSink::parentKey(const QString& key) const {
    const QTreeWidgetItem* node = item(key);
    return node ? keyOf(node->parent()) : QString();
}

QVariant TreeWidgetSink::value(const QString& key) const {
    const QTreeWidgetItem* node = item(key);
    return node ? node->data(0, kValueRole) : QVariant();
}

QString TreeWidgetSink::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kKeyRole).toString() : QString();
}

} // namespace hvx
