// vtr-htmlpdf: the browser engine (Qt WebEngine, the program's own browser) as a reader of
// HTML files, for tests that look at an export as a browser lays it out. It prints each
// file as a browser's print with its default settings does:
//
//   vtr-htmlpdf <folder> <file.htm>...
//
// writes <folder>/<file's base name>.pdf on the page the document's @page rule asks for
// (its size and margins), A4 with 10 mm margins where it asks for none; like a browser, it
// shrinks a page whose content is wider than the paper. It runs in a process of its own,
// as LibreOffice does for the same tests, so that no test program carries the browser's
// processes. Exit status: the number of files that could not be loaded or printed; 254
// when the browser engine did not answer in time.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace {

// Long enough for a first start of the browser's processes on a busy machine.
constexpr int kTimeoutMs = 60000;

// Calls `start` with a `done` to call when what it started has finished, and runs the event
// loop until then. The browser not answering in time ends the program: nothing it answers
// later can then reach what has gone.
void waitFor(const std::function<void(std::function<void()>)>& start) {
    QEventLoop loop;
    bool finished = false;
    QTimer::singleShot(kTimeoutMs, &loop, [] {
        std::fprintf(stderr, "vtr-htmlpdf: the browser engine did not answer\n");
        std::exit(254);
    });
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished) loop.exec();
}

// The @page rule of the document as "size|top|right|bottom|left", each as written there;
// blank when it has none.
const QString kPageRule = QStringLiteral(
    "(() => { for (const sheet of document.styleSheets) for (const rule of sheet.cssRules)"
    " if (rule instanceof CSSPageRule) { const s = rule.style;"
    " return [s.size, s.marginTop, s.marginRight, s.marginBottom, s.marginLeft].join('|'); }"
    " return ''; })()");

// A length of CSS in millimetres; `fallback` for a unit not known here.
qreal millimetres(const QString& css, qreal fallback) {
    static const QRegularExpression length(QStringLiteral("^\\s*([\\d.]+)(mm|cm|in|pt|px)\\s*$"));
    const QRegularExpressionMatch m = length.match(css);
    if (!m.hasMatch()) return fallback;
    const qreal v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == u"cm") return v * 10;
    if (unit == u"in") return v * 25.4;
    if (unit == u"pt") return v * 25.4 / 72;
    if (unit == u"px") return v * 25.4 / 96;
    return v;
}

// The page of an @page rule read by kPageRule.
QPageLayout pageLayout(const QString& rule) {
    const QStringList parts = rule.split(u'|');
    const QMarginsF margins(millimetres(parts.value(4), 10), millimetres(parts.value(1), 10),
                            millimetres(parts.value(2), 10), millimetres(parts.value(3), 10));
    const QStringList size = parts.value(0).split(u' ', Qt::SkipEmptyParts);
    const QSizeF paper = size.size() == 2 ? QSizeF(millimetres(size[0], 210), millimetres(size[1], 297)) : QSizeF(210, 297);
    const bool landscape = paper.width() > paper.height();
    return QPageLayout(QPageSize(landscape ? paper.transposed() : paper, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The browser's sandbox refuses to run as root (CI containers): only then it is off.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: vtr-htmlpdf <folder> <file.htm>...\n");
        return 255;
    }
    const QDir folder(args[1]);

    QWebEnginePage page;
    int failed = 0;
    for (const QString& file : args.mid(2)) {
        bool loaded = false;
        waitFor([&](std::function<void()> done) {
            QObject::connect(&page, &QWebEnginePage::loadFinished, &page,
                             [&loaded, done](bool ok) {
                                 loaded = ok;
                                 done();
                             },
                             Qt::SingleShotConnection);
            page.load(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        });
        if (!loaded) {
            std::fprintf(stderr, "vtr-htmlpdf: %s could not be loaded\n", qPrintable(file));
            ++failed;
            continue;
        }
        QString rule;
        waitFor([&](std::function<void()> done) {
            page.runJavaScript(kPageRule, [&rule, done](const QVariant& v) {
                rule = v.toString();
                done();
            });
        });
        const QString pdf = folder.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
        bool printed = false;
        waitFor([&](std::function<void()> done) {
            QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &page,
                             [&printed, done](const QString&, bool ok) {
                                 printed = ok;
                                 done();
                             },
                             Qt::SingleShotConnection);
            page.printToPdf(pdf, pageLayout(rule));
        });
        if (!printed) {
            std::fprintf(stderr, "vtr-htmlpdf: %s could not be printed\n", qPrintable(file));
            ++failed;
        }
    }
    return failed;
}
