// The Group and Sort commands, their ticks and the hint above the tree follow the node the
// user selected, with the windows put together in the program's own order (the browser
// is installed before the menus are built).

#include "ResultBrowserFixture.h"
#include "common/modSprache.h"
#include "main/browser/GruppierungSortierung.h"
#include "main/mainwindow/TreeWidgetView.h"
#include "searchform/views/TreeWidgetSink.h"
#include "support/Lookup.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace browsertest;
using namespace hvx;

namespace {

class SelectedListCommandsTest : public ResultBrowserFixture {
protected:
    // `lists` similarity lists of three marks each, with hit words.
    void lists(qint16 count) {
        clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"));
        const char* marks[] = {"ZEBRA", "ABEND", "MOND"};
        const char* hits[] = {"ABC", "XYZ", "ABC"};
        for (qint16 ldx = 1; ldx <= count; ++ldx) {
            context.result.setRecherchetyp(ldx, hvx_recherche_Aehnlich);
            context.result.setName(ldx, QStringLiteral("Liste %1").arg(ldx));
            context.result.setSuchstring(ldx, QStringLiteral("ABC"));
            for (int i = 0; i < 3; ++i) {
                addMark(ldx, 15, QString::fromLatin1(marks[i]), QStringLiteral("30%1").arg(i));
                context.result.Bestand(ldx)->Marken(15)->setTreffer(i + 1, QString::fromLatin1(hits[i]));
            }
        }
        context.result.setGeaendert(false);
    }

    // Commands, browser, then menus and tool bars, as the program's start does it.
    browser::ResultBrowser& installInProgramOrder() {
        MainCommandsContext c{param, context.result, context.AnzeigeformatAktuell, [this] { return fonts; }};
        MainCommands::install(window, std::move(c), {});
        browser::BrowserPorts ports;
        ports.timer = timer;
        ports.officeView = office;
        ports.vendor = vendor;
        ports.pump = [] {};
        ports.popup = [this](QMenu* menu, const QPoint&) {
            popups << menu->objectName();
            if (popupAction) popupAction();
        };
        browser::ResultBrowser& b = browser::ResultBrowser::install(window, context, std::move(ports));
        ModMain::SetupMenubar(window);
        ModMain::SetupToolbar(window);
        commands().adoptTreeView(std::make_unique<TreeWidgetView>(b.sink(), window.Tree()));
        window.resize(1000, 700);
        window.showResultView(true);
        window.show();
        return b;
    }

