#pragma once
// What the main window's commands read of the result tree and do to it: node count, the
// selected node with its level, parent and carried value, expanding the register lists.
// The tree's front end implements it; MemoryTreeView serves tests and headless runs.

#include "platform/TreeSink.h"

#include <QString>
#include <QVariant>

namespace hvx {

class ResultTreeView {
public:
    virtual ~ResultTreeView() = default;

    // The tree the result is built into.
    virtual TreeSink& sink() = 0;
    // Key of the selected node; empty when none is selected.
    virtual QString selectedKey() const = 0;
    // Key of the node's parent; empty for a top-level node or an unknown key.
    virtual QString parentKey(const QString& key) const = 0;
    // The value the node carries (a list node: its list number).
    virtual QVariant value(const QString& key) const = 0;
    // Brings the first node into view.
    virtual void scrollToTop() {}

    int nodeCount() { return sink().count(); }
};

// Over a MemoryTreeSink it does not own.
class MemoryTreeView : public ResultTreeView {
public:
    explicit MemoryTreeView(MemoryTreeSink& tree) : m_tree(tree) {}
    TreeSink& sink() override { return m_tree; }
    QString selectedKey() const override { return m_tree.selectedKey(); }
    QString parentKey(const QString& key) const override {
        const MemoryTreeSink::Node* node = m_tree.node(key);
        return node ? node->parentKey : QString();
    }
    QVariant value(const QString& key) const override {
        const MemoryTreeSink::Node* node = m_tree.node(key);
        return node ? node->value : QVariant();
    }

private:
    MemoryTreeSink& m_tree;
};

} // namespace hvx
