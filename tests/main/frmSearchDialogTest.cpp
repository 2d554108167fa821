// The search wizard as a user drives it over the sample edition: presearch, the run's rows,
// Finish, Cancel mid-run, a saved default, the professional page's rows under a long refusal; a
// screenshot of every step.

#include "SearchFixture.h"

#include "searchform/views/TreeWidgetSink.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "platform/Ansi.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using hvx::frmSearch;
using hvx::frmSearchDialog;

namespace {

struct SearchDialog : searchtest::SearchFixture {
    std::unique_ptr<frmSearchDialog> dialog;

    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        open();
    }
    void open() {
        dialog = std::make_unique<frmSearchDialog>(*context);
        // The sample edition is small: every similar word occurs only a few times.
        dialog->presenter().PresearchStopwortMinimum = 1;
        dialog->show();
        QCoreApplication::processEvents();
    }
    template <class T> T* child(const char* name) { return testsupport::child<T>(dialog.get(), name); }
    QPushButton* weiter() { return child<QPushButton>("cmdWeiter"); }
    void registers(std::initializer_list<const char*> ticked) {
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        m.BeginUpdate();
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, false);
        for (const char* iso : ticked) m.setBestand(iso, true);
        m.EndUpdate();
    }
    void similar(const QString& word) {
        dialog->ctlSearch()->model().Eingabezeile(1)->TextSet(word);
        QCoreApplication::processEvents();
    }
    QStringList rowCaptions() {
        QStringList out;
        for (QLabel* l : dialog->findChildren<QLabel*>("lblSearch"))
            if (!l->text().isEmpty()) out << l->text();
        return out;
    }
    qint32 marks(qint16 list) { return context->result.AnzMarken(list); }
};

TEST_F(SearchDialog, PresearchUntickedWordLeavesTheResultAndTheCoverSheet) {
    EXPECT_EQ(dialog->windowTitle(), "Vantrel - Recherche");
    auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    registers({"DE", "IR", "EU", "CH", "AT"});
    similar("BLAU");
    testsupport::screenshot(dialog.get(), "search_step1_query");
    ASSERT_TRUE(weiter()->isEnabled()) << dialog->presenter().Suchstring().toStdString();
    ASSERT_TRUE(dialog->presenter().PreSearchApplies());

    // All words ticked: the run's hits for comparison.
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(dialog->presenter().Step, 2) << "the presearch page";
    auto* list = child<QTreeWidget>("lwErgebnis");
    ASSERT_TRUE(list);
    ASSERT_GE(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(2), "Anzahl");
    testsupport::screenshot(dialog.get(), "search_step2_presearch");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        EXPECT_EQ(item->checkState(0), Qt::Checked);
        EXPECT_EQ(item->text(3), QString("%1").arg(item->text(2).toInt(), 6, 10, QChar('0')));
    }
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(dialog->presenter().Step, 3);
    ASSERT_EQ(dialog->presenter().lError, 0) << dialog->presenter().sError.toStdString();
    auto* lblAnzGesamt = child<QLabel>("lblAnzGesamt");
    ASSERT_TRUE(lblAnzGesamt);
    const qint32 allWords = lblAnzGesamt->text().toInt();

    // Back to the word list, untick the similar word with the most hits, search again.
    testsupport::clickOn(child<QPushButton>("cmdZurück"));
    ASSERT_EQ(dialog->presenter().Step, 2);
    int pick = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) != "BLAU") {
            pick = i;
            break;
        }
    ASSERT_GE(pick, 0);
    const QString ignored = list->topLevelItem(pick)->text(0);
    list->topLevelItem(pick)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(dialog->presenter().Step, 3);
    testsupport::screenshot(dialog.get(), "search_step3_overview");
    const qint32 fewer = lblAnzGesamt->text().toInt();
    EXPECT_LT(fewer, allWords) << "the unticked word's hits are gone";
    EXPECT_EQ(rowCaptions(), (QStringList{"Deutsche Marken", "Internationale Marken", "Gemeinschaftsmarken",
                                          "Schweizer Marken", "Österreichische Marken"}));

    // Finish: one new list with the ignored word, also on its cover sheet.
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QTest::mouseClick(weiter(), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_TRUE(dialog->handedOver());
    ASSERT_EQ(context->result.AnzListen(), 1);
    EXPECT_EQ(marks(1), fewer);
    EXPECT_EQ(context->result.IgnoreString(1), ignored);
    // The main window shows it once it rebuilds its tree.
    QTreeWidget tree;
    hvx::TreeWidgetSink sink(&tree);
    context->result.BuildTree(sink, "DE");
    ASSERT_GE(tree.topLevelItemCount(), 1);
    EXPECT_TRUE(tree.topLevelItem(0)->text(0).contains("BLAU")) << tree.topLevelItem(0)->text(0).toStdString();
    QString de = "DE", font = "Arial";
    EXPECT_TRUE(context->result.BuildRTF(1, de, font).contains(ignored));
    // The ticks are remembered for the search word.
    QFile memory(frmSearch::PresearchFolder() + "/" + frmSearch::PresearchFileName("BLAU"));
    ASSERT_TRUE(memory.open(QIODevice::ReadOnly));
    const QString content = hvx::fromAnsi(memory.readAll());
    EXPECT_TRUE(content.contains(ignored + "=0\r\n"));
    EXPECT_TRUE(content.contains("=1\r\n"));
}

