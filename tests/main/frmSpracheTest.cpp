/*
 * Clicks the buttons of the language dialog and checks that one press stores the same language for
 * program and print. Each test hands the dialog its own clsParam, which the click changes in
 * place, so the outcome is read back from that object. The first test also ties the text lookup to
 * it, to show that program texts follow the choice.
 */
#include "main/core/frmSprache.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

TEST(frmSpracheTest, EnglishButtonSetsProgramAndPrintLanguage) {
    clsParam param;
    // The lookup asks this callback for the language, so GetText below sees the value the click
    // stores.
    modSprache::setProgrammSpracheQuelle([&param] { return param.PgmSprache(); });
    frmSprache dlg(param);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_EQ(dlg.size(), QSize(505, 221)); // 7575 x 3315 twips at 96 DPI
    testsupport::screenshot(&dlg, QStringLiteral("frmSprache"));
    // The background picture fills the dialog; the program's name stands left of the labels.
    auto* bild = dlg.findChild<QLabel*>(QStringLiteral("picHintergrund"));
    ASSERT_NE(bild, nullptr);
    EXPECT_TRUE(bild->isVisible());
    EXPECT_EQ(bild->geometry(), dlg.rect());
    const QImage shown = dlg.grab(QRect(0, 0, 240, dlg.height())).toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 4; x < shown.width() - 4; ++x) dark += qGray(shown.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "the name is drawn left of the labels";

    auto* en = dlg.findChild<QPushButton*>(QStringLiteral("cmdEN"));
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->text(), QStringLiteral("Englisch / English"));
    QTest::mouseClick(en, Qt::LeftButton);

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(param.PgmSprache(), QStringLiteral("EN"));
    EXPECT_EQ(param.PrtSprache(), QStringLiteral("EN"));
    EXPECT_TRUE(param.IsChanged());
    EXPECT_EQ(modSprache::GetText(1, 120), QStringLiteral("Exit program"));
    // The callback refers to the local param and must be gone before param is.
    modSprache::setProgrammSpracheQuelle({});
}

TEST(frmSpracheTest, GermanButtonInTheReportViewerEdition) {
    clsParam param;
    // Starts from EN so that DE afterwards can only come from the click.
    param.setPrtSprache(QStringLiteral("EN"));
    frmSprache dlg(param, true);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("h.v.x. - Tallvue"));
    QTest::mouseClick(dlg.cmdDE(), Qt::LeftButton);
    EXPECT_EQ(param.PgmSprache(), QStringLiteral("DE"));
    EXPECT_EQ(param.PrtSprache(), QStringLiteral("DE"));
    // At 96 DPI a pixel is 15 twips: 1575 / 15 = 105.
    EXPECT_EQ(dlg.cmdDE()->width(), 105); // 1575 twips
}

} // namespace
