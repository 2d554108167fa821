// Page set-up, header and footer of a run, and its end: printing, PDF and the exports.
#include "main/print/PrintExport.h"
#include "main/print/PrintRender.h"
#include "main/print/frmPreviewPresenter.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"

#include <QDate>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace hvx::print {

// With a printer the paper and margins come from its page layout; without one the margins come
// from the settings and the paper size stays at PageSetup's own default. The orientation is taken
// from m_landscape in both cases, so that has to be settled before the call.
PageSetup frmPreviewPresenter::pageSetupOf(const QPrinter* printer) const {
    PageSetup setup;
    setup.landscape = m_landscape;
    if (printer) {
        const QPageLayout layout = printer->pageLayout();
        const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter); // portrait
        setup.paperWidth = PageSetup::fromMillimetres(paper.width());
        setup.paperHeight = PageSetup::fromMillimetres(paper.height());
        const QMarginsF m = layout.margins(QPageLayout::Millimeter);
        setup.marginLeft = PageSetup::fromMillimetres(m.left());
        setup.marginRight = PageSetup::fromMillimetres(m.right());
        setup.marginTop = PageSetup::fromMillimetres(m.top());
        setup.marginBottom = PageSetup::fromMillimetres(m.bottom());
        return setup;
    }
    setup.marginLeft = PageSetup::fromMillimetres(m_ctx.param.PrtMarginLeft());
    setup.marginRight = PageSetup::fromMillimetres(m_ctx.param.PrtMarginRight());
    setup.marginTop = PageSetup::fromMillimetres(m_ctx.param.PrtMarginTop());
    setup.marginBottom = PageSetup::fromMillimetres(m_ctx.param.PrtMarginBottom());
    return setup;
}

// The order matters: the document and its name come before SetHeader, which puts the name into the
// footer, and the orientation comes before pageSetupOf. Both limits at the end are read from the
// finished set-up.
void frmPreviewPresenter::InitDrucker() {
    m_doc = std::make_unique<PrintDocument>();
    try {
        m_doc->setDocumentName(m_ctx.result.Name(m_ldx));
    } catch (const RuntimeError&) {
    }
    if (m_ctx.progress) {
        m_ctx.progress->setValue(0);
        m_ctx.progress->setVisible(true);
    }
    pump();
    const bool exportFile = !m_job.ExportFile.isEmpty();
    // A preview takes precedence over an export file, so a preview with a file name set still uses
    // "\n".
    if (m_job.Vorschau)
        m_paragraphEnd = QStringLiteral("\n");
    else if (exportFile && m_job.ExportFormat == ExportHTML)
        m_paragraphEnd = QStringLiteral("\r");
    else if (exportFile && m_job.ExportFormat == ExportPDF)
        m_paragraphEnd = QStringLiteral("\n");
    else if (exportFile)
        m_paragraphEnd = QStringLiteral("\r\n");
    else
        m_paragraphEnd = QStringLiteral("\n");
    m_topOfPage = true;
    const qint16 current = m_ctx.formate.Current();
    if (current >= 1) {
        try {
            m_landscape = m_ctx.formate.Querformat(current);
        } catch (const RuntimeError&) {
        }
    }
    if (m_job.Printer) {
        // The page as the user set it up on the printer; a current format still decides
        // the orientation, on the printer too.
        QPrinter& printer = *m_job.Printer;
        if (current < 1) m_landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        // Written back before pageSetupOf reads the layout, so that the document is laid out for
        // the page the printer will use.
        printer.setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setCopyCount(qMax<int>(1, m_job.AnzCopies));
    }
    m_setup = pageSetupOf(m_job.Printer.get());
    m_doc->setSetup(m_setup);
    SetHeader();
    PrintFont base;
    if (!m_fontName.isEmpty()) base.family = m_fontName;
    base.pointSize = m_fontSize > 0 ? m_fontSize : 10;
    m_doc->setFont(base);
    // MarkeDrucken measures the free room against this limit, and the list columns share out the
    // width below.
    m_bottomLimit = qint32(m_setup.bottomLimit());
    m_usableWidth = qint32(m_setup.usableWidth());
}

namespace {

// An index into the three header parts, 0 left, 1 centre, 2 right; an empty or unknown code counts
// as left.
int partOf(const QString& justify) {
    if (justify == u"C") return 1;
    if (justify == u"R") return 2;
    return 0;
}

} // namespace

