#pragma once
// The logic of the preview window: takes a job (Drucken), sets up the page and its
// header and footer (InitDrucker, SetHeader), prints the cover sheet (HeaderDrucken),
// walks the result tree from the job's node (Druck) and lays every chosen mark out as a
// hit-list row (ListeDrucken) or a full record (MarkeDrucken) into one PrintDocument;
// at the end the document goes to the printer, a PDF, rich-text or HTML file, or stays
// for the preview. Widget-free: the window only shows the pages.
//
// The print-cancel flag is the program's CancelToken: it is tested before every group,
// every mark and every download, and a cancelled run neither prints nor writes a file.

#include "main/print/PrintDocument.h"
#include "main/print/PrintJob.h"
#include "main/print/PrintPorts.h"
#include "main/print/PrinterPort.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace hvx {
class CancelToken;
class EventPump;
class Progress;
class clsBestaende;
class clsFormate;
class clsMarken;
class clsParam;
class clsResult;
} // namespace hvx

namespace hvx::print {

// Everything a run reads or calls outside itself. References must outlive the presenter;
// pointers may be null (no catalogue, no progress, no pump, no spreadsheet writer).
struct PrintContext {
    PrintContext(clsResult& r, clsFormate& f, clsParam& p, PrintTree& t, CancelToken& c)
        : result(r), formate(f), param(p), tree(t), cancel(c) {}
    clsResult& result;
    clsFormate& formate;
    clsParam& param;
    PrintTree& tree;
    CancelToken& cancel;
    const clsBestaende* bestaende = nullptr;
    RecordRendering* rendering = nullptr; // null: resultRendering()
    VendorPort* vendor = nullptr;         // null: nothing is downloaded
    SpreadsheetRows* spreadsheet = nullptr;
    Progress* progress = nullptr;
    EventPump* pump = nullptr;
    // The machine's printers; null: the print system's.
    PrinterPort* printers = nullptr;
};

// How the end of a run went.
struct PrintOutcome {
    bool cancelled = false;
    bool aborted = false;     // an error report was answered with Abort
    QString printer;          // the printer the document went to
    bool noPrinter = false;   // a print found no printer to go to; nothing was written
    QString exportError;      // why an export file was not written
    bool written = false;     // the export file or the print was produced
};

class frmPreviewPresenter {
public:
    explicit frmPreviewPresenter(PrintContext context);
    ~frmPreviewPresenter();
    frmPreviewPresenter(const frmPreviewPresenter&) = delete;
    frmPreviewPresenter& operator=(const frmPreviewPresenter&) = delete;

    // Keeps the job as the run state. A preview answers at once (the window starts the
    // run with Druck once it is shown); any other job runs to its end inside the call.
    void Drucken(const PrintJob& job);
    // The run from the kept first node.
    void Druck();

    void InitDrucker();
    void SetHeader();
    void HeaderDrucken(qint16 ldx);
    void ListeDrucken(qint16 ldx, qint16 bdx, qint32 mdx);
    void MarkeDrucken(qint16 ldx, qint16 bdx, qint32 mdx);
    bool AntwortGewaehlt(qint32 antwort) const;

    // The main window's direct print of the shown cover sheet or mark: the application
    // printer (checked like a run's), this window's page header and footer, the rich text.
    // Works on whatever run state the window holds (none: full-record header lines, no
    // date, no page number).
    void DirektDrucken(const QString& rtf);
    // The same page without printing it, for the preview (no printer installed).
    void DirektLayout(const QString& rtf);
    // Prints the pages laid out for a preview on the job's printer (the preview window's
    // print command); the outcome tells how it went.
    void PrintLaidOut();

