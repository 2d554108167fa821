#pragma once
// A result built mark by mark for print runs, with stand-ins for the renderers, the
// vendor's server and the event pump.
#include "common/clsBestaende.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "main/print/frmPreviewPresenter.h"
#include "main/print/KeinDrucker.h"
#include "main/print/PrintPage.h"
#include "main/print/frmPreview.h"
#include "main/print/PrinterPort.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/clsRTF.h"
#include "support/CatalogueScope.h"
#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace printtest {

using namespace hvx;
using namespace hvx::print;

// Runs `openPreview`, which brings up the print preview, and hands the preview window to
// `laidOut` once its run has laid its pages out; the window is closed then.
inline void whenPreviewLaidOut(const std::function<void()>& openPreview,
                               const std::function<void(frmPreview&)>& laidOut) {
    // The lambda holds these locals by reference, which works while openPreview() blocks in the
    // modal window's event loop. The timer ticks in that loop; once openPreview() returns, the
    // timer goes and laidOut can no longer be called.
    bool done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = dynamic_cast<frmPreview*>(QApplication::activeModalWidget());
        // A tick counts just when the active modal window is the preview, its run is no longer
        // pending and its progress bar is hidden again; otherwise the next tick looks anew.
        if (!preview || done || preview->presenter().previewPending() || preview->pbFortschritt()->isVisible()) return;
        const PrintDocument* doc = preview->presenter().document();
        if (!doc || doc->pages().isEmpty()) return;
        // Set before the callback, because laidOut may run an event loop itself and let the timer
        // tick again.
        done = true;
        laidOut(*preview);
        preview->close();
    });
    poll.start();
    openPreview();
}

// The text of the print preview's pages, as `openPreview` brings the preview up.
inline QString previewText(const std::function<void()>& openPreview) {
    QString text;
    whenPreviewLaidOut(openPreview, [&](frmPreview& preview) {
        // The closing line break keeps the last line of one page apart from the first line of the
        // next.
        for (const PrintPage& page : preview.presenter().document()->pages()) text += page.lines().join(u'\n') + u'\n';
    });
    return text;
}

// Fails each download with the same message and hands out an empty logo, so a run can be tested on
// how it copes and how often it asked.
class CountingVendor : public VendorPort {
public:
    bool DownloadVollformat(qint16, qint16, qint32, QString* error) override {
        ++downloads;
        // Runs after the count went up, so the callback sees the number of the present download: 2
        // during the second.
        if (onDownload) onDownload();
        if (error) *error = QStringLiteral("Server antwortet nicht");
        return false;
    }
    QByteArray GetLogo4Free(const QString&, QString*) override {
        ++logos;
        return {};
    }
    int downloads = 0;
    int logos = 0;
    std::function<void()> onDownload;
};

// Returns short, recognisable texts, so a test can tell from the first body line of a page which
// sheet or record landed there.
class FakeRendering : public RecordRendering {
public:
    QString coverSheet(clsResult&, qint16 ldx, const QString&, const QString&, qint16, qint32, bool) override {
        clsRTF w;
        w.setSelText(QStringLiteral("Deckblatt Liste %1").arg(ldx));
        return w.TextRTF();
    }
    QString fullRecord(clsMarken& m, qint32 mdx, const QString&, const QStringList&, const QString&, qint16,
                       bool) override {
        ++records;
        // A bold title, two empty paragraphs, then a bold word and a plain line. The raw line
        // break is no text in RTF. The mark text goes in unescaped, so marks for this renderer
        // must be free of braces and backslashes.
        return QStringLiteral("{\\rtf1\\ansi\\b Vollformat %1\\b0\\par \r\n\\par \\par \\ql\\b Inhaber\\b0\\par "
                              "Zeile\\par}")
            .arg(m.Marke(mdx));
    }
    int records = 0;
};

// Printers that write PDF files into a folder; no names: no printer installed.
class PdfPrinters : public PrinterPort {
public:
    explicit PdfPrinters(QString folder) : m_folder(std::move(folder)) {}
    QStringList printerNames() override { return names; }
    QString defaultPrinter() override { return names.value(0); }
    std::unique_ptr<QPrinter> open(const QString& name) override {
        // An unknown name opens nothing and leaves no entry in files.
        if (!names.contains(name)) return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The number counts devices over all names: the first open of "Buero" gives Buero-1.pdf, a
        // second open of whichever name ends in -2.pdf.
        files << QDir(m_folder).filePath(QStringLiteral("%1-%2.pdf").arg(name).arg(files.size() + 1));
        printer->setOutputFileName(files.last());
        return printer;
    }
    QStringList names;
    QStringList files; // one per device opened

private:
    QString m_folder;
};

