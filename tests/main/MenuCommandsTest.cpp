// The File, Search and Help commands: what each hands over to, the questions of the batch
// command, help pages by language, the terms of use and the web pages.

#include "MainCommandsFixture.h"

#include "main/formats/clsFormate.h"
#include "main/mainwindow/HelpPages.h"
#include "main/mainwindow/MainCommandsWiring.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

using namespace hvx;
using maincommands::MainCommandsFixture;

namespace {

// The macro has to expand to a string literal, because the compiler joins it with the folder
// suffix. The help pages and the address file used below are read from there.
const QString kShare = QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel");

// File and topic fall back separately: FR gets the German help file but the English start topic. A
// context without a topic of its own, here frmMain, gets the start topic of its language.
TEST(HelpPagesTest, FileAndTopicByLanguage) {
    EXPECT_EQ(HelpPages::HelpFile("DE"), "VantrelDE");
    EXPECT_EQ(HelpPages::HelpFile("EN"), "VantrelEN");
    EXPECT_EQ(HelpPages::HelpFile("FR"), "VantrelDE");
    EXPECT_EQ(HelpPages::StartTopic("DE"), "Allgemein.htm");
    EXPECT_EQ(HelpPages::StartTopic("EN"), "sample.htm");
    EXPECT_EQ(HelpPages::StartTopic("FR"), "sample.htm");
    EXPECT_EQ(HelpPages::ContextTopic("DE", "Tree"), "Ergebnisse.htm");
    EXPECT_EQ(HelpPages::ContextTopic("EN", "txtQuickSearch"), "search.htm");
    EXPECT_EQ(HelpPages::ContextTopic("EN", "frmMain"), "sample.htm");
    // Every topic a context can name is shipped.
    for (const char* lang : {"DE", "EN"})
        for (const char* context : {"", "Tree", "txtQuickSearch"}) {
            // Two languages times three contexts, the empty one included: a topic named in the
            // code but absent from the share folder fails here.
            const QString page = HelpPages::TopicPath(kShare, HelpPages::HelpFile(lang), HelpPages::ContextTopic(lang, context));
            EXPECT_TRUE(QFile::exists(page)) << page.toStdString();
        }
}

TEST_F(MainCommandsFixture, HelpOpensTheLanguagesStartPageAndF1TheControlsTopic) {
    dataFolder = kShare;
    // A quick search to run, so that its box takes the focus.
    hvx::MenuCommandPorts ports = recordingPorts();
    ports.quickSearch = [] {};
    MainCommands& c = start(std::move(ports));
    window.show();
    // The box can take the key focus only in a window that is on screen, and F1 picks its topic by
    // the control that has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    c.action("mnuHelpHelp")->trigger();
    param.setPgmSprache("EN");
    // SetLanguage runs after the change to EN but not after the change to FR below, and that click
    // still opens the page for FR: the page is chosen from the setting at the time of the click.
    c.SetLanguage();
    c.action("mnuHelpHelp")->trigger();
    param.setPgmSprache("FR"); // German help file, English topic
    c.action("mnuHelpHelp")->trigger();
    EXPECT_EQ(helpPages, QStringList({kShare + "/help/VantrelDE/Allgemein.htm", kShare + "/help/VantrelEN/sample.htm",
                                      kShare + "/help/VantrelDE/sample.htm"}));

    param.setPgmSprache("EN");
    // Drops the three pages opened from the menu, so that the comparison below sees the page of F1
    // alone.
    helpPages.clear();
    c.txtQuickSearch()->setFocus();
    QTest::keyClick(c.txtQuickSearch(), Qt::Key_F1);
    EXPECT_EQ(helpPages, QStringList({kShare + "/help/VantrelEN/search.htm"}));
}

TEST_F(MainCommandsFixture, HelpWindowShowsTheShippedPage) {
    const QString page = HelpPages::TopicPath(kShare, "VantrelDE", "Allgemein.htm");
    ASSERT_TRUE(HelpPages::ShowPage(page, &window));
    // The page opens in a child of the window passed to ShowPage, found by its object name. For a
    // page that does not exist ShowPage returns false.
    auto* help = window.findChild<QTextBrowser*>("HelpWindow");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->toPlainText().contains("Vantrel – Überblick"));
    EXPECT_FALSE(HelpPages::ShowPage(kShare + "/help/VantrelDE/fehlt.htm", &window));
    help->close();
}

