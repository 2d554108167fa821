#pragma once
// A TreeSink that builds into a QTreeWidget: each node one item, found again by its key
// through a key-to-item map. The key is also kept on the item (column 0, Qt::UserRole)
// and its value beside it (Qt::UserRole + 1). Pictures named by key or number come from
// an image list the owner may fill; unknown ones show nothing. OLE colours become the
// item's colours.
//
// Between beginUpdate and endUpdate new items are built outside the widget: a new item
// under a new item is simply joined to it, and the items whose parent is already shown
// (or which are top-level) enter the widget together at endUpdate, a parent's new
// children in one call. Their expanded state and a selection among them are kept until
// then. Every query answers for the tree as it will stand.
//
// The result tree holds a hundred thousand items, so an item carries its key, value and
// pictures itself instead of in Qt's table of roles, and removing a node's children takes
// them out of the widget in one step.

#include "platform/TreeSink.h"

#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QSet>
#include <utility>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace hvx {

namespace views {
class TreeSinkItem;
}

// The sink's items by key. Each slot keeps the key's hash beside the item, and the item keeps
// its key: a probe compares hashes and reads a key only when they match, where a map of
// strings reads each key it passes (a memory miss per node for a hundred thousand nodes).
// Open addressing, at most half full; removal moves the following slots back.
class TreeSinkKeyTable {
public:
    struct Slot {
        size_t hash = 0;
        views::TreeSinkItem* item = nullptr;
    };
    views::TreeSinkItem* find(const QString& key) const;
    // The slot of the key: its item's, or a new one holding the key's hash, whose item the
    // caller must set (second is then true).
    std::pair<Slot*, bool> tryEmplace(const QString& key);
    void remove(const views::TreeSinkItem* item);
    // Empty, keeping room for as many as it held.
    void clearKeepingRoom();
    qsizetype size() const { return m_size; }

private:
    static size_t hashOf(const QString& key);
    void grow();
    std::vector<Slot> m_slots;
    qsizetype m_size = 0;
};

class TreeWidgetSink : public TreeSink {
public:
    // The widget must outlive the sink; nothing else may add or remove its items.
    explicit TreeWidgetSink(QTreeWidget& tree);
    explicit TreeWidgetSink(QTreeWidget* tree) : TreeWidgetSink(*tree) {}

    // The pictures by key ("close", "open", ...) and by number.
    void setImages(const QHash<QString, QIcon>& named, const QHash<int, QIcon>& numbered);

    void beginUpdate() override;
    void endUpdate() override;
    void clear() override;
    bool add(const QString& parentKey, const QString& key, const QString& text, const QVariant& value) override;
    void remove(const QString& key) override;
    void removeChildren(const QString& key) override;
    bool contains(const QString& key) const override { return live(key) != nullptr; }
    int count() const override { return int(m_items.size() - m_parkedCount); }
    QStringList keys() const override;
    int childCount(const QString& key) const override;
    QStringList childKeys(const QString& key) const override;
    int level(const QString& key) const override;
    void setText(const QString& key, const QString& text) override;
    void setImages(const QString& key, const TreeImage& image, const TreeImage& expandedImage) override;
    void setForeColor(const QString& key, qint32 oleColor) override;
    void setBackColor(const QString& key, qint32 oleColor) override;
    void setBold(const QString& key, bool bold) override;
    bool setExpanded(const QString& key, bool expanded) override;
    bool isExpanded(const QString& key) const override;
    QStringList expandedChildKeys(const QString& key) const override;
    void select(const QString& key) override;

    // The selected node's key, a node's parent key and the value it carries; blank or
    // invalid when there is no such node.
    QString selectedKey() const;
    QString parentKey(const QString& key) const;
    QVariant value(const QString& key) const;

    // The item of a node (waiting ones included), or null.
    QTreeWidgetItem* item(const QString& key) const { return live(key); }

    // The key of an item of the tree; empty for null or an item this sink did not add.
    static QString keyOf(const QTreeWidgetItem* item);

private:
    // The item of a key, or null. The builders name a node several times in a row (add it,
    // then its picture and colour) and add siblings one after another, going back and forth
    // between a list and its groups: the last item added and the last two looked up are kept.
    QTreeWidgetItem* itemOf(const QString& key) const;
    // Keeps an item just found as the most recent of the two looked up.
    void keepFound(const QString& key, QTreeWidgetItem* item) const;
    // The item of a node, or null (also for a parked item).
    QTreeWidgetItem* live(const QString& key) const;
    // Forgets an item taken out of the tree with everything below it: parked for reuse
    // within an update, else deleted.
    void discard(QTreeWidgetItem* item);
    void discardChildren(QTreeWidgetItem* item);
    void forgetRecent();
    QIcon icon(const TreeImage& image) const;
    // An OLE colour as the node shows it: a system colour in the widget's colour of the role.
    QColor colorOf(qint32 oleColor, QPalette::ColorRole role) const;
    // True while the item is built outside the widget (it or an ancestor waits at endUpdate):
    // outside an update every item enters the widget at once.
    static bool waiting(const QTreeWidgetItem* item);
    // The parent, also of an item that waits to join a parent in the widget.
    QTreeWidgetItem* parentOf(const QTreeWidgetItem* item) const;
    // Puts the waiting items into the widget and applies what waited with them.
    void flush();

    QTreeWidget& m_tree;
    TreeSinkKeyTable m_items;
    // Few pictures have names, and every node asks for one or two: a short list compared in
    // turn costs less than hashing the name each time.
    std::vector<std::pair<QString, QIcon>> m_named;
    QHash<int, QIcon> m_numbered;
    int m_depth = 0;
    // Items that wait at endUpdate: new top-level items, and the new children of items
    // already in the widget, each in order.
    QList<QTreeWidgetItem*> m_waitingTop;
    QHash<QTreeWidgetItem*, QList<QTreeWidgetItem*>> m_waitingChildren;
    QList<QTreeWidgetItem*> m_waitingParents; // the keys of m_waitingChildren, in order
    QHash<const QTreeWidgetItem*, QTreeWidgetItem*> m_waitingParentOf;
    QSet<QTreeWidgetItem*> m_waitingExpanded; // waiting items to expand once shown
    QString m_waitingSelect;
    QString m_lastAddedKey;
    QTreeWidgetItem* m_lastAdded = nullptr;
    mutable QString m_foundKey[2];
    mutable QTreeWidgetItem* m_found[2] = {nullptr, nullptr};
    // Items removed during the update, kept until its end for nodes added again; they stay
    // in m_items, so the count leaves them out.
    std::vector<views::TreeSinkItem*> m_parked;
    qsizetype m_parkedCount = 0;
};

} // namespace hvx
