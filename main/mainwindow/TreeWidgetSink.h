#pragma once
// The result tree's builder writes into the main window's QTreeWidget through this
// adapter: a key-to-item map over the widget. Pictures named by key are looked up in an
// image list the window may fill; unknown ones show nothing.

#include "platform/TreeSink.h"

#include <QHash>
#include <QIcon>

class QTreeWidget;
class QTreeWidgetItem;

namespace hvx {

class TreeWidgetSink : public TreeSink {
public:
    // `tree` must outlive the adapter; the adapter owns no item.
    explicit TreeWidgetSink(QTreeWidget* tree);

    // The pictures by key ("close", "open", ...) and by number.
    void setImages(const QHash<QString, QIcon>& named, const QHash<int, QIcon>& numbered);

    void beginUpdate() override;
    void endUpdate() override;
    void clear() override;
    bool add(const QString& parentKey, const QString& key, const QString& text, const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;
    QStringList keys() const override;
    int childCount(const QString& key) const override;
    int level(const QString& key) const override;
    void setText(const QString& key, const QString& text) override;
    void setImages(const QString& key, const TreeImage& image, const TreeImage& expandedImage) override;
    void setForeColor(const QString& key, qint32 oleColor) override;
    void setBackColor(const QString& key, qint32 oleColor) override;
    void setBold(const QString& key, bool bold) override;
    bool setExpanded(const QString& key, bool expanded) override;
    bool isExpanded(const QString& key) const override;
    void select(const QString& key) override;

    // The selected node's key, a node's parent key and the value it carries; blank or
    // invalid when there is no such node.
    QString selectedKey() const;
    QString parentKey(const QString& key) const;
    QVariant value(const QString& key) const;

    // The key of `item`, blank for an item this adapter did not add.
    static QString keyOf(const QTreeWidgetItem* item);

private:
    QTreeWidgetItem* item(const QString& key) const { return m_items.value(key); }
    QIcon icon(const TreeImage& image) const;
    void forget(QTreeWidgetItem* item);

    QTreeWidget* m_tree;
    QHash<QString, QTreeWidgetItem*> m_items;
    QHash<QString, QIcon> m_named;
    QHash<int, QIcon> m_numbered;
};

} // namespace hvx
