/*
 * Checks EnableToolbarRule, which turns a plain description of the window state into a set of
 * menu, tool and combo settings without needing a window. Each setting is looked up as an
 * optional: true and false are orders to the window, while no value means the item keeps its
 * state. Many expectations depend on that third answer. withTree builds an input with a selected
 * tree node, and its callbacks supply grouping and sort order by list number. checkedOf then
 * reduces a group of marks to the one that is set.
 */
#include "main/mainwindow/ModMain_EnableToolbar.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::ModMain;

namespace {

const QStringList kGroup = {"mnuGroupFile", "mnuGroupHit", "mnuGroupOwner", "mnuGroupSimilarity"};
// Only the endings are listed, because the same eight names are used with "mnuSort" for the main
// menu and "mnuPopSort" for the pop-up.
const QStringList kSort = {"Answer", "Default", "Owner", "Fundstelle", "Classes", "Trademark", "RegNo", "Hit"};
const QStringList kView = {"mnuViewAll", "mnuViewUncertain", "mnuViewUnsigned", "mnuViewYes", "mnuViewNo"};

// A tree with a list node selected, list 1 grouped and sorted as given.
EnableToolbarInput withTree(qint32 gruppierung, qint32 sortierung, int level = 1, QString listText = "1") {
    EnableToolbarInput in;
    in.AnzListen = 1;
    in.PgmSprache = "DE";
    in.treeNodes = 5;
    in.selectedLevel = level;
    in.listNumberText = listText;
    // Captured by value, since the returned input outlives this function's parameters. The list
    // number is ignored, so tests about which list is asked supply their own callback.
    in.gruppierung = [gruppierung](qint16) { return gruppierung; };
    in.sortierung = [sortierung](qint16) { return sortierung; };
    return in;
}

// The one item of `names` that is checked; "" when none or more than one.
QString checkedOf(const EnableToolbarOutcome& out, const QStringList& names) {
    QString found;
    for (const QString& n : names) {
        // An item the rule did not touch counts as unchecked here. Tests that must tell untouched
        // from unchecked ask has_value() themselves.
        if (out.menuChecked(n).value_or(false)) {
            // A second mark gives "" and so fails the comparison, which makes each use also a test
            // that the marks exclude each other.
            if (!found.isEmpty()) return {};
            found = n;
        }
    }
    return found;
}

TEST(EnableToolbarRuleTest, NoListDisablesEveryResultCommandButLanguageAndCombo) {
    EnableToolbarInput in;
    in.PgmSprache = "DE";
    // Batch entries alone keep the combo usable, although there is no result list.
    in.batchEntries = 2;
    const auto out = EnableToolbarRule(in);
    // Comparing the optional with false also fails when the rule says nothing about an item, so
    // every governed command must be switched off explicitly.
    for (const QString& name : GovernedMenuItems()) EXPECT_EQ(out.menuEnabled(name), false) << name.toStdString();
    for (const QString& key : GovernedTools()) EXPECT_EQ(out.toolEnabled(key), false) << key.toStdString();
    EXPECT_EQ(out.menuChecked("mnuFileLanguageDeutsch"), true);
    EXPECT_EQ(out.menuChecked("mnuFileLanguageEnglisch"), false);
    EXPECT_EQ(out.value(CommandTarget::Combo, "cboBatchListe", CommandProperty::Enabled), true);
    EXPECT_EQ(out.value(CommandTarget::Combo, "cboBatchListe", CommandProperty::Visible), true);
    // No tree: Bestand, Standard and Alle, the sort pop-up untouched.
    EXPECT_EQ(checkedOf(out, kGroup), "mnuGroupFile");
    EXPECT_EQ(out.menuChecked("mnuPopGroupFile"), true);
    EXPECT_EQ(out.menuChecked("mnuSortDefault"), true);
    EXPECT_EQ(checkedOf(out, kView), "mnuViewAll");
    for (const QString& s : kSort) EXPECT_FALSE(out.menuChecked("mnuPopSort" + s).has_value());
    // Commands the rule never governs.
    for (const char* name : {"mnuFileOpen", "mnuFileQuit", "mnuSearchSearch", "mnuSearchBatch", "mnuFileFormat"})
        EXPECT_FALSE(out.menuEnabled(name).has_value()) << name;
    for (const char* key : {"open", "search", "batch", "quicksearch"}) EXPECT_FALSE(out.toolEnabled(key).has_value());
}

TEST(EnableToolbarRuleTest, OneListEnablesAllButMergeTwoListsMergeToo) {
    for (qint16 n : {1, 2}) {
        EnableToolbarInput in;
        in.AnzListen = n;
        const auto out = EnableToolbarRule(in);
        // The expected value is true for all names but the merge command, which needs n == 2. With
        // one list it must be false, not merely absent.
        for (const QString& name : GovernedMenuItems())
            EXPECT_EQ(out.menuEnabled(name), name != "mnuFileMerge" || n == 2) << name.toStdString() << n;
        for (const QString& key : GovernedTools())
            EXPECT_EQ(out.toolEnabled(key), key != "merge" || n == 2) << key.toStdString() << n;
    }
}

TEST(EnableToolbarRuleTest, BatchComboWithoutEntriesIsHiddenAndDisabled) {
    EnableToolbarInput in;
    const auto out = EnableToolbarRule(in);
    EXPECT_EQ(out.value(CommandTarget::Combo, "cboBatchListe", CommandProperty::Enabled), false);
    EXPECT_EQ(out.value(CommandTarget::Combo, "cboBatchListe", CommandProperty::Visible), false);
}

TEST(EnableToolbarRuleTest, LanguageMarks) {
    // The comparison is case-sensitive: "de" ticks neither language. Both marks are still written
    // as false, so an old tick does not remain.
    for (const auto& [lang, de, en] : {std::tuple{"DE", true, false}, {"EN", false, true}, {"FR", false, false},
                                       {"de", false, false}}) {
        EnableToolbarInput in;
        in.PgmSprache = lang;
        const auto out = EnableToolbarRule(in);
        EXPECT_EQ(out.menuChecked("mnuFileLanguageDeutsch"), de) << lang;
        EXPECT_EQ(out.menuChecked("mnuFileLanguageEnglisch"), en) << lang;
    }
}

TEST(EnableToolbarRuleTest, GroupingMarks) {
    // 0 and 1 both mean grouping by file.
    const std::pair<qint32, QString> table[] = {{0, "File"}, {1, "File"}, {2, "Owner"}, {3, "Similarity"}, {4, "Hit"}};
    for (const auto& [gruppierung, item] : table) {
        const auto out = EnableToolbarRule(withTree(gruppierung, 0));
        EXPECT_EQ(checkedOf(out, kGroup), "mnuGroup" + item) << gruppierung;
        EXPECT_EQ(checkedOf(out, {"mnuPopGroupFile", "mnuPopGroupHit", "mnuPopGroupOwner", "mnuPopGroupSimilarity"}),
                  "mnuPopGroup" + item);
    }
    // Any other value leaves all eight group marks as they were.
    const auto out = EnableToolbarRule(withTree(9, 0));
    for (const QString& n : kGroup) EXPECT_FALSE(out.menuChecked(n).has_value());
}

TEST(EnableToolbarRuleTest, SortMarks) {
    // 2 and 8 share the owner mark, and unknown values such as 42 or -1 fall back to the default
    // order. Grouping differs: there an unknown value changes no mark.
    const std::pair<qint32, QString> table[] = {{0, "Default"},   {1, "Answer"},  {2, "Owner"},  {8, "Owner"},
                                                {3, "Trademark"}, {4, "RegNo"},   {5, "Hit"},    {6, "Fundstelle"},
                                                {7, "Classes"},   {42, "Default"}, {-1, "Default"}};
    for (const auto& [sortierung, item] : table) {
        const auto out = EnableToolbarRule(withTree(1, sortierung));
        QStringList main, popup;
        for (const QString& s : kSort) main << "mnuSort" + s, popup << "mnuPopSort" + s;
        EXPECT_EQ(checkedOf(out, main), "mnuSort" + item) << sortierung;
        EXPECT_EQ(checkedOf(out, popup), "mnuPopSort" + item) << sortierung;
    }
}

TEST(EnableToolbarRuleTest, ViewMarks) {
    // The filter comes straight from the input rather than from a callback per list. The unknown
    // value 7 shows all.
    const std::pair<qint32, QString> table[] = {{0, "mnuViewAll"},       {1, "mnuViewYes"},      {2, "mnuViewNo"},
                                                {3, "mnuViewUncertain"}, {4, "mnuViewUnsigned"}, {7, "mnuViewAll"}};
    for (const auto& [filter, item] : table) {
        EnableToolbarInput in = withTree(1, 0);
        in.filterung = filter;
        EXPECT_EQ(checkedOf(EnableToolbarRule(in), kView), item) << filter;
    }
}

TEST(EnableToolbarRuleTest, GoverningListComesFromTheSelectedNode) {
    // List 2 is grouped by owner; whatever level is selected under it, its marks show.
    for (int level : {1, 2, 3}) {
        EnableToolbarInput in = withTree(0, 0, level, "2");
        // -1 is no list number used here, so it would reveal that the callback was never called.
        qint16 asked = -1;
        in.gruppierung = [&asked](qint16 ldx) {
            asked = ldx;
            // Only list 2 is grouped by owner. Asking any other list would tick the file mark
            // instead.
            return ldx == 2 ? 2 : 0;
        };
        const auto out = EnableToolbarRule(in);
        EXPECT_EQ(asked, 2) << level;
        EXPECT_EQ(checkedOf(out, kGroup), "mnuGroupOwner");
    }
    // No selection: list 0.
    EnableToolbarInput none = withTree(0, 0, 0, "2");
    // Level 0 means nothing is selected, so the text "2" must be ignored and list 0 asked.
    qint16 asked = -1;
    // The comma expression stores the list number and then returns 0 as the grouping.
    none.gruppierung = [&asked](qint16 ldx) { return asked = ldx, 0; };
    EnableToolbarRule(none);
    EXPECT_EQ(asked, 0);
}

TEST(EnableToolbarRuleTest, FailuresAreReportedAndLeaveTheirMarks) {
    // A list number that is no number is reported; list 0 governs.
    auto out = EnableToolbarRule(withTree(2, 2, 1, "L1"));
    // "L1" cannot be read as a number. That gives one reported failure instead of an exception,
    // and the rule carries on.
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].number, err::TypeMismatch);

    EnableToolbarInput in = withTree(2, 2);
    // The return type must be spelled out, because a lambda that only throws would otherwise be
    // deduced as returning void.
    in.gruppierung = [](qint16) -> qint32 { throw RuntimeError(err::SubscriptOutOfRange); };
    in.sortierung = [](qint16) -> qint32 { throw RuntimeError(err::SubscriptOutOfRange); };
    out = EnableToolbarRule(in);
    // One failure per callback: the error in grouping does not keep the sort order from being
    // asked.
    EXPECT_EQ(out.failures.size(), 2);
    for (const QString& n : kGroup) EXPECT_FALSE(out.menuChecked(n).has_value()); // unchanged
    for (const QString& s : kSort) EXPECT_EQ(out.menuChecked("mnuSort" + s), false); // all unchecked
    EXPECT_EQ(checkedOf(out, kView), "mnuViewAll"); // the next step still runs
}

} // namespace