// Processes no events; it counts and calls back, which lets a test cancel at an exact point of the
// run.
class CallbackPump : public EventPump {
public:
    void pump() override {
        ++calls;
        if (onPump) onPump();
    }
    int calls = 0;
    std::function<void()> onPump;
};

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The same two registers go into the static catalogue of clsResult and into the one the
        // context hands on, so both must be changed together.
        clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n45|EM|EU-Marken|EU marks\r\n"));
        bestaende.LoadString(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n45|EM|EU-Marken|EU marks\r\n"));
        param.setPrtFooter(QStringLiteral("Vertraulich"));
        result.setRecherchetyp(1, hvx_recherche_Identisch);
        result.setName(1, QStringLiteral("Sonne"));
        // The fixture has no printer; the once-per-run notice is for the tests of it.
        setKeinDruckerHinweisGesagt(true);
    }
    // The flag lives outside the fixture and would otherwise carry over into the next test.
    void TearDown() override { setKeinDruckerHinweisGesagt(false); }

    // Appends a mark to register slot bdx of list 1 and returns its index, counted from 1 within
    // the slot. The first mark of a slot gets id "DE301", number "301" and place "2024/001/1", the
    // second "DE302" and so on.
    qint32 mark(qint16 bdx, const QString& marke, hvx_Antwort antwort, const QString& treffer = {}) {
        result.Bestand(1)->setIsAktiv(bdx, true);
        result.Bestand(1)->setBestandsIndex(bdx, bdx);
        clsMarken& m = *result.Bestand(1)->Marken(bdx);
        const qint32 mdx = m.AnzMarken() + 1;
        m.setMarke(mdx, marke);
        m.setId(mdx, QStringLiteral("DE30%1").arg(mdx));
        m.setBestand(mdx, QStringLiteral("DE"));
        m.setRegNr(mdx, QStringLiteral("30%1").arg(mdx));
        m.setKlassen(mdx, QStringLiteral("9, 42"));
        m.setFundstelle(mdx, QStringLiteral("2024/001/%1").arg(mdx));
        m.setAntwort(mdx, antwort);
        // Without a hit word the grid list prints register and number, such as "DE 301", in its
        // place.
        if (!treffer.isEmpty()) m.setTreffer(mdx, treffer);
        // The list keeps a count of its own over its registers, apart from the count in the slot.
        result.setAnzMarken(1, qint16(result.AnzMarken(1) + 1));
        return mdx;
    }

    // The run's context over this fixture; builds the result tree first.
    PrintContext context() {
        result.BuildTree(sink);
        PrintContext ctx(result, formate, param, tree, cancel);
        // These pointers lead to members of the fixture, so the context and a presenter made from
        // it must not outlive the test. A test may set one to null afterwards.
        ctx.bestaende = &bestaende;
        ctx.rendering = &rendering;
        ctx.vendor = &vendor;
        ctx.progress = &progress;
        ctx.pump = &pump;
        ctx.printers = &printers;
        return ctx;
    }

    frmPreviewPresenter& presenter() {
        if (!m_presenter) m_presenter = std::make_unique<frmPreviewPresenter>(context());
        return *m_presenter;
    }

    PrintJob job(const QString& format = QStringLiteral("Liste2.0")) {
        PrintJob j;
        j.sFormat = format;
        // With the preview on, Drucken() just prepares the run and leaves it pending until
        // Druck().
        j.Vorschau = true;
        j.FirstNode = QStringLiteral("L1");
        j.Ja = j.Nein = j.Unsicher = j.Unbeantwortete = true;
        j.DruckSprache = QStringLiteral("Deutsch");
        j.Schriftart = QStringLiteral("Arial");
        j.DruckGroesse = QStringLiteral("10");
        j.Seitenzahl = true;
        j.AnzPrint = 10;
        return j;
    }

    // Runs a job to its end (a preview run starts as its window would).
    const PrintDocument& run(const PrintJob& j) {
        // An export or a printer job is done when Drucken() returns; a preview job still needs
        // Druck(). The reference is to the presenter's current document, so read it before
        // starting another run.
        presenter().Drucken(j);
        if (presenter().previewPending()) presenter().Druck();
        return *presenter().document();
    }

    QStringList allLines(ItemRole role) {
        QStringList out;
        for (const PrintPage& p : presenter().document()->pages()) out += p.lines(role);
        return out;
    }

    testsupport::TempDir dir;
    testsupport::CatalogueScope catalogueScope; // SetUp loads a made-up catalogue
    testsupport::PromptScope prompts;
    clsResult result;
    clsFormate formate;
    clsParam param;
    clsBestaende bestaende;
    MemoryTreeSink sink;
    // Refers to sink, which has to be declared before it.
    MemoryPrintTree tree{sink};
    CancelToken cancel;
    FakeRendering rendering;
    CountingVendor vendor;
    RecordingProgress progress;
    CallbackPump pump;
    PdfPrinters printers{dir.path()};
    // Declared last and so destroyed first, while what its context points to is still there.
    std::unique_ptr<frmPreviewPresenter> m_presenter;
};


} // namespace printtest
