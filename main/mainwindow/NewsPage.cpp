/*
 * Puts a browser beside the local start page in one stack and picks which of the two is current.
 * Load() starts the request and shows the browser at once; the view's loadFinished callback later
 * styles the page or, for a status above 299, goes back to the local one. Switching runs through
 * showBrowser(), which stays on the local page when the view has no widget.
 */
#include "main/mainwindow/NewsPage.h"

#include <QStackedWidget>

namespace hvx {

// `view` must not be null. Closing slashes are cut so that Load() can append "/news/" without
// doubling one; a site of slashes alone ends up empty and counts as no site.
NewsPage::NewsPage(QStackedWidget* stack, QWidget* local, std::unique_ptr<WebView> view, QString site)
    : m_stack(stack), m_local(local), m_view(std::move(view)), m_site(std::move(site)) {
    while (m_site.endsWith(u'/')) m_site.chop(1);
    if (QWidget* browser = m_view->widget()) {
        browser->setObjectName(QStringLiteral("WebBrowser"));
        m_stack->addWidget(browser);
    }
    m_view->loadFinished = [this](const QUrl&, int status) {
        // An error status with a page of the server's: that page is not shown.
        if (status > 299) WebBrowser_NavigateError(status);
        else WebBrowser_DocumentComplete();
    };
    showBrowser(false);
}

NewsPage::~NewsPage() {
    // The callback holds `this`, so it is cleared before the page is gone.
    if (m_view) m_view->loadFinished = nullptr;
}

void NewsPage::Load(const QString& language) {
    if (m_site.isEmpty()) {
        showBrowser(false);
        return;
    }
    m_view->navigate(QUrl(m_site + QStringLiteral("/news/?Lang=") + language));
    showBrowser(true);
}

bool NewsPage::browserShown() const { return m_view->widget() && m_stack->currentWidget() == m_view->widget(); }

void NewsPage::WebBrowser_DocumentComplete() {
    // The page fits the panel without a frame or scroll bars; each setting on its own.
    m_view->runScript(QStringLiteral("(function () {"
                                     "  try { document.body.style.border = 'none'; } catch (e) {}"
                                     "  try { document.body.style.overflow = 'hidden'; } catch (e) {}"
                                     "})()"),
                      [](const QVariant&) {});
}

void NewsPage::WebBrowser_NavigateError(int status) {
    if (status > 299) showBrowser(false);
}

void NewsPage::showBrowser(bool shown) {
    QWidget* browser = m_view->widget();
    m_stack->setCurrentWidget(shown && browser ? browser : m_local);
}

} // namespace hvx