    // Opens and closes the menu bar's Group and Sort menus, as the user looks at them.
    void lookAtMenus() {
        for (const char* menu : {"mnuGroup", "mnuSort"}) {
            QMenu* m = commands().menu(QString::fromLatin1(menu));
            ASSERT_NE(m, nullptr);
            m->popup(window.mapToGlobal(QPoint(10, 10)));
            m->close();
        }
    }
    QStringList ticked(const QStringList& items) {
        QStringList out;
        for (const QString& item : items)
            if (commands().action(item)->isChecked()) out << item;
        return out;
    }
    QStringList menuBarSortTicks() {
        QStringList bar;
        for (const QString& item : GruppierungSortierung::AllSortItems())
            if (!item.startsWith(QLatin1String("mnuPop"))) bar << item;
        return ticked(bar);
    }
    QStringList menuBarGroupTicks() {
        QStringList bar;
        for (const QString& item : GruppierungSortierung::AllGroupItems())
            if (!item.startsWith(QLatin1String("mnuPop"))) bar << item;
        return ticked(bar);
    }
    // The texts of list `ldx`'s nodes in tree order.
    QStringList listTexts(qint16 ldx) {
        QStringList out;
        QTreeWidgetItem* list = browser()->node(QStringLiteral("L%1").arg(ldx));
        if (!list) return out;
        for (int i = 0; i < list->childCount(); ++i) {
            out << list->child(i)->text(0);
            for (int j = 0; j < list->child(i)->childCount(); ++j) out << QStringLiteral("  ") + list->child(i)->child(j)->text(0);
        }
        return out;
    }
    // The first group node (a second-level node that is no register list) of list 1.
    QString firstGroupKey() {
        QTreeWidgetItem* list = browser()->node(QStringLiteral("L1"));
        if (!list) return {};
        for (int i = 0; i < list->childCount(); ++i) {
            const QString key = TreeWidgetSink::keyOf(list->child(i));
            if (!key.startsWith(QLatin1String("L1B"))) return key;
        }
        return {};
    }
    QString hint() {
        const QLabel* label = testsupport::child<QLabel>(window, "pnlTopTree");
        return label ? label->text() : QString();
    }
};

struct GroupCase {
    const char* name;
    const char* groupItem;  // the menu bar item that groups list 1
    const char* keyPrefix;  // how its group nodes' keys begin
    const char* sortItem;   // the sort item chosen on a group node
    bool fromPopup;         // the node's pop-up instead of the menu bar
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class SortFromAGroupNode : public SelectedListCommandsTest, public ::testing::WithParamInterface<GroupCase> {};

// Sorting on a group node sorts that node's list as the list node's command does, and
// the menus then tick one sort order: the list's.
TEST_P(SortFromAGroupNode, SortsItsListWithOneTick) {
    const GroupCase& c = GetParam();
    const auto runOn = [this, &c](bool onGroupNode) {
        lists(2);
        browser::ResultBrowser& b = installInProgramOrder();
        b.BuildTree();
        click(QStringLiteral("L1"));
        timer->fire();
        commands().action(QString::fromLatin1(c.groupItem))->trigger();
        const QString group = firstGroupKey();
        EXPECT_TRUE(group.startsWith(QLatin1String(c.keyPrefix))) << group.toStdString();
        const QString node = onGroupNode ? group : QStringLiteral("L1");
        // A list node's pop-up is the group pop-up: the list node sorts from the menu bar.
        if (c.fromPopup && onGroupNode) {
            // The node's pop-up, opened with a right click, runs the item.
            const QString item = QStringLiteral("mnuPop") + QString::fromLatin1(c.sortItem + 3);
            popupAction = [this, item] { commands().action(item)->trigger(); };
            QTreeWidget* tree = window.Tree();
            tree->scrollToItem(b.node(node));
            emit tree->customContextMenuRequested(tree->visualItemRect(b.node(node)).center());
            popupAction = nullptr;
        } else {
            click(node);
            timer->fire();
            commands().action(QString::fromLatin1(c.sortItem))->trigger();
        }
        lookAtMenus();
        return std::make_pair(qint32(context.result.Sortierung(1)), listTexts(1));
    };
    const auto fromList = runOn(false);
    // The same steps on a fresh window, the sort chosen on the group node.
    context.result.Init();
    popups.clear();
    const auto fromGroup = runOn(true);
    EXPECT_EQ(fromGroup.first, fromList.first);
    EXPECT_EQ(fromGroup.second, fromList.second);
    const QStringList ticks = menuBarSortTicks();
    ASSERT_EQ(ticks.size(), 1) << ticks.join(u' ').toStdString();
    EXPECT_EQ(GruppierungSortierung::SortItems(context.result.Sortierung(1)).first(), ticks.first());
    EXPECT_EQ(context.result.Sortierung(2), hvx_sortierung_Default) << "the other list keeps its order";
}

INSTANTIATE_TEST_SUITE_P(
    Groupings, SortFromAGroupNode,
    ::testing::Values(GroupCase{"similarity, menu bar", "mnuGroupSimilarity", "L1F", "mnuSortTrademark", false},
                      GroupCase{"similarity, pop-up", "mnuGroupSimilarity", "L1F", "mnuSortTrademark", true},
                      GroupCase{"owner, menu bar", "mnuGroupOwner", "L1I", "mnuSortTrademark", false},
                      GroupCase{"owner, pop-up", "mnuGroupOwner", "L1I", "mnuSortTrademark", true},
                      GroupCase{"hit word, menu bar", "mnuGroupHit", "L1T", "mnuSortTrademark", false},
                      GroupCase{"hit word, pop-up", "mnuGroupHit", "L1T", "mnuSortTrademark", true}),
    [](const ::testing::TestParamInfo<GroupCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Under similarity and owner grouping the sort from a group node changes the list's order.
TEST_F(SelectedListCommandsTest, SortingFromASimilarityGroupOrdersTheMarksByText) {
    lists(1);
    browser::ResultBrowser& b = installInProgramOrder();
    b.BuildTree();
    click(QStringLiteral("L1"));
    timer->fire();
    commands().action(QStringLiteral("mnuGroupOwner"))->trigger();
    const QString group = firstGroupKey();
    ASSERT_FALSE(group.isEmpty());
    b.node(group)->setExpanded(true);
    click(group);
    timer->fire();
    commands().action(QStringLiteral("mnuSortTrademark"))->trigger();
    EXPECT_EQ(context.result.Sortierung(1), hvx_sortierung_Marke);
    QStringList marks;
    QTreeWidgetItem* node = b.node(firstGroupKey());
    ASSERT_TRUE(node);
    for (int i = 0; i < node->childCount(); ++i) marks << node->child(i)->text(0);
    QStringList sorted = marks;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(marks, sorted);
    EXPECT_EQ(menuBarSortTicks(), QStringList{QStringLiteral("mnuSortTrademark")});
}

// Three lists: list 3 grouped by owner from its pop-up, then list 1 clicked: the menu bar
// ticks list 1's grouping and order.
TEST_F(SelectedListCommandsTest, MenuBarTicksFollowTheClickedList) {
    lists(3);
    browser::ResultBrowser& b = installInProgramOrder();
    b.BuildTree();
    popupAction = [this] { commands().action(QStringLiteral("mnuPopGroupOwner"))->trigger(); };
    QTreeWidget* tree = window.Tree();
    emit tree->customContextMenuRequested(tree->visualItemRect(b.node(QStringLiteral("L3"))).center());
    popupAction = nullptr;
    ASSERT_EQ(context.result.Gruppierung(3), hvx_gruppierung_Inhaber);
    click(QStringLiteral("L3"));
    timer->fire();
    commands().action(QStringLiteral("mnuSortTrademark"))->trigger();
    ASSERT_EQ(context.result.Sortierung(3), hvx_sortierung_Marke);

    const struct {
        const char* node;
        const char* group;
        const char* sort;
    } cases[] = {{"L1", "mnuGroupFile", "mnuSortDefault"},
                 {"L3", "mnuGroupOwner", "mnuSortTrademark"},
                 {"L2B15", "mnuGroupFile", "mnuSortDefault"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        click(QString::fromLatin1(c.node));
        timer->fire();
        lookAtMenus();
        EXPECT_EQ(menuBarGroupTicks(), QStringList{QString::fromLatin1(c.group)});
        EXPECT_EQ(menuBarSortTicks(), QStringList{QString::fromLatin1(c.sort)});
    }
}

// The hint above the tree names what the selected node offers, after a click, after a
// rebuild that selects a list (a file opened, a search handed over) and after one that
// keeps a register list selected.
TEST_F(SelectedListCommandsTest, TheHintFollowsTheSelectedNode) {
    const QString listHint = modSprache::GetText(1, 13), registerHint = modSprache::GetText(1, 14),
                  markHint = modSprache::GetText(1, 15);
    lists(1);
    browser::ResultBrowser& b = installInProgramOrder();
    b.BuildTree();
    EXPECT_EQ(hint(), listHint) << "the list node selected after the first build";
    b.node(QStringLiteral("L1B15"))->setExpanded(true);
    click(QStringLiteral("L1B15"));
    timer->fire();
    EXPECT_EQ(hint(), registerHint);

    // A file opened: the lists are replaced and the tree selects the new list node.
    context.result.Init();
    lists(2);
    context.result.setName(2, QStringLiteral("Geöffnet"));
    b.BuildTree(2);
    ASSERT_EQ(TreeWidgetSink::keyOf(b.selectedNode()), QStringLiteral("L2"));
    EXPECT_EQ(hint(), listHint);

    click(QStringLiteral("L1B15M1"));
    timer->fire();
    EXPECT_EQ(hint(), markHint);
    // A search handed over as list 3: its list node is selected.
    context.result.setRecherchetyp(3, hvx_recherche_Identisch);
    context.result.setName(3, QStringLiteral("Neu"));
    addMark(3, 15, QStringLiteral("NEU"));
    b.BuildTree(3);
    ASSERT_EQ(TreeWidgetSink::keyOf(b.selectedNode()), QStringLiteral("L3"));
    EXPECT_EQ(hint(), listHint);
    lookAtMenus();
    EXPECT_EQ(menuBarSortTicks(), QStringList{QStringLiteral("mnuSortDefault")});
}

} // namespace
