// The vendor's news page on the main window's start panel, in the real browser against a
// loopback server: restyled when it comes, the local start page after an error status,
// and no request at all without a vendor site.

#include "LoopbackServer.h"
#include "WebTestSupport.h"
#include "main/mainwindow/MainCommandsWiring.h"
#include "main/mainwindow/NewsPage.h"
#include "main/mainwindow/frmMain.h"
#include "registerbrowser/WebEngineView.h"

#include <QLabel>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace hvx;
using webtest::LoopbackServer;
using webtest::Page;

namespace {

class StartPanel : public ::testing::Test {
protected:
    StartPanel() {
        window.setStartPage(QStringLiteral("Vantrel Musterausgabe 12/2026"), QStringLiteral("/srv/vantrel/daten"),
                            QStringLiteral("Version 0.1.0"));
        window.resize(900, 600);
        window.showResultView(false);
        window.show();
    }
    // The page the start panel shows; nullptr when it shows none.
    QWidget* shown() const {
        const auto* panel = qobject_cast<QStackedWidget*>(window.startPanel());
        return panel ? panel->currentWidget() : nullptr;
    }
    QString shownName() const { return shown() ? shown()->objectName() : QStringLiteral("(no page)"); }

    LoopbackServer server;
    frmMain window;
};

class NewsPageShown : public StartPanel, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewsPageShown, FitsThePanelWithoutFrameOrScrollBars) {
    const QString language = QString::fromLatin1(GetParam());
    const QString target = QStringLiteral("/news/?Lang=") + language;
    server.route(target, Page{200, LoopbackServer::fixture(QStringLiteral("news-%1.html").arg(language.toLower()))});
    window.setNewsPage(std::make_unique<WebEngineView>(), server.base() + u'/');
    window.LoadNewsPage(language);
    ASSERT_NE(window.newsPage(), nullptr);
    ASSERT_TRUE(window.newsPage()->browserShown());
    ASSERT_NE(window.newsPage()->WebBrowser(), nullptr);
    WebView& view = *window.newsPage()->WebBrowser();
    const QString restyled = QStringLiteral("(() => { const s = getComputedStyle(document.body);"
                                            " return s.borderTopStyle + ',' + s.overflow; })()");
    ASSERT_TRUE(webtest::waitFor([&] { return webtest::evaluate(view, restyled).toString() == u"none,hidden"; },
                                webtest::kLoadTimeout));
    EXPECT_EQ(server.count(target), 1);
    EXPECT_EQ(shownName(), "WebBrowser");
    EXPECT_FALSE(webtest::screenshotDrawn(&window, view.widget(), QStringLiteral("startpage_news_") + language).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, NewsPageShown, ::testing::Values("DE", "EN"));

TEST_F(StartPanel, ErrorStatusShowsTheLocalStartPage) {
    server.route("/news/?Lang=EN", Page{404, "<html><body>Not found</body></html>"});
    window.setNewsPage(std::make_unique<WebEngineView>(), server.base());
    ASSERT_NE(window.newsPage(), nullptr);
    window.LoadNewsPage("EN");
    ASSERT_TRUE(webtest::waitFor([&] { return !window.newsPage()->browserShown(); }));
    EXPECT_EQ(server.count("/news/?Lang=EN"), 1);
    EXPECT_EQ(shown(), window.startPage());
    EXPECT_TRUE(window.startPage()->text().contains("Version 0.1.0"));
    EXPECT_FALSE(testsupport::screenshot(&window, "startpage_local").isEmpty());
    // Loaded anew (the tree found no list again) and answered: the browser is back.
    server.route("/news/?Lang=EN", Page{200, LoopbackServer::fixture("news-en.html")});
    window.LoadNewsPage("EN");
    EXPECT_TRUE(window.newsPage()->browserShown());
}

TEST_F(StartPanel, WithoutVendorSiteNothingIsRequested) {
    EXPECT_TRUE(LoadWebAddresses(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel/Adressen.ini")).news.isEmpty());
    window.LoadNewsPage("DE"); // no news page set: the program's start without a site
    window.setNewsPage(std::make_unique<WebEngineView>(), QString());
    window.LoadNewsPage("DE");
    webtest::waitFor([] { return false; }, 300);
    EXPECT_TRUE(server.log.isEmpty());
    ASSERT_NE(window.newsPage(), nullptr);
    EXPECT_FALSE(window.newsPage()->browserShown());
    EXPECT_EQ(shown(), window.startPage());
}

} // namespace
