// Every window shows its texts whole under each widget font a Debian desktop may give it
// (DejaVu Sans on a fresh machine, Noto Sans, Liberation Sans, Nimbus Sans), in German and
// English: each window is opened as a user meets it, with long register names, amounts and
// a failure reason filled in, and no label, button, box, group title, tab or list header
// may cut its text. The families come from the tests' own fontconfig file, so the table
// runs the same on every machine.

#include "OnlineSearchDialogFixture.h"
#include "WizardResult.h"
#include "WizardWindow.h"

#include "main/batch/frmBatchProjekt.h"
#include "main/batch/frmSucheBatch.h"
#include "main/browser/frmBemerkung.h"
#include "main/core/frmHinweis.h"
#include "main/core/frmInfo.h"
#include "main/core/frmMessageIndex.h"
#include "main/core/frmSprache.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/dlgPreSelection.h"
#include "main/options/frmDirectory.h"
#include "main/print/frmNameDruckFormat.h"
#include "searchform/views/frmDatum.h"
#include "searchform/views/frmBild.h"
#include "searchform/views/frmKlassen.h"
#include "searchform/views/frmLaender.h"
#include "searchform/views/frmMarke.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTabWidget>

using namespace onlinetest;

namespace {

using testsupport::kDesktopFamilies;

struct WindowTexts : RecordingDialog, ::testing::WithParamInterface<const char*> {
    testsupport::WindowTextCheck table;
    QString family, language;

    void check(QWidget* window, const QString& name) { table.check(window, name); }

    // Payment dialog: a register with a long name, amounts with thousands, both layouts.
    void payment() {
        for (double credit : {1234.5, -1.0}) {
            PaymentPresenter p(language, QStringLiteral("https://www.vantrel.de"), QStringLiteral("ab&c 1"));
            p.lAnzahl = 1234;
            p.lAnzPay = 1234;
            p.iSearchTyp = 1;
            p.sLand = language == u"DE" ? QStringLiteral("Benelux-Marken (Belgien, Niederlande, Luxemburg)")
                                        : QStringLiteral("Benelux marks (Belgium, Netherlands, Luxembourg)");
            p.setContingent(hvx::Currency::fromDouble(credit));
            p.setRechnung(hvx::Currency());
            p.setPrice(PaymentPresenter::optList, hvx::Currency::fromDouble(1234.5));
            p.setPrice(PaymentPresenter::optShort, hvx::Currency::fromDouble(2345.5));
            p.setPrice(PaymentPresenter::optFull, hvx::Currency::fromDouble(12345.5));
            p.setPrice(PaymentPresenter::optLogo, hvx::Currency::fromDouble(-1));
            p.Form_Activate();
            hvx::dlgPayment d(p, [](const QString&) {});
            d.refresh();
            check(&d, credit > 0 ? QStringLiteral("dlgPayment") : QStringLiteral("dlgPayment (compact)"));
            if (family == u"Noto Sans" && credit > 0)
                testsupport::screenshot(&d, QStringLiteral("dlgPayment_NotoSans_%1").arg(language));
        }
    }

    // The search dialog: each search page, then the run page after the online part failed
    // for three registers.
    void searchDialog() {
        QFile::remove(records.file("record.txt"));
        startRecording();
        ASSERT_FALSE(HasFatalFailure());
        open();
        auto* tabs = dialog->findChild<QTabBar*>("TabSearch");
        ASSERT_TRUE(tabs) << "TabSearch";
        for (int i = tabs->count() - 1; i >= 0; --i) {
            tabs->setCurrentIndex(i);
            check(dialog.get(), QStringLiteral("frmSearchDialog / ") + tabs->tabText(i));
        }
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        for (const char* iso : {"DE", "IR", "EU"}) m.setBestand(iso, true);
        for (qint16 i = 1; i <= m.Rows(); ++i)
            if (m.Eingabezeile(i)->FieldKurz() == "STS") m.Eingabezeile(i)->TextSet(QString());
        term(QStringLiteral("ROTBLAU"));
        whenPaymentShows([&](hvx::dlgPayment& d) {
            check(&d, QStringLiteral("dlgPayment (search)"));
            server.reset();
            QTest::mouseClick(d.option(PaymentPresenter::optShort), Qt::LeftButton, {}, QPoint(5, 8));
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        });
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_FALSE(dialog->presenter().OnlineFehler().isEmpty());
        check(dialog.get(), QStringLiteral("frmSearchDialog (failed registers)"));
        if (family == u"Noto Sans")
            testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_failed_NotoSans_%1").arg(language));
        dialog.reset();
        server.reset();
        hvx::searchMemory() = {};
    }

