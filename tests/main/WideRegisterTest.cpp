// A register with more hits than a hit list holds (the wide edition: 33,500 marks in
// register 15): the list keeps its first 32,767 and counts them, and a search over 10,000
// local hits loads nothing and says so in its overview.

#include "SearchFixture.h"

#include "main/searchdialog/frmSearchDialog.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using searchtest::wide;

namespace {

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

// Over 10,000 local hits nothing is loaded: the overview marks the register whose hits
// passed that limit (no success tick), keeps a row for every register chosen (the ones the
// run did not reach say so), shows the total found and names the limit that stopped it.
TEST_F(WideRegister, TheTooManyHitsOverviewMarksTheRegisterKeepsEveryRowAndNamesTheLimit) {
    const struct {
        const char* language;
        QStringList captions; // rows 1 to 3
        const char* note;
    } cases[] = {
        {"DE",
         {"Deutsche Marken: Trefferlimit überschritten", "Internationale Marken (nicht durchsucht)",
          "Gemeinschaftsmarken (nicht durchsucht)"},
         "Zu viele Ergebnisse. Bitte schränken Sie Ihre Suche ein.\nEs werden höchstens 10.000 Treffer der lokalen Daten geladen."},
        {"EN",
         {"German trademarks: hit limit exceeded", "International trademarks (not searched)",
          "Community trademarks (not searched)"},
         "Too many hits. Please narrow down your search.\nAt most 10,000 hits of the local data are loaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        param->setPgmSprache(c.language);
        hvx::frmSearchDialog dialog(*context);
        dialog.resize(640, 480);
        dialog.show();
        hvx::frmSearch& p = dialog.presenter();
        // The rows of this search alone, as a batch job fills them (no remembered status row).
        p.bBatch = true;
        p.SetFields("P" + QString(QChar(250)) + "0|ADA|>=|01.01.1980", "DE,IR,EU", false);
        p.bBatch = false;
        ASSERT_EQ(p.Suchstring(), "ADA >= '01.01.1980'") << p.Suchstring().toStdString();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdWeiter"), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        const auto rowLabel = [&](const char* name, int row) -> QLabel* {
            for (QLabel* l : dialog.findChildren<QLabel*>(QLatin1String(name)))
                if (l->property("row").toInt() == row) return l;
            return nullptr;
        };
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(rowLabel("lblSearch", row)->text(), c.captions[row - 1]);
            EXPECT_FALSE(rowLabel("picOK", row)->isVisible()) << "no success tick";
            EXPECT_EQ(rowLabel("picError", row)->isVisible(), row == 1) << "only the register over the limit is marked";
        }
        EXPECT_EQ(rowLabel("lblAnz", 1)->text(), "33500");
        EXPECT_TRUE(rowLabel("lblSearch", 1)->styleSheet().contains("255,0,0"));
        auto* anzGesamt = testsupport::child<QLabel>(dialog, "lblAnzGesamt");
        auto* suche = testsupport::child<QLabel>(dialog, "lblSuche");
        auto* weiter = testsupport::child<QPushButton>(dialog, "cmdWeiter");
        ASSERT_TRUE(anzGesamt && suche && weiter);
        EXPECT_EQ(anzGesamt->text(), "33500");
        QString overview = suche->text();
        overview.remove(u'\r');
        EXPECT_EQ(overview, QString::fromUtf8(c.note));
        EXPECT_FALSE(overview.contains(QStringLiteral("32"))) << "the hit list's own limit does not apply";
        EXPECT_FALSE(weiter->isEnabled()) << "over 10,000 hits nothing is loaded";
        testsupport::screenshot(&dialog, QStringLiteral("frmSearch_zu_viele_Treffer_%1").arg(QString::fromLatin1(c.language)));
    }
}

} // namespace
