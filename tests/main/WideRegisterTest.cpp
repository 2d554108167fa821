// A register with more hits than a hit list holds (the wide edition: 33,500 marks in
// register 15): the list keeps its first 32,767 and counts them, the search overview tells
// the user so, and a run over 10,000 hits sends nothing more to the vendor server.

#include "SearchFixture.h"

#include "main/searchdialog/frmSearchDialog.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using searchtest::wide;

namespace {

const QChar kSep(250);
// Every mark: file numbers begin with the year of filing.
const QString kEveryMark = QStringLiteral("AKT >= '1'");

struct WideRegister : searchtest::SearchFixture {
    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        if (!QFile::exists(wide() + "IDX15I0.HVX")) GTEST_SKIP() << "no wide edition";
        hvx::clsBestaende catalogue;
        catalogue.LoadFile(wide() + "VTR00.HVX");
        hvx::clsResult::LoadBestaende(catalogue.LoadedString());
        context->IndexPfad = wide();
    }
};

TEST_F(WideRegister, AListOverTheLimitKeepsItsFirst32767HitsAndCountsThem) {
    hvx::clsSearch s;
    s.setIndexpath(wide());
    auto result = std::make_shared<hvx::clsResult>();
    s.setResult(result);
    s.FileSet("15");
    s.ExecuteJoin(1, kEveryMark);
    ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    ASSERT_EQ(s.CountBestand(15), 33500);
    s.FillResultListe(1);
    EXPECT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
    EXPECT_EQ(result->AnzMarken(1), 32767) << "the 16-bit count stops instead of wrapping";
    auto marks = result->Bestand(1)->Marken(15);
    ASSERT_EQ(marks->AnzMarken(), 32767);
    EXPECT_FALSE(marks->Id(1).isEmpty());
    EXPECT_FALSE(marks->Id(32767).isEmpty());
}

TEST_F(WideRegister, TheSearchOverviewSaysTheListHoldsOnlyItsFirst32767Hits) {
    const struct {
        const char* language;
        const char* note;
    } cases[] = {{"DE", "Eine Trefferliste eines Registers hält nur ihre ersten 32.767 Treffer."},
                 {"EN", "A register's hit list holds only its first 32,767 hits."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        param->setPgmSprache(c.language);
        hvx::frmSearchDialog dialog(*context);
        dialog.show();
        hvx::frmSearch& p = dialog.presenter();
        // The rows of this search alone, as a batch job fills them (no remembered status row).
        p.bBatch = true;
        p.SetFields("P" + QString(kSep) + "0|ADA|>=|01.01.1980", "DE", false);
        p.bBatch = false;
        ASSERT_EQ(p.Suchstring(), "ADA >= '01.01.1980'") << p.Suchstring().toStdString();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdWeiter"), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        const QString overview = dialog.findChild<QLabel*>("lblSuche")->text();
        EXPECT_TRUE(overview.endsWith(QString::fromUtf8(c.note))) << overview.toStdString();
        EXPECT_FALSE(dialog.findChild<QPushButton*>("cmdWeiter")->isEnabled()) << "over 10,000 hits nothing is loaded";
        testsupport::screenshot(&dialog, QStringLiteral("frmSearch_overview_32767_%1").arg(QString::fromLatin1(c.language)));
    }
}

} // namespace