    void smallDialogs() {
        {
            hvx::frmSprache d(*param);
            check(&d, QStringLiteral("frmSprache"));
        }
        {
            hvx::frmInfo d;
            check(&d, QStringLiteral("frmInfo"));
        }
        {
            hvx::frmHinweis d(language);
            check(&d, QStringLiteral("frmHinweis"));
        }
        {
            hvx::browser::frmBemerkung d;
            d.setText(QStringLiteral("Widerspruch eingelegt, Frist bis 31.12.2026"));
            check(&d, QStringLiteral("frmBemerkung"));
        }
        {
            hvx::frmDirectory d;
            check(&d, QStringLiteral("frmDirectory"));
        }
        {
            hvx::frmMessageIndex d(*param, [] {});
            check(&d, QStringLiteral("frmMessageIndex"));
        }
        {
            hvx::frmNameDruckFormat d(*param, QString());
            check(&d, QStringLiteral("frmNameDruckFormat"));
        }
        {
            hvx::dlgPreSelection d(language, QStringLiteral("000123Lumitor GmbH"));
            check(&d, QStringLiteral("dlgPreSelection"));
        }
        {
            hvx::frmDatum d;
            d.Fill(language);
            check(&d, QStringLiteral("frmDatum"));
        }
        {
            hvx::frmMarke d;
            d.Fill(language);
            check(&d, QStringLiteral("frmMarke"));
        }
        {
            hvx::frmLaender d;
            d.setSprache(language);
            check(&d, QStringLiteral("frmLaender"));
        }
        {
            hvx::frmBild d;
            d.FillTree(4, language);
            check(&d, QStringLiteral("frmBild"));
        }
        {
            hvx::frmKlassen d;
            d.Fill(language);
            check(&d, QStringLiteral("frmKlassen"));
        }
    }

    void mainWindows() {
        {
            hvx::frmBatchProjekt w(*context, *prompts.prompt);
            check(&w, QStringLiteral("frmBatchProjekt"));
        }
        {
            hvx::frmSucheBatch w(*context, *prompts.prompt);
            w.open(0, nullptr);
            check(&w, QStringLiteral("frmSucheBatch"));
        }
        // The update wizard and the main window over a result of several registers.
        auto catalogue = std::make_shared<hvx::clsBestaende>();
        catalogue->LoadFile(testsupport::sampleEdition() + "VTR00.HVX");
        QHash<QString, wizardtest::Mark> served;
        ASSERT_NO_FATAL_FAILURE(wizardtest::readServed(catalogue, served));
        wizardtest::fillResult(context->result, served);
        {
            auto w = wizardtest::open(*context, QStringLiteral("L1B15M3"));
            check(w.get(), QStringLiteral("frmLiveUpdate"));
        }
        {
            hvx::frmMain w(context.get());
            check(&w, QStringLiteral("frmMain"));
        }
        context->result.Init();
    }
};

TEST_P(WindowTexts, EveryWindowShowsItsTextsWhole) {
    family = table.family = QString::fromLatin1(GetParam());
    const testsupport::WidgetFont font(family);
    // The family comes from the tests' font file, not from a fallback.
    ASSERT_TRUE(testsupport::familyInUse(family)) << QFontDatabase::families().join(", ").toStdString();
    for (const char* l : {"DE", "EN"}) {
        language = table.language = QString::fromLatin1(l);
        param->setPgmSprache(language);
        payment();
        smallDialogs();
        mainWindows();
        searchDialog();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(table.failures.isEmpty()) << table.report();
}

// One suite per family: ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(DejaVuSans, WindowTexts, ::testing::Values(kDesktopFamilies[0]));
INSTANTIATE_TEST_SUITE_P(NotoSans, WindowTexts, ::testing::Values(kDesktopFamilies[1]));
INSTANTIATE_TEST_SUITE_P(LiberationSans, WindowTexts, ::testing::Values(kDesktopFamilies[2]));
INSTANTIATE_TEST_SUITE_P(NimbusSans, WindowTexts, ::testing::Values(kDesktopFamilies[3]));

} // namespace