TEST_F(SearchDialog, CancelMidRunKeepsTheDialogAndTheFinishedRegisters) {
    registers({"DE", "IR", "EU", "CH", "AT"});
    similar("R*");
    ASSERT_TRUE(weiter()->isEnabled());
    // The user presses Cancel once the first register shows its count.
    qint32 shown = -1;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const auto labels = dialog->findChildren<QLabel*>("lblAnz");
        if (!labels.isEmpty() && !labels.first()->text().isEmpty()) {
            watcher.stop();
            shown = labels.first()->text().toInt();
            testsupport::clickOn(child<QPushButton>("cmdCancel"));
        }
    });
    watcher.start();
    QTest::mouseClick(weiter(), Qt::LeftButton);
    watcher.stop();
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog->presenter().Step, 3);
    EXPECT_EQ(dialog->presenter().lError, -1);
    auto* lblSuche = child<QLabel>("lblSuche");
    ASSERT_TRUE(lblSuche);
    // The stop is told as the user's, with the registers it left out.
    EXPECT_EQ(lblSuche->text(), "Die Suche wurde angehalten.\r\nNicht durchsucht: Internationale Marken, "
                                "Gemeinschaftsmarken, Schweizer Marken, Österreichische Marken");
    testsupport::screenshot(dialog.get(), "search_step3_cancelled");
    EXPECT_TRUE(weiter()->isEnabled()) << "Finish loads the registers done so far";
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_TRUE(dialog->handedOver());
    auto b = context->result.Bestand(1);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(b->Marken(15)->AnzMarken(), shown) << "the German register finished before the cancel";
    for (qint16 code : {35, 45, 55, 65})
        EXPECT_EQ(b->AnzBestaende() >= code ? b->Marken(code)->AnzMarken() : 0, 0) << code;
}

TEST_F(SearchDialog, SavedDefaultReturnsAfterARestart) {
    auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(2);
    registers({"CH"});
    dialog->ctlSearch()->model().Eingabezeile(1)->TextSet("SONNE");
    testsupport::clickOn(child<QPushButton>("cmdSaveAsDefault"));
    testsupport::clickOn(child<QPushButton>("cmdCancel"));
    EXPECT_FALSE(dialog->isVisible());
    dialog.reset();
    hvx::searchMemory() = {}; // a new program run
    open();
    auto* reopenedTabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(reopenedTabs);
    EXPECT_EQ(reopenedTabs->currentIndex(), 2);
    EXPECT_EQ(dialog->ctlSearch()->model().Eingabezeile(1)->Text(), "SONNE");
    EXPECT_TRUE(dialog->ctlSearch()->model().Bestand("CH"));
    EXPECT_FALSE(dialog->ctlSearch()->model().Bestand("DE"));
    testsupport::screenshot(dialog.get(), "search_step1_professional_default");
}

