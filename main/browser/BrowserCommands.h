#pragma once
// What the result browser reaches of the main window's commands (MainCommands implements
// it): menus and items by name, the mark view's tool bar, its tools and combos, the command
// enabling, the main window's commands the mark view starts, and the two hooks through
// which the browser runs its own menu items and mark-bar tools. Each may be null or empty
// where the window has no such item or command.

#include <QString>
#include <QtGlobal>
#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;

namespace hvx::browser {

class BrowserCommands {
public:
    virtual ~BrowserCommands() = default;

    virtual QAction* action(const QString& name) const = 0;
    virtual QMenu* menu(const QString& name) const = 0;
    virtual QAction* markTool(const QString& key) const = 0;
    virtual QToolBar* ctlToolBarMarke() const = 0;
    virtual QComboBox* cboSprache() const = 0;
    virtual QComboBox* cboAnsicht() const = 0;
    virtual QComboBox* cboFontName() const = 0;
    virtual QComboBox* cboFontSize() const = 0;

    virtual void EnableToolbar() = 0;
    // The display-format entries of the mark view bar, with the current one selected.
    virtual void FillAnsicht() = 0;

    // The main window's commands: the live update and the translation of the mark shown,
    // the format definition on its page of output forms, closing list `list`.
    virtual std::function<void()> liveUpdateCommand() const = 0;
    virtual std::function<void()> translateCommand() const = 0;
    virtual std::function<void()> showOutputFormsCommand() const = 0;
    virtual std::function<bool(qint16 list)> closeFileCommand() const = 0;

    // The View, Group, Sort and pop-up menu items are handed to `browserCommand` by item
    // name, the mark view bar's tools to `markToolCommand` by key. Setting one brings the
    // enabled states up to date.
    virtual std::function<void(const QString& item)> browserCommand() const = 0;
    virtual void setBrowserCommand(std::function<void(const QString& item)> command) = 0;
    virtual void setMarkToolCommand(std::function<void(const QString& key)> command) = 0;
};

} // namespace hvx::browser
