/*
 * Turns typed characters into answers through two event filters, one on the grid and one on the
 * tree widget. Both reduce the key event to a single printable character, map it with
 * Antworten::AntwortOfText, write the answer with SetByKey and only then change pictures, so a key
 * that names no mark alters no picture. They meet in the tree: the grid adapter also recolours the
 * hit's node through the TreeSink, whereas the tree adapter touches no grid itself and ends by
 * handing a node to its callback. A true result swallows the key; false lets the widget handle it.
 */
#include "main/browser/AnswerKeys.h"

#include "main/browser/Antworten.h"
#include "searchform/views/TreeWidgetSink.h"
#include "platform/TreeSink.h"

#include <QIcon>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTreeWidget>
#include <exception>

namespace hvx {

namespace {

// The text of a character key; empty for keys without one and for Enter, which the
// widgets keep for opening.
QString typedText(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return {};
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Enter (13), Tab (9) and Backspace (8) can arrive as one control character, so the size test
    // alone would let them through.
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() == 127) return {};
    return text;
}

TreeImage treeImage(const QString& key) { return key.isEmpty() ? TreeImage::none() : TreeImage::named(key); }

// Counts the node itself and its ancestors: a top node gives 1, a node with two ancestors 3, null
// 0.
int levelOf(const QTreeWidgetItem* item) {
    int level = 0;
    for (; item; item = item->parent()) ++level;
    return level;
}

} // namespace

GridAnswerKeys::GridAnswerKeys(QTableWidget* grid, clsResult& result, TreeSink& tree,
                               std::function<QIcon(const QString&)> picture)
    : QObject(grid), m_grid(grid), m_result(result), m_tree(tree), m_picture(std::move(picture)) {
    grid->installEventFilter(this);
}

bool GridAnswerKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_grid) return false;
    // Without an open-row callback Enter falls through to typedText, which returns an empty text
    // for it.
    if (event->type() == QEvent::KeyPress && m_openRow) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_grid->currentRow() >= 0) {
            m_openRow(m_grid->currentRow());
            return true;
        }
    }
    const QString text = typedText(event);
    if (text.isEmpty()) return false;
    return answerRow(text);
}

// Any failing step ends the handling where it is: what was done stays, and the key goes
// on to the grid.
bool GridAnswerKeys::answerRow(const QString& text) {
    const int row = m_grid->currentRow();
    if (row < 0) return false;
    try {
        if (const auto antwort = Antworten::AntwortOfText(text)) {
            const QTableWidgetItem* keyCell = m_grid->item(row, kKeyColumn);
            if (!keyCell) return false;
            const QString key = keyCell->text();
            Antworten::SetByKey(m_result, key, *antwort);
            const Antworten::Bild bild = Antworten::BildOf(*antwort);
            QTableWidgetItem* pic = m_grid->item(row, kPicColumn);
            if (!pic) {
                pic = new QTableWidgetItem;
                m_grid->setItem(row, kPicColumn, pic);
            }
            if (m_picture) pic->setIcon(m_picture(bild.grid));
            pic->setText(bild.gridText);
            if (!m_tree.contains(key)) return false;
            m_tree.setImages(key, treeImage(bild.treeByKey), treeImage(bild.treeByKey));
        }
    } catch (const std::exception&) {
        return false;
    }
    // In a grid of three rows, row 0 moves to 1 and row 1 to 2; row 2 fails the test 2 < 2 and
    // stays current, yet the key still counts as handled.
    if (row < m_grid->rowCount() - 1) {
        m_grid->setCurrentCell(row + 1, qMax(0, m_grid->currentColumn()));
        m_grid->scrollToItem(m_grid->item(row + 1, qMax(0, m_grid->currentColumn())));
    }
    return true;
}

TreeAnswerKeys::TreeAnswerKeys(QTreeWidget* tree, clsResult& result, TreeSink& sink,
                               std::function<QTreeWidgetItem*()> lastNode,
                               std::function<void(QTreeWidgetItem*)> nodeClick)
    : QObject(tree), m_treeWidget(tree), m_result(result), m_sink(sink), m_lastNode(std::move(lastNode)),
      m_nodeClick(std::move(nodeClick)) {
    tree->installEventFilter(this);
}

bool TreeAnswerKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_treeWidget) return false;
    const QString text = typedText(event);
    if (text.isEmpty()) return false;
    return answerNode(text);
}

bool TreeAnswerKeys::answerNode(const QString& text) {
    if (m_lastNode) {
        if (QTreeWidgetItem* last = m_lastNode()) m_treeWidget->setCurrentItem(last);
    }
    QTreeWidgetItem* node = m_treeWidget->currentItem();
    // Level 3 also guarantees the parent that the step to the next mark dereferences.
    if (!node || levelOf(node) != 3) return false;
    try {
        const QString key = TreeWidgetSink::keyOf(node);
        if (const auto antwort = Antworten::AntwortOfText(text)) {
            Antworten::SetByKey(m_result, key, *antwort);
            const QString image = Antworten::BildOf(*antwort).treeByKey;
            m_sink.setImages(key, treeImage(image), treeImage(image));
        }
        QTreeWidgetItem* parent = node->parent();
        const int index = parent->indexOfChild(node);
        // On the parent's last mark the node stays as it is, so the node click shows the same mark
        // again.
        if (index + 1 < parent->childCount()) {
            QTreeWidgetItem* next = parent->child(index + 1);
            if (levelOf(next) == 3) {
                m_treeWidget->setCurrentItem(next);
                node = next;
            }
        }
        if (m_nodeClick) m_nodeClick(node);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace hvx
