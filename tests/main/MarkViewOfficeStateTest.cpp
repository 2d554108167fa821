// The mark view's office page as the user opens it with its tool and leaves it: while the
// page covers the mark's text, the four view combos and the paid tools (update,
// translation) are off and a click on them buys nothing; when the text comes back, the
// tools follow their own rules again (a configured server, a list with the marks' columns).

#include "ResultBrowserFixture.h"

#include "tests/support/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QTextEdit>
#include <QToolBar>
#include <cctype>

using namespace browsertest;
using namespace hvx;

namespace {

struct OfficeCase {
    const char* name;
    bool server;        // the window has the update and translation commands
    const char* back;   // how the text comes back: the office tool again, or the mark chosen
    bool toolsAfter;    // update and translation on again
    bool combosAfter;   // display format, font and size on again
    bool languageAfter; // the language combo on again
};

void PrintTo(const OfficeCase& c, std::ostream* os) { *os << c.name; }

const OfficeCase kOfficeCases[] = {
    {"server, the office tool again", true, "patentamt", true, true, true},
    // Another mark leaves the office page; the language combo waits for the office tool.
    {"server, a mark without its full record", true, "L1B15M3", true, true, false},
    {"server, a firm of a list of firms", true, "L2B75M1", false, false, false},
    {"no server, the office tool again", false, "patentamt", false, true, true},
};

class MarkViewOfficeState : public ResultBrowserFixture, public ::testing::WithParamInterface<OfficeCase> {
protected:
    // A similarity list of three German marks (the third without its full record) and a
    // list of firms; the window's update and translation commands count their runs.
    browser::ResultBrowser& open(bool server) {
        clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"
                                                "75|FI|Firmen|Firms\r\n"));
        context.result.setRecherchetyp(1, hvx_recherche_Aehnlich);
        context.result.setName(1, QStringLiteral("Sonne"));
        context.result.setRecherchetyp(2, hvx_recherche_Firmen);
        context.result.setName(2, QStringLiteral("Sonnen GmbH"));
        addMark(1, 15, QStringLiteral("SONNE"), QStringLiteral("301"));
        addMark(1, 15, QStringLiteral("SONNIG"), QStringLiteral("302"));
        addMark(1, 15, QStringLiteral("SONNENSCHEIN"), QStringLiteral("303"));
        context.result.Bestand(1)->Marken(15)->setFormat(3, hvx_Search_Format(2));
        addMark(2, 75, QStringLiteral("SONNEN GMBH"));
        context.result.Bestand(2)->Marken(75)->setFormat(1, hvx_Search_Format(2));
        if (server) {
            commandPorts.liveUpdate = [this] { ++updates; };
            commandPorts.translate = [this] { ++translations; };
        }
        browser::ResultBrowser& b = install();
        b.BuildTree();
        return b;
    }
    void choose(const char* key) {
        click(QString::fromLatin1(key));
        ASSERT_TRUE(timer->fire());
    }
    QAction* tool(const char* key) { return commands().markTool(QString::fromLatin1(key)); }
    bool enabled(const char* key) { return tool(key)->isEnabled(); }
    // A click on the tool's button in the mark bar, as the user makes it.
    void press(const char* key) {
        QWidget* button = commands().ctlToolBarMarke()->widgetForAction(tool(key));
        ASSERT_NE(button, nullptr) << key;
        ASSERT_TRUE(button->isVisible()) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QList<bool> combos() {
        return {commands().cboSprache()->isEnabled(), commands().cboAnsicht()->isEnabled(),
                commands().cboFontName()->isEnabled(), commands().cboFontSize()->isEnabled()};
    }
    int updates = 0, translations = 0;
};

TEST_P(MarkViewOfficeState, ThePaidToolsAreOffOnTheOfficePageAndFollowTheirRulesWhenTheTextComesBack) {
    const OfficeCase& c = GetParam();
    browser::ResultBrowser& b = open(c.server);
    browser::MarkView& view = b.markView();
    ASSERT_NO_FATAL_FAILURE(choose("L1B15M1"));
    ASSERT_TRUE(view.rtf()->isVisible());
    EXPECT_EQ(enabled("liveupdate"), c.server);
    EXPECT_EQ(enabled("translate"), c.server);
    ASSERT_TRUE(enabled("patentamt"));

    ASSERT_NO_FATAL_FAILURE(press("patentamt"));
    ASSERT_TRUE(view.TMB()->isVisible());
    EXPECT_FALSE(view.rtf()->isVisible());
    EXPECT_EQ(office->shown, QStringList{QStringLiteral("DE301|DE")});
    EXPECT_EQ(combos(), QList<bool>(4, false));
    EXPECT_FALSE(enabled("liveupdate"));
    EXPECT_FALSE(enabled("translate"));
    EXPECT_TRUE(enabled("patentamt"));
    EXPECT_TRUE(enabled("back"));
    EXPECT_TRUE(enabled("print"));
    if (c.server) testsupport::screenshot(&window, QStringLiteral("markview_officestate_tools"));
    // Clicked, or run by their action: nothing is updated, translated or charged.
    ASSERT_NO_FATAL_FAILURE(press("liveupdate"));
    ASSERT_NO_FATAL_FAILURE(press("translate"));
    tool("liveupdate")->trigger();
    tool("translate")->trigger();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(translations, 0);

    // Another mark with its full record: its office page, the tools still off.
    ASSERT_NO_FATAL_FAILURE(choose("L1B15M2"));
    EXPECT_TRUE(view.TMB()->isVisible());
    EXPECT_EQ(office->shown.last(), QStringLiteral("DE302|DE"));
    EXPECT_FALSE(enabled("liveupdate"));
    EXPECT_FALSE(enabled("translate"));
    EXPECT_EQ(combos(), QList<bool>(4, false));

    // The text comes back.
    if (QString::fromLatin1(c.back) == u"patentamt") {
        ASSERT_NO_FATAL_FAILURE(press("patentamt"));
    } else {
        ASSERT_NO_FATAL_FAILURE(choose(c.back));
    }
    EXPECT_TRUE(view.rtf()->isVisible());
    EXPECT_FALSE(view.TMB()->isVisible());
    EXPECT_FALSE(view.rtfSource().isEmpty());
    EXPECT_EQ(enabled("liveupdate"), c.toolsAfter);
    EXPECT_EQ(enabled("translate"), c.toolsAfter);
    EXPECT_EQ(combos(), (QList<bool>{c.languageAfter, c.combosAfter, c.combosAfter, c.combosAfter}));
    ASSERT_NO_FATAL_FAILURE(press("liveupdate"));
    ASSERT_NO_FATAL_FAILURE(press("translate"));
    EXPECT_EQ(updates, c.toolsAfter ? 1 : 0);
    EXPECT_EQ(translations, c.toolsAfter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkViewOfficeState, ::testing::ValuesIn(kOfficeCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

} // namespace
