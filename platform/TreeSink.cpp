/*
 * Keeps a tree as a flat hash from key to node, in which parent and child links are keys instead
 * of pointers. Sibling order lives in the parent's children list, or in m_topLevel for nodes
 * without a parent, so adding and removing must change the hash and one of these lists together.
 * node and find answer null for an unknown key, which is how the setters come to do nothing and
 * the getters to answer 0 or empty. The base class builds its two generic operations on childKeys.
 */
#include "platform/TreeSink.h"

namespace hvx {

void TreeSink::removeChildren(const QString& key) {
    // childKeys answers by value, so the loop walks its own list while remove shortens the node's.
    for (const QString& child : childKeys(key)) remove(child);
}

QStringList TreeSink::expandedChildKeys(const QString& key) const {
    QStringList out;
    for (const QString& child : childKeys(key))
        if (isExpanded(child)) out.append(child);
    return out;
}

void MemoryTreeSink::beginUpdate() {
    ++m_updateDepth;
}

void MemoryTreeSink::endUpdate() {
    if (m_updateDepth > 0) --m_updateDepth;
    // Counted even when no update is open; the depth stops at 0, the count still rises.
    ++m_updatesEnded;
}

void MemoryTreeSink::clear() {
    m_nodes.clear();
    m_topLevel.clear();
    m_selected.clear();
}

bool MemoryTreeSink::add(const QString& parentKey, const QString& key, const QString& text,
                         const QVariant& value) {
    // Refused before any list is touched, so a failed add leaves the tree as it was.
    if (m_nodes.contains(key)) return false;
    int level = 1;
    if (!parentKey.isEmpty()) {
        Node* parent = find(parentKey);
        if (!parent) return false;
        // The parent must be finished with before the insert below: inserting may make the hash
        // move its nodes, and the pointer would dangle.
        parent->children.append(key);
        level = parent->level + 1;
    } else {
        m_topLevel.append(key);
    }
    Node n;
    n.key = key;
    n.parentKey = parentKey;
    n.text = text;
    n.value = value;
    n.level = level;
    m_nodes.insert(key, std::move(n));
    return true;
}

void MemoryTreeSink::remove(const QString& key) {
    const Node* n = node(key);
    if (!n) return;
    // Unlinking comes first, while n is still valid. Nodes further down need none, as their
    // parents' lists vanish with them.
    if (n->parentKey.isEmpty())
        m_topLevel.removeOne(key);
    else if (Node* parent = find(n->parentKey))
        parent->children.removeOne(key);
    removeSubtree(key);
}

void MemoryTreeSink::removeSubtree(const QString& key) {
    const auto it = m_nodes.constFind(key);
    if (it == m_nodes.constEnd()) return;
    // Taken before the erase, which destroys the node and its own list.
    const QStringList children = it->children;
    m_nodes.erase(it);
    if (m_selected == key) m_selected.clear();
    for (const QString& child : children)
        removeSubtree(child);
}

QStringList MemoryTreeSink::keys() const {
    QStringList out;
    out.reserve(m_nodes.size());
    appendKeys(m_topLevel, out);
    return out;
}

void MemoryTreeSink::appendKeys(const QStringList& keys, QStringList& out) const {
    // Depth first: A with children B and C, followed by D, gives A, B, C, D.
    for (const QString& k : keys) {
        out.append(k);
        if (const Node* n = node(k)) appendKeys(n->children, out);
    }
}

int MemoryTreeSink::childCount(const QString& key) const {
    const Node* n = node(key);
    return n ? int(n->children.size()) : 0;
}

int MemoryTreeSink::level(const QString& key) const {
    const Node* n = node(key);
    return n ? n->level : 0;
}

void MemoryTreeSink::setText(const QString& key, const QString& text) {
    if (Node* n = find(key)) n->text = text;
}

void MemoryTreeSink::setImages(const QString& key, const TreeImage& image, const TreeImage& expandedImage) {
    if (Node* n = find(key)) {
        n->image = image;
        n->expandedImage = expandedImage;
    }
}

void MemoryTreeSink::setForeColor(const QString& key, qint32 oleColor) {
    if (Node* n = find(key)) {
        n->hasForeColor = true;
        n->foreColor = oleColor;
    }
}

void MemoryTreeSink::setBackColor(const QString& key, qint32 oleColor) {
    if (Node* n = find(key)) {
        n->hasBackColor = true;
        n->backColor = oleColor;
    }
}

void MemoryTreeSink::setBold(const QString& key, bool bold) {
    if (Node* n = find(key)) n->bold = bold;
}

bool MemoryTreeSink::setExpanded(const QString& key, bool expanded) {
    Node* n = find(key);
    if (!n) return false;
    n->expanded = expanded;
    return true;
}

bool MemoryTreeSink::isExpanded(const QString& key) const {
    const Node* n = node(key);
    return n && n->expanded;
}

void MemoryTreeSink::select(const QString& key) {
    if (m_nodes.contains(key)) m_selected = key;
}

const MemoryTreeSink::Node* MemoryTreeSink::node(const QString& key) const {
    const auto it = m_nodes.constFind(key);
    return it == m_nodes.constEnd() ? nullptr : &*it;
}

MemoryTreeSink::Node* MemoryTreeSink::find(const QString& key) {
    const auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : &*it;
}

QStringList MemoryTreeSink::childKeys(const QString& key) const {
    const Node* n = node(key);
    return n ? n->children : QStringList();
}

} // namespace hvx
