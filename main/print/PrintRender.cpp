/*
 * Draws pages whose items already have their places in twips, by scaling the painter from twips to
 * device dots. printPages and writePdf hand their device to renderPages, which opens the painter,
 * starts the device pages and calls renderPage for each; renderImage calls renderPage directly.
 * Paper size and margins have to be set before painting begins: writePdf does this itself, while
 * printPages takes the printer's layout as it finds it.
 */
#include "main/print/PrintRender.h"
#include "main/print/PrintRichText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

namespace hvx::print {

namespace {

// A line that holds hidden text is drawn run by run, leaving the hidden runs out: drawn in
// white they would still be text in a PDF that readers copy and search. Underlines are
// drawn here too, as they also run under the tabs, which hold no glyphs.
void drawWithoutHidden(QPainter& painter, const QTextLayout& layout, const QTextLine& line, const QPointF& origin) {
    const int from = line.textStart();
    const int to = from + line.textLength();
    for (const QTextLayout::FormatRange& r : layout.formats()) {
        // Clips the format range to this line: for a line over 10 to 30 and a range over 5 to 15,
        // only 10 to 15 is drawn here. Text outside every range would not be drawn at all.
        const int s = qMax(from, r.start);
        const int e = qMin(to, r.start + r.length);
        if (s >= e || isHiddenText(r.format)) continue;
        const QColor colour = r.format.hasProperty(QTextFormat::ForegroundBrush) ? r.format.foreground().color()
                                                                                 : QColor(Qt::black);
        painter.setPen(colour);
        for (QGlyphRun run : line.glyphRuns(s, e - s)) {
            // The underline is drawn below across the whole range, so the run must not bring its
            // own.
            run.setUnderline(false);
            painter.drawGlyphRun(origin, run);
        }
        if (r.format.fontUnderline()) {
            const QFontMetricsF metrics(r.format.font());
            const qreal y = line.y() + line.ascent() + metrics.underlinePos();
            painter.setPen(QPen(colour, metrics.lineWidth()));
            painter.drawLine(origin + QPointF(line.cursorToX(s), y), origin + QPointF(line.cursorToX(e), y));
        }
    }
}

} // namespace

void renderPage(QPainter& painter, const PrintPage& page, qreal dpiX, qreal dpiY) {
    painter.save();
    // From here on coordinates, font sizes and pen widths are in twips: at 600 dpi, 1440 twips
    // become 600 dots.
    painter.scale(dpiX / PageSetup::kTwipsPerInch, dpiY / PageSetup::kTwipsPerInch);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PrintItem& item : page.items) {
        switch (item.kind) {
        case ItemKind::Text:
            if (item.layout && item.line >= 0 && item.line < item.layout->lineCount()) {
                painter.setPen(Qt::black);
                const QTextLine line = item.layout->lineAt(item.line);
                // Drawing adds the line's own position in its layout, so that is taken off first:
                // a line at y 480 meant for 1440 needs an origin of 960.
                const QPointF origin(item.rect.left() - line.x(), item.rect.top() - line.y());
                if (item.hiddenText)
                    drawWithoutHidden(painter, *item.layout, line, origin);
                else
                    line.draw(&painter, origin);
            }
            break;
        case ItemKind::Line:
            painter.setPen(QPen(Qt::black, item.penWidth));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case ItemKind::Image:
            painter.drawImage(item.rect, item.image);
            break;
        }
    }
    painter.restore();
}

void applyPageSetup(QPagedPaintDevice& device, const PageSetup& setup) {
    // ExactMatch keeps the size as given instead of snapping to a standard paper of nearly the
    // same size.
    const QPageSize size(QSizeF(setup.paperWidth / PageSetup::kTwipsPerInch, setup.paperHeight / PageSetup::kTwipsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
}

bool renderPages(QPagedPaintDevice& device, const QList<PrintPage>& pages, const std::function<bool()>& keepGoing) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const qreal dpiX = device.logicalDpiX();
    const qreal dpiY = device.logicalDpiY();
    bool complete = true;
    for (int i = 0; i < pages.size(); ++i) {
        if (keepGoing && !keepGoing()) {
            complete = false;
            break;
        }
        // begin() has already opened the first page, so a new one is started only between pages.
        if (i > 0 && !device.newPage()) {
            complete = false;
            break;
        }
        renderPage(painter, pages[i], dpiX, dpiY);
    }
    // end() comes first so that the device is closed even after a stopped run; pages drawn until
    // then are not taken back.
    return painter.end() && complete;
}

bool printPages(QPrinter& printer, const QList<PrintPage>& pages, int copies, const std::function<bool()>& keepGoing) {
    printer.setCopyCount(copies);
    if (copies <= 1 || printer.supportsMultipleCopies()) return renderPages(printer, pages, keepGoing);
    // The copies are now in the page list, so the printer must not multiply them again: 3 copies
    // of 2 pages become 6 pages, in the order 1, 2, 1, 2, 1, 2.
    printer.setCopyCount(1);
    QList<PrintPage> all;
    for (int c = 0; c < copies; ++c) all += pages;
    return renderPages(printer, all, keepGoing);
}

bool writePdf(QIODevice& out, const QList<PrintPage>& pages, const PageSetup& setup, const QString& title,
              const std::function<bool()>& keepGoing) {
    QPdfWriter writer(&out);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Vantrel"));
    writer.setResolution(600);
    applyPageSetup(writer, setup);
    return renderPages(writer, pages, keepGoing);
}

QImage renderImage(const PrintPage& page, const PageSetup& setup, qreal dpi) {
    const QSize size(qRound(setup.pageWidth() * dpi / PageSetup::kTwipsPerInch),
                     qRound(setup.pageHeight() * dpi / PageSetup::kTwipsPerInch));
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the page items paint no background.
    image.fill(Qt::white);
    // Dots per metre, with 0.0254 m to the inch: 96 dpi gives 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    renderPage(painter, page, dpi, dpi);
    return image;
}

} // namespace hvx::print
