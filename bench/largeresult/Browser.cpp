// The result browser over the large result: the tree rebuild, the hit list of the largest
// register list and the Group and Sort commands on one list, each beside what a bare Qt
// widget takes for the same texts.
#include "LargeResult.h"
#include "Parts.h"

#include "common/modSprache.h"
#include "main/browser/HitListView.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/frmMain.h"
#include "result/model/clsResult.h"
#include "searchform/views/TreeWidgetSink.h"

#include "platform/Progress.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <vector>

using namespace hvx;

namespace largeresult {
namespace {

// Milliseconds that `run` takes together with the events it leaves pending. Processing them inside
// the measured span charges repaints and other deferred work to the command that caused them, on
// our side and on the bare widget's alike.
double timed(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

// A copy of a tree's texts that no longer depends on the widget, so that filling the bare tree
// does not include reading ours.
struct Texts {
    struct Node {
        QString text;
        std::vector<Node> children;
    };
    std::vector<Node> top;
};

// Copies the first column of every item, depth first, keeping the order of the children.
Texts treeTexts(QTreeWidget* tree) {
    Texts out;
    // A std::function rather than a plain lambda, because it calls itself for the children.
    const std::function<Texts::Node(QTreeWidgetItem*)> take = [&](QTreeWidgetItem* item) {
        Texts::Node n{item->text(0), {}};
        n.children.reserve(size_t(item->childCount()));
        for (int i = 0; i < item->childCount(); ++i) n.children.push_back(take(item->child(i)));
        return n;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out.top.push_back(take(tree->topLevelItem(i)));
    return out;
}

// The same texts into a bare tree widget, each item built before it enters the widget.
void bareTree(QTreeWidget& tree, const Texts& texts) {
    // Deletes the items of the round before, so from the second round on the time includes
    // clearing a full tree.
    tree.clear();
    const std::function<QTreeWidgetItem*(const Texts::Node&)> make = [&](const Texts::Node& n) {
        auto* item = new QTreeWidgetItem(QStringList{n.text});
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(n.children.size()));
        for (const Texts::Node& c : n.children) children.append(make(c));
        // The item belongs to no tree yet, so the widget is not notified for each child.
        item->addChildren(children);
        return item;
    };
    QList<QTreeWidgetItem*> top;
    for (const Texts::Node& n : texts.top) top.append(make(n));
    tree.addTopLevelItems(top);
    // Expanding comes last because it has no effect on an item that is not in a tree widget yet.
    for (QTreeWidgetItem* item : top) item->setExpanded(true);
}

// Fills a bare table with the given cells. clear() drops the old items but keeps the row count, so
// setRowCount then adds or removes only the difference; the table owns the new items.
void bareTable(QTableWidget& table, const std::vector<QStringList>& rows) {
    table.clear();
    table.setColumnCount(7);
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[size_t(r)].size(); ++c) table.setItem(r, c, new QTableWidgetItem(rows[size_t(r)].at(c)));
}

} // namespace

// Loads the result at `path` into a complete main window, picks the lists to show, then times our
// widgets and the bare ones in turn in each round and prints the medians. It needs a running
// QApplication.
void browserRounds(const QString& path, int rounds) {
    clsParam param;
    // The lambda refers to the local `param`, so it has to be taken out again before this function
    // returns.
    modSprache::setProgrammSpracheQuelle([&param] { return param.PgmSprache(); });
    param.setPgmSprache(QStringLiteral("DE"));
    ProgramContext context{param};
    RecordingProgress bar;
    if (!context.result.LoadFromFile(path, {}, &bar)) fail("loading the large result");
    frmMain window{&context};
    MainCommandsContext c{param, context.result, context.AnzeigeformatAktuell, [] { return QStringList{QStringLiteral("Arial")}; },
                          false, {}, {}, {}};
    MainCommands::install(window, std::move(c), {});
    ModMain::SetupMenubar(window);
    ModMain::SetupToolbar(window);
    browser::BrowserPorts ports;
    ports.timer = std::make_shared<browser::ManualDisplayTimer>();
    // A pump that does nothing: when the browser calls it, no events run. They run where `timed`
    // or this function processes them.
    ports.pump = [] {};
    browser::ResultBrowser& b = browser::ResultBrowser::install(window, context, std::move(ports));
    window.resize(1000, 700);
    window.showResultView(true);
    window.show();
    // Lets the first layout and paint happen now, so that the first round does not pay for them.
    QApplication::processEvents();

    // The largest register list: the node with the most children below a list node.
    QTreeWidget* tree = window.Tree();
    // The search below reads the tree's items, so the tree has to be built once beforehand.
    b.BuildTree(0);
    // The next largest of another list: shown before the largest, it leaves the grid holding
    // other texts and fewer rows.
    QString largest, other;
    int largestRows = 0, otherRows = 0;
    // Two passes, because the second one leaves out the list that holds the largest node and so
    // needs the final `largest`.
    for (const bool first : {true, false})
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k) {
                QTreeWidgetItem* group = tree->topLevelItem(i)->child(k);
                // Strictly greater, so the first of several equally large nodes is kept.
                if (first && group->childCount() > largestRows) {
                    largestRows = group->childCount();
                    // The key is kept, not the item: each round rebuilds the tree, and the node is
                    // then looked up again by its key.
                    largest = browser::ResultBrowser::keyOf(group);
                }
                if (!first && group->childCount() > otherRows &&
                    browser::ResultBrowser::listOf(group) != browser::ResultBrowser::listOf(b.node(largest))) {
                    otherRows = group->childCount();
                    other = browser::ResultBrowser::keyOf(group);
                }
            }
    // Taken once, before the rounds, so that the bare tree gets the same nodes every time whatever
    // the commands do to ours.
    const Texts texts = treeTexts(tree);
    QTreeWidget bare;
    QTableWidget bareGrid;
    bare.resize(300, 600);
    // Shown like our window, so that the bare widgets have layout and painting to do as well.
    bare.show();
    bareGrid.resize(700, 600);
    bareGrid.show();

