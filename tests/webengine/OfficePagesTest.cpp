// The register browser control in the real browser against a loopback server with a small
// page per office step: each office's sequence from the first page to the uncovered (or
// covered) mark page, the Swiss retries and restarts, a showing superseded while loading,
// printing, and the office page in the mark view, also when the office cannot be reached.

#include "LoopbackServer.h"
#include "WebTestSupport.h"
#include "main/print/PrinterPort.h"
#include "registerbrowser/OfficePanel.h"
#include "registerbrowser/TMBrowser.h"
#include "registerbrowser/WebEngineView.h"
#include "tests/main/ResultBrowserFixture.h"
#include "tests/support/Screenshot.h"

#include <QFile>
#include <QPrinter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <signal.h>

using namespace hvx;
using webtest::LoopbackServer;
using webtest::Page;

namespace {

const QString kShare = QStringLiteral(VANTREL_FIXTURES "/../../share/vantrel/registerbrowser");

Page fixture(const char* name) { return Page{200, LoopbackServer::fixture(QString::fromLatin1(name))}; }

// The shipped sites and scripts with every site on the loopback server.
OfficeSites loopbackSites(const LoopbackServer& server) {
    OfficeSites sites = OfficeSites::load(kShare);
    for (const QString& office : OfficeSites::Offices()) sites.setSite(office, server.base());
    return sites;
}

class RealBrowser : public ::testing::Test {
protected:
    RealBrowser() {
        tmb = std::make_unique<TMBrowser>(std::make_unique<WebEngineView>(), loopbackSites(server),
                                          [this](QWidget*) { return printer; });
        tmb->widget()->resize(800, 500);
        tmb->widget()->show();
    }
    WebView& web() { return *tmb->WebBrowser(); }
    // The panel of the office of the mark shown; nullptr before a mark is shown.
    OfficePanel* panel() { return tmb->panel(OfficeSites::officeOf(tmb->strOffice())); }
    // Waits until the office's panel is hidden or shows the no-results message.
    bool settled() {
        return webtest::waitFor([&] {
            const OfficePanel* shown = panel();
            return shown && (shown->isHidden() || shown->Caption() == tmb->strNoResults());
        });
    }
    QByteArray postedBody() const {
        for (const webtest::Request& r : server.log)
            if (r.method == u"POST") return r.body;
        return {};
    }

