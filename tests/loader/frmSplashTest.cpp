// The splash window as the loader and the program show it.

#include "loader/frmSplash.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace hvx;

// Two stages are checked: after setStatus() alone the version label and the service pack panel
// stay hidden, and it takes setVersion() to show the version.
TEST(frmSplash, TheNoticeEndsInTheCurrentYearAndTheLoaderLeavesTheVersionHidden) {
    frmSplash splash;
    splash.show();
    splash.setStatus(QStringLiteral("Programmupdates prüfen..."));
    auto* copyright = splash.findChild<QLabel*>(QStringLiteral("lblCopyright"));
    ASSERT_NE(copyright, nullptr);
    EXPECT_TRUE(copyright->text().contains(QStringLiteral("-%1 ").arg(QDate::currentDate().year())));
    // A fixed date makes this check independent of the clock. Split at blanks, the text's third
    // word (section 2) is the span of years, so 2031 gives "2001-2031": the first year stands
    // still and the last follows the date handed in.
    EXPECT_EQ(frmSplash::copyrightText(QDate(2031, 5, 1)).section(u' ', 2, 2), QStringLiteral("2001-2031"));
    auto* version = testsupport::child<QLabel>(splash, "lblVersion");
    auto* servicePack = testsupport::child<QLabel>(splash, "pnlServicePack");
    auto* text = testsupport::child<QLabel>(splash, "lblText");
    ASSERT_TRUE(version && servicePack && text);
    EXPECT_FALSE(version->isVisible());
    EXPECT_FALSE(servicePack->isVisible());
    EXPECT_EQ(text->text(), QStringLiteral("Programmupdates prüfen..."));
    // An inch has 1440 twips, so at 96 dots one pixel is 15 twips: 7455 / 15 = 497 and 3855 / 15 =
    // 257.
    EXPECT_EQ(splash.size(), QSize(497, 257)); // 7455 x 3855 twips at 96 dots per inch
    testsupport::screenshot(&splash, QStringLiteral("frmSplash_loader"));

    splash.setVersion(QStringLiteral("Version: 4.15.0007"), QStringLiteral("Version: 4.15.0007"));
    EXPECT_TRUE(version->isVisible());
    testsupport::screenshot(&splash, QStringLiteral("frmSplash_program"));
}