    std::vector<double> ours, anchor, list, listAnchor, listAfter, listAfterAnchor, group, groupOwner, groupBack, sort;
    int ownerGroups = 0;
    std::vector<QStringList> rows, rowsOther;
    // Reads a grid's cells as texts. A cell without an item becomes an empty text, so every row
    // has as many entries as the grid has columns.
    const auto cellsOf = [](QTableWidget* g) {
        std::vector<QStringList> out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < g->columnCount(); ++col) cells << (g->item(r, col) ? g->item(r, col)->text() : QString());
            out.push_back(cells);
        }
        return out;
    };
    QTableWidget* grid = b.hitList().ctlUniGrid();
    MainCommands& commands = *MainCommands::of(window);
    for (int round = 0; round < rounds; ++round) {
        anchor.push_back(timed([&] { bareTree(bare, texts); }));
        ours.push_back(timed([&] { b.BuildTree(0); }));
        // Looked up only after the rebuild; an item pointer from before it must not be used.
        QTreeWidgetItem* node = b.node(largest);
        list.push_back(timed([&] { b.ShowListe(node); }));
        // Copied in the first round only and outside the timing, while our grid shows the largest
        // list, so the bare table is filled with exactly those texts.
        if (rows.empty()) rows = cellsOf(grid);
        listAnchor.push_back(timed([&] { bareTable(bareGrid, rows); }));
        // The same list again, with another list shown in between on both sides.
        b.ShowListe(b.node(other));
        // Finishes the other list's pending work here, so that it is not counted in the next
        // measurement.
        QApplication::processEvents();
        if (rowsOther.empty()) rowsOther = cellsOf(grid);
        listAfter.push_back(timed([&] { b.ShowListe(b.node(largest)); }));
        // Puts the bare table into the same starting state as ours, filled with the other list,
        // before its timed refill.
        bareTable(bareGrid, rowsOther);
        QApplication::processEvents();
        listAfterAnchor.push_back(timed([&] { bareTable(bareGrid, rows); }));
        // Group and sort list 1 by the owner and back, its list node selected.
        b.selectNode(b.node(QStringLiteral("L1")));
        groupOwner.push_back(timed([&] { commands.action(QStringLiteral("mnuGroupOwner"))->trigger(); }));
        // Read between the two commands, while list 1 is still grouped by owner.
        ownerGroups = b.node(QStringLiteral("L1"))->childCount();
        groupBack.push_back(timed([&] { commands.action(QStringLiteral("mnuGroupFile"))->trigger(); }));
        // Both directions go into one series: 3 rounds give 6 values here, but 3 each in
        // `groupOwner` and `groupBack`.
        group.push_back(groupOwner.back());
        group.push_back(groupBack.back());
        sort.push_back(timed([&] { commands.action(QStringLiteral("mnuSortRegNo"))->trigger(); }));
        // Ends the round in the default order, so that the next one does not start from the
        // register number order.
        sort.push_back(timed([&] { commands.action(QStringLiteral("mnuSortDefault"))->trigger(); }));
    }
    // The ratio divides the two medians; it is not a median of the ratios of single rounds.
    std::printf("  tree rebuild (%d nodes): median %.0f ms (%s); bare QTreeWidget %.0f ms (%s): ratio %.2f\n",
                b.sink().count(), median(ours), qPrintable(spread(ours)), median(anchor),
                qPrintable(spread(anchor)), median(ours) / median(anchor));
    std::printf("    (ours: the browser's whole rebuild, from the command until the widget holds every item and the\n"
                "     selected list's cover sheet shows; the anchor: the same texts built into items, a parent's\n"
                "     children in one call, into a cleared bare widget; both then let pending events run; goal <= 2)\n");
    // The row count is the one found in the first tree, before the rounds.
    std::printf("  hit list %s (%d rows): median %.0f ms (%s); bare QTableWidget %.0f ms (%s): ratio %.2f\n",
                qPrintable(largest), largestRows, median(list), qPrintable(spread(list)), median(listAnchor),
                qPrintable(spread(listAnchor)), median(list) / median(listAnchor));
    std::printf("  the same after %s (%d rows): median %.0f ms (%s); bare QTableWidget after the same %.0f ms (%s): ratio %.2f\n",
                qPrintable(other), otherRows, median(listAfter), qPrintable(spread(listAfter)),
                median(listAfterAnchor), qPrintable(spread(listAfterAnchor)), median(listAfter) / median(listAfterAnchor));
    std::printf("  group list 1 (owner, register): median %.0f ms (%s); by owner %.0f ms (%d groups), back %.0f ms; goal <= 100 ms\n",
                median(group), qPrintable(spread(group)), median(groupOwner), ownerGroups, median(groupBack));
    std::printf("  sort list 1 (reg. no., default): median %.0f ms (%s); goal <= 100 ms\n", median(sort), qPrintable(spread(sort)));
    // Replaces the lambda that refers to `param`, which ends with this function; a later language
    // query would otherwise read a destroyed object.
    modSprache::setProgrammSpracheQuelle({});
}

} // namespace largeresult
