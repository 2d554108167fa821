// The office page when the office's site cannot be reached (no network, a host that does
// not answer): the mark view shows the office's own panel saying so in the program
// language, never the browser's error page.

#include "WebTestSupport.h"
#include "registerbrowser/OfficePanel.h"
#include "registerbrowser/TMBrowser.h"
#include "registerbrowser/WebEngineView.h"
#include "tests/main/ResultBrowserFixture.h"
#include "tests/support/Screenshot.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

const QString kShare = QStringLiteral(VANTREL_FIXTURES "/../../share/vantrel/registerbrowser");

// A loopback port nobody listens on: the connection is refused at once.
quint16 closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

struct OfflineCase {
    const char* language;
    const char* message; // the panel's caption starts so
};

class MarkViewOfficePageOffline : public browsertest::ResultBrowserFixture,
                                  public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(MarkViewOfficePageOffline, SaysInTheProgramLanguageThatTheOfficeCannotBeReached) {
    const QString language = QString::fromLatin1(GetParam().language);
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    OfficeSites sites = OfficeSites::load(kShare);
    for (const QString& office : OfficeSites::Offices())
        sites.setSite(office, QStringLiteral("https://127.0.0.1:%1").arg(port));
    auto real = std::make_shared<TMBrowser>(std::make_unique<WebEngineView>(), sites, [](QWidget*) { return nullptr; });
    officeView = real;
    param.setPgmSprache(language);
    clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"));
    context.result.setRecherchetyp(1, hvx_recherche_Aehnlich);
    context.result.setName(1, QStringLiteral("Sonne"));
    addMark(1, 15, QStringLiteral("SONNENBLUME"), QStringLiteral("3001234"));
    browser::ResultBrowser& b = install();
    b.BuildTree();
    b.selectNode(b.node(QStringLiteral("L1B15M1")));
    b.ShowMarke(b.selectedNode());
    QAction* tool = commands().markTool(QStringLiteral("patentamt"));
    ASSERT_TRUE(tool && tool->isEnabled());
    tool->trigger();
    OfficePanel* panel = real->panel("DE");
    ASSERT_TRUE(webtest::waitFor([&] { return panel->Caption().startsWith(QString::fromUtf8(GetParam().message)); }))
        << panel->Caption().toStdString();
    // The panel names the office and stays over whatever the browser shows.
    EXPECT_TRUE(panel->Caption().contains("Deutsches Patent- und Markenamt")) << panel->Caption().toStdString();
    EXPECT_FALSE(panel->isHidden());
    // Later events of the same showing (the browser's own error page) change nothing.
    QTest::qWait(300);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(panel->Caption().startsWith(QString::fromUtf8(GetParam().message)));
    EXPECT_FALSE(testsupport::screenshot(&window, QStringLiteral("markview_officepage_offline_") + language).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MarkViewOfficePageOffline,
                         ::testing::Values(OfflineCase{"DE", "Die Registerseite von „Deutsches Patent- und Markenamt“ "
                                                                 "kann nicht erreicht werden."},
                                           OfflineCase{"EN", "The register page of Deutsches Patent- und Markenamt "
                                                                 "cannot be reached."}),
                         [](const auto& info) { return std::string(info.param.language); });

} // namespace
