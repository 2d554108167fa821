#pragma once
// Hooks the answering and the browser's menu commands into a running result browser:
// answer keys in the hit-list grid and on the tree's mark nodes, the answer-all bar of the
// hit list, the lists of firms, titles and slogans in the grid, and the Group, Sort, View
// and answer pop-up items through the window's browser command port (chained before any
// handler already there).
//
// Wiring: ResultBrowser::attachCommands calls Attach; a second call adds nothing but the
// command hook when the commands appeared since.

#include <QString>

class QTableWidget;
class QTreeWidgetItem;

namespace hvx {
namespace browser {
class ResultBrowser;
}

namespace BrowserAnswering {

void Attach(browser::ResultBrowser& browser);

// Fills the hit-list grid for a list of firms, titles or slogans (kind 8, 15 or 17) under
// the level-2 `node`; false for any other kind, which the caller fills itself (domain
// lists leave the grid empty).
bool ShowListe_Arten(browser::ResultBrowser& browser, QTableWidget* grid, QTreeWidgetItem* node);

// Answers every hit of the selected node's list whose hit word matches the bar's `text`
// with the answer of `taste` ("J", "N", "U" or " "), recolours tree and grid, and marks
// the result changed.
void SetAntwortAlle(browser::ResultBrowser& browser, const QString& text, const QString& taste);

} // namespace BrowserAnswering
} // namespace hvx
