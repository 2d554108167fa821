// The register browser control on a scripted browser: the office and address of a mark,
// the panels and captions, and how page events carry a showing from step to step.

#include "registerbrowser/OfficePanel.h"
#include "registerbrowser/TMBrowser.h"
#include "support/Lookup.h"
#include "support/Screenshot.h"
#include "support/ScriptedWebView.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace hvx;
using testsupport::ScriptedWebView;

namespace {

// The folder the program ships, reached from the fixtures folder, so that the tests read the
// office sites as they are delivered.
const QString kShare = QStringLiteral(VANTREL_FIXTURES "/../../share/vantrel/registerbrowser");

// Builds a fresh control on a scripted browser for each test. A test calls ShowTrademark, plays
// the page events with finishLoad and the script results with answer, then reads the step counter,
// the panels and what the browser was asked. Nothing advances unless the test plays it, save where
// a test sets evaluate.
class TMBrowserTest : public ::testing::Test {
protected:
    TMBrowserTest() {
        auto web = std::make_unique<ScriptedWebView>();
        // The pointer is kept before the browser is moved into the control, because the local is
        // empty afterwards. The local hides the member of the same name, hence this->.
        this->web = web.get();
        // The last argument supplies the printer. It hands out a plain QPrinter without a dialog
        // and counts how often it was asked, which the print test relies on.
        tmb = std::make_unique<TMBrowser>(std::move(web), OfficeSites::load(kShare), [this](QWidget*) {
            ++printerAsked;
            return std::make_shared<QPrinter>();
        });
    }
    // The panels shown, by office code.
    QStringList shownPanels() const {
        // isHidden tells a panel's own state. isVisible would be false for all of them here, since
        // most tests never show the control itself.
        QStringList shown;
        for (const QString& office : OfficeSites::Offices())
            if (!tmb->panel(office)->isHidden()) shown << office;
        return shown;
    }
    // The address asked for last, without the office's site.
    QString lastPath(const QString& office) const {
        // The encoded form keeps escapes such as %2F apart from a real slash, which the address
        // table depends on.
        const QString url = QString::fromLatin1(web->lastNavigation().toEncoded());
        const QString site = OfficeSites::load(kShare).site(office);
        // An address outside the office's site comes back whole, so a failed comparison shows
        // where the browser was really sent.
        return url.startsWith(site) ? url.mid(site.size()) : url;
    }

    // Not owned: it points into the control below and must not be used once tmb is gone.
    ScriptedWebView* web;
    std::unique_ptr<TMBrowser> tmb;
    int printerAsked = 0;
};

struct AddressCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores only.
    const char* name;
    const char* id;
    const char* language;
    const char* office;  // panel shown
    const char* number;  // strNumber
    const char* path;    // path and query after the office's site
};

// Each row runs on its own fixture, which is why a single navigation can be expected.
class AddressTable : public TMBrowserTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTable, OfficePanelNumberAndAddress) {
    const AddressCase c = GetParam();
    tmb->ShowTrademark(QString::fromUtf8(c.id), QString::fromUtf8(c.language));
    // The panel is up as soon as the showing starts, before any page event.
    EXPECT_EQ(shownPanels(), QStringList{QString::fromLatin1(c.office)});
    EXPECT_EQ(tmb->strNumber(), QString::fromUtf8(c.number));
    // Stops the test here, because lastPath reads the last navigation.
    ASSERT_EQ(web->navigations.size(), 1);
    EXPECT_EQ(lastPath(QString::fromLatin1(c.office)), QString::fromLatin1(c.path));
    EXPECT_EQ(tmb->intStep(), 1);
}

