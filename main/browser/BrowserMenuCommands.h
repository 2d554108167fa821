#pragma once
// The result browser's share of the menu commands: the Group, Sort and View menus with
// the group and sort pop-ups, and the answer pop-up of a mark node. The main window hands
// every item it does not run itself to its browser command (BrowserCommands::browserCommand);
// the dispatcher the browser hooks in there calls RunBrowserCommand first and passes on the
// items it declines.
//
// Each command acts on the list of the tree's selected node (the list node at the top of
// its branch). A step that fails is shown as the bare error description when the
// error-report setting is on (debugPrompt set) and skipped otherwise; the command goes on.

#include "main/browser/GruppierungSortierung.h"

#include <QString>
#include <functional>

namespace hvx {

class clsResult;
class ErrorPrompt;
class TreeSink;

struct BrowserCommandContext {
    clsResult& result;
    qint32& filterung;                        // gFilterung, the view filter of the tree
    std::function<QString()> selectedKey;     // the tree's selected node; empty: none
    GruppierungSortierung::Ports ports;       // rebuild, hit-list key, check marks
    TreeSink* tree = nullptr;                 // where the answer pop-up sets the node's dot
    ErrorPrompt* debugPrompt = nullptr;       // set while the error-report setting is on
};

// Runs `item` when it is a group, sort, view or answer pop-up item; false for any other.
bool RunBrowserCommand(const QString& item, BrowserCommandContext& ctx);

} // namespace hvx
