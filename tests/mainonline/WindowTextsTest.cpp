// Every window shows its texts whole under each widget font a Debian desktop may give it
// (DejaVu Sans on a fresh machine, Noto Sans, Liberation Sans, Nimbus Sans), in German and
// English: each window is opened as a user meets it, with long register names, amounts and
// a failure reason filled in, and no label, button, box, group title, tab or list header
// may cut its text. The families come from the tests' own fontconfig file, so the table
// runs the same on every machine.

#include "OnlineSearchDialogFixture.h"
#include "WizardResult.h"
#include "WizardWindow.h"

#include "common/modSprache.h"
#include "main/batch/frmBatch.h"
#include "main/batch/frmBatchProjekt.h"
#include "main/batch/frmSucheBatch.h"
#include "main/browser/frmBemerkung.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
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

    // The batch window over two jobs the user stopped, the first after it bought two
    // registers: the rows say stopped, and the pane below the list (the first job selected)
    // says what was bought, what was not searched and the file beside the job's into which
    // it was filed (the row names that file too); a status cell that is cut carries its
    // whole text in its tool tip.
    void stoppedJobs() {
        const auto text = [this](int nr) { return hvx::modSprache::GetText(24, nr, language); };
        const bool de = language == u"DE";
        hvx::clsBatch& batch = context->batch;
        batch.Init();
        batch.setName(QStringLiteral("Markenüberwachung Wettbewerber"));
        batch.setPfad(records.file("Wache"));
        batch.setFileName(records.file("Wache.vtp"));
        for (const char* word : {"ROTBLAU", "SONNE"})
            batch.AddAuftrag(QStringLiteral("DE, IR, EU, CH, AT"), true, QStringLiteral("MAR = '%1'").arg(word),
                             QString::fromLatin1(word), QStringLiteral("Professional") + QChar(250) + "0|MAR|=|" + word);
        const QDateTime when(QDate(2026, 12, 16), QTime(22, 56, 15));
        hvx::clsBatchAuftrag& bought = *batch.Auftrag(1);
        // It filed beside its complete file, which the row and the pane name.
        const QString teil = QStringLiteral("ROTBLAU (%1 2).vtr").arg(text(86));
        bought.setErrorCode(hvx::clsBatchAuftrag::kAngehaltenAbgelegt);
        bought.setAusfuehrung(when);
        bought.setAnzahlErgebnisse(12345);
        bought.setErrorDescription(hvx::clsBatchAuftrag::JoinMessages(
            {text(88),
             text(89).arg(de ? "Deutsche Marken (1.234,50 €), Internationale Marken (0,00 €)"
                             : "German trademarks (1,234.50 €), International trademarks (0.00 €)"),
             text(90).arg(de ? "Gemeinschaftsmarken - LiveUpdate, Schweizer Marken - LiveUpdate, Österreichische Marken"
                             : "Community trademarks - LiveUpdate, Swiss trademarks - LiveUpdate, Austrian trademarks"),
             text(92).arg(teil) + u' ' + text(93).arg(QStringLiteral("ROTBLAU.vtr"))}));
        bought.setTeildatei(teil);
        hvx::clsBatchAuftrag& nothing = *batch.Auftrag(2);
        nothing.setErrorCode(hvx::clsBatchAuftrag::kAngehalten);
        nothing.setAusfuehrung(when);
        nothing.setErrorDescription(text(88));
        hvx::frmBatch w(*context, *prompts.prompt, hvx::BatchWindowPorts{}, nullptr, [when] { return when; });
        w.lwSuche()->setCurrentItem(w.lwSuche()->topLevelItem(0));
        check(&w, QStringLiteral("frmBatch (stopped jobs)"));
        const testsupport::CellFit fit = testsupport::cellFit(w.lwSuche());
        for (const QModelIndex& i : fit.cut)
            if (testsupport::cellTip(w.lwSuche(), i) != i.data().toString())
                table.failures << QStringLiteral("frmBatch (stopped jobs) [%1, %2]: cell \"%3\" cut without its tip")
                                      .arg(family, language, i.data().toString());
        if (family == u"Noto Sans") testsupport::screenshot(&w, QStringLiteral("frmBatch_stopped_NotoSans_%1").arg(language));
        w.close();
        batch.Init();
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
        stoppedJobs();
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
