#pragma once
// What the result browser reaches of the main window (frmMain implements it): the window
// as a widget (the browser is its child and finds the panels pnlTopTree, pnlRight,
// pnlDeckblatt, pnlBestandInfo and pnlRTF in it by object name), its result tree, the
// switch between the start page and the result view, the news page and the window's
// commands.

#include <QString>

class QTreeWidget;
class QWidget;

namespace hvx::browser {

class BrowserCommands;

class BrowserWindow {
public:
    virtual ~BrowserWindow() = default;

    virtual QWidget& browserHost() = 0;
    virtual QTreeWidget* Tree() const = 0;
    // The result view (true) or the start page with the news (false).
    virtual void showResultView(bool lists) = 0;
    virtual void LoadNewsPage(const QString& language) = 0;
    // Null while the window has no commands.
    virtual BrowserCommands* browserCommands() const = 0;
};

} // namespace hvx::browser
