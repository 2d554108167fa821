#pragma once
// One mark of the result (frame pnlRTF): the mark's record as rich text with its logo in
// the display format, language, font and size of the view's tool bar, or instead its page
// on its office's public register site. Before rendering it completes the mark from the
// vendor's server and the logo store; what it fetches is stored in the result and marks
// the result changed.

#include <QObject>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QStackedWidget;
class QTextEdit;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

namespace hvx::browser {

class ResultBrowser;

class MarkView : public QObject {
public:
    MarkView(ResultBrowser& browser, QWidget* panel);

    void ShowMarke(QTreeWidgetItem* node, bool translated);
    // Builds the office register number of the node's mark and shows its office page;
    // false when no number can be built (the user is told why) or no office view exists.
    bool ShowPatentamt(QTreeWidgetItem* node);
    void DruckMarke();
    // The tool bar's click, by key.
    void ctlToolBarMarke_Click(const QString& key);
    // Copy command of the text box's pop-up menu.
    void mnuPopCopyCopy_Click();

    // Display settings chosen in the combos: store and show the mark again.
    void cboAnsicht_Click();
    void cboFontName_Click();
    void cboFontSize_Click();
    void cboSprache_Click();

    // Places the window's mark tool bar in the frame and hooks its combos and tools.
    void attachToolbar();
    // Sets the update and translation tools: on only where the window has the command (a
    // server is configured), the mark's text is shown (the office page hides what they
    // would buy and change) and the mark's list is not one of firms, domains, titles or
    // slogans. Run wherever one of these changes.
    void EnableOnlineTools();

    QWidget* pnlRTF() const { return m_panel; }
    QTextEdit* rtf() const { return m_rtf; }
    QWidget* TMB() const { return m_tmb; }
    bool officeState() const;
    QMenu* mnuPopCopy() const { return m_popCopy; }
    QString rtfSource() const { return m_rtfSource; }
    // The language the mark is rendered in ("DE", "EN" or blank for German).
    QString language() const;

private:
    void setTool(const char* key, bool enabled);
    void setCombosEnabled(bool enabled);
    void showAgain();

    ResultBrowser& m_browser;
    QWidget* m_panel;
    QVBoxLayout* m_layout = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTextEdit* m_rtf = nullptr;
    QWidget* m_tmb = nullptr;
    QMenu* m_popCopy = nullptr;
    QString m_rtfSource;
    bool m_attached = false;
    bool m_ownColumns = false; // the mark shown last belongs to a list with its own columns
};

} // namespace hvx::browser