    LoopbackServer server;
    std::shared_ptr<QPrinter> printer;
    std::unique_ptr<TMBrowser> tmb;
};

struct Route {
    const char* target;
    const char* page;   // fixture file
    int status = 200;
    const char* location = "";
};

struct OfficeCase {
    const char* name;
    const char* id;
    const char* language;
    std::vector<Route> routes;
    QStringList hiddenIds; // display "none" at the end
    QStringList shownIds;  // anything but "none" at the end
    const char* posted;    // in the form that went to the server; blank: none sent
    bool found;            // the panel is hidden (else it shows the message)
};

class OfficeSequence : public RealBrowser, public ::testing::WithParamInterface<OfficeCase> {};

TEST_P(OfficeSequence, RunsToTheMarkPage) {
    const OfficeCase& c = GetParam();
    for (const Route& r : c.routes)
        server.route(QString::fromLatin1(r.target),
                     Page{r.status, r.page[0] ? LoopbackServer::fixture(QString::fromLatin1(r.page)) : QByteArray(), 0,
                          QString::fromLatin1(r.location)});
    tmb->ShowTrademark(QString::fromUtf8(c.id), QString::fromLatin1(c.language));
    ASSERT_TRUE(settled()) << "step " << tmb->intStep();
    const OfficePanel* shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->isHidden(), c.found);
    if (!c.found) {
        EXPECT_EQ(shown->Caption(), tmb->strNoResults());
    }
    for (const QString& id : c.hiddenIds) EXPECT_EQ(webtest::displays(web(), {id}), "none") << id.toStdString();
    for (const QString& id : c.shownIds) EXPECT_NE(webtest::displays(web(), {id}), "none") << id.toStdString();
    if (c.posted[0]) {
        EXPECT_TRUE(postedBody().contains(c.posted)) << postedBody().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offices, OfficeSequence,
    ::testing::Values(
        OfficeCase{"DE", "DE30012345", "DE", {{"/DPMAregister/marke/register/30012345/DE", "de.html"}},
                   {"kopf", "hauptnavblock"}, {"inhalt"}, "", true},
        OfficeCase{"AT", "AT 1234/2001", "DE", {{"/Marke/Anmeldung/1234%2F2001/Marke/Schnellinfo", "at.html"}},
                   {}, {}, "", true},
        OfficeCase{"BX",
                   "BX 0712345",
                   "EN",
                   {{"/bmbonline/intro/select.do?language=en", "bx-start.html"}, {"/bmbonline/search.do", "bx-result.html"}},
                   {"d2", "d3", "d4", "d5"},
                   {"d1", "d6"},
                   "owner=&markNumber=0712345&markNumber=&submit=Search",
                   true},
        OfficeCase{"CH",
                   "CH 2001-1234",
                   "DE",
                   {{"/", "ch-root.html"},
                    {"/srclient/faces/jsp/start.jsp", "ch-start.html"},
                    {"/search.jsp", "ch-search.html"},
                    {"/result.jsp", "ch-result.html"},
                    {"/srclient/faces/jsp/trademark/sr30.jsp", "ch-detail.html"}},
                   {},
                   {},
                   "id_swissreg%3AmainContent%3Aid_txf_tm_no=2001-1234",
                   true},
        OfficeCase{"EU", "EU004567891", "EN", {{"/tmview/get-detail?st13=EM500000004567891", "eu.html"}},
                   {"banner", "pdf", "xls", "prt"}, {"sec1", "sec2", "prt2"}, "", true},
        OfficeCase{"IR",
                   "IR 812345",
                   "EN",
                   {{"/romarin/newSearch.do", "ir-start.html"},
                    {"/romarin/search.do", "ir-result.html"},
                    {"/romarin/detail.do?ID=0", "ir-detail.html"}},
                   {"navigationBarBackground", "siteIdentifier", "navigation", "l-col"},
                   {"titre2"},
                   "holder=&term=812345&del=on&pen=on&act=on",
                   true},
        OfficeCase{"IRWithoutTitle",
                   "IR 812345",
                   "DE",
                   {{"/romarin/newSearch.do", "ir-start.html"},
                    {"/romarin/search.do", "ir-result.html"},
                    {"/romarin/detail.do?ID=0", "ir-detail-none.html"}},
                   {"navigation"},
                   {},
                   "term=812345",
                   false},
        OfficeCase{"UK", "UK00003012345", "EN", {{"/tmcase/Results/1/UK00003012345", "uk.html"}},
                   {"blueBar", "header", "mainNav", "leftNav", "breadcrumb", "txtcontentbottom", "footer"}, {"content"},
                   "", true},
        OfficeCase{"UKStartPage",
                   "UK00000000000",
                   "EN",
                   {{"/tmcase/Results/1/UK00000000000", "", 302, "/tmcase/"}, {"/tmcase/", "uk-start.html"}},
                   {"header"},
                   {},
                   "",
                   false}),
    [](const ::testing::TestParamInfo<OfficeCase>& info) { return std::string(info.param.name); });

TEST_F(RealBrowser, SwissDetailPageLinksLeadNowhere) {
    server.route("/", fixture("ch-root.html"));
    server.route("/srclient/faces/jsp/start.jsp", fixture("ch-start.html"));
    server.route("/search.jsp", fixture("ch-search.html"));
    server.route("/result.jsp", fixture("ch-result.html"));
    server.route("/srclient/faces/jsp/trademark/sr30.jsp", fixture("ch-detail.html"));
    tmb->ShowTrademark("CH 2001-1234", "DE");
    ASSERT_TRUE(settled());
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_EQ(webtest::evaluate(web(), "Array.from(document.links).map(a => a.getAttribute('href')).join(',')"),
              "#,#");
}

TEST_F(RealBrowser, SwissStartWithoutNavigationLinkGivesUpWhileTheWindowLives) {
    server.route("/", fixture("ch-root.html"));
    server.route("/srclient/faces/jsp/start.jsp", fixture("ch-start-nolink.html"));
    tmb->setSwissRetryInterval(100);
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(20);
    tmb->ShowTrademark("CH 2001-1234", "EN");
    ASSERT_TRUE(settled());
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->Caption(), "No search results.");
    EXPECT_FALSE(panel()->isHidden());
    EXPECT_EQ(tmb->intStep(), 3);
    // Nine attempts 100 ms apart; the test's timer kept running all the while.
    EXPECT_GE(ticks, 30);
}

