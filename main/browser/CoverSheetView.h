#pragma once
// The cover sheet of a list (panel pnlDeckblatt): the rendered cover pages under a header
// in which the user renames the list, edits its remark, prints the cover sheet and steps
// to the previous or next list. Built into the window's panel; it keeps no list of its
// own: every command works on the list of the tree's selected node.

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidgetItem;
class QWidget;

namespace hvx::browser {

class ResultBrowser;

class CoverSheetView : public QObject {
public:
    CoverSheetView(ResultBrowser& browser, QWidget* panel);

    void ShowDeckblatt(QTreeWidgetItem* node);
    // The cover pages of list `ldx` and its name, without looking at the tree (the
    // rebuild shows them while the tree is being built).
    void showCover(qint16 ldx);

    void cmdBemerkung_Click();
    void cmdPrev_Click() { step(-1); }
    void cmdNext_Click() { step(+1); }
    void cmdPrint_Click();
    // Stores the typed name (every key release) and relabels the list node.
    void txtListenName_KeyUp();

    QWidget* pnlDeckblatt() const { return m_panel; }
    QLineEdit* txtListenName() const { return m_txtListenName; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }
    QPushButton* cmdBemerkung() const { return m_cmdBemerkung; }
    QPushButton* cmdPrev() const { return m_cmdPrev; }
    QPushButton* cmdNext() const { return m_cmdNext; }
    QTextEdit* rtfDeckblatt() const { return m_rtf; }
    // The rich text last loaded into rtfDeckblatt.
    QString rtfSource() const { return m_rtfSource; }

    // The main window's language switch: button captions.
    void SetLanguage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int delta);
    void layout();

    ResultBrowser& m_browser;
    QWidget* m_panel;
    QFrame* m_header = nullptr;
    QLabel* m_label = nullptr;
    QLineEdit* m_txtListenName = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdBemerkung = nullptr;
    QPushButton* m_cmdPrev = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QTextEdit* m_rtf = nullptr;
    QString m_rtfSource;
};

// Loads rich text into a text box through our reader; `rightMarginTwips` > 0 wraps the
// lines at that width whatever the box's width.
void loadRichText(QTextEdit* box, const QString& rtf, int rightMarginTwips = 0);
// Twips to whole pixels at the logical 96 dpi, a half rounded to the even neighbour.
int twipsToPixels(int twips);
// Prints a rich text through the browser's print port and says when nothing was printed.
void printRichTextReported(ResultBrowser& browser, const QString& rtf);

} // namespace hvx::browser