// The office is read from the first two characters in either case. DD marks go to the DE panel
// and, like UK marks, keep their prefix in the number. Blanks at the end are dropped for DE and AT
// but kept for UK. Only an exact "DE" gives the German address, so "de" gets ?lang=en. Characters
// such as / ? # & are escaped and stay part of the number: EU's "1&st13=EVIL" follows EM500000 as
// 1%26st13%3DEVIL. The addresses of BX, CH and IR carry no number.
INSTANTIATE_TEST_SUITE_P(
    Offices, AddressTable,
    ::testing::Values(
        AddressCase{"DE", "DE30012345", "DE", "DE", "30012345", "/DPMAregister/marke/register/30012345/DE"},
        AddressCase{"DeEnglish", "DE30012345", "EN", "DE", "30012345", "/DPMAregister/marke/register/30012345/DE?lang=en"},
        AddressCase{"DeLowerCase", "DE30012345", "de", "DE", "30012345", "/DPMAregister/marke/register/30012345/DE?lang=en"},
        AddressCase{"DeLowerCaseBlanks", "de 30012345 ", "DE", "DE", "30012345", "/DPMAregister/marke/register/30012345/DE"},
        AddressCase{"DD", "DD 645123 ", "DE", "DE", "DD 645123", "/DPMAregister/marke/register/DD%20645123/DE"},
        AddressCase{"DdLowerCase", "dd645123", "DE", "DE", "dd645123", "/DPMAregister/marke/register/dd645123/DE"},
        AddressCase{"EU", "EU004567891", "EN", "EU", "004567891", "/tmview/get-detail?st13=EM500000004567891"},
        AddressCase{"AtSlash", "AT 1234/2001 ", "DE", "AT", "1234/2001", "/Marke/Anmeldung/1234%2F2001/Marke/Schnellinfo"},
        AddressCase{"UkTrailingBlank", "UK00003012345 ", "EN", "UK", "UK00003012345 ", "/tmcase/Results/1/UK00003012345%20"},
        AddressCase{"UkPathAndQuery", "UK../x?y#z", "EN", "UK", "UK../x?y#z", "/tmcase/Results/1/UK..%2Fx%3Fy%23z"},
        AddressCase{"EuQuery", "EU1&st13=EVIL", "EN", "EU", "1&st13=EVIL", "/tmview/get-detail?st13=EM5000001%26st13%3DEVIL"},
        AddressCase{"BX", "BX 0712345", "EN", "BX", "0712345", "/bmbonline/intro/select.do?language=en"},
        AddressCase{"CH", "CH 2001-1234", "DE", "CH", "2001-1234", "/"},
        AddressCase{"IR", "IR 812345", "EN", "IR", "812345", "/romarin/newSearch.do"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST_F(TMBrowserTest, ShippedSitesAreAskedOverHttps) {
    const OfficeSites sites = OfficeSites::load(kShare);
    for (const QString& office : OfficeSites::Offices())
        EXPECT_TRUE(sites.site(office).startsWith(u"https://")) << office.toStdString();
}

TEST_F(TMBrowserTest, CaptionsAndMessageFollowTheLanguage) {
    tmb->ShowTrademark("DE1", "DE");
    // Another office's panel is read on purpose: the language sets the captions of panels that are
    // not shown too.
    EXPECT_TRUE(tmb->panel("IR")->Caption().startsWith(QStringLiteral("\r\n").repeated(6) + "Marke wird geladen...\r\n"));
    EXPECT_TRUE(tmb->panel("DE")->Caption().endsWith("einige Zeit in Anspruch nehmen."));
    EXPECT_EQ(tmb->strNoResults(), "Keine Suchergebnisse vorhanden.");
    tmb->widget()->show();
    EXPECT_FALSE(testsupport::screenshot(tmb->widget(), "tmbrowser_loading_DE").isEmpty());
    tmb->ShowTrademark("DE1", "EN");
    EXPECT_TRUE(tmb->panel("AT")->Caption().startsWith(QStringLiteral("\r\n").repeated(6) + "Loading Trademark...\r\n"));
    EXPECT_EQ(tmb->strNoResults(), "No search results.");
    // Any other language changes neither.
    tmb->ShowTrademark("DE1", "de");
    EXPECT_TRUE(tmb->panel("AT")->Caption().contains("Loading Trademark..."));
    EXPECT_EQ(tmb->strNoResults(), "No search results.");
    // The language is stored as passed, even though the texts stay with the last one known.
    EXPECT_EQ(tmb->strLanguage(), "de");
}

TEST_F(TMBrowserTest, BlankIdChangesNothingButTheCounters) {
    tmb->ShowTrademark("CH 1", "DE");
    web->finishLoad(web->lastNavigation());
    // The counter has to have left 1 first, or the reset below would prove nothing.
    ASSERT_EQ(tmb->intStep(), 2);
    tmb->ShowTrademark("", "EN");
    EXPECT_EQ(tmb->intStep(), 1);
    EXPECT_EQ(tmb->intSwissStarts(), 0);
    // The language is taken before the blank id ends the call, so the message turns English while
    // the CH showing stays as it was.
    EXPECT_EQ(tmb->strNoResults(), "No search results.");
    EXPECT_EQ(web->navigations.size(), 1);
    EXPECT_EQ(shownPanels(), QStringList{"CH"});
    EXPECT_EQ(tmb->strOffice(), "CH");
}

TEST_F(TMBrowserTest, UnknownOfficeChangesNoPanelAndLoadsTheBlankPage) {
    tmb->ShowTrademark("AT1", "DE");
    // A leading blank is not trimmed, so it counts as the first character of the office code.
    tmb->ShowTrademark(" DE1", "DE"); // the office code is " D"
    EXPECT_EQ(tmb->strOffice(), " D");
    EXPECT_EQ(shownPanels(), QStringList{"AT"});
    EXPECT_TRUE(web->lastNavigation().isEmpty());
    // Its page events only count.
    web->finishLoad(QUrl("about:blank"), 0);
    web->finishLoad(QUrl("about:blank"), 0);
    // 1 from the start plus the two events.
    EXPECT_EQ(tmb->intStep(), 3);
    EXPECT_TRUE(web->scripts.isEmpty());
}

TEST_F(TMBrowserTest, StepCounterStopsAt32767) {
    tmb->ShowTrademark("XX1", "DE");
    // The counter is a qint16. 1 + 32800 = 32801 lies past its maximum and would wrap to -32735
    // without the stop. An unknown office keeps the loop cheap, as its events run no script.
    for (int i = 0; i < 32800; ++i) web->finishLoad(QUrl("about:blank"), 0);
    EXPECT_EQ(tmb->intStep(), 32767);
}

TEST_F(TMBrowserTest, GermanPageIsUncoveredAtTheFirstEventAndTrimmedAtEvery) {
    tmb->ShowTrademark("DE30012345", "DE");
    web->finishLoad(web->lastNavigation());
    ASSERT_EQ(web->waiting(), 1);
    EXPECT_TRUE(web->lastScript().contains("hideId('kopf')"));
    EXPECT_TRUE(web->lastScript().contains("\"30012345\""));
    // The result "shown" is what hides the panel, and the step is counted only once the script has
    // answered.
    web->answer("shown");
    EXPECT_TRUE(tmb->panel("DE")->isHidden());
    EXPECT_EQ(tmb->intStep(), 2);
    // A page the user opens later is trimmed again; the panel stays hidden.
    web->finishLoad(QUrl("https://register.dpma.de/other"));
    ASSERT_EQ(web->waiting(), 1);
    EXPECT_TRUE(web->lastScript().contains("hideId('hauptnavblock')"));
    // An empty result uncovers nothing but still completes the step.
    web->answer(QVariant());
    EXPECT_EQ(tmb->intStep(), 3);
}

TEST_F(TMBrowserTest, EventsDuringAStepWaitForIt) {
    tmb->ShowTrademark("BX 0712345", "EN");
    web->finishLoad(web->lastNavigation());
    // The same address again: a step is tied to the event, not to a new page.
    web->finishLoad(web->lastNavigation()); // arrives while step 1 runs
    EXPECT_EQ(web->scripts.size(), 1);
    EXPECT_EQ(tmb->intStep(), 1);
    web->answer(QVariant());
    // Step 1 is done; the waiting event runs step 2 with its own script.
    EXPECT_EQ(tmb->intStep(), 2);
    // Answering step 1 was enough to start step 2; no further page event was played.
    ASSERT_EQ(web->scripts.size(), 2);
    EXPECT_TRUE(web->lastScript().contains("getElementsByTagName('div')"));
    web->answer("shown");
    EXPECT_EQ(tmb->intStep(), 3);
    EXPECT_TRUE(tmb->panel("BX")->isHidden());
}

TEST_F(TMBrowserTest, ResultsOfAnEarlierShowingAreDropped) {
    tmb->ShowTrademark("BX 0712345", "EN");
    web->finishLoad(web->lastNavigation());
    ASSERT_EQ(web->waiting(), 1);
    tmb->ShowTrademark("AT 1234", "EN");
    // Were this result counted for the new showing, the step would be 2 and AT's panel hidden.
    web->answer("shown"); // BX's step 1 ends only now
    EXPECT_EQ(tmb->intStep(), 1);
    EXPECT_EQ(shownPanels(), QStringList{"AT"});
    // The dropped step must not hold up the new showing either: AT's first event runs its script
    // at once.
    web->finishLoad(web->lastNavigation());
    EXPECT_TRUE(web->lastScript().contains("return 'shown'"));
    web->answer("shown");
    EXPECT_TRUE(shownPanels().isEmpty());
    EXPECT_EQ(tmb->intStep(), 2);
}

TEST_F(TMBrowserTest, NewWindowCountsAsAStep) {
    tmb->ShowTrademark("IR 812345", "EN");
    // No script is run or answered for this; the request alone moves the counter on.
    web->requestNewWindow(QUrl("https://www.wipo.int/popup"));
    EXPECT_EQ(tmb->intStep(), 2);
    web->finishLoad(QUrl("https://www.wipo.int/popup"));
    EXPECT_TRUE(web->lastScript().contains("romarin/detail.do?ID=0")); // now step 2
}

TEST_F(TMBrowserTest, SwissSearchWithoutDetailLinkEndsAfterTwoRestarts) {
    // With evaluate set, scripts are answered by their text and the test need not call answer.
    // Only the script looking for the detail link asks for a restart.
    web->evaluate = [](const QString& script) {
        return QVariant(script.contains("tm_no_detail:id_detail") ? "restart" : "");
    };
    tmb->ShowTrademark("CH 2001-1234", "DE");
    // The loop goes on until a fourth navigation, one more than allowed, so that a third restart
    // would be caught. The limit of 20 ends it when none comes.
    for (int i = 0; i < 20 && web->navigations.size() < 4; ++i) {
        web->finishLoad(web->lastNavigation());
        // Lets the event loop run, so that work the control has put off can happen before the next
        // page event.
        QTest::qWait(1);
    }
    EXPECT_EQ(web->navigations.size(), 3); // the start and two restarts
    // The first start is counted along with the two restarts.
    EXPECT_EQ(tmb->intSwissStarts(), 3);
    EXPECT_EQ(tmb->panel("CH")->Caption(), "Keine Suchergebnisse vorhanden.");
    EXPECT_FALSE(tmb->panel("CH")->isHidden());
}

TEST_F(TMBrowserTest, SwissRetriesGiveUpAfterNineAttempts) {
    // A short interval lets all the attempts fit into the wait of 5000 ms below.
    tmb->setSwissRetryInterval(5);
    web->evaluate = [](const QString&) { return QVariant("retry"); };
    tmb->ShowTrademark("CH 2001-1234", "EN");
    web->finishLoad(web->lastNavigation()); // step 1: nothing
    web->finishLoad(web->lastNavigation()); // step 2: the navigation link is missing
    // The step is held at 2 while attempts remain and counts only after the last one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tmb->intStep() == 3; }, 5000));
    // The total holds step 2's attempts alone, as step 1 sends no script.
    EXPECT_EQ(web->scripts.size(), TMBrowser::kSwissAttempts);
    EXPECT_EQ(tmb->panel("CH")->Caption(), "No search results.");
}

TEST_F(TMBrowserTest, PrintWithoutPageAsksNothing) {
    // Nothing has been shown yet, so there is no page to print and the printer must not be asked
    // for.
    tmb->PrintBrowser();
    EXPECT_EQ(printerAsked, 0);
    tmb->ShowTrademark("DE1", "DE");
    web->finishLoad(web->lastNavigation());
    tmb->PrintBrowser();
    EXPECT_EQ(printerAsked, 1);
    EXPECT_EQ(web->printed.size(), 1);
}

TEST_F(TMBrowserTest, TempPathIsThePrivateTempFolder) {
    const QString path = tmb->WindowsTempPath();
    ASSERT_TRUE(path.endsWith(u'/'));
    const QFileInfo info(path);
    EXPECT_TRUE(info.isDir());
    // Masks out all but the read rights of group and others, which must both be missing.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(TMBrowserTest, PanelsAndBrowserFillTheControl) {
    QWidget* control = tmb->widget();
    control->show();
    // Resized after show, because Qt holds back the resize event of a hidden widget and the
    // children would not be laid out yet.
    control->resize(600, 400);
    auto* browser = testsupport::child<QWidget>(control, "WebBrowser1");
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->size(), QSize(600, 400));
    EXPECT_EQ(tmb->panel("DE")->geometry(), QRect(0, 0, 600, 400));
    // AT's panel sits 4 pixels lower at full height, so its lower edge reaches 4 pixels past the
    // control.
    EXPECT_EQ(tmb->panel("AT")->geometry(), QRect(0, 4, 600, 400));
}

} // namespace

namespace {

// A page that cannot be loaded at all ends the showing under the office's panel, which
// names the office in the program language; the next showing starts afresh.
TEST_F(TMBrowserTest, UnreachableOfficePageStaysCoveredAndSaysSo) {
    struct Case {
        const char* id;
        const char* language;
        const char* office;
        const char* caption;
    };
    const Case cases[] = {
        {"DE30012345", "DE", "DE",
         "Die Registerseite von „Deutsches Patent- und Markenamt“ kann nicht erreicht werden.\r\n\r\n"
         "Bitte prüfen Sie die Internet-Verbindung und versuchen Sie es später noch einmal."},
        {"CH 2001-1234", "EN", "CH",
         "The register page of swissreg – Eidgenössisches Institut für Geistiges Eigentum cannot be reached.\r\n\r\n"
         "Please check the internet connection and try again later."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tmb->ShowTrademark(c.id, c.language);
        // The browser is shared by all cases and its list of scripts keeps growing, so each case
        // compares with its own starting count.
        const int scripts = web->scripts.size();
        // The failed load ends the showing at once: the caption is replaced and the panel stays
        // up.
        web->finishLoad(web->lastNavigation(), -105);
        EXPECT_EQ(tmb->panel(c.office)->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(shownPanels(), QStringList{QString::fromLatin1(c.office)});
        // The browser's error page that follows runs no step and uncovers nothing.
        web->finishLoad(QUrl("chrome-error://chromewebdata/"), 200);
        EXPECT_EQ(web->scripts.size(), scripts);
        EXPECT_EQ(shownPanels(), QStringList{QString::fromLatin1(c.office)});
    }
    // A new showing runs its steps again.
    tmb->ShowTrademark("DE30012345", "DE");
    web->finishLoad(web->lastNavigation());
    EXPECT_EQ(web->waiting(), 1);
}

// The browser's page process ending under a showing, while the page loads or once it is
// shown, ends the showing under the office's panel with the offline text and the reason;
// the step still running counts for nothing and the next showing starts afresh.
TEST_F(TMBrowserTest, PageProcessEndShowsTheOfflineTextWithItsReason) {
    struct Case {
        const char* id;
        const char* language;
        const char* office;
        bool shown; // the page was uncovered before the process ended
        WebView::PageFault fault;
        int exitCode;
        const char* caption;
    };
    const Case cases[] = {
        {"DE30012345", "DE", "DE", false, WebView::PageFault::Crashed, 11,
         "Die Registerseite von „Deutsches Patent- und Markenamt“ kann nicht erreicht werden.\r\n\r\n"
         "Bitte prüfen Sie die Internet-Verbindung und versuchen Sie es später noch einmal.\r\n\r\n"
         "Der Seitenprozess des Browsers ist abgestürzt (Code 11)."},
        {"BX 0712345", "EN", "BX", true, WebView::PageFault::Killed, 9,
         "The register page of Benelux Office for Intellectual Property cannot be reached.\r\n\r\n"
         "Please check the internet connection and try again later.\r\n\r\n"
         "The browser's page process was ended (exit code 9)."},
        {"DE30012345", "EN", "DE", false, WebView::PageFault::Ended, 1,
         "The register page of Deutsches Patent- und Markenamt cannot be reached.\r\n\r\n"
         "Please check the internet connection and try again later.\r\n\r\n"
         "The browser's page process could not run (exit code 1)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tmb->ShowTrademark(c.id, c.language);
        web->finishLoad(web->lastNavigation());
        ASSERT_EQ(web->waiting(), 1);
        // The first answer uncovers the page, and a second page event then starts step 2, so here
        // too a script is running when the process ends.
        if (c.shown) {
            web->answer("shown");
            ASSERT_TRUE(shownPanels().isEmpty());
            web->finishLoad(web->lastNavigation());
        }
        // 1 where the page was still covered, 2 where step 1 had been answered.
        const qint16 step = tmb->intStep();
        web->endPageProcess(c.fault, c.exitCode);
        EXPECT_EQ(tmb->panel(c.office)->Caption(), QString::fromUtf8(c.caption));
        // For the uncovered page this means that the hidden panel has come back.
        EXPECT_EQ(shownPanels(), QStringList{QString::fromLatin1(c.office)});
        // The script of the page that is gone answers no more, or too late to count.
        web->answer("shown");
        EXPECT_EQ(tmb->intStep(), step);
        EXPECT_EQ(shownPanels(), QStringList{QString::fromLatin1(c.office)});
    }
    tmb->ShowTrademark("DE30012345", "DE");
    web->finishLoad(web->lastNavigation());
    // One script is waiting, so the ended showing does not block the next one.
    EXPECT_EQ(web->waiting(), 1);
}

} // namespace
