// The menu bar and the language switch, driven as a user would: captions, shortcuts,
// tips and hints in German and in English.

#include "MainCommandsFixture.h"

#include "common/ProgrammName.h"
#include "support/Screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

using namespace hvx;
using maincommands::MainCommandsFixture;

namespace {

// An action's name with its caption in both languages, kept as UTF-8 because expectTexts() decodes
// it with fromUtf8. Equal texts, as for mnuFileFormat, stand for an item whose caption the switch
// between German and English leaves alone.
struct Caption {
    const char* name;
    const char* de;
    const char* en;
};

// Every captioned item of the menu bar and the pop-up menus.
const Caption kCaptions[] = {
    {"mnuFile", "Datei", "File"},
    {"mnuFileOpen", "Datei öffnen...", "Open file..."},
    {"mnuFileSave", "Datei speichern", "Save file"},
    {"mnuFileSaveAs", "Datei speichern unter...", "Save file as..."},
    {"mnuFileClose", "Datei schließen", "Close file"},
    {"mnuFilePrint", "Drucken...", "Print..."},
    {"mnuFileExport", "Datei exportieren...", "Export file..."},
    {"mnuFileMerge", "Ergebnisse verknüpfen...", "Merge results..."},
    {"mnuFileFormat", "Formate...", "Formate..."},
    {"mnuFileOption", "Optionen...", "Options..."},
    {"mnuFileLanguage", "Sprache", "Language"},
    {"mnuFileLanguageDeutsch", "Deutsch", "German"},
    {"mnuFileLanguageEnglisch", "Englisch", "English"},
    {"mnuFileQuit", "Programm beenden", "Exit program"},
    {"mnuSearch", "Recherche", "Search"},
    {"mnuSearchSearch", "Recherche...", "Search..."},
    {"mnuSearchBatch", "Batchrecherche...", "Batch processing"},
    {"mnuSearchPreselection", "Manuelle Vorauswahl beauftragen...", "Order a manual preselection..."},
    {"mnuView", "Ansicht", "View"},
    {"mnuViewAll", "Alle anzeigen", "View all"},
    {"mnuViewUnsigned", "Unbeantwortet", "Unsigned"},
    {"mnuViewYes", "Ja", "Yes"},
    {"mnuViewNo", "Nein", "No"},
    {"mnuViewUncertain", "Unsicher", "Uncertain"},
    {"mnuGroup", "Gruppieren", "Group"},
    {"mnuGroupFile", "nach Bestand", "by files"},
    {"mnuGroupHit", "nach Treffer", "by hit"},
    {"mnuGroupSimilarity", "nach Ähnlichkeit", "by similarity"},
    {"mnuGroupOwner", "nach Inhaber", "by owner"},
    {"mnuSort", "Sortieren", "Sort"},
    {"mnuSortDefault", "Standard", "Default"},
    {"mnuSortAnswer", "nach Antwort", "by tag"},
    {"mnuSortHit", "nach Treffer", "by hit"},
    {"mnuSortRegNo", "nach Reg. Nr.", "by reg. no."},
    {"mnuSortTrademark", "nach Markentext", "by trademark text"},
    {"mnuSortClasses", "nach Klassen", "by classes"},
    {"mnuSortFundstelle", "nach Fundstelle", "by publication"},
    {"mnuSortOwner", "nach Inhaber", "by owner"},
    {"mnuHelp", "?", "?"},
    {"mnuHelpHelp", "Hilfe", "Help"},
    {"mnuHelpAGB", "Nutzungsbedingungen", "Terms of utilization"},
    {"mnuHelpSelfcare", "Kontoverwaltung", "Kontoverwaltung"},
    {"mnuHelpHomepage", "h.v.x. - lumitor im Internet", "h.v.x. - lumitor Homepage"},
    {"mnuHelpUpdate", "Vantrel Programm Update", "Vantrel Program Update"},
    {"mnuHelpTeamViewer", "Teamviewer Sitzung starten", "Teamviewer Sitzung starten"},
    {"mnuHelpAbout", "Info über Vantrel", "About Vantrel"},
    {"mnuPopAnwerUnsigned", "Unbeantwortet", "Unsigned"},
    {"mnuPopAnwerYes", "Ja", "Yes"},
    {"mnuPopAnwerNo", "Nein", "No"},
    {"mnuPopAnwerUncertain", "Unsicher", "Uncertain"},
    {"mnuPopLiveUpdate", "Vantrel - LiveUpdate", "Vantrel - LiveUpdate"},
    {"mnuPopGroup", "Gruppieren", "Group"},
    {"mnuPopGroupFile", "nach Bestand", "by files"},
    {"mnuPopGroupHit", "nach Treffer", "by hit"},
    {"mnuPopGroupSimilarity", "nach Ähnlichkeit", "by similarity"},
    {"mnuPopGroupOwner", "nach Inhaber", "by owner"},
    {"mnuPopGroupRemove", "Ergebnis entfernen", "Remove result"},
    {"mnuPopSort", "Sortieren", "Sort"},
    {"mnuPopSortDefault", "Standard", "Default"},
    {"mnuPopSortAnswer", "nach Antwort", "by tag"},
    {"mnuPopSortHit", "nach Treffer", "by hit"},
    {"mnuPopSortRegNo", "nach Reg. Nr.", "by reg. no."},
    {"mnuPopSortTrademark", "nach Markentext", "by trademark text"},
    {"mnuPopSortClasses", "nach Klassen", "by classes"},
    {"mnuPopSortFundstelle", "nach Fundstelle", "by publication"},
    {"mnuPopSortOwner", "nach Inhaber", "by owner"},
    {"mnuPopCopyCopy", "in Zwischenablage kopieren", "copy to clipboard"},
};

// The key names a tool within one bar, not a menu action. "print" and "liveupdate" occur in both
// bars with different tips, hence one table per bar and separate lookups through tool() and
// markTool().
struct Tip {
    const char* key;
    const char* de;
    const char* en;
};
const Tip kMainTips[] = {
    {"open", "Datei öffnen...", "Open file..."},
    {"save", "Datei speichern", "Save file"},
    {"saveas", "Datei speichern unter...", "Save file as..."},
    {"export", "Datei exportieren...", "Export file..."},
    {"close", "Datei schließen", "Close file"},
    {"liveupdate", "mit \"J\" gekennzeichneten Marken aktualisieren...", "Update trademarks marked with \"Y\"..."},
    {"tree_open", "Alles aufklappen", "Open tree"},
    {"tree_close", "Alles zuklappen", "Close tree"},
    {"search", "Recherche...", "Search..."},
    {"batch", "Batchrecherche...", "Batch processing"},
    {"preselection", "Manuelle Vorauswahl beauftragen...", "Order a manual preselection..."},
    {"merge", "Ergebnisse verknüpfen...", "Merge results..."},
    {"print", "Drucken...", "Print..."},
    {"quicksearch", "Go", "Go"},
};
// The tip of "print" is the printer name that SetUp() stores in param, so it is the same in both
// languages and changes with that setting.
const Tip kMarkTips[] = {
    {"back", "Zurück", "Back"},
    {"print", "Laserdrucker 3", "Laserdrucker 3"},
    {"liveupdate", "diese Marke aktualisieren...", "Update this trademark..."},
    {"patentamt", "zum Patentamt...", "to patent office..."},
    {"translate", "Warenverzeichnis übersetzen...", "Translate Goods/Services..."},
};

// Compares every text in the tables, plus the quick search, check marks and combos, with one
// language. The tests call it after a start and after each switch, so a text that is set only once
// shows up as a difference.
void expectTexts(MainCommands& c, bool english) {
    for (const Caption& cap : kCaptions) {
        QAction* a = c.action(QString::fromLatin1(cap.name));
        // In a helper, ASSERT_NE returns from the helper alone: a missing action skips the
        // remaining checks here, and the calling test goes on.
        ASSERT_NE(a, nullptr) << cap.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(english ? cap.en : cap.de)) << cap.name;
    }
    for (const Tip& t : kMainTips)
        EXPECT_EQ(c.tool(QString::fromLatin1(t.key))->toolTip(), QString::fromUtf8(english ? t.en : t.de)) << t.key;
    for (const Tip& t : kMarkTips)
        EXPECT_EQ(c.markTool(QString::fromLatin1(t.key))->toolTip(), QString::fromUtf8(english ? t.en : t.de))
            << t.key;
    EXPECT_EQ(c.txtQuickSearch()->toolTip(), english ? "Enter a search term" : "Suchbegriff eingeben");
    EXPECT_EQ(c.lblQuickSearch()->text(), "Quickcheck:");
    // Both items are checked, since a switch that marks the new language without clearing the old
    // one would pass a test of just one.
    EXPECT_EQ(c.action("mnuFileLanguageDeutsch")->isChecked(), !english);
    EXPECT_EQ(c.action("mnuFileLanguageEnglisch")->isChecked(), english);
    // The leading blank is part of the entry's text. The entries are relabelled in place, with
    // German staying at index 0 and English at index 1.
    EXPECT_EQ(c.cboSprache()->itemText(0), english ? " German" : " Deutsch");
    EXPECT_EQ(c.cboSprache()->itemText(1), english ? " English" : " Englisch");
    EXPECT_EQ(c.cboAnsicht()->itemText(1), english ? "List format" : "Listenformat");
}

