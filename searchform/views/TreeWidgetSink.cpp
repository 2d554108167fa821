#include "searchform/views/TreeWidgetSink.h"

#include "searchform/views/Twips.h"

#include <QApplication>
#include <QTreeWidget>

namespace hvx {

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;    // picture while collapsed
constexpr int kExpandedRole = Qt::UserRole + 3; // picture while expanded
} // namespace

TreeWidgetSink::TreeWidgetSink(QTreeWidget& tree) : m_tree(tree) {
    // The expanded picture follows the node's state.
    QObject::connect(&tree, &QTreeWidget::itemExpanded, &tree, [](QTreeWidgetItem* i) {
        const QVariant v = i->data(0, kExpandedRole);
        if (v.isValid()) i->setIcon(0, v.value<QIcon>());
    });
    QObject::connect(&tree, &QTreeWidget::itemCollapsed, &tree, [](QTreeWidgetItem* i) {
        const QVariant v = i->data(0, kImageRole);
        if (v.isValid()) i->setIcon(0, v.value<QIcon>());
    });
}

void TreeWidgetSink::setImages(const QHash<QString, QIcon>& named, const QHash<int, QIcon>& numbered) {
    m_named = named;
    m_numbered = numbered;
}

QIcon TreeWidgetSink::icon(const TreeImage& image) const {
    if (!image.key.isEmpty()) return m_named.value(image.key);
    return m_numbered.value(image.index);
}

void TreeWidgetSink::setImages(const QString& key, const TreeImage& image, const TreeImage& expandedImage) {
    QTreeWidgetItem* item = m_items.value(key);
    if (!item) return;
    const QIcon closed = icon(image), open = icon(expandedImage);
    item->setData(0, kImageRole, QVariant::fromValue(closed));
    item->setData(0, kExpandedRole, QVariant::fromValue(open.isNull() ? closed : open));
    item->setIcon(0, item->isExpanded() && !open.isNull() ? open : closed);
}

void TreeWidgetSink::beginUpdate() {
    if (m_depth++ == 0) {
        m_tree.setUpdatesEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void TreeWidgetSink::endUpdate() {
    if (m_depth == 0) return;
    if (--m_depth == 0) {
        m_tree.setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
}

void TreeWidgetSink::clear() {
    m_tree.clear();
    m_items.clear();
}

bool TreeWidgetSink::add(const QString& parentKey, const QString& key, const QString& text, const QVariant& value) {
    if (m_items.contains(key)) return false;
    QTreeWidgetItem* item = nullptr;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(&m_tree);
    } else {
        QTreeWidgetItem* parent = m_items.value(parentKey);
        if (!parent) return false;
        item = new QTreeWidgetItem(parent);
    }
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kValueRole, value);
    m_items.insert(key, item);
    return true;
}

void TreeWidgetSink::forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
    m_items.remove(keyOf(item));
}

void TreeWidgetSink::remove(const QString& key) {
    QTreeWidgetItem* item = m_items.value(key);
    if (!item) return;
    forget(item);
    delete item;
}

QStringList TreeWidgetSink::keys() const {
    QStringList out;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        const QString k = keyOf(*it);
        if (!k.isEmpty()) out << k;
    }
    return out;
}

int TreeWidgetSink::childCount(const QString& key) const {
    const QTreeWidgetItem* item = m_items.value(key);
    return item ? item->childCount() : 0;
}

int TreeWidgetSink::level(const QString& key) const {
    const QTreeWidgetItem* item = m_items.value(key);
    int n = 0;
    for (; item; item = item->parent()) ++n;
    return n;
}

void TreeWidgetSink::setText(const QString& key, const QString& text) {
    if (QTreeWidgetItem* item = m_items.value(key)) item->setText(0, text);
}

void TreeWidgetSink::setForeColor(const QString& key, qint32 oleColor) {
    if (QTreeWidgetItem* item = m_items.value(key))
        item->setForeground(0, views::oleColor(quint32(oleColor), m_tree.palette().color(QPalette::Text)));
}

void TreeWidgetSink::setBackColor(const QString& key, qint32 oleColor) {
    if (QTreeWidgetItem* item = m_items.value(key))
        item->setBackground(0, views::oleColor(quint32(oleColor), m_tree.palette().color(QPalette::Base)));
}

void TreeWidgetSink::setBold(const QString& key, bool bold) {
    if (QTreeWidgetItem* item = m_items.value(key)) {
        QFont f = item->font(0);
        f.setBold(bold);
        item->setFont(0, f);
    }
}

bool TreeWidgetSink::setExpanded(const QString& key, bool expanded) {
    QTreeWidgetItem* item = m_items.value(key);
    if (!item) return false;
    item->setExpanded(expanded);
    return item->isExpanded() == expanded;
}

bool TreeWidgetSink::isExpanded(const QString& key) const {
    const QTreeWidgetItem* item = m_items.value(key);
    return item && item->isExpanded();
}

void TreeWidgetSink::select(const QString& key) {
    QTreeWidgetItem* item = m_items.value(key);
    if (!item) return;
    m_tree.setCurrentItem(item);
    m_tree.scrollToItem(item);
}

QString TreeWidgetSink::selectedKey() const { return keyOf(m_tree.currentItem()); }

QString TreeWidgetSink::parentKey(const QString& key) const {
    const QTreeWidgetItem* item = m_items.value(key);
    return item ? keyOf(item->parent()) : QString();
}

QVariant TreeWidgetSink::value(const QString& key) const {
    const QTreeWidgetItem* item = m_items.value(key);
    return item ? item->data(0, kValueRole) : QVariant();
}

QString TreeWidgetSink::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kKeyRole).toString() : QString();
}

} // namespace hvx