// Builds header and footer twice from the same texts: as left|centre|right for the printed pages
// and as rich text for the RTF export. It also works without a document; then the name is left out
// and no fonts are set.
void frmPreviewPresenter::SetHeader() {
    m_rtfHeader.clear();
    m_rtfFooter.clear();
    clsParam& p = m_ctx.param;
    const bool liste = m_formatName.toUpper() == u"LISTE";
    const QString h1 = liste ? p.PrtHeader1L() : p.PrtHeader1E();
    const QString h2 = liste ? p.PrtHeader2L() : p.PrtHeader2E();
    const QString j1 = liste ? p.PrtHdr1LJustify() : p.PrtHdr1EJustify();
    const QString j2 = liste ? p.PrtHdr2LJustify() : p.PrtHdr2EJustify();
    QString parts[3];
    parts[partOf(j1)] += h1;
    // The break goes in even when the part is still empty, so the second header line stands one
    // line lower than the first on whichever side it is. With "A" at the left and "B" at the right
    // the parts are "A", "" and "\nB".
    if (!h2.isEmpty()) parts[partOf(j2)] += u'\n' + h2;
    // The bar separates the three parts, so one typed into a text would push the rest into the
    // wrong part.
    auto noBar = [](QString s) { return s.remove(u'|'); };
    m_pageHeader = noBar(parts[0]) + u'|' + noBar(parts[1]) + u'|' + noBar(parts[2]);
    // Typed texts are escaped before they go into the document's rich text.
    m_rtfHeader = rtfEscape(vb::Trim(parts[0] + u' ' + parts[1] + u' ' + parts[2])).replace(u'\n', QStringLiteral("\\par "));

    const QString docName = m_doc ? m_doc->documentName() : QString();
    // The two bars leave the middle part empty, so date and page number land at the right:
    // "Text\nName||Date\nPage %d".
    QString footer = noBar(p.PrtFooter()) + u'\n' + docName + QStringLiteral("||");
    // The date in the program language's form, whatever the machine's regional settings.
    const FormatService& dates = p.PgmSprache() == u"EN" ? FormatService::english() : FormatService::german();
    const QString datum = dates.formatDate(QDate::currentDate());
    const QString seite = modSprache::GetText(5, 32, m_sprache);
    if (m_job.Datum) footer += datum + u'\n';
    if (m_job.Seitenzahl) footer += seite + QStringLiteral(" %d");
    m_pageFooter = footer;
    // A rich-text export carries what the printed footer shows: the footer text with the
    // document name, then date and page number at the right (the page as a field, which
    // the word processor fills in on every page).
    m_rtfFooter = QStringLiteral("\\ql ") + rtfEscape(p.PrtFooter());
    if (!docName.isEmpty()) m_rtfFooter += QStringLiteral("\\line ") + rtfEscape(docName);
    if (m_job.Datum || m_job.Seitenzahl) {
        m_rtfFooter += QStringLiteral("\\par\\qr ");
        if (m_job.Datum) m_rtfFooter += rtfEscape(datum);
        // The line break is needed only between the two; with one of them alone it would leave a
        // blank line.
        if (m_job.Datum && m_job.Seitenzahl) m_rtfFooter += QStringLiteral("\\line ");
        if (m_job.Seitenzahl)
            m_rtfFooter += rtfEscape(seite) + QStringLiteral(" {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}");
    }

    if (m_doc) {
        m_doc->setHeaderText(m_pageHeader);
        m_doc->setFooterText(m_pageFooter);
        PrintFont hf;
        if (!p.PrtHdr1EFontName().isEmpty()) hf.family = p.PrtHdr1EFontName();
        hf.pointSize = p.PrtHeader1EFontSize() > 0 ? p.PrtHeader1EFontSize() : 9;
        hf.bold = p.PrtHeader1EFontBold();
        m_doc->setHeaderFont(hf);
        PrintFont ff;
        if (!p.PrtFtrFontName().isEmpty()) ff.family = p.PrtFtrFontName();
        ff.pointSize = p.PrtFooterFontSize() > 0 ? p.PrtFooterFontSize() : 8;
        m_doc->setFooterFont(ff);
    }
}

// The wanted printer wins, then the default, then the first installed one. An empty list of
// printers gives an empty name.
QString frmPreviewPresenter::choosePrinter(const QString& wanted, const QStringList& installed,
                                           const QString& defaultPrinter) {
    if (installed.isEmpty()) return {};
    if (installed.contains(wanted)) return wanted;
    return installed.contains(defaultPrinter) ? defaultPrinter : installed.first();
}

