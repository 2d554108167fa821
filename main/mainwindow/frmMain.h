#pragma once
// The main window frame: the start page and the result view sharing one place, the status
// bar with its panels, the caption, the window-level key and the close request, which
// always goes through the program's one exit path. Menus and toolbars are added by their
// own set-up as QActions (object names as the items' names); the frame leaves room for
// them and knows none of them.

#include "main/browser/BrowserWindow.h"

#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;

namespace hvx {

struct ProgramContext;
class KeyStatePanels;
class NewsPage;
class WebView;

class frmMain : public QMainWindow, public browser::BrowserWindow {
public:
    // `context` (may be null in tests of the frame alone) must outlive the window.
    explicit frmMain(ProgramContext* context = nullptr, QWidget* parent = nullptr);

    ~frmMain() override;

    // The local start page: edition, data folder and program version.
    void setStartPage(const QString& edition, const QString& dataFolder, const QString& version);
    // Puts the vendor's news page over the local start page, in `view`; `site` is the
    // vendor's web address (blank: no page is ever requested).
    void setNewsPage(std::unique_ptr<WebView> view, const QString& site);
    // Loads the news page anew in `language` and shows it; nothing without one.
    void LoadNewsPage(const QString& language) override;
    NewsPage* newsPage() const { return m_news.get(); }

    // The status bar's panels: date, time, three key-state panels, "coords" (version label
    // and progress bar), "label" (credit label) and a text panel. Once per run.
    void SetupStatusbar();

    // Caption from the current result's file name: the program name and a blank when
    // it has none, else the program name, " - " and the file name.
    void SetTitle();
    // The not-ready notice.
    void NochNichtFertig();

    // Start page (no lists) or result view.
    void showResultView(bool lists) override;
    bool resultViewShown() const;

    // The credit label's text and visibility (the vendor client sets them).
    void setGuthaben(const QString& text, bool visible);

    // The long-work state of the save command: window disabled, progress bar in place of
    // the version label.
    void setBusy(bool busy);

    // The exit path, run on every close request; the window itself never closes on one.
    // True when the program ends.
    void setExitHandler(std::function<bool()> handler) { m_exitHandler = std::move(handler); }
    // Closes the window for good at the end of the exit (no new close request).
    void closeForGood();

    // The start panel (pnlAnimation) and the local start page on it.
    QWidget* startPanel() const;
    QLabel* startPage() const { return m_startPage; }
    QLabel* lblVersion() const { return m_lblVersion; }
    QLabel* lblGuthaben() const { return m_lblGuthaben; }
    QProgressBar* Progressbar() const { return m_progressbar; }
    // Beside the progress bar: stops the online request a command waits for while it holds
    // the window. Hidden otherwise; the online part shows it and answers it.
    QPushButton* cmdTransferCancel() const { return m_cmdTransferCancel; }
    QTreeWidget* Tree() const override { return m_tree; }
    // The result browser's way to the window and its commands.
    QWidget& browserHost() override { return *this; }
    browser::BrowserCommands* browserCommands() const override;
    // The status bar's panels from left to right (after SetupStatusbar).
    QList<QWidget*> statusPanels() const { return m_panels; }
    // The clock the status bar's date and time come from (the system's unless set); the
    // panels show the new time at once.
    void setClock(std::function<QDateTime()> now);
    // The caps-lock, insert and num-lock panels' states (after SetupStatusbar).
    KeyStatePanels* keyStates() const { return m_keyStates; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void storeGeometry();
    void updateClock();

    ProgramContext* m_context;
    QStackedWidget* m_views;
    QStackedWidget* m_startPanel;
    QLabel* m_startPage;
    std::unique_ptr<NewsPage> m_news;
    QSplitter* m_splitter;
    QTreeWidget* m_tree;
    QLabel* m_lblVersion;
    QLabel* m_lblGuthaben;
    QProgressBar* m_progressbar;
    QPushButton* m_cmdTransferCancel;
    QLabel* m_date = nullptr;
    QLabel* m_time = nullptr;
    std::function<QDateTime()> m_now;
    QList<QWidget*> m_panels;
    KeyStatePanels* m_keyStates = nullptr;
    std::function<bool()> m_exitHandler;
    bool m_closeForGood = false;
};

} // namespace hvx
