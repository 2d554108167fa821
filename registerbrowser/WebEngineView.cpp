/*
 * Drives one Qt WebEngine view inside a plain container widget and turns the engine's signals into
 * the callbacks of WebView. Only navigate() creates the view and its page; until then url() is
 * empty, runScript() does nothing and print() fails. The signal handlers hang on m_context, while
 * script results check m_alive, so neither reaches this object once it is destroyed. The widgets
 * are held by guarded pointers because the container's parent may delete them first.
 */
#include "registerbrowser/WebEngineView.h"

#include <QPrinter>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QVBoxLayout>

#include <unistd.h>

namespace hvx {

namespace {

// A page that shows no dialog of its own and keeps the sites' console chatter out of the
// program's output.
class SilentPage : public QWebEnginePage {
public:
    explicit SilentPage(QObject* parent) : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent) {}

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    // False answers the site's script as if the user had pressed Cancel, so the script goes on
    // without waiting.
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// The HTTP status of a finished load, or 0 / a negative code (see WebView::loadFinished).
int statusOf(const QWebEngineLoadingInfo& info) {
    // The HTTP domain is tested first, so a failed load that did get an answer, such as 404, keeps
    // that status. Any other failure must end up below zero, the sign TMBrowser::onPageEvent tests
    // for: -105 stays -105, 3 becomes -3 and 0 becomes -1.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) return info.errorCode();
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return 0;
    return info.errorCode() < 0 ? info.errorCode() : -qMax(1, info.errorCode());
}

WebView::PageFault faultOf(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus: return WebView::PageFault::Crashed;
    case QWebEnginePage::KilledTerminationStatus: return WebView::PageFault::Killed;
    default: return WebView::PageFault::Ended;
    }
}

} // namespace

void WebEngineView::prepareProcess() {
    // The engine reads the switch when it starts, at the first page; a value the caller
    // set already stands.
    if ((getuid() == 0 || geteuid() == 0) && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

WebEngineView::WebEngineView(QWidget* parent) {
    m_container = new QWidget(parent);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebEngineView::~WebEngineView() {
    // A print still running keeps its printer until the engine is done with it.
    if (m_printer && m_view)
        QObject::connect(m_view, &QWebEngineView::printFinished, m_view, [keep = m_printer](bool) mutable { keep.reset(); });
    // A container with a parent is left to that parent; the guarded pointer is null if it has
    // already been deleted.
    if (m_container && !m_container->parent()) delete m_container.data();
}

QWebEnginePage* WebEngineView::engine() {
    // An existing view is never built a second time: if its page is gone, the null page is
    // returned.
    if (m_page || !m_container || m_view) return m_page;
    m_view = new QWebEngineView(m_container);
    m_container->layout()->addWidget(m_view);
    m_view->show();
    m_page = new SilentPage(m_view);
    m_view->setPage(m_page);
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_context.get(), [this](const QWebEngineLoadingInfo& info) {
        // Started and stopped loads are signalled here too; dropping them keeps an abandoned load
        // silent.
        if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
            info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        if (loadFinished) loadFinished(info.url(), statusOf(info));
    });
    QObject::connect(m_page, &QWebEnginePage::newWindowRequested, m_context.get(),
                     [this](QWebEngineNewWindowRequest& request) {
                         const QUrl url = request.requestedUrl();
                         if (newWindowRequested) newWindowRequested(url);
                         // The handler runs before the load starts and may delete the widgets,
                         // hence the copied address and the renewed check of m_page.
                         if (m_page) m_page->load(url);
                     });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_context.get(),
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         if (pageFailed) pageFailed(faultOf(status), exitCode);
                     });
    QObject::connect(m_view, &QWebEngineView::printFinished, m_context.get(), [this](bool ok) {
        // Callback and printer are cleared before done runs, because print() refuses while
        // m_printer is set; this way done can start the next print itself.
        auto done = std::move(m_printDone);
        m_printDone = nullptr;
        m_printer.reset();
        if (done) done(ok);
    });
    return m_page;
}

QWidget* WebEngineView::widget() { return m_container; }

void WebEngineView::navigate(const QUrl& url) {
    if (QWebEnginePage* page = engine()) page->load(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
}

QUrl WebEngineView::url() const { return m_page ? m_page->url() : QUrl(); }

void WebEngineView::runScript(const QString& script, std::function<void(const QVariant&)> done) {
    if (!m_page) return;
    std::weak_ptr<int> alive = m_alive;
    m_page->runJavaScript(script, [alive, done = std::move(done)](const QVariant& value) {
        // A script finishing after this object's end is dropped without calling done.
        if (!alive.expired() && done) done(value);
    });
}

void WebEngineView::print(std::shared_ptr<QPrinter> printer, std::function<void(bool ok)> done) {
    // A refused print calls done(false) before this method returns.
    if (!m_page || !m_view || !printer || m_printer) {
        if (done) done(false);
        return;
    }
    // m_printer also marks a print as running. The engine gets only a bare pointer, so the printer
    // has to stay held here until printFinished.
    m_printer = std::move(printer);
    m_printDone = std::move(done);
    m_view->print(m_printer.get());
}

} // namespace hvx
