// The splash window as the loader and the program show it.

#include "loader/frmSplash.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace hvx;

TEST(frmSplash, TheNoticeEndsInTheCurrentYearAndTheLoaderLeavesTheVersionHidden) {
    frmSplash splash;
    splash.show();
    splash.setStatus(QStringLiteral("Programmupdates prüfen..."));
    auto* copyright = splash.findChild<QLabel*>(QStringLiteral("lblCopyright"));
    ASSERT_NE(copyright, nullptr);
    EXPECT_TRUE(copyright->text().contains(QStringLiteral("-%1 ").arg(QDate::currentDate().year())));
    EXPECT_EQ(frmSplash::copyrightText(QDate(2031, 5, 1)).section(u' ', 2, 2), QStringLiteral("2001-2031"));
    EXPECT_FALSE(splash.findChild<QLabel*>(QStringLiteral("lblVersion"))->isVisible());
    EXPECT_FALSE(splash.findChild<QLabel*>(QStringLiteral("pnlServicePack"))->isVisible());
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("lblText"))->text(), QStringLiteral("Programmupdates prüfen..."));
    EXPECT_EQ(splash.size(), QSize(497, 257)); // 7455 x 3855 twips at 96 dots per inch
    testsupport::screenshot(&splash, QStringLiteral("frmSplash_loader"));

    splash.setVersion(QStringLiteral("Version: 4.15.0007"), QStringLiteral("Version: 4.15.0007"));
    EXPECT_TRUE(splash.findChild<QLabel*>(QStringLiteral("lblVersion"))->isVisible());
    testsupport::screenshot(&splash, QStringLiteral("frmSplash_program"));
}
