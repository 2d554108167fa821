/*
 * Triggers the group, sort, view and answer commands through the main window's actions and checks
 * what they do to the result and the tree. An action reaches the browserCommand port, which passes
 * its name to RunBrowserCommand together with a context made of the result, the filter, the
 * selected key and the ports. The command changes the result or the filter and calls back to
 * rebuild the tree and set ticks. Counters for rebuilds and blanked keys show when a command did
 * nothing.
 */
#include "main/browser/BrowserMenuCommands.h"

#include "MainCommandsFixture.h"
#include "platform/ErrorPrompt.h"

#include <QMenu>

using namespace hvx;

namespace {

// The commands run from the main window's real menu actions.
class BrowserMenuCommandsTest : public maincommands::MainCommandsFixture {
protected:
    MainCommands& startWithBrowser() {
        MenuCommandPorts p = recordingPorts();
        // Names that RunBrowserCommand does not take end up in calls. ctx is filled only at the
        // end of this method, so no browser command may be triggered before that.
        p.browserCommand = [this](const QString& item) {
            if (!RunBrowserCommand(item, *ctx)) calls << item;
        };
        MainCommands& c = start(std::move(p));
        loadResult();
        ModMain::EnableToolbar(window);
        GruppierungSortierung::Ports ports;
        ports.buildTree = [this] {
            ++builds; // keeping the selected node, as the program's rebuild does
            const QString selected = tree.selectedKey();
            result.BuildTree(tree, param.PgmSprache(), hvx_Filterung(filterung));
            // A filter can remove the selected node, so it is selected again only if the new tree
            // still has it.
            if (tree.contains(selected)) tree.select(selected);
        };
        ports.blankListeKey = [this] { ++blanks; };
        ports.check = [&c](const QString& item, bool on) {
            if (QAction* a = c.action(item)) a->setChecked(on);
        };
        // The commands change the fixture's own filterung, which the rebuild above then reads.
        ctx.reset(new BrowserCommandContext{result, filterung, [this] { return tree.selectedKey(); }, ports, &tree});
        return c;
    }
    qint32 filterung = 0;
    int builds = 0;
    int blanks = 0;
    std::unique_ptr<BrowserCommandContext> ctx;
};

TEST_F(BrowserMenuCommandsTest, GroupSortAndViewFromMenusAndPopUpsRebuildTheTree) {
    MainCommands& c = startWithBrowser();
    tree.select(QStringLiteral("L1B15M1"));
    ASSERT_EQ(tree.selectedKey(), QStringLiteral("L1B15M1"));

    c.action("mnuGroupFile")->trigger(); // 0 before: by register is a new grouping
    const int afterFile = builds;
    c.action("mnuPopGroupFile")->trigger(); // the same grouping again: nothing
    EXPECT_EQ(builds, afterFile);
    c.action("mnuGroupHit")->trigger();
    EXPECT_EQ(result.Gruppierung(1), hvx_gruppierung_Treffer);
    EXPECT_EQ(result.Gruppierung(2), hvx_gruppierung_Default);
    EXPECT_EQ(builds, afterFile + 1);

    tree.select(QStringLiteral("L2"));
    c.action("mnuPopSortOwner")->trigger();
    EXPECT_EQ(result.Sortierung(2), hvx_sortierung_FirstInhaber);
    EXPECT_TRUE(c.action("mnuSortOwner")->isChecked());
    const int afterSort = builds;
    c.action("mnuSortOwner")->trigger();
    EXPECT_EQ(builds, afterSort);

    c.action("mnuViewYes")->trigger();
    c.action("mnuViewYes")->trigger();
    EXPECT_EQ(filterung, 1);
    // Choosing the same view twice rebuilds twice, unlike a repeated grouping or order, which is
    // skipped.
    EXPECT_EQ(builds, afterSort + 2);
    EXPECT_TRUE(c.action("mnuViewYes")->isChecked());
    EXPECT_FALSE(c.action("mnuViewAll")->isChecked());
    EXPECT_FALSE(tree.contains(QStringLiteral("L1B15M1"))); // nothing is answered Ja yet
    // Each rebuild came with one blankListeKey call, and the skipped commands made neither.
    EXPECT_EQ(blanks, builds);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(BrowserMenuCommandsTest, TheAnswerPopUpAnswersTheSelectedMark) {
    MainCommands& c = startWithBrowser();
    tree.select(QStringLiteral("L1B15M2"));
    result.setGeaendert(false);
    c.action("mnuPopAnwerUnsigned")->trigger(); // already unanswered: nothing changes
    EXPECT_FALSE(result.Geaendert());
    c.action("mnuPopAnwerUncertain")->trigger();
    EXPECT_EQ(result.Bestand(1)->Marken(15)->Antwort(2), hvx_antwort_Hinweis);
    EXPECT_TRUE(result.Geaendert());
    // The node's picture follows the answer: yellow for Hinweis, white again once it is taken
    // back.
    EXPECT_EQ(tree.node(QStringLiteral("L1B15M2"))->image, TreeImage::named(QStringLiteral("yellow")));
    c.action("mnuPopAnwerUnsigned")->trigger();
    EXPECT_EQ(tree.node(QStringLiteral("L1B15M2"))->image, TreeImage::named(QStringLiteral("white")));
}

} // namespace
