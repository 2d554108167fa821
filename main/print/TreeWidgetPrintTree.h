#pragma once
// The main window's result tree as a print run reads it: a snapshot of keys, texts, tags
// and children taken when the run starts (the run changes no node it walks).

#include "main/print/PrintPorts.h"

#include <QHash>

class QTreeWidget;

namespace hvx {
class TreeWidgetSink;
}

namespace hvx::print {

class TreeWidgetPrintTree : public PrintTree {
public:
    // Both must hold the same tree; nothing of them is kept.
    TreeWidgetPrintTree(const QTreeWidget& tree, const TreeWidgetSink& sink);

    int level(const QString& key) const override { return m_nodes.value(key).level; }
    QString text(const QString& key) const override { return m_nodes.value(key).text; }
    QString tag(const QString& key) const override { return m_nodes.value(key).tag; }
    QStringList childKeys(const QString& key) const override { return m_nodes.value(key).children; }

private:
    struct Node {
        int level = 0;
        QString text;
        QString tag;
        QStringList children;
    };
    QHash<QString, Node> m_nodes;
};

} // namespace hvx::print