TEST_F(MainCommandsFixture, MenuBarInGermanWithShortcuts) {
    MainCommands& c = start(recordingPorts());
    // The key presses further down reach the shortcuts through the window, so it has to be on
    // screen before they are sent.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    expectTexts(c, false);

    // Six menus in the bar; the pop-up menus never appear there.
    QStringList bar;
    for (QAction* a : window.menuBar()->actions()) bar << a->objectName();
    EXPECT_EQ(bar, QStringList({"mnuFile", "mnuSearch", "mnuView", "mnuGroup", "mnuSort", "mnuHelp"}));

    const std::pair<const char*, const char*> shortcuts[] = {
        {"mnuFileOpen", "Ctrl+O"},     {"mnuFileSave", "Ctrl+S"},     {"mnuFilePrint", "Ctrl+P"},
        {"mnuFileQuit", "Ctrl+Q"},     {"mnuSearchSearch", "Ctrl+F"}, {"mnuSearchBatch", "Ctrl+B"},
        {"mnuSearchPreselection", "Ctrl+M"}};
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(c.action(name)->shortcut(), QKeySequence(QString::fromLatin1(keys))) << name;
    // Counts over all action names, not just the table: an eighth shortcut on some other item
    // would fail here although the seven listed ones match.
    int withShortcut = 0;
    for (const QString& name : c.actionNames()) withShortcut += !c.action(name)->shortcut().isEmpty();
    EXPECT_EQ(withShortcut, 7);

    // The keys run the commands.
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    // Ctrl+O leaves one entry, Ctrl+F two: the search command calls showSearch first and
    // interruptTransfer after it.
    EXPECT_EQ(calls, QStringList({"open", "search", "interrupt"}));
    testsupport::screenshot(&window, QStringLiteral("frmMain_Menu_DE"));
}

