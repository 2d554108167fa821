#pragma once
// What a tree of nodes is built into: every node is addressed by a unique key, so the
// builder never holds on to a node object and a front end is free in how it keeps them
// (a QTreeWidget adapter keeps a key-to-item map, tests use MemoryTreeSink below).
//
// Keys are compared exactly (letter case counts). Operations on a key that names no
// node do nothing and answer false, 0 or an empty value; none of them throws.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace hvx {

// The picture of a node: nothing, an image of the front end's store named by key
// ("close", "open", "green", ...), or one named by its number in that store.
struct TreeImage {
    QString key;
    int index = 0; // used when key is empty; 0 = no image

    static TreeImage none() { return {}; }
    static TreeImage named(const QString& key) { return {key, 0}; }
    static TreeImage numbered(int index) { return {QString(), index}; }
    bool isNone() const { return key.isEmpty() && index == 0; }
    bool operator==(const TreeImage&) const = default;
};

class TreeSink {
public:
    virtual ~TreeSink() = default;

    // Between these two the front end may hide the tree and show a wait pointer; the
    // builder always pairs them.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;

    // Removes every node.
    virtual void clear() = 0;
    // Adds a node as the last child of parentKey, or after the last top-level node when
    // parentKey is empty. Adds nothing and answers false when the key exists already or
    // the parent does not. `value` is kept with the node for the front end.
    virtual bool add(const QString& parentKey, const QString& key, const QString& text,
                     const QVariant& value) = 0;
    // Removes the node and everything below it.
    virtual void remove(const QString& key) = 0;
    // Removes every child of the node and everything below them; the node stays. A front
    // end may do it in one step where removing child by child costs more.
    virtual void removeChildren(const QString& key);

    virtual bool contains(const QString& key) const = 0;
    // How many nodes there are (without listing their keys).
    virtual int count() const = 0;
    // Every key, parents before their children, siblings in order.
    virtual QStringList keys() const = 0;
    virtual int childCount(const QString& key) const = 0;
    // Keys of the children of a node, in order; empty for no such node.
    virtual QStringList childKeys(const QString& key) const = 0;
    // 1 for top-level nodes; 0 when there is no such node.
    virtual int level(const QString& key) const = 0;

    virtual void setText(const QString& key, const QString& text) = 0;
    // The picture shown while collapsed and the one shown while expanded.
    virtual void setImages(const QString& key, const TreeImage& image, const TreeImage& expandedImage) = 0;
    // Colours are OLE colour values (0x00BBGGRR; the top bit names a system colour).
    virtual void setForeColor(const QString& key, qint32 oleColor) = 0;
    virtual void setBackColor(const QString& key, qint32 oleColor) = 0;
    virtual void setBold(const QString& key, bool bold) = 0;
    // Answers whether the node now has that state.
    virtual bool setExpanded(const QString& key, bool expanded) = 0;
    virtual bool isExpanded(const QString& key) const = 0;
    // Keys of the node's expanded children, in order; empty for no such node.
    virtual QStringList expandedChildKeys(const QString& key) const;
    // Makes the node the current one.
    virtual void select(const QString& key) = 0;
};

// A tree held in memory: for tests, benchmarks and unattended runs.
class MemoryTreeSink : public TreeSink {
public:
    struct Node {
        QString key;
        QString parentKey;
        QString text;
        QVariant value;
        TreeImage image;
        TreeImage expandedImage;
        bool hasForeColor = false; // false: the front end's default colour
        qint32 foreColor = 0;
        bool hasBackColor = false;
        qint32 backColor = 0;
        bool bold = false;
        bool expanded = false;
        int level = 1;
        QStringList children;
    };

    MemoryTreeSink() = default;
    MemoryTreeSink(const MemoryTreeSink&) = delete;
    MemoryTreeSink& operator=(const MemoryTreeSink&) = delete;

    void beginUpdate() override;
    void endUpdate() override;
    void clear() override;
    bool add(const QString& parentKey, const QString& key, const QString& text,
             const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override { return m_nodes.contains(key); }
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

    // The node with that key, or null. Valid until the tree next changes.
    const Node* node(const QString& key) const;
    // Keys of the top-level nodes, in order.
    QStringList topLevelKeys() const { return m_topLevel; }
    QStringList childKeys(const QString& key) const override;
    int count() const override { return int(m_nodes.size()); }
    QString selectedKey() const { return m_selected; }
    // Open begin/end pairs, and how many updates were ended.
    int updateDepth() const { return m_updateDepth; }
    int updatesEnded() const { return m_updatesEnded; }

private:
    Node* find(const QString& key);
    void removeSubtree(const QString& key);
    void appendKeys(const QStringList& keys, QStringList& out) const;

    QHash<QString, Node> m_nodes;
    QStringList m_topLevel;
    QString m_selected;
    int m_updateDepth = 0;
    int m_updatesEnded = 0;
};

} // namespace hvx