// Prints on the given device or, with none given, on a printer opened for this job and released at
// the end. The result is left in m_outcome.
void frmPreviewPresenter::printDocument(QPrinter* device, const QString& drucker, qint16 copies,
                                        const std::function<bool()>& keepGoing) {
    const PrintDocument& doc = *m_doc;
    std::unique_ptr<QPrinter> own;
    QPrinter* printer = device;
    if (!printer) {
        PrinterPort& port = printers();
        const QStringList installed = port.printerNames();
        if (!installed.isEmpty()) own = port.open(choosePrinter(drucker, installed, port.defaultPrinter()));
        if (!own) {
            // Never a file nobody asked for: the caller tells the user.
            m_outcome.noPrinter = true;
            return;
        }
        printer = own.get();
    }
    // The device keeps the user's page set-up for the next job; this one prints on the
    // laid-out page from the paper's corner.
    const QPageLayout kept = printer->pageLayout();
    const bool keptFullPage = printer->fullPage();
    printer->setDocName(doc.documentName());
    printer->setFullPage(true);
    applyPageSetup(*printer, m_setup);
    // Recorded from the device, as choosePrinter may have settled on another one than was asked
    // for.
    m_outcome.printer = printer->printerName();
    m_outcome.written = printPages(*printer, doc.pages(), qMax<int>(1, copies), keepGoing);
    printer->setFullPage(keptFullPage);
    printer->setPageLayout(kept);
}

// A short way to a finished document without InitDrucker and its progress bar. The document is
// closed here, before DirektDrucken has its pages printed.
void frmPreviewPresenter::DirektLayout(const QString& rtf) {
    m_outcome = PrintOutcome{};
    m_doc = std::make_unique<PrintDocument>();
    m_setup = pageSetupOf(nullptr);
    m_doc->setSetup(m_setup);
    SetHeader();
    m_doc->writeRichText(rtf);
    m_doc->endDoc();
}

void frmPreviewPresenter::DirektDrucken(const QString& rtf) {
    DirektLayout(rtf);
    printDocument(nullptr, m_ctx.param.AppPrinter(), 1, {});
}

// Prints a document that is already laid out, after a preview for instance. The cancel flag is
// cleared first, or a cancel from the earlier run would stop this one at once.
void frmPreviewPresenter::PrintLaidOut() {
    m_outcome = PrintOutcome{};
    if (!m_doc) return;
    m_ctx.cancel.reset();
    printDocument(m_job.Printer.get(), m_job.Drucker, m_job.AnzCopies, [this]() {
        // Events are handled before the test, so that a click on Cancel is seen.
        pump();
        return !cancelled();
    });
}

// Closes the document, then sends it to its target. A preview ends after the closing and leaves
// the document in m_doc, where PrintLaidOut can take it up.
void frmPreviewPresenter::finish() {
    if (!m_doc) return;
    if (m_formatName.toUpper() == u"LISTE") m_doc->endTable();
    m_doc->endDoc();
    m_outcome.cancelled = cancelled();
    auto keepGoing = [this]() {
        pump();
        return !cancelled();
    };
    if (!m_job.Vorschau && !cancelled()) {
        QString error;
        const PrintDocument& doc = *m_doc;
        // Excel has no branch here, because ListeDrucken has already handed its rows to the
        // spreadsheet.
        if (m_job.ExportFile.isEmpty()) {
            printDocument(m_job.Printer.get(), m_job.Drucker, m_job.AnzCopies, keepGoing);
        } else if (m_job.ExportFormat == ExportPDF) {
            m_outcome.written = writeFileAtomically(
                m_job.ExportFile,
                [&](QIODevice& out) { return writePdf(out, doc.pages(), m_setup, doc.documentName(), keepGoing); }, &error);
        } else if (m_job.ExportFormat == ExportRTF) {
            m_outcome.written = writeExport(
                m_job.ExportFile, [&]() { return toAnsi(exportRtf(doc, m_rtfHeader, m_rtfFooter, m_sprache)); },
                keepGoing, &error);
        } else if (m_job.ExportFormat == ExportHTML) {
            m_outcome.written = writeExport(
                m_job.ExportFile, [&]() { return exportHtml(doc, m_imagesFolder).toUtf8(); }, keepGoing, &error);
        }
        m_outcome.exportError = error;
    }
    // Read again, since the output above can be cancelled as well.
    m_outcome.cancelled = cancelled();
    if (m_ctx.progress) {
        m_ctx.progress->setVisible(false);
        m_ctx.progress->setValue(0);
    }
}

} // namespace hvx::print