TEST_F(MainCommandsFixture, SwitchingToEnglishChangesEveryTextButTheFixedItems) {
    loadResult();
    MainCommands& c = start(recordingPorts());
    // This combo holds the print language, which is independent of the program language. Index 1
    // is chosen while the program is still German, to show later that relabelling " Englisch" to "
    // English" does not lose the choice.
    c.cboSprache()->setCurrentIndex(1);
    // A mark of list 1's second register list is selected.
    const QStringList marks = tree.keys().filter(QRegularExpression("^L1B\\d+M\\d+$"));
    ASSERT_FALSE(marks.isEmpty());
    // The last match is SUNFLOWER, the only mark in register 45, so its parent carries the name
    // "EU-Marken" that changes with the language.
    const QString mark = marks.last();
    tree.select(mark);
    // The key is kept instead of the node, because the switch rebuilds the tree. The same key then
    // finds the new node, whose text can be compared.
    const QString registerNode = treeView.parentKey(mark);
    EXPECT_TRUE(tree.node(registerNode)->text.contains("EU-Marken"));

    window.show();
    c.action("mnuFileLanguageEnglisch")->trigger();

    EXPECT_EQ(param.PgmSprache(), "EN");
    expectTexts(c, true);
    EXPECT_EQ(c.cboSprache()->currentIndex(), 1);
    EXPECT_EQ(c.cboSprache()->currentText(), " English");
    // Rebuilt in English on the same node.
    EXPECT_EQ(tree.selectedKey(), mark);
    EXPECT_TRUE(tree.node(registerNode)->text.contains("EU marks"));
    // The help file's name follows the program language, so the switch has to change it along with
    // the captions.
    EXPECT_EQ(c.helpFile(), "VantrelEN");
    testsupport::screenshot(&window, QStringLiteral("frmMain_Menu_EN"));

    // And back: the language that is set runs the whole switch again.
    c.action("mnuFileLanguageDeutsch")->trigger();
    // German is already set and checked now. Outside an exclusive group, triggering a checked
    // action clears its mark, so the check in expectTexts() also shows that German stays marked
    // after a repeated choice.
    c.action("mnuFileLanguageDeutsch")->trigger();
    expectTexts(c, false);
    EXPECT_EQ(tree.selectedKey(), mark);
    EXPECT_EQ(c.helpFile(), "VantrelDE");
}

