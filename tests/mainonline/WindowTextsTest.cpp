// Every window shows its texts whole under each widget font a Debian desktop may give it
// (DejaVu Sans on a fresh machine, Noto Sans, Liberation Sans, Nimbus Sans), in German and
// English: each window is opened as a user meets it, with long register names, amounts and
// a failure reason filled in, and no label, button, box, group title, tab or list header
// may cut its text. The families come from the tests' own fontconfig file, so the table
// runs the same on every machine.

#include "OnlineSearchDialogFixture.h"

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
#include "searchform/views/frmKlassen.h"
#include "searchform/views/frmMarke.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTabWidget>

using namespace onlinetest;

namespace {

const char* const kFamilies[] = {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Nimbus Sans"};

// The widget font of a desktop whose sans-serif is `family`, at the size the platform gives.
struct WidgetFont {
    QFont saved = QApplication::font();
    explicit WidgetFont(const QString& family) {
        QFont f = saved;
        f.setFamilies({family});
        QApplication::setFont(f);
    }
    ~WidgetFont() { QApplication::setFont(saved); }
};

// Lays a shown window out as the event loop would before the user sees it.
void settle(QWidget* w) {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    (void)w;
}

struct WindowTexts : RecordingDialog, ::testing::WithParamInterface<const char*> {
    QStringList failures;
    QString family, language;

    // The cut texts of `window` as it is now, and of each page of its tab widgets.
    void check(QWidget* window, const QString& name) {
        window->show();
        settle(window);
        const auto one = [&](const QString& where) {
            for (const QString& cut : testsupport::cutTexts(window))
                failures << QStringLiteral("%1 [%2, %3]: %4").arg(where, family, language, cut);
        };
        const QList<QTabWidget*> tabs = window->findChildren<QTabWidget*>();
        if (tabs.isEmpty()) {
            one(name);
            return;
        }
        for (QTabWidget* t : tabs) {
            if (!t->isVisibleTo(window)) continue;
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                settle(window);
                one(name + QStringLiteral(" / ") + t->tabText(i));
            }
        }
    }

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
        {
            hvx::frmMain w(context.get());
            check(&w, QStringLiteral("frmMain"));
        }
    }
};

TEST_P(WindowTexts, EveryWindowShowsItsTextsWhole) {
    family = QString::fromLatin1(GetParam());
    // The family comes from the tests' font file, not from a fallback (a family of several
    // foundries is listed once per foundry: "Nimbus Sans [URW ]").
    const auto ours = [&](const QString& f) { return f == family || f.startsWith(family + QStringLiteral(" [")); };
    const QStringList families = QFontDatabase::families();
    ASSERT_TRUE(std::any_of(families.begin(), families.end(), ours)) << families.join(", ").toStdString();
    const WidgetFont font(family);
    ASSERT_TRUE(ours(QFontInfo(QApplication::font()).family())) << QFontInfo(QApplication::font()).family().toStdString();
    for (const char* l : {"DE", "EN"}) {
        language = QString::fromLatin1(l);
        param->setPgmSprache(language);
        payment();
        smallDialogs();
        mainWindows();
        searchDialog();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " texts cut:\n" << failures.join('\n').toStdString();
}

// One suite per family: ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(DejaVuSans, WindowTexts, ::testing::Values(kFamilies[0]));
INSTANTIATE_TEST_SUITE_P(NotoSans, WindowTexts, ::testing::Values(kFamilies[1]));
INSTANTIATE_TEST_SUITE_P(LiberationSans, WindowTexts, ::testing::Values(kFamilies[2]));
INSTANTIATE_TEST_SUITE_P(NimbusSans, WindowTexts, ::testing::Values(kFamilies[3]));

} // namespace
