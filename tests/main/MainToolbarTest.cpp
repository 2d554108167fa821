// The two tool bars: their items, the mark view combos' choices, the dispatch of clicks,
// and commands that are not there yet staying disabled.

#include "MainCommandsFixture.h"

#include "main/core/clsAusgabeform.h"
#include "main/mainwindow/ToolbarRules.h"
#include "support/Screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace hvx;
using maincommands::MainCommandsFixture;

namespace {

// Turns a bar into a list that can be compared in one go: "|" for a separator, an empty string for
// an action without a name. Order and grouping are thus checked together with the items.
QStringList itemKeys(QToolBar* bar) {
    QStringList keys;
    for (QAction* a : bar->actions()) keys << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return keys;
}

// The format is passed by reference and may be corrected. With seven entries, -4 to -1 take
// entries 1 to 4 (format + 5), and user forms 1 and 2 take 5 and 6 (format + 4). Form 3 would need
// entry 7, past the end, so it falls back to entry 3 and becomes -2. Zero also shows entry 3 but
// keeps its value.
TEST(ToolbarRulesTest, DisplayFormatEntries) {
    // Two user forms: seven entries.
    const std::tuple<qint32, int, qint32> table[] = {
        {-4, 1, -4}, {-3, 2, -3}, {-2, 3, -2}, {-1, 4, -1}, {0, 3, 0},
        {1, 5, 1},   {2, 6, 2},   {3, 3, -2},  {-7, 3, -2}, {-5, 3, -2}};
    for (const auto& [format, entry, after] : table) {
        // A copy, since the call may write to it and the table is constant.
        qint32 f = format;
        EXPECT_EQ(ToolbarRules::AnsichtIndex(f, 7), entry) << format;
        EXPECT_EQ(f, after) << format;
    }
    // With five entries the last index is 4, so user form 1, which would be entry 5, falls back as
    // well.
    qint32 f = 1; // no user forms
    EXPECT_EQ(ToolbarRules::AnsichtIndex(f, 5), 3);
    EXPECT_EQ(f, -2);
}

TEST(ToolbarRulesTest, SizesFontsAndPrintLanguage) {
    EXPECT_EQ(ToolbarRules::FontSizeIndex(8), 2);
    EXPECT_EQ(ToolbarRules::FontSizeIndex(16), 7);
    // A size that is not offered gives -1, which leaves a combo without a selection; it is not
    // rounded to the nearest one.
    EXPECT_EQ(ToolbarRules::FontSizeIndex(11), -1);
    EXPECT_EQ(ToolbarRules::FontIndex({"Arial", "Verdana"}, "Verdana"), 1);
    // Font names are compared with case, and so is the print language below: "en" is not taken for
    // English and ends at entry 0.
    EXPECT_EQ(ToolbarRules::FontIndex({"Arial", "Verdana"}, "verdana"), -1);
    EXPECT_EQ(ToolbarRules::PrintLanguageIndex("EN"), 1);
    EXPECT_EQ(ToolbarRules::PrintLanguageIndex("en"), 0);
    EXPECT_EQ(ToolbarRules::PrintLanguageIndex("DE"), 0);
}

TEST_F(MainCommandsFixture, BarsHoldTheirItemsInOrder) {
    MainCommands& c = start(recordingPorts());
    EXPECT_EQ(itemKeys(c.ctlToolBar()),
              QStringList({"open", "save", "saveas", "close", "|", "print", "export", "|", "tree_open", "tree_close",
                           "|", "liveupdate", "merge", "|", "search", "preselection", "|", "batch", "cboBatchListe",
                           "", "lblSearch", "txtSearch", "quicksearch", "lblSearchMsg"}));
    EXPECT_EQ(itemKeys(c.ctlToolBarMarke()),
              QStringList({"back", "|", "cboSprache", "cboAnsicht", "|", "cboFontname", "cboFontsize", "|", "print",
                           "|", "liveupdate", "patentamt", "translate"}));
    // Only plain buttons need an icon; separators, the unnamed item and embedded widgets such as
    // the combos are passed over.
    for (QAction* a : c.ctlToolBar()->actions()) {
        if (!a->isSeparator() && !a->objectName().isEmpty() && !qobject_cast<QWidgetAction*>(a)) {
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        }
    }
    EXPECT_EQ(c.lblQuickSearchMsg()->text(), "");
}

TEST_F(MainCommandsFixture, MarkViewCombosTakeTheSettings) {
    param.setAnzahlAusgabeFormate(2);
    param.setAusgabeFormatName(1, "Kanzlei");
    param.setAusgabeFormatName(2, "Kurz mit Logo");
    param.setAnzeigeFont("Courier New");
    param.setAnzeigeFontGroesse(0); // reads as 8
    param.setPrtSprache("EN");
    anzeigeformat = 2;
    MainCommands& c = start(recordingPorts());

    // Five fixed entries plus the two user forms. The forms come last, so form 2 is entry 6.
    EXPECT_EQ(c.cboAnsicht()->count(), 7);
    EXPECT_EQ(c.cboAnsicht()->itemText(0), "Benutzerdefiniert...");
    EXPECT_EQ(c.cboAnsicht()->itemText(5), "Kanzlei");
    EXPECT_EQ(c.cboAnsicht()->currentIndex(), 6);
    EXPECT_EQ(anzeigeformat, 2);
    QStringList fontsShown;
    for (int i = 0; i < c.cboFontName()->count(); ++i) fontsShown << c.cboFontName()->itemText(i);
    // The fonts are supplied as Verdana, Arial, Courier New; the combo sorts them.
    EXPECT_EQ(fontsShown, QStringList({"Arial", "Courier New", "Verdana"}));
    EXPECT_EQ(c.cboFontName()->currentText(), "Courier New");
    // The entry is padded with a blank, so the text alone is not the number.
    EXPECT_EQ(c.cboFontSize()->currentText(), " 8");
    EXPECT_EQ(c.cboFontSize()->count(), 8);
    EXPECT_EQ(c.cboSprache()->currentIndex(), 1);
}

// Settings that match no entry end in two ways: font and size leave their combos without a
// selection, while print language and display format fall back to a default entry.
TEST_F(MainCommandsFixture, MarkViewCombosWithoutAMatch) {
    param.setAnzeigeFont("Wingdings");
    param.setAnzeigeFontGroesse(11);
    param.setPrtSprache("en");
    anzeigeformat = 3; // no user forms: back to the middle format
    MainCommands& c = start(recordingPorts());
    EXPECT_EQ(c.cboFontName()->currentIndex(), -1);
    EXPECT_EQ(c.cboFontSize()->currentIndex(), -1);
    EXPECT_EQ(c.cboSprache()->currentIndex(), 0);
    EXPECT_EQ(c.cboAnsicht()->count(), 5);
    EXPECT_EQ(c.cboAnsicht()->currentText(), "Mittelformat");
    // The fallback is written through to the fixture's variable, so the stored format and the
    // combo agree again.
    EXPECT_EQ(anzeigeformat, -2);
}

TEST_F(MainCommandsFixture, ToolClicksRunTheirCommands) {
    loadResult();
    MainCommands& c = start(recordingPorts());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* key : {"open", "save", "saveas", "close", "search", "batch"}) {
        // The button that the bar made for the action is clicked, so the way from the mouse to the
        // port is covered, not just the action.
        auto* button = qobject_cast<QToolButton*>(c.ctlToolBar()->widgetForAction(c.tool(key)));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The tool bar's close passes 0 as the list number, and search again brings its "interrupt"
    // with it.
    EXPECT_EQ(calls, QStringList({"open", "save", "saveas", "close 0", "search", "interrupt", "batch"}));

    // Expanding and collapsing touch the register lists only.
    QHash<QString, bool> before;
    // Taken before the first click, so lists and marks are compared with their original state
    // after opening and again after closing. Level 2 holds the register lists.
    for (const QString& key : tree.keys()) before[key] = tree.isExpanded(key);
    for (const bool open : {true, false}) {
        c.ctlToolBar_Click(open ? "tree_open" : "tree_close");
        for (const QString& key : tree.keys())
            EXPECT_EQ(tree.isExpanded(key), tree.level(key) == 2 ? open : before[key]) << key.toStdString();
    }
}

// recordingPorts() leaves the ports of these commands unset, and an unset port keeps its item off
// even where the loaded result would allow it.
TEST_F(MainCommandsFixture, CommandsThatAreNotThereStayDisabled) {
    loadResult(); // two lists: the rule would enable merging, printing and export
    MainCommands& c = start(recordingPorts());
    for (const char* name : {"mnuFileMerge", "mnuFilePrint", "mnuFileExport", "mnuFileFormat", "mnuFileOption",
                             "mnuSearchPreselection", "mnuViewAll", "mnuGroupFile", "mnuSortDefault"})
        EXPECT_FALSE(c.action(name)->isEnabled()) << name;
    for (const char* key : {"merge", "print", "export", "liveupdate", "preselection", "quicksearch"})
        EXPECT_FALSE(c.tool(key)->isEnabled()) << key;
    for (const char* key : {"back", "print", "liveupdate", "patentamt", "translate"})
        EXPECT_FALSE(c.markTool(key)->isEnabled()) << key;
    // The menus mnuGroup, mnuSort and mnuView stay open to the user although the entries checked
    // above are disabled.
    for (const char* name : {"mnuFileOpen", "mnuFileSave", "mnuFileClose", "mnuFileQuit", "mnuGroup", "mnuSort",
                             "mnuView", "mnuHelpHelp", "mnuHelpAbout", "mnuFileLanguageEnglisch"})
        EXPECT_TRUE(c.action(name)->isEnabled()) << name;

    // Once a command is there, the rule decides.
    MenuCommandPorts ports = recordingPorts();
    ports.showMerge = [this] { calls << "merge"; };
    // Setting the ports refreshes the items by itself; no EnableToolbar() call is needed here.
    c.setPorts(ports);
    EXPECT_TRUE(c.action("mnuFileMerge")->isEnabled());
    EXPECT_TRUE(c.tool("merge")->isEnabled());
    result.Init();
    tree.clear();
    // Emptying the result does not reach the items, so they are refreshed by hand. The merge port
    // is still set, which means the missing lists alone turn merging off.
    c.EnableToolbar();
    EXPECT_FALSE(c.action("mnuFileMerge")->isEnabled());
    EXPECT_FALSE(c.action("mnuFileSave")->isEnabled());
    EXPECT_TRUE(c.action("mnuFileOpen")->isEnabled());
    EXPECT_TRUE(c.action("mnuGroupFile")->isChecked());
}

TEST_F(MainCommandsFixture, BatchComboShowsOnlyWithEntries) {
    MainCommands& c = start(recordingPorts());
    window.show();
    QWidget* combo = c.cboBatchListe();
    EXPECT_FALSE(combo->isVisible());
    EXPECT_FALSE(combo->isEnabled());
    c.cboBatchListe()->addItem("1. Muster.vtr (12)");
    // Adding an entry is not enough; EnableToolbar() looks at the combo's entries and then shows
    // and enables it.
    c.EnableToolbar();
    // The tool bar may show the widget only when its layout is next processed, so visibility is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([combo] { return combo->isVisible(); }));
    EXPECT_TRUE(combo->isEnabled());
}

} // namespace
