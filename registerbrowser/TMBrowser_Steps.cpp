// The page events of a showing: each carries the showing one step further by the office's
// step script; see prelude.js for what a script answers.

#include "registerbrowser/OfficePanel.h"
#include "registerbrowser/TMBrowser.h"

namespace hvx {

void TMBrowser::onPageEvent(const PageEvent& event) {
    if (m_unreachable) return;
    // The browser's error page is no page of the office: no step runs on it.
    if (event.status < 0 && !event.newWindow) {
        showUnreachable();
        return;
    }
    m_queue.append(event);
    if (!m_busy) handleNext();
}

void TMBrowser::handleNext() {
    while (!m_busy && !m_queue.isEmpty()) {
        m_current = m_queue.takeFirst();
        // A new window only counts; its page ends in a page event of its own.
        if (m_current.newWindow) {
            raiseStep();
            continue;
        }
        m_attempts = 0;
        runStep();
    }
}

void TMBrowser::runStep() {
    const QString script = m_sites.stepScript(m_strOffice, m_intStep, m_strNumber,
                                              m_current.url.toString(QUrl::FullyEncoded));
    if (script.isEmpty()) {
        m_busy = false;
        raiseStep();
        return;
    }
    m_busy = true;
    const int showing = m_showing;
    QPointer<TMBrowser> self(this);
    m_web->runScript(script, [self, showing](const QVariant& verdict) {
        // A result of an earlier showing belongs to a page that is no longer wanted.
        if (!self || showing != self->m_showing || !self->m_busy) return;
        self->finishStep(verdict.toString());
        self->handleNext();
    });
}

void TMBrowser::finishStep(const QString& verdict) {
    OfficePanel* own = panel(OfficeSites::officeOf(m_strOffice));
    if (verdict == u"retry") {
        if (++m_attempts < kSwissAttempts) {
            m_retry.start();
            return; // still busy: the step runs again when the timer ends
        }
        showNoResults();
    } else if (verdict == u"restart") {
        // Without a detail link the search starts again from the start page, a limited
        // number of times; then the mark is taken as not found.
        if (m_intSwissStarts < kSwissStarts) {
            m_busy = false;
            m_queue.clear();
            m_intStep = 1;
            NavigateToOffice();
            return;
        }
        showNoResults();
    } else if (verdict == u"shown") {
        if (own) own->hide();
    } else if (verdict == u"noresults") {
        showNoResults();
    }
    m_busy = false;
    raiseStep();
}

void TMBrowser::onPageFailed(WebView::PageFault fault, int exitCode) {
    // Nothing is shown before the first showing; a blank id shows nothing either.
    if (m_strOffice.isEmpty()) return;
    const bool en = m_strLanguage == u"EN";
    QString reason;
    switch (fault) {
    case WebView::PageFault::Crashed:
        reason = en ? QStringLiteral("The browser's page process crashed (exit code %1).")
                    : QStringLiteral("Der Seitenprozess des Browsers ist abgestürzt (Code %1).");
        break;
    case WebView::PageFault::Killed:
        reason = en ? QStringLiteral("The browser's page process was ended (exit code %1).")
                    : QStringLiteral("Der Seitenprozess des Browsers wurde beendet (Code %1).");
        break;
    case WebView::PageFault::Ended:
        reason = en ? QStringLiteral("The browser's page process could not run (exit code %1).")
                    : QStringLiteral("Der Seitenprozess des Browsers konnte nicht laufen (Code %1).");
        break;
    }
    showUnreachable(reason.arg(exitCode));
}

void TMBrowser::showUnreachable(const QString& reason) {
    m_unreachable = true;
    m_queue.clear();
    m_busy = false;
    m_retry.stop();
    const QString office = OfficeSites::officeOf(m_strOffice);
    OfficePanel* own = panel(office);
    if (!own) return;
    const QString name = OfficePanel::officeName(office).replace(u'\n', QStringLiteral(" – "));
    QString caption = m_strLanguage == u"EN"
                          ? QStringLiteral("The register page of %1 cannot be reached.\r\n\r\nPlease check the "
                                           "internet connection and try again later.")
                                .arg(name)
                          : QStringLiteral("Die Registerseite von „%1“ kann nicht erreicht werden.\r\n\r\nBitte "
                                           "prüfen Sie die Internet-Verbindung und versuchen Sie es später noch "
                                           "einmal.")
                                .arg(name);
    if (!reason.isEmpty()) caption += QStringLiteral("\r\n\r\n") + reason;
    own->setCaption(caption);
    own->show();
    own->raise();
}

void TMBrowser::showNoResults() {
    if (OfficePanel* own = panel(OfficeSites::officeOf(m_strOffice))) own->setCaption(m_strNoResults);
}

} // namespace hvx
