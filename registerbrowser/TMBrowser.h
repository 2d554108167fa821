#pragma once
// The office register browser control: shows the page of one mark on the public register
// site of its office, in an embedded browser covered by the office's panel (logo and
// loading notice) until the page is prepared, and prints that page.
//
// A showing (ShowTrademark) requests the office's first page; each page event then
// carries it one step further by the office's step script (OfficeSites): fill in and
// send the search form, open the hit, trim the page, uncover it or say that there is no
// result. A page that cannot be loaded at all (no network, unknown host, refused) ends the
// showing: the office's panel stays over the browser's own error page and says, in the
// program language, that the office's page cannot be reached; so it does, with the
// reason, when the browser's page process ends under a showing. Each showing has its number: events and script results of an earlier showing
// are dropped, and a step finishes before the next event is handled (events that arrive
// meanwhile wait their turn), so no step runs inside another. The Swiss register's retries
// wait on a timer and the window stays alive.
//
// Lifetime: the control widget (widget()) belongs to whoever it is parented to, the
// browser widget lies inside it; this object may outlive both and then does nothing.

#include "registerbrowser/OfficeRegisterView.h"
#include "registerbrowser/OfficeSites.h"
#include "registerbrowser/WebView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QPrinter;

namespace hvx {

class OfficePanel;

class TMBrowser : public QObject, public OfficeRegisterView {
public:
    // Asks the user for the printer (the print dialog over the print layer's printer);
    // null when the user cancelled or there is no printer.
    using PrinterChoice = std::function<std::shared_ptr<QPrinter>(QWidget* parent)>;

    TMBrowser(std::unique_ptr<WebView> web, OfficeSites sites, PrinterChoice choosePrinter);
    ~TMBrowser() override;

    QWidget* widget() override;
    QString WindowsTempPath() override;
    void ShowTrademark(const QString& strID, const QString& strSprache) override;
    void PrintBrowser() override;
    // The embedded browser.
    WebView* WebBrowser() const { return m_web.get(); }

    // The panel of `office` ("DE" ...); null for others.
    OfficePanel* panel(const QString& office) const;
    QString strOffice() const { return m_strOffice; }
    QString strNumber() const { return m_strNumber; }
    QString strLanguage() const { return m_strLanguage; }
    QString strNoResults() const { return m_strNoResults; }
    qint16 intStep() const { return m_intStep; }
    qint16 intSwissStarts() const { return m_intSwissStarts; }

    // The pause between two attempts of a Swiss step (1000 ms; tests shorten it).
    void setSwissRetryInterval(int ms) { m_retry.setInterval(ms); }
    // Attempts of a Swiss step before it gives up, and Swiss starts of one showing.
    static constexpr int kSwissAttempts = 9;
    static constexpr int kSwissStarts = 3; // the first and two restarts

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageEvent {
        QUrl url;
        bool newWindow = false;
        int status = 0; // as WebView::loadFinished reports it
    };
    void NavigateToOffice();
    void layoutControls();
    void onPageEvent(const PageEvent& event);
    void handleNext();
    void runStep();
    void finishStep(const QString& verdict);
    void showNoResults();
    void onPageFailed(WebView::PageFault fault, int exitCode);
    // Ends the showing under the office's panel saying that its page cannot be reached,
    // and why when `reason` is not blank.
    void showUnreachable(const QString& reason = QString());
    void raiseStep();

    QPointer<QWidget> m_control;
    std::unique_ptr<WebView> m_web;
    OfficeSites m_sites;
    PrinterChoice m_choosePrinter;
    QList<QPointer<OfficePanel>> m_panels; // in the order of OfficeSites::Offices()

    QString m_strOffice;
    QString m_strNumber;
    QString m_strLanguage;
    QString m_strNoResults;
    qint16 m_intStep = 0;
    qint16 m_intSwissStarts = 0;

    // The handling of page events.
    int m_showing = 0;         // number of the current showing
    QList<PageEvent> m_queue;  // events waiting for the running step
    bool m_busy = false;       // a step's script or retry runs
    bool m_unreachable = false; // the showing ended: its page could not be loaded
    PageEvent m_current;       // the event whose step runs
    int m_attempts = 0;        // failed attempts of the running Swiss step
    QTimer m_retry;
};

} // namespace hvx
