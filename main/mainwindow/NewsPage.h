#pragma once
// The vendor's news page on the start panel (pnlAnimation) while no result is open. It
// lies over the local start page (edition, data folder, version), which shows while the
// page is not there: without a vendor address, and after the vendor's server answered
// with an error status.

#include "registerbrowser/WebView.h"

#include <memory>

class QStackedWidget;
class QWidget;

namespace hvx {

class NewsPage {
public:
    // `view`'s widget becomes the panel's "WebBrowser" on `stack`, which also holds the
    // local start page `local`. `site` is the vendor's web address (no closing "/").
    NewsPage(QStackedWidget* stack, QWidget* local, std::unique_ptr<WebView> view, QString site);
    ~NewsPage();
    NewsPage(const NewsPage&) = delete;
    NewsPage& operator=(const NewsPage&) = delete;

    // Loads the news page in `language` ("DE" or "EN") and shows the browser; without a
    // site nothing is requested and the local start page shows.
    void Load(const QString& language);
    // True while the browser (not the local start page) shows.
    bool browserShown() const;
    WebView* WebBrowser() const { return m_view.get(); }

private:
    void WebBrowser_DocumentComplete();
    void WebBrowser_NavigateError(int status);
    void showBrowser(bool shown);

    QStackedWidget* m_stack;
    QWidget* m_local;
    std::unique_ptr<WebView> m_view;
    QString m_site;
};

} // namespace hvx
