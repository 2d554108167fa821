#pragma once
// The hit list of a register list or group (panel pnlBestandInfo): a title, the bar that
// answers all hits of one hit word, and a grid with one row per mark under the chosen
// node. Every cell is set on its own, so no text of a mark can move another cell; the
// node key of the row's mark stands in the hidden column "key".

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidgetItem;
class QWidget;

namespace hvx::browser {

class ResultBrowser;

class HitListView : public QObject {
public:
    HitListView(ResultBrowser& browser, QWidget* panel);

    void ShowListe(QTreeWidgetItem* node);
    void ShowListe_Marken(QTreeWidgetItem* node, bool update);

    // Gives "col1" and "col3" their share of a viewport `viewportWidth` wide.
    void applyWidthSplit(int viewportWidth);
    // The column of key "pic" ... "key"; -1 when unknown.
    static int column(const QString& key);
    // The node key in row `row`'s "key" cell.
    QString rowKey(int row) const;
    // Opens the mark of row `row` (a double click or Enter on the row).
    void openRow(int row);

    QWidget* pnlBestandInfo() const { return m_panel; }
    QLabel* lblBestandInfo() const { return m_title; }
    QTableWidget* ctlUniGrid() const { return m_grid; }
    // The answer pictures by key ("green", "yellow", "red", "white").
    const QHash<QString, QIcon>& ImageList1() const { return m_images; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layout();
    void layoutBar();
    void setAnswer(int row, qint32 antwort);
    // A new "pic" cell for `antwort`: its sort blanks and its picture.
    QTableWidgetItem* answerCell(qint32 antwort) const;
    // Cell (row, column) with this text, picture (none: nullptr) and text colour (invalid:
    // the grid's own): a new item in an empty cell, else the item there takes them.
    void putCell(int row, int column, const QString& text, const QIcon* icon, const QColor& color);
    // The sort blanks and picture of an answer, looked up once per answer value: a list
    // shows thousands of rows with a handful of answers.
    struct AnswerLook {
        QString text;
        QIcon icon;
    };
    const AnswerLook& answerLook(qint32 antwort) const;
    void refreshAnswers();

    ResultBrowser& m_browser;
    QWidget* m_panel;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_lblAlle1 = nullptr;
    QLineEdit* m_txtAlle = nullptr;
    QLabel* m_lblAlle2 = nullptr;
    QPushButton* m_cmdAll[4] = {};
    QLabel* m_lblAlle3 = nullptr;
    QTableWidget* m_grid = nullptr;
    QHash<QString, QIcon> m_images;
    mutable QHash<qint32, AnswerLook> m_answerLooks;
};

} // namespace hvx::browser