TEST_F(MainCommandsFixture, TermsOfUseInTheProgramLanguageOnly) {
    testsupport::TempDir share;
    dataFolder = share.path();
    MainCommands& c = start(recordingPorts());
    testsupport::writeAll(share.file("lizenzDE.rtf"), "{\\rtf1 AGB}");
    param.setPgmSprache("EN");
    c.action("mnuHelpAGB")->trigger(); // no lizenzEN.rtf: nothing opens
    testsupport::writeAll(share.file("lizenzEN.rtf"), "");
    c.action("mnuHelpAGB")->trigger(); // empty counts as missing
    EXPECT_TRUE(notices.isEmpty());
    // The German text has been in the folder since the first click, so the empty notices above
    // show that it does not stand in for another language's text.
    param.setPgmSprache("DE");
    c.action("mnuHelpAGB")->trigger();
    EXPECT_EQ(notices, QStringList{share.file("lizenzDE.rtf")});
}

TEST_F(MainCommandsFixture, AccountPageCarriesNameAndCodeEncoded) {
    // The first address serves the account page, the second the homepage and the downloads; the
    // last two stay empty, which hides the remote-support item.
    MainCommands& c = start(recordingPorts(), WebAddresses{"https://shop.example", "https://maker.example", {}, {}});
    param.setKontoname("Müller & Partner");
    // Each of these characters has a meaning in a query: a bare "&" would start a new parameter,
    // "#" would end the query, and "+" is often read as a space. So "a+b=c?#" has to arrive as
    // a%2Bb%3Dc%3F%23.
    param.setKontocode("a+b=c?#");
    c.action("mnuHelpSelfcare")->trigger();
    // An empty name and code still open the page, with both parameters present and without values.
    param.setKontoname("");
    param.setKontocode("");
    c.action("mnuHelpSelfcare")->trigger();
    c.action("mnuHelpHomepage")->trigger();
    c.action("mnuHelpUpdate")->trigger();
    EXPECT_EQ(urls, QStringList({"https://shop.example/selfcare/Login.aspx?FN=M%C3%BCller%20%26%20Partner&FC=a%2Bb%3Dc%3F%23",
                                 "https://shop.example/selfcare/Login.aspx?FN=&FC=", "https://maker.example",
                                 "https://maker.example/downloads.aspx"}));
    // Without a remote-support address its item is not offered.
    EXPECT_FALSE(c.action("mnuHelpTeamViewer")->isVisible());
}

TEST_F(MainCommandsFixture, RemoteSupportShowsWhenConfigured) {
    testsupport::TempDir dir;
    testsupport::writeAll(dir.file("Adressen.ini"), "[Web]\r\nFernwartung=https://support.example/qs\r\n");
    const WebAddresses web = LoadWebAddresses(dir.file("Adressen.ini"));
    // The file names the support address only; an address it leaves out keeps its default.
    EXPECT_EQ(web.product, WebAddresses().product);
    MainCommands& c = start(recordingPorts(), web);
    EXPECT_TRUE(c.action("mnuHelpTeamViewer")->isVisible());
    c.action("mnuHelpTeamViewer")->trigger();
    EXPECT_EQ(urls, QStringList{"https://support.example/qs"});
    EXPECT_TRUE(LoadWebAddresses(kShare + "/Adressen.ini").support.isEmpty()); // shipped blank
}