    // ---- run state, for the window and for tests ----
    const PrintDocument* document() const { return m_doc.get(); }
    PrintDocument* document() { return m_doc.get(); }
    const PrintOutcome& outcome() const { return m_outcome; }
    bool previewPending() const { return m_previewPending; }
    qint16 ldx() const { return m_ldx; }
    const QString& formatName() const { return m_formatName; }
    bool compactLayout() const { return m_compact; }
    bool ownerRow() const { return m_ownerRow; }
    const QString& printLanguage() const { return m_sprache; }
    qint16 fontSize() const { return m_fontSize; }
    bool continuous() const { return m_fortlaufend; }
    const QString& imagesFolder() const { return m_imagesFolder; }
    qint32 runningNumber() const { return m_lfd; }
    void setRunningNumber(qint32 value) { m_lfd = value; }
    bool topOfPage() const { return m_topOfPage; }
    void setTopOfPage(bool value) { m_topOfPage = value; }
    const QString& paragraphEnd() const { return m_paragraphEnd; }
    const QString& pageHeader() const { return m_pageHeader; }
    const QString& pageFooter() const { return m_pageFooter; }
    const QString& rtfHeader() const { return m_rtfHeader; }
    const QString& rtfFooter() const { return m_rtfFooter; }
    qint32 bottomLimit() const { return m_bottomLimit; }
    qint32 usableWidth() const { return m_usableWidth; }
    const PageSetup& pageSetup() const { return m_setup; }

    // True when the format shows fields that only the full record holds (beyond what a
    // hit list keeps of every mark): only then may a hit-list row need a download.
    static bool needsFullRecord(clsFormate& formate, qint16 format);
    // The printer a print goes to: `wanted` when it is installed, else the default printer
    // (Qt would pick that silently for an unknown name); blank when none is installed.
    static QString choosePrinter(const QString& wanted, const QStringList& installed, const QString& defaultPrinter);
    // The hit word cut to 1300 twips with "..." in `doc`'s current font; always ends.
    static QString shortenHitWord(const QString& treffer, const PrintDocument& doc);

private:
    struct Walk;
    enum class Step { Next, Abort };

    bool cancelled() const;
    void pump();
    Step guarded(int line, const std::function<void()>& step);
    void printMark(Walk& walk, const QString& markKey, bool listLevel);
    void groupStartList(Walk& walk, bool listLevel);
    void groupStartFull(Walk& walk, bool listLevel);
    QString headingText(const QString& groupKey, qint16 ldx, bool listLevel);
    void finish();
    // Prints the document on `device`, or when there is none on `drucker` when it is
    // installed, else on the default printer. Without a printer nothing is written and the
    // outcome says so.
    void printDocument(QPrinter* device, const QString& drucker, qint16 copies, const std::function<bool()>& keepGoing);
    PageSetup pageSetupOf(const QPrinter* printer) const;
    PrinterPort& printers() { return m_ctx.printers ? *m_ctx.printers : systemPrinters(); }
    void formatRow(clsMarken& marken, qint32 mdx, qint16 bdx, const QString& letter, bool textExport);
    void namedLayout(clsMarken& marken, qint32 mdx, const QString& letter);
    void ensureRecord(qint16 ldx, qint16 bdx, qint32 mdx, clsMarken& marken, bool reportFailure);
    void reportError(const QString& modul, int number, const QString& description);
    RecordRendering& rendering();

    PrintContext m_ctx;
    PrintJob m_job;
    std::unique_ptr<PrintDocument> m_doc;
    PrintOutcome m_outcome;
    PageSetup m_setup;
    bool m_landscape = false; // kept from run to run while no format is current
    bool m_previewPending = false;
    qint16 m_ldx = 0;
    bool m_answerSelection = false;
    bool m_compact = false;
    bool m_ownerRow = false;
    QString m_formatName;
    QString m_sprache = QStringLiteral("DE");
    QString m_fontName;
    qint16 m_fontSize = 0;
    bool m_fortlaufend = false;
    QString m_imagesFolder;
    // 32 bits: a long run numbers every mark.
    qint32 m_lfd = 0;
    bool m_topOfPage = true;
    QString m_paragraphEnd;
    QString m_pageHeader;
    QString m_pageFooter;
    QString m_rtfHeader;
    QString m_rtfFooter;
    qint32 m_bottomLimit = 0;
    qint32 m_usableWidth = 0;
    bool m_downloadFailureReported = false;
};

} // namespace hvx::print
