#include "main/print/PrintRender.h"

#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextLayout>

namespace hvx::print {

void renderPage(QPainter& painter, const PrintPage& page, qreal dpiX, qreal dpiY) {
    painter.save();
    painter.scale(dpiX / PageSetup::kTwipsPerInch, dpiY / PageSetup::kTwipsPerInch);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PrintItem& item : page.items) {
        switch (item.kind) {
        case ItemKind::Text:
            if (item.layout && item.line >= 0 && item.line < item.layout->lineCount()) {
                painter.setPen(Qt::black);
                const QTextLine line = item.layout->lineAt(item.line);
                line.draw(&painter, QPointF(item.rect.left() - line.x(), item.rect.top() - line.y()));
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
        if (i > 0 && !device.newPage()) {
            complete = false;
            break;
        }
        renderPage(painter, pages[i], dpiX, dpiY);
    }
    return painter.end() && complete;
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
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    renderPage(painter, page, dpi, dpi);
    return image;
}

} // namespace hvx::print
