#pragma once
// What the user sees of a running request to the vendor server, without any widget: the
// connection failure messages (once per request), the text gathered from the transfer,
// the bytes received, and the time-out countdown on a progress display, which asks for
// the request to be interrupted at the time-out or after a cancel.
//
// One monitor serves the whole program (the state of the running request is program-wide);
// all calls come from the user-interface thread. The clock is injected (monotonic seconds);
// the countdown measures from the start of the running request itself.

#include <QByteArray>
#include <QString>

#include <functional>

namespace hvx {

class Progress;

class TransferMonitor {
public:
    using Clock = std::function<double()>;
    // The steady clock of the machine unless a test passes its own.
    explicit TransferMonitor(Clock clock = {});

    // ---- state of the running request (program-wide) ----
    bool bAbbruch = false;          // cancelled by the user, or its connection failed
    QByteArray sTransferText;       // what the transfer delivered
    bool bTransferProgress = false; // show the bytes received
    qint32 lDownloadSize = 0;       // expected size of a download, from its second line
    QString sDownloadFile;          // the download's file; blank otherwise
    bool bSuchdialogAktiv = false;  // the search dialog shows progress and countdown
    bool LocalFile = false;         // the reply goes to the request's own buffer
    // The running request reports a failed connection only through its client's
    // ErrorDescription, without a box: the requests the program sends on its own (the
    // start's credit and update check), which the user did not ask for.
    bool Quiet = false;

    // ---- displays (may be null) ----
    Progress* pbSearch = nullptr;   // the search dialog's bar; its text line is lblSuche
    Progress* Progressbar = nullptr; // the status bar's bar
    bool ProgressbarVisible = false;
    QString ProgrammName = QStringLiteral("Vantrel");
    // The running request's language: of the countdown and of the label and digit grouping
    // of the bytes received. The connection failure messages are German in both languages.
    QString PgmSprache = QStringLiteral("DE");

    // ---- events of the HTTPS exchange ----
    void Connected(int statusCode, const QString& description);
    void Disconnected(int statusCode, const QString& description);
    void Transfer(qint64 bytesTransferred, const QByteArray& text);

    // ---- countdown ----
    // The running request starts now, and its countdown with it: a connection that never
    // comes about times out as well.
    void startRequest();
    bool TimerEnabled() const { return m_timerOn; }
    void setTimerEnabled(bool on) { m_timerOn = on; }
    // One tick of the countdown against the time-out `timeoutSeconds`. True: interrupt the
    // request (time-out passed, or cancelled).
    bool Tick(int timeoutSeconds);
    double now() const { return m_clock(); }
    double Elapsed() const { return m_clock() - m_start; }

    // "Timeout in <n> Sekunden erreicht" (DE) or "Timeout expired in <n> seconds".
    static QString CountdownText(double elapsedSeconds, int timeoutSeconds, const QString& language);

private:
    void showFailure(bool interrupted, int statusCode, const QString& description);

    Clock m_clock;
    double m_start = 0;
    bool m_timerOn = false;
};

// The countdown of the requests that run while it lives goes to `display`, the bar of a
// window that waits for them outside the main window and the search dialog (the live update
// wizard, the batch window); at the end of its scope the monitor shows where it showed
// before. `display` must outlive it.
class CountdownDisplay {
public:
    CountdownDisplay(TransferMonitor& monitor, Progress& display);
    ~CountdownDisplay();
    CountdownDisplay(const CountdownDisplay&) = delete;
    CountdownDisplay& operator=(const CountdownDisplay&) = delete;

private:
    TransferMonitor& m_monitor;
    Progress& m_display;
    Progress* m_progressbar;
    bool m_progressbarVisible, m_suchdialogAktiv;
};

} // namespace hvx
