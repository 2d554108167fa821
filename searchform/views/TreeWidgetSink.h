#pragma once
// A TreeSink that builds into a QTreeWidget: each node one item, found again by its key
// through a key-to-item map. The key is also kept on the item (column 0, Qt::UserRole).
// Images are not shown; OLE colours become the item's colours.

#include "platform/TreeSink.h"

#include <QHash>

class QTreeWidget;
class QTreeWidgetItem;

namespace hvx {

class TreeWidgetSink : public TreeSink {
public:
    // The widget must outlive the sink; nothing else may add or remove its items.
    explicit TreeWidgetSink(QTreeWidget& tree) : m_tree(tree) {}

    void beginUpdate() override;
    void endUpdate() override;
    void clear() override;
    bool add(const QString& parentKey, const QString& key, const QString& text, const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override { return m_items.contains(key); }
    QStringList keys() const override;
    int childCount(const QString& key) const override;
    int level(const QString& key) const override;
    void setText(const QString& key, const QString& text) override;
    void setImages(const QString&, const TreeImage&, const TreeImage&) override {}
    void setForeColor(const QString& key, qint32 oleColor) override;
    void setBackColor(const QString& key, qint32 oleColor) override;
    void setBold(const QString& key, bool bold) override;
    bool setExpanded(const QString& key, bool expanded) override;
    bool isExpanded(const QString& key) const override;
    void select(const QString& key) override;

    // The key of an item of the tree; empty for null.
    static QString keyOf(const QTreeWidgetItem* item);

private:
    void forget(QTreeWidgetItem* item);

    QTreeWidget& m_tree;
    QHash<QString, QTreeWidgetItem*> m_items;
    int m_depth = 0;
};

} // namespace hvx
