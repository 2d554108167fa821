/*
 * Follows one request through its connection events, its incoming data and a regularly called
 * Tick. startRequest sets the start time, Transfer gathers the text and shows the bytes, and Tick
 * moves the countdown and returns true when the request is to be interrupted. bAbbruch links them:
 * once it is set, Transfer ignores further data, no other failure is reported and Tick returns
 * true. CountdownDisplay redirects the countdown to another bar for the length of a scope.
 */
#include "online/TransferMonitor.h"

#include "common/modSprache.h"
#include "online/LiveUpdateText.h"
#include "online/OnlineMessage.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/Progress.h"

#include <chrono>
#include <cmath>

namespace hvx {

namespace {

// A steady clock does not jump when the system time is changed, so elapsed times stay right.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TransferMonitor::TransferMonitor(Clock clock) : m_clock(clock ? std::move(clock) : Clock(steadySeconds)) {}

void TransferMonitor::showFailure(bool interrupted, int statusCode, const QString& description) {
    // Set before the box and also when Quiet, so events or ticks arriving while the box is open
    // already see the request as failed.
    bAbbruch = true;
    if (Quiet) return;
    errorPrompt().ask(ProgrammName + QStringLiteral(" - LiveUpdate"),
                      liveupdate::ConnectionFailureMessage(interrupted, statusCode, description, PgmSprache),
                      PromptButtons::OK, PromptIcon::Critical);
}

void TransferMonitor::Connected(int statusCode, const QString& description) {
    if (statusCode > 0 && !bAbbruch) {
        showFailure(false, statusCode, description);
        m_timerOn = false;
    } else {
        // Also reached after a cancel, whatever the status code; the next Tick then returns true.
        m_timerOn = true;
    }
}

void TransferMonitor::Disconnected(int statusCode, const QString& description) {
    if (statusCode > 0 && !bAbbruch) showFailure(true, statusCode, description);
    m_timerOn = false;
}

void TransferMonitor::Transfer(qint64 bytesTransferred, const QByteArray& text) {
    if (LocalFile || bAbbruch) return;
    // Gathered before the display checks, so the text is complete even when no progress is shown.
    sTransferText += text;
    if (!bTransferProgress) return;
    if (!sDownloadFile.isEmpty() && lDownloadSize == 0) {
        const qsizetype first = sTransferText.indexOf("\r\n");
        if (first >= 0) {
            const qsizetype second = sTransferText.indexOf("\r\n", first + 2);
            // The size is the second line: in "OK", CR LF, "5000", CR LF the first break is at 2,
            // and the line from 4 gives 5000. While no size is known, only the bytes received are
            // shown.
            const QByteArray line = sTransferText.mid(first + 2, second < 0 ? -1 : second - first - 2);
            const double v = liveupdate::Val(QString::fromLatin1(line.left(24)));
            if (v > 0 && v < 2.0e9) lDownloadSize = qint32(std::lround(v));
        }
    }
    if (bSuchdialogAktiv && pbSearch) {
        // The label and the digit grouping both in the request's language.
        const QString label = modSprache::GetText(13, 41, PgmSprache);
        const FormatService& format = FormatService::of(PgmSprache);
        auto grouped = [&format](qint64 n) { return format.formatNumber(double(n), 0, true); };
        if (lDownloadSize > 0) {
            // Multiplied before dividing, in 64 bits: 1500 of 5000 bytes gives 30. The bound holds
            // the bar at 100 if more bytes arrive than stated.
            pbSearch->setValue(int(qBound(qint64(0), bytesTransferred * 100 / lDownloadSize, qint64(100))));
            pbSearch->setText(label + grouped(bytesTransferred) + QStringLiteral(" / ") + grouped(lDownloadSize));
        } else {
            pbSearch->setText(label + grouped(bytesTransferred));
        }
    }
}

// Restarts only the time measurement; bAbbruch, sTransferText and lDownloadSize keep their values
// and must be set separately for a new request.
void TransferMonitor::startRequest() {
    m_start = m_clock();
    m_timerOn = true;
}

bool TransferMonitor::Tick(int timeoutSeconds) {
    // A cancel gets through even while the countdown is off.
    if (!m_timerOn) return bAbbruch;
    const double elapsed = Elapsed();
    const int t = timeoutSeconds > 0 ? timeoutSeconds : 300;
    if (elapsed > t || bAbbruch) return true;
    // While the search dialog is active its bar is the only choice; if that is null, nothing is
    // drawn, but the time-out still works.
    Progress* bar = bSuchdialogAktiv ? pbSearch : (ProgressbarVisible ? Progressbar : nullptr);
    if (bar) {
        if (bSuchdialogAktiv) bar->setVisible(true);
        // Rounded as in CountdownText, so bar and text agree: 45.4 s of 300 gives 45, which is 15
        // percent and 255 seconds left.
        const double rounded = std::nearbyint(elapsed);
        bar->setValue(int(qBound(0L, std::lround(rounded * (100.0 / t)), 100L)));
        bar->setToolTip(CountdownText(elapsed, t, PgmSprache));
    }
    return false;
}

// The old settings are saved in the initialisers before the body replaces them. Clearing
// bSuchdialogAktiv is needed because Tick prefers the search bar; it also stops Transfer's byte
// display meanwhile.
CountdownDisplay::CountdownDisplay(TransferMonitor& monitor, Progress& display)
    : m_monitor(monitor), m_display(display), m_progressbar(monitor.Progressbar), m_progressbarVisible(monitor.ProgressbarVisible),
      m_suchdialogAktiv(monitor.bSuchdialogAktiv) {
    monitor.Progressbar = &display;
    monitor.ProgressbarVisible = true;
    monitor.bSuchdialogAktiv = false;
}

CountdownDisplay::~CountdownDisplay() {
    // No request waits any more: its countdown is gone.
    m_display.setToolTip(QString());
    // Puts back the values found at construction, so nested displays must end in reverse order.
    m_monitor.Progressbar = m_progressbar;
    m_monitor.ProgressbarVisible = m_progressbarVisible;
    m_monitor.bSuchdialogAktiv = m_suchdialogAktiv;
}

QString TransferMonitor::CountdownText(double elapsedSeconds, int timeoutSeconds, const QString& language) {
    const qint64 remaining = timeoutSeconds - qint64(std::nearbyint(elapsedSeconds));
    if (language == u"DE")
        return QStringLiteral("Timeout in ") + QString::number(remaining) + QStringLiteral(" Sekunden erreicht");
    return QStringLiteral("Timeout expired in ") + QString::number(remaining) + QStringLiteral(" seconds");
}

} // namespace hvx
