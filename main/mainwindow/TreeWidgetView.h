#pragma once
// The main window's result tree as the commands read it: the tree widget's adapter.

#include "main/mainwindow/ResultTreeView.h"
#include "searchform/views/TreeWidgetSink.h"

#include <QTreeWidget>

namespace hvx {

class TreeWidgetView : public ResultTreeView {
public:
    // Both must outlive the view.
    TreeWidgetView(TreeWidgetSink& sink, QTreeWidget* tree) : m_sink(sink), m_tree(tree) {}
    TreeSink& sink() override { return m_sink; }
    QString selectedKey() const override { return m_sink.selectedKey(); }
    QString parentKey(const QString& key) const override { return m_sink.parentKey(key); }
    QVariant value(const QString& key) const override { return m_sink.value(key); }
    void scrollToTop() override { m_tree->scrollToTop(); }

private:
    TreeWidgetSink& m_sink;
    QTreeWidget* m_tree;
};

} // namespace hvx
