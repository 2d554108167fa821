#include "searchform/views/TreeWidgetSink.h"

#include "searchform/views/Twips.h"

#include <QApplication>
#include <QTreeWidget>

namespace hvx {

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
    item->setData(0, Qt::UserRole, key);
    item->setData(0, Qt::UserRole + 1, value);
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
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) out << keyOf(*it);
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

QString TreeWidgetSink::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

} // namespace hvx
