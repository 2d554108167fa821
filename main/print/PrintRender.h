#pragma once
// Replays laid-out pages onto paint devices: the printer, a PDF file, an image, the
// preview. Nothing is laid out again here; every target draws the same items.

#include "main/print/PrintDocument.h"

#include <QImage>
#include <QList>
#include <functional>

class QIODevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace hvx::print {

// Draws one page on a painter whose device has the given resolution; the painter's
// transform is kept as it was.
void renderPage(QPainter& painter, const PrintPage& page, qreal dpiX, qreal dpiY);

// Paper size, orientation and zero margins of the page set-up on a printer or PDF writer,
// so that page coordinates start at the paper's corner.
void applyPageSetup(QPagedPaintDevice& device, const PageSetup& setup);

// Draws every page, one device page each. `keepGoing` is asked before every page; false
// stops the run and the call answers false.
bool renderPages(QPagedPaintDevice& device, const QList<PrintPage>& pages, const std::function<bool()>& keepGoing = {});

// Prints `copies` copies of the pages on the printer; a printer that cannot make copies
// itself (a PDF printer) gets the pages that many times, one copy after the other.
bool printPages(QPrinter& printer, const QList<PrintPage>& pages, int copies,
                const std::function<bool()>& keepGoing = {});

// A PDF of the pages written into `out` (a file or a buffer), titled `title`.
bool writePdf(QIODevice& out, const QList<PrintPage>& pages, const PageSetup& setup, const QString& title,
              const std::function<bool()>& keepGoing = {});

// The page as a white image at `dpi`.
QImage renderImage(const PrintPage& page, const PageSetup& setup, qreal dpi = 96);

} // namespace hvx::print