TEST_F(MainCommandsFixture, TreeHeaderHintFollowsTheSelectedLevel) {
    loadResult();
    auto* header = new QLabel(&window);
    // The label is not handed to the commands; they come to it by its object name inside the
    // window. It therefore has to exist before start(), which writes the first hint.
    header->setObjectName("pnlTopTree");
    MainCommands& c = start(recordingPorts());
    EXPECT_EQ(header->text(), " Rechte Maustaste = Sortieren, Gruppieren"); // first list selected
    const QStringList marks = tree.keys().filter(QRegularExpression("M\\d+$"));
    ASSERT_FALSE(marks.isEmpty());
    // The parent of a mark is a register list, the middle of the three levels that have hints of
    // their own: list, register list, mark.
    tree.select(treeView.parentKey(marks.first()));
    // The node is selected directly in the tree, and SetLanguage() then writes the hint for
    // whatever is selected, even though the language has not changed.
    c.SetLanguage();
    EXPECT_EQ(header->text(), " Doppelklick = Markenbaum auf-/zuklappen");
    // The keys are read afresh because SetLanguage() has rebuilt the tree since the first reading.
    const QStringList marksNow = tree.keys().filter(QRegularExpression("M\\d+$"));
    ASSERT_FALSE(marksNow.isEmpty());
    tree.select(marksNow.first());
    param.setPgmSprache("EN");
    c.SetLanguage();
    // Two things have to hold for this text: the selected mark survives the rebuild, and the hint
    // is written in the new language.
    EXPECT_EQ(header->text(), " Keys: Y=Yes, N=No, U=Unsure, Space=Untag");
}

// With a code other than DE or EN the fallbacks differ by kind of text: a translated caption goes
// blank, a fixed one stays, neither language item is checked, and the help file is the German one.
TEST_F(MainCommandsFixture, UnknownLanguageGivesBlankCaptionsAndNoMark) {
    MainCommands& c = start(recordingPorts());
    param.setPgmSprache("FR");
    c.SetLanguage();
    EXPECT_EQ(c.action("mnuFileOpen")->text(), "");
    EXPECT_EQ(c.action("mnuFileFormat")->text(), "Formate...");
    EXPECT_FALSE(c.action("mnuFileLanguageDeutsch")->isChecked());
    EXPECT_FALSE(c.action("mnuFileLanguageEnglisch")->isChecked());
    EXPECT_EQ(c.helpFile(), "VantrelDE");
}

} // namespace

namespace {

TEST_F(MainCommandsFixture, ReportViewerEditionNamesItselfInAboutAndUpdate) {
    // Set before start(), because the captions are put together with the program's name when the
    // language is applied.
    hvx::setProgrammName("Tallvue");
    MainCommands& c = start(recordingPorts());
    EXPECT_EQ(c.action("mnuHelpAbout")->text(), "Info über Tallvue");
    EXPECT_EQ(c.action("mnuHelpUpdate")->text(), "Tallvue Programm Update");
    param.setPgmSprache("EN");
    // The name has to go into the English caption as well, so the switch is run once more with the
    // new name in force.
    c.SetLanguage();
    EXPECT_EQ(c.action("mnuHelpAbout")->text(), "About Tallvue");
    // The name is held outside the fixture and would carry over into later tests, which expect
    // captions such as "Info über Vantrel".
    hvx::setProgrammName("Vantrel");
}

} // namespace
