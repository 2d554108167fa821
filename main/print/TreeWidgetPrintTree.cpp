/*
 * Walks the widget once, parents before children, and copies each item that has a key into a hash,
 * which answers later lookups without the widget.
 */
#include "main/print/TreeWidgetPrintTree.h"

#include "searchform/views/TreeWidgetSink.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace hvx::print {

TreeWidgetPrintTree::TreeWidgetPrintTree(const QTreeWidget& tree, const TreeWidgetSink& sink) {
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        const QString key = TreeWidgetSink::keyOf(item);
        if (key.isEmpty()) continue;
        Node& node = m_nodes[key];
        node.text = item->text(0);
        node.tag = sink.value(key).toString();
        // A top-level item gets 1, its child 2; ancestors without a key count too.
        int level = 1;
        for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++level;
        node.level = level;
        if (const QTreeWidgetItem* parent = item->parent()) {
            const QString parentKey = TreeWidgetSink::keyOf(parent);
            // The parent's entry exists by now, and its children are appended in tree order.
            if (!parentKey.isEmpty()) m_nodes[parentKey].children << key;
        }
    }
}

} // namespace hvx::print
