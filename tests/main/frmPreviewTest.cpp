// The preview window as the user sees it: pages shown after the start timer, the four
// zoom choices, closing stops the run and stores the placement.
#include "PrintFixture.h"
#include "main/print/frmPreview.h"
#include "support/Lookup.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace printtest;

namespace {

// Sets German on top of the shared print fixture, because captions and messages are compared word
// for word below. The context, parameters, printers, prompts and cancel flag are members of the
// fixture.
class frmPreviewTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        param.setPgmSprache(QStringLiteral("DE"));
    }
};

// The 70 marks, odd ones Ja and even ones Nein, with one more in a second register and a cover
// sheet, make the document long enough for three pages, which leafing to page 2 and the multi-page
// views need.
TEST_F(frmPreviewTest, ShowsThePagesAfterTheStartTimerWithFourZoomChoices) {
    for (int i = 1; i <= 70; ++i)
        mark(15, QStringLiteral("Sonne %1").arg(i), i % 2 ? hvx_antwort_Ja : hvx_antwort_Nein);
    mark(45, QStringLiteral("Mond"), hvx_antwort_Hinweis);
    PrintJob j = job();
    j.Deckblatt = true;
    frmPreview window(context());
    window.Drucken(j);
    EXPECT_EQ(window.presenter().document(), nullptr); // the run waits for the window
    window.show();
    // The document exists before its last page does, so the wait is for the page count and not
    // merely for the pointer.
    QTRY_VERIFY_WITH_TIMEOUT(window.presenter().document() && window.presenter().document()->pages().size() >= 3, 5000);
    // The preview widget takes up the pages after the presenter has them. Without this second
    // wait, setCurrentPage(2) could meet a widget that has no such page yet.
    QTRY_COMPARE_WITH_TIMEOUT(window.prn()->pageCount(), int(window.presenter().document()->pages().size()), 5000);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Druck Vorschau"));
    ASSERT_EQ(window.cboZoom()->count(), 4);
    EXPECT_EQ(window.cboZoom()->itemText(3), QStringLiteral("Übersicht"));
    EXPECT_FALSE(window.pbFortschritt()->isVisible());

    window.resize(900, 700);
    window.cboZoom()->setCurrentIndex(1);
    // Changing the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit window.cboZoom()->activated(1);
    EXPECT_EQ(window.prn()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    window.prn()->setCurrentPage(2);
    // Leaves the window time to lay out and paint before its picture is taken.
    QTest::qWait(50);
    testsupport::screenshot(&window, QStringLiteral("frmPreview_seitenbreite"));
    // From here the signal is sent without moving the box's index, so its argument has to decide.
    // Entries 0 and 1 set the zoom mode, 2 and 3 the view mode.
    emit window.cboZoom()->activated(2);
    EXPECT_EQ(window.prn()->viewMode(), QPrintPreviewWidget::FacingPagesView);
    testsupport::screenshot(&window, QStringLiteral("frmPreview_zwei_seiten"));
    emit window.cboZoom()->activated(3);
    EXPECT_EQ(window.prn()->viewMode(), QPrintPreviewWidget::AllPagesView);
    emit window.cboZoom()->activated(0);
    EXPECT_EQ(window.prn()->zoomMode(), QPrintPreviewWidget::FitInView);
    testsupport::screenshot(&window, QStringLiteral("frmPreview_ganze_seite"));

    // Closing cancels the run's flag even though the pages are finished, and stores the window's
    // size and state.
    window.close();
    EXPECT_TRUE(cancel.isCancelled());
    EXPECT_NE(param.PreviewWidth(), 0);
    EXPECT_EQ(param.PreviewState(), 0);
}

// The page box, the two arrow buttons and the widget have to agree on the current page after every
// step, and an arrow goes off at its end of the document.
TEST_F(frmPreviewTest, LeafsThroughPrintsAndClosesLikeAPrintPreview) {
    for (int i = 1; i <= 70; ++i) mark(15, QStringLiteral("Sonne %1").arg(i), hvx_antwort_Ja);
    PrintJob j = job();
    j.Deckblatt = true;
    frmPreview window(context());
    window.Drucken(j);
    window.show();
    // The progress bar is also invisible before the run starts, so its absence alone proves
    // nothing; the page count makes sure the run has been and gone.
    QTRY_VERIFY_WITH_TIMEOUT(!window.pbFortschritt()->isVisible() && window.prn()->pageCount() >= 3, 5000);
    const int pages = window.prn()->pageCount();
    auto* forward = window.findChild<QPushButton*>(QStringLiteral("cmdVor"));
    auto* back = window.findChild<QPushButton*>(QStringLiteral("cmdZurueck"));
    auto* page = window.txtSeite();
    ASSERT_TRUE(forward && back && page);
    EXPECT_EQ(page->value(), 1);
    EXPECT_EQ(page->maximum(), pages);
    auto* seiten = testsupport::child<QLabel>(window, "lblSeiten");
    ASSERT_TRUE(seiten);
    EXPECT_EQ(seiten->text(), QStringLiteral("von %1").arg(pages));
    EXPECT_FALSE(back->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(window.prn()->currentPage(), 2);
    EXPECT_EQ(page->value(), 2);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(window.prn()->currentPage(), 1);
    // Setting the box from code moves the preview as well. Being on the last page turns the
    // forward button off.
    page->setValue(pages);
    EXPECT_EQ(window.prn()->currentPage(), pages);
    EXPECT_FALSE(forward->isEnabled());

    // Print: off while the machine has no printer, and says why; with one the laid-out
    // pages go there.
    EXPECT_FALSE(window.cmdDrucken()->isEnabled());
    EXPECT_EQ(window.cmdDrucken()->toolTip(), QStringLiteral("Kein Drucker eingerichtet"));
    // The window does not notice the new printer by itself here; refreshPages() makes it look
    // again and turns Print on.
    printers.names = QStringList{QStringLiteral("Buero")};
    window.refreshPages();
    ASSERT_TRUE(window.cmdDrucken()->isEnabled());
    QTest::mouseClick(window.cmdDrucken(), Qt::LeftButton);
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_TRUE(window.presenter().outcome().written);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    testsupport::screenshot(&window, QStringLiteral("frmPreview_bedienung"));
    // A printer gone since the window opened: the printer message, and Print goes off.
    printers.names.clear();
    // The list was emptied without a refresh, so the button is still on and the click gets as far
    // as the print, which then finds no printer.
    QTest::mouseClick(window.cmdDrucken(), Qt::LeftButton);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, printerMessage());
    EXPECT_FALSE(window.cmdDrucken()->isEnabled());

    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdSchliessen")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The cover sheet's, the mark view's and the read-me's Print on a machine without printer.
TEST_F(frmPreviewTest, ADirectPrintWithoutAPrinterShowsItsPageInThePreviewAndSaysSoOnce) {
    // This mark outlives a single test, so it is cleared to make the first direct print tell
    // again.
    setKeinDruckerHinweisGesagt(false);
    clsRTF w;
    w.setSelText(QStringLiteral("Liesmich: die erste Zeile"));
    // The requests are not cleared between the passes: a count of 1 after the second one shows
    // that the notice was not repeated.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QStringList seen;
        bool printOff = false;
        QTimer poll;
        poll.setInterval(20);
        // direktDrucken() blocks in the modal preview, so the window is looked for from a timer
        // that its event loop serves. Until the document is there, a tick returns and the next one
        // tries again.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = dynamic_cast<frmPreview*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || !window->presenter().document()) return;
            for (const PrintPage& page : window->presenter().document()->pages()) seen += page.lines();
            printOff = !window->cmdDrucken()->isEnabled();
            if (i == 0) testsupport::screenshot(window, QStringLiteral("frmPreview_Direktdruck_ohne_Drucker"));
            // Ends the modal loop, which lets direktDrucken() return its outcome.
            window->close();
        });
        poll.start();
        const PrintOutcome outcome = direktDrucken(context(), w.TextRTF());
        poll.stop();
        EXPECT_TRUE(outcome.noPrinter);
        EXPECT_FALSE(outcome.written);
        EXPECT_TRUE(seen.join(u' ').contains(QStringLiteral("Liesmich: die erste Zeile"))) << seen.join(u'|').toStdString();
        EXPECT_TRUE(printOff);
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_EQ(prompts.prompt->requests()[0].text, keinDruckerText(QStringLiteral("DE")));
    }
    EXPECT_TRUE(printers.files.isEmpty());

    // With a printer it prints at once, without a window or a word.
    prompts.prompt->clear();
    printers.names = QStringList{QStringLiteral("Buero")};
    param.setAppPrinter(QStringLiteral("Buero"));
    const PrintOutcome printed = direktDrucken(context(), w.TextRTF());
    EXPECT_TRUE(printed.written);
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// The vendor hook closes the window during the third of 30 downloads. The run must stop there: no
// fourth download, the cancel flag set and fewer than 30 records rendered.
TEST_F(frmPreviewTest, ClosingTheWindowStopsARunningRun) {
    for (int i = 0; i < 30; ++i) {
        const qint32 mdx = mark(15, QStringLiteral("M%1").arg(i), hvx_antwort_Ja);
        result.Bestand(1)->Marken(15)->setFormat(mdx, hvx_Search_Format(-1));
    }
    frmPreview window(context());
    vendor.onDownload = [&] {
        if (vendor.downloads == 3) window.close();
    };
    window.Drucken(job(QStringLiteral("Volltext")));
    window.show();
    // A document without a pending preview means the run has ended; the short wait after it would
    // let a stray further download show up in the count.
    QTRY_VERIFY_WITH_TIMEOUT(window.presenter().document() && !window.presenter().previewPending(), 5000);
    QTest::qWait(50);
    EXPECT_EQ(vendor.downloads, 3);
    EXPECT_TRUE(cancel.isCancelled());
    EXPECT_LT(rendering.records, 30);
}

} // namespace