// On the professional page the status line below the pages shows the rows' refusals, one a
// line. Two of them need more room than the page spares under the wider desktop fonts: the
// window grows by what is missing, so that the status line never lies over the eleventh row
// and shows its whole text, and it is back to its design height once the values are mended.
// Checked with the widgets' own geometry under each of the four families, in German and
// English, and pictured.
TEST_F(SearchDialog, TheProfessionalPageKeepsItsRowsWholeUnderATwoLineRefusal) {
    for (const char* family : testsupport::kDesktopFamilies) {
        const testsupport::WidgetFont font{QString::fromLatin1(family)};
        ASSERT_TRUE(testsupport::familyInUse(QString::fromLatin1(family))) << family;
        for (const char* language : {"DE", "EN"}) {
            SCOPED_TRACE(std::string(family) + ", " + language);
            const bool de = QLatin1String(language) == "DE";
            param->setPgmSprache(language);
            open();
            const int design = dialog->height();
            auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
            ASSERT_TRUE(tabs);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QCoreApplication::processEvents();
            hvx::ctlSuchmaske2* mask = dialog->ctlSearch();
            ASSERT_EQ(mask->model().Rows(), 11);
            auto* status = child<QLabel>("lblSuche");
            ASSERT_TRUE(status);
            // The rows of the two dates the page presets (filing and registration date).
            const auto typeInto = [&](int row, const QString& value) {
                hvx::ctlSuchzeile2* r = mask->Suchzeile(row);
                ASSERT_TRUE(r);
                QLineEdit* box = r->txtValue();
                box->setFocus();
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Delete);
                QTest::keyClicks(box, value);
                QCoreApplication::processEvents();
            };
            // The eleventh row lies wholly on the page, and the status line below it, whole.
            const auto expectRowsWhole = [&](const char* when) {
                SCOPED_TRACE(when);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
                hvx::ctlSuchzeile2* last = mask->Suchzeile(11);
                ASSERT_TRUE(last && last->isVisible());
                const QRect row(last->mapTo(dialog.get(), QPoint(0, 0)), last->size());
                const QRect page(mask->mapTo(dialog.get(), QPoint(0, 0)), mask->size());
                EXPECT_TRUE(page.contains(row)) << "row " << row.top() << "-" << row.bottom() << ", page "
                                                << page.top() << "-" << page.bottom();
                EXPECT_GT(status->geometry().top(), row.bottom());
                EXPECT_FALSE(status->geometry().intersects(row));
                EXPECT_GE(status->height(), status->heightForWidth(status->width())) << "the text is cut";
                EXPECT_LE(status->geometry().bottom(), dialog->rect().bottom());
            };
            expectRowsWhole("preset");
            EXPECT_EQ(dialog->height(), design);

            typeInto(5, "32.13.2020");
            typeInto(6, "0.0.0");
            const QStringList refused =
                de ? QStringList{"Ungültiges Datum in Zeile 5", "Ungültiges Datum in Zeile 6"}
                   : QStringList{"Invalid date in row 5. Please enter the date as DD.MM.YYYY.",
                                 "Invalid date in row 6. Please enter the date as DD.MM.YYYY."};
            EXPECT_EQ(status->text().trimmed().split(QStringLiteral("\r\n")), refused);
            EXPECT_FALSE(child<QPushButton>("cmdWeiter")->isEnabled());
            expectRowsWhole("two refusals");
            testsupport::screenshot(dialog.get(), QStringLiteral("search_professional_two_refusals_%1_%2")
                                                      .arg(QString::fromLatin1(family).remove(u' '), language));

            typeInto(5, "1.2.2020");
            typeInto(6, QString());
            EXPECT_FALSE(status->text().contains(refused.first())) << status->text().toStdString();
            expectRowsWhole("mended");
            EXPECT_EQ(dialog->height(), design) << "back to its design height";
            dialog.reset();
        }
    }
}

} // namespace