TEST_F(RealBrowser, SwissResultWithoutDetailLinkEndsAfterTwoRestarts) {
    server.route("/", fixture("ch-root.html"));
    server.route("/srclient/faces/jsp/start.jsp", fixture("ch-start.html"));
    server.route("/search.jsp", fixture("ch-search.html"));
    server.route("/result.jsp", fixture("ch-result-none.html"));
    tmb->ShowTrademark("CH 2001-1234", "DE");
    ASSERT_TRUE(settled());
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->Caption(), "Keine Suchergebnisse vorhanden.");
    EXPECT_EQ(server.count("/"), 3);
    EXPECT_EQ(tmb->intSwissStarts(), 3);
}

TEST_F(RealBrowser, SecondShowingDuringTheFirstLoadShowsOnlyTheSecond) {
    server.route("/DPMAregister/marke/register/30012345/DE", Page{200, LoopbackServer::fixture("de.html"), 1500});
    server.route("/Marke/Anmeldung/1234/Marke/Schnellinfo", fixture("at.html"));
    tmb->ShowTrademark("DE30012345", "DE");
    ASSERT_TRUE(webtest::waitFor([&] { return server.log.size() == 1; }));
    tmb->ShowTrademark("AT 1234", "DE");
    ASSERT_TRUE(settled());
    ASSERT_NE(tmb->panel("AT"), nullptr);
    ASSERT_NE(tmb->panel("DE"), nullptr);
    EXPECT_TRUE(tmb->panel("AT")->isHidden());
    EXPECT_TRUE(tmb->panel("DE")->isHidden());
    // Past the time the first page would have come: still the second one, one step on.
    webtest::waitFor([] { return false; }, 2000);
    EXPECT_EQ(web().url().path(), "/Marke/Anmeldung/1234/Marke/Schnellinfo");
    EXPECT_EQ(webtest::evaluate(web(), "document.body.innerText.includes('Bergkristall')"), true);
    EXPECT_EQ(tmb->intStep(), 2);
}

// The browser's page process ended from outside (as the system's memory guard ends it)
// once the mark's page is shown: the program goes on, the office's panel covers what is
// left with the offline text and the reason, and the next showing brings a new process.
TEST_F(RealBrowser, EndedPageProcessLeavesTheOfflineTextWithItsReason) {
    server.route("/DPMAregister/marke/register/30012345/DE", fixture("de.html"));
    tmb->ShowTrademark("DE30012345", "DE");
    ASSERT_TRUE(settled());
    OfficePanel* de = tmb->panel("DE");
    ASSERT_NE(de, nullptr);
    ASSERT_TRUE(de->isHidden());
    auto* engine = tmb->widget()->findChild<QWebEngineView*>();
    ASSERT_NE(engine, nullptr);
    const qint64 pid = engine->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(webtest::waitFor([&] { return !de->isHidden(); }));
    EXPECT_TRUE(de->Caption().startsWith(
        "Die Registerseite von „Deutsches Patent- und Markenamt“ kann nicht erreicht werden."))
        << de->Caption().toStdString();
    EXPECT_TRUE(de->Caption().contains("Der Seitenprozess des Browsers wurde beendet (Code "))
        << de->Caption().toStdString();

    tmb->ShowTrademark("DE30012345", "DE");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(de->isHidden());
    EXPECT_EQ(webtest::displays(web(), {"inhalt"}), "block");
}

