/*
 * Checks when a step that fails while RTF is being built reaches the user as a message box and
 * when it stays silent. The settings are global, so the tests change them through a scope object
 * that restores them. The boxes end up as recorded requests, which the tests read back, and the
 * return value says whether one was raised.
 */
#include "result/render/RenderErrorReport.h"

#include "support/PromptScope.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

struct SettingsScope {
    // The initializer list reads the old settings before the body installs s, so the destructor
    // can put them back, even when an ASSERT leaves the test early.
    explicit SettingsScope(RenderErrorSettings s) : old(renderErrorSettings()) { setRenderErrorSettings(s); }
    ~SettingsScope() { setRenderErrorSettings(old); }
    RenderErrorSettings old;
};

} // namespace

TEST(RenderErrorReportTest, EachFailedStepShowsItsOwnBox) {
    testsupport::PromptScope scope;
    SettingsScope settings({true, false});
    EXPECT_TRUE(ReportBuildRTFError(12, 9, QStringLiteral("Index außerhalb des gültigen Bereichs")));
    EXPECT_TRUE(ReportBuildRTFError(40, 13, QStringLiteral("Typen unverträglich")));
    const auto& boxes = scope.prompt->requests();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].title, QStringLiteral("hvxResult.dll"));
    EXPECT_EQ(boxes[0].icon, PromptIcon::Critical);
    EXPECT_EQ(boxes[0].buttons, PromptButtons::OK);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         clsMarken.BuildRTF\r\n"
                                            "Zeile:         12\r\nFehler:        9\r\n"
                                            "Beschreibung:  Index außerhalb des gültigen Bereichs\r\n"));
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("Zeile:         40\r\n")));
}

TEST(RenderErrorReportTest, MissingLogoIsPassedOverSilently) {
    testsupport::PromptScope scope;
    SettingsScope settings({true, false});
    // The settings are those that showed boxes above, so the error number alone decides here.
    EXPECT_FALSE(ReportBuildRTFError(7, kInvalidPictureError, QStringLiteral("Ungültiges Bild")));
    EXPECT_TRUE(scope.prompt->requests().isEmpty());
}

TEST(RenderErrorReportTest, ReportsOffOrUnattendedAreLoggedNotShown) {
    testsupport::PromptScope scope;
    {
        SettingsScope settings({false, false});
        EXPECT_FALSE(ReportBuildRTFError(3, 5, QStringLiteral("x")));
    }
    {
        SettingsScope settings({true, true});
        EXPECT_FALSE(ReportBuildRTFError(3, 5, QStringLiteral("x")));
    }
    EXPECT_TRUE(scope.prompt->requests().isEmpty());
}
