#pragma once
// Answering by key: typed characters on the current row of the hit-list grid and on the
// selected mark node of the result tree. Each adapter watches its widget's key presses
// (an event filter, so the views that own the widgets need no change); keys without text
// (arrows, function keys) and Enter are left to the widget.
//
// Grid: the row's hit is found by its "key" cell (column 7); an answer character answers
// it, any character then moves to the next row. Tree: on a mark node (level 3) an answer
// character answers it, any character then selects the next mark of the same parent and
// hands the node to the display.

#include <QObject>
#include <QString>
#include <functional>

class QIcon;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace hvx {

class clsResult;
class TreeSink;

class GridAnswerKeys : public QObject {
public:
    // The column of the answer picture and of the node key in the grid.
    static constexpr int kPicColumn = 0;
    static constexpr int kKeyColumn = 6;

    // `grid`, `result` and `tree` must outlive the adapter, which is a child of `grid`.
    // `picture` gives the answer picture of a key ("green" ...).
    GridAnswerKeys(QTableWidget* grid, clsResult& result, TreeSink& tree,
                   std::function<QIcon(const QString& key)> picture);

    // Enter on a row opens that row's mark (as a double click does); the row stays.
    void setOpenRow(std::function<void(int row)> openRow) { m_openRow = std::move(openRow); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool answerRow(const QString& text);

    QTableWidget* m_grid;
    clsResult& m_result;
    TreeSink& m_tree;
    std::function<QIcon(const QString&)> m_picture;
    std::function<void(int)> m_openRow;
};

class TreeAnswerKeys : public QObject {
public:
    // `tree` (the widget), `result` and `sink` (the same tree through its key map) must
    // outlive the adapter, a child of `tree`. `lastNode` (may be empty) gives the node
    // last handed to the node click, selected again before the key is handled;
    // `nodeClick` shows a node as a click on it would.
    TreeAnswerKeys(QTreeWidget* tree, clsResult& result, TreeSink& sink,
                   std::function<QTreeWidgetItem*()> lastNode, std::function<void(QTreeWidgetItem*)> nodeClick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool answerNode(const QString& text);

    QTreeWidget* m_treeWidget;
    clsResult& m_result;
    TreeSink& m_sink;
    std::function<QTreeWidgetItem*()> m_lastNode;
    std::function<void(QTreeWidgetItem*)> m_nodeClick;
};

} // namespace hvx