TEST_F(MainCommandsFixture, BatchCommandAsksAboutAChangedResult) {
    loadResult();
    MainCommands& c = start(recordingPorts());
    // Runs the command once and returns what it called. Calls and prompts are cleared first, so
    // each result belongs to one click; without an answer nothing is queued for the prompt.
    const auto run = [&](std::optional<PromptAnswer> answer) {
        calls.clear();
        prompts.prompt->clear();
        if (answer) prompts.prompt->queue(*answer);
        c.action("mnuSearchBatch")->trigger();
        return calls;
    };
    // Unchanged: no question.
    result.setGeaendert(false);
    EXPECT_EQ(run(std::nullopt), QStringList{"batch"});
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());

    result.setGeaendert(true);
    EXPECT_EQ(run(PromptAnswer::Cancel), QStringList());
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, modSprache::GetText(1, 814));
    EXPECT_EQ(prompts.prompt->requests()[0].buttons, PromptButtons::YesNoCancel);
    // "No" goes on without saving and leaves the result marked as changed, so the next run asks
    // again.
    EXPECT_EQ(run(PromptAnswer::No), QStringList{"batch"});
    EXPECT_TRUE(result.Geaendert());
    saveSucceeds = false;
    EXPECT_EQ(run(PromptAnswer::Yes), QStringList{"save"}); // not saved: the batch window stays closed
    saveSucceeds = true;
    // Only now does the batch window report results, which adds the filling of its list as the
    // last step; the run answered with "No" ended at "batch".
    batchShowsResults = true;
    EXPECT_EQ(run(PromptAnswer::Yes), QStringList({"save", "batch", "fillBatchListe"}));
}

TEST_F(MainCommandsFixture, SearchKeepsTheToolBarDisabledWhileItsDialogIsOpen) {
    MenuCommandPorts ports = recordingPorts();
    // The port below needs the commands, which exist only once start has returned. It captures the
    // pointer by reference and reads it when the search is triggered, after the assignment.
    // barEnabled starts as true, so a port that is not called fails the test.
    MainCommands* commands = nullptr;
    bool barEnabled = true;
    ports.showSearch = [&] { barEnabled = commands->ctlToolBar()->isEnabled(); };
    commands = &start(ports);
    commands->action("mnuSearchSearch")->trigger();
    EXPECT_FALSE(barEnabled);
    EXPECT_TRUE(commands->ctlToolBar()->isEnabled());
    // The replaced search port records nothing, so the one call left is the interrupt that the
    // command makes itself.
    EXPECT_EQ(calls, QStringList{"interrupt"});
}

TEST_F(MainCommandsFixture, OptionsRenewCaptionPrinterTipAndFormats) {
    MenuCommandPorts ports = recordingPorts();
    QStringList captions;
    // Stands in for the dialog: the settings change while the port runs, so the command has to
    // read them after it returns to show the new printer and format.
    ports.showOptions = [this] {
        param.setAppPrinter("Farbdrucker");
        param.setAnzahlAusgabeFormate(1);
        param.setAusgabeFormatName(1, "Kanzlei");
    };
    ports.optionsCaption = [] { return QStringLiteral("Vantrel - 03 / 2011"); };
    // The command passes the text of optionsCaption on to this port; the list shows that it does
    // so exactly once.
    ports.setCaption = [&captions](const QString& c) { captions << c; };
    MainCommands& c = start(ports);
    c.action("mnuFileOption")->trigger();
    EXPECT_EQ(captions, QStringList{"Vantrel - 03 / 2011"});
    EXPECT_EQ(c.tool("print")->toolTip(), "Farbdrucker");
    EXPECT_EQ(c.markTool("print")->toolTip(), "Laserdrucker 3"); // not touched here
    EXPECT_EQ(c.cboAnsicht()->count(), 6);
}

} // namespace

namespace {

TEST_F(MainCommandsFixture, FormatsSetThePrintFormatFromTheDefault) {
    clsFormate formate;
    formate.setAnzahl(2);
    formate.setName(2, "DE", "Kurzliste");
    formate.setName(2, "EN", "Short list");
    MenuCommandPorts ports = recordingPorts();
    int shown = 0;
    ports.showFormats = [&shown] { ++shown; };
    // Hands out the address of the local object, so the default set between the two clicks is seen
    // by the second one. The object has to outlive every click.
    ports.formate = [&formate] { return &formate; };
    param.setPrtAusgabeForm("Vorher");
    MainCommands& c = start(ports);
    c.action("mnuFileFormat")->trigger(); // no default: the setting keeps its value
    EXPECT_EQ(param.PrtAusgabeForm(), "Vorher");
    formate.setDefault(2);
    param.setPgmSprache("EN");
    c.action("mnuFileFormat")->trigger();
    // The dialog is shown on both clicks, with a default or without one; the default decides only
    // whether the print format is replaced.
    EXPECT_EQ(shown, 2);
    // The name is taken in the program language: format 2 is "Kurzliste" in German, but the
    // setting is EN by now.
    EXPECT_EQ(param.PrtAusgabeForm(), "Short list");
}

} // namespace
