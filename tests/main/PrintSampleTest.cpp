// A print run over a result of the sample edition: a search for ROT* in two registers,
// answers given, the tree built as the main window builds it, then preview, full records
// and a PDF through the result library's renderers.
#include "SampleResultFixture.h"

#include "main/print/PrintRender.h"
#include "main/print/frmPreview.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "support/Screenshot.h"

#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTest>

using namespace hvx;
using namespace hvx::print;

namespace {

const QChar kSep(250);

// Extends the base SetUp, so each test starts with a finished search, an answer on the marks of
// both registers and a built tree.
struct PrintSample : searchtest::SampleResult {
    void SetUp() override {
        SampleResult::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here; the same goes for a fatal failure inside searchSample below.
        if (IsSkipped()) return;
        searchSample("I" + QString(kSep) + "|MAR|=|ROT*", "DE,EU");
        if (HasFatalFailure()) return;
        // Answers: J, N, U in turn over every register list.
        auto b = context->result.Bestand(s->iListe);
        for (qint16 code : {qint16(15), qint16(45)}) {
            if (b->AnzBestaende() < code) continue;
            auto m = b->Marken(code);
            // Marks count from 1. Mark 1 gets answer 2, mark 2 gets 3, mark 3 gets 1, and mark 4
            // starts over with 2, so three marks in a list are enough for all three answers. The
            // preview test relies on each of them turning up.
            for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx) m->setAntwort(mdx, hvx_Antwort(1 + mdx % 3));
        }
        context->result.BuildTree(sink);
    }
};

TEST_F(PrintSample, PreviewShowsCoverSheetAndOneTablePerRegister) {
    frmPreview window(ctx());
    window.Drucken(job(QStringLiteral("Liste2.0")));
    window.show();
    // The preview is finished in the event loop. On a timeout the macro leaves the test, so the
    // pointer is dereferenced below only when there is a document.
    QTRY_VERIFY_WITH_TIMEOUT(window.presenter().document() && !window.presenter().previewPending(), 20000);
    const PrintDocument& doc = *window.presenter().document();
    ASSERT_GE(doc.pages().size(), 3);
    QStringList headings;
    QStringList cells;
    for (const PrintPage& page : doc.pages()) {
        headings += page.lines(ItemRole::Heading);
        cells += page.lines(ItemRole::TableCell);
        EXPECT_TRUE(page.footer.endsWith(QStringLiteral("Seite %1").arg(page.number)));
        EXPECT_TRUE(page.footer.contains(QStringLiteral("ROT*")));
        // Page 1 is the cover sheet and has no table; a table that runs on must repeat its column
        // header on each later page.
        if (page.number > 1) {
            EXPECT_FALSE(page.lines(ItemRole::TableHeader).isEmpty()) << page.number;
        }
    }
    // Compares the whole list in page order: register 15 comes before 45, and a table over several
    // pages must not repeat its heading.
    EXPECT_EQ(headings, (QStringList{catalogue.DeutschFromDBIndex(15), catalogue.DeutschFromDBIndex(45)}));
    EXPECT_GT(cells.count(QStringLiteral("J")), 0);
    EXPECT_GT(cells.count(QStringLiteral("N")), 0);
    EXPECT_GT(cells.count(QStringLiteral("U")), 0);
    EXPECT_FALSE(doc.pages().first().lines(ItemRole::Body).isEmpty()); // the cover sheet
    window.resize(1000, 760);
    // QComboBox emits activated only for a user's choice, so the test emits it itself.
    emit window.cboZoom()->activated(1);
    window.prn()->setCurrentPage(2);
    QTest::qWait(50);
    testsupport::screenshot(&window, QStringLiteral("frmPreview_musterausgabe"));
    window.close();
}

TEST_F(PrintSample, FullRecordsAndPdfHoldTheMarks) {
    frmPreviewPresenter p(ctx());
    PrintJob j = job(QStringLiteral("Volltext"));
    // With the preview off, Drucken writes the file itself, and the outcome can be asked for right
    // after the call.
    j.Vorschau = false;
    j.Fortlaufend = true;
    j.ExportFormat = ExportPDF;
    j.ExportFile = config.file(QStringLiteral("volltext.pdf"));
    p.Drucken(j);
    ASSERT_TRUE(p.outcome().written) << p.outcome().exportError.toStdString();
    QProcess pdf;
    // The dash makes pdftotext write to standard output, which is read once the process has ended.
    pdf.start(QStringLiteral("pdftotext"), {j.ExportFile, QStringLiteral("-")});
    pdf.waitForFinished(30000);
    const QString text = QString::fromUtf8(pdf.readAllStandardOutput());
    auto m = context->result.Bestand(s->iListe)->Marken(15);
    ASSERT_GT(m->AnzMarken(), 0);
    const QString first = m->Marke(1).simplified();
    // Only the first eight characters are looked for, since a longer mark may be broken over lines
    // in the PDF. simplified() has already reduced runs of white space to single blanks.
    EXPECT_TRUE(text.contains(first.left(8))) << first.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 2")));
}

} // namespace