TEST_F(RealBrowser, PrintsThePageThroughThePrinterIntoPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    printer = std::make_shared<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    // Without a page nothing is printed and nothing asked.
    tmb->PrintBrowser();
    webtest::waitFor([] { return false; }, 200);
    EXPECT_FALSE(QFile::exists(pdf));

    server.route("/DPMAregister/marke/register/30012345/DE", fixture("de.html"));
    tmb->ShowTrademark("DE30012345", "DE");
    ASSERT_TRUE(settled());
    tmb->PrintBrowser();
    ASSERT_TRUE(webtest::waitFor([&] { return QFileInfo(pdf).size() > 1000 && !printer->paintingActive(); }));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

// The office page as the user meets it: a mark of the result, the office tool of the
// mark view, the page uncovered; in both program languages.
class MarkViewOfficePage : public browsertest::ResultBrowserFixture,
                           public ::testing::WithParamInterface<const char*> {
protected:
    // The result browser over one German mark shown in the mark view, in `language`, with
    // the office page over `sites`; the office tool clicked. Null, after a failure, when the
    // mark is not in the tree.
    std::shared_ptr<TMBrowser> openOfficePage(const OfficeSites& sites, const QString& language) {
        auto real = std::make_shared<TMBrowser>(std::make_unique<WebEngineView>(), sites, [](QWidget*) { return nullptr; });
        officeView = real;
        param.setPgmSprache(language);
        clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"));
        context.result.setRecherchetyp(1, hvx_recherche_Aehnlich);
        context.result.setName(1, QStringLiteral("Sonne"));
        addMark(1, 15, QStringLiteral("SONNENBLUME"), QStringLiteral("3001234"));
        browser::ResultBrowser& b = install();
        b.BuildTree();
        QTreeWidgetItem* mark = b.node(QStringLiteral("L1B15M1"));
        if (!mark) {
            ADD_FAILURE() << "the tree has no node for the mark";
            return nullptr;
        }
        b.selectNode(mark);
        b.ShowMarke(b.selectedNode());
        QAction* tool = commands().markTool(QStringLiteral("patentamt"));
        EXPECT_TRUE(tool && tool->isEnabled());
        if (tool) tool->trigger();
        return real;
    }
};

TEST_P(MarkViewOfficePage, ShowsTheOfficePage) {
    const QString language = QString::fromLatin1(GetParam());
    LoopbackServer server;
    server.route(QStringLiteral("/DPMAregister/marke/register/3001234/") +
                     (language == u"DE" ? QStringLiteral("DE") : QStringLiteral("DE?lang=en")),
                 fixture("de.html"));
    const std::shared_ptr<TMBrowser> real = openOfficePage(loopbackSites(server), language);
    ASSERT_TRUE(real);
    EXPECT_TRUE(real->widget()->isVisible());
    const OfficePanel* panel = real->panel("DE");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(webtest::waitFor([&] { return panel->isHidden(); }));
    EXPECT_EQ(webtest::displays(*real->WebBrowser(), {"kopf"}), "none");
    EXPECT_FALSE(webtest::screenshotDrawn(&window, real->WebBrowser()->widget(), QStringLiteral("markview_officepage_") + language).isEmpty());
}

// The office's site cannot be reached (no network, a host that does not answer): the
// office's own panel says so in the program language, never the browser's error page.
TEST_P(MarkViewOfficePage, SaysInTheProgramLanguageThatTheOfficeCannotBeReached) {
    const QString language = QString::fromLatin1(GetParam());
    quint16 closed = 0;
    {
        QTcpServer probe; // a loopback port nobody listens on: refused at once
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    OfficeSites sites = OfficeSites::load(kShare);
    for (const QString& office : OfficeSites::Offices()) sites.setSite(office, QStringLiteral("https://127.0.0.1:%1").arg(closed));
    const std::shared_ptr<TMBrowser> real = openOfficePage(sites, language);
    ASSERT_TRUE(real);
    const QString message = language == u"DE"
                                ? QStringLiteral("Die Registerseite von „Deutsches Patent- und Markenamt“ kann nicht erreicht werden.")
                                : QStringLiteral("The register page of Deutsches Patent- und Markenamt cannot be reached.");
    OfficePanel* panel = real->panel("DE");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(webtest::waitFor([&] { return panel->Caption().startsWith(message); })) << panel->Caption().toStdString();
    EXPECT_FALSE(panel->isHidden());
    // Later events of the same showing (the browser's own error page) change nothing.
    QTest::qWait(300);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(panel->Caption().startsWith(message));
    EXPECT_FALSE(testsupport::screenshot(&window, QStringLiteral("markview_officepage_offline_") + language).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MarkViewOfficePage, ::testing::Values("DE", "EN"));

} // namespace
