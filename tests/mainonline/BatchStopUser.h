#pragma once
// The user at the batch window who starts "Alle Ausführen" and clicks its stop once the
// server holds a request unanswered (a silent fault) and the running job's bar shows the
// time-out countdown, the way a user waits, looks and gives up.

#include "LiveServer.h"

#include "main/batch/frmBatch.h"
#include "online/TransferMonitor.h"
#include "tests/support/Lookup.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace batchstop {

// What the user saw and did.
struct Stop {
    bool stopped = false;  // the user clicked the stop
    bool offered = false;  // it was enabled and visible then
    bool held = false;     // the wait outlasted its guard: the stop did not end it
    QString countdown;     // the bar's tooltip when the user clicked
    QString onBar;         // the bar's own text then
    qsizetype atStop = 0;  // the requests the server had received by then
    qint64 msAfterStop = -1; // from the click to the end of the run
};

// Runs every active job of `w` with its own tool and stops as said above; `look` sees the
// window just before the click. A wait the stop does not end is let go after 30 s through
// `transfer` (the test then fails, not hangs).
inline Stop runAndStopWhenHeld(hvx::frmBatch& w, const hvx::LiveServer& server, hvx::TransferMonitor& transfer,
                               const std::function<void()>& look = {}) {
    Stop s;
    auto* stop = testsupport::child<QPushButton>(w, "cmdCancel");
    auto* bar = testsupport::child<QProgressBar>(w, "pbSuche");
    if (!stop || !bar) return s;
    QElapsedTimer sinceStop;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (s.stopped || server.silentlyHeld() == 0 || bar->toolTip().isEmpty()) return;
        s.stopped = true;
        s.offered = stop->isEnabled() && stop->isVisible();
        s.countdown = bar->toolTip();
        if (bar->isTextVisible()) s.onBar = bar->text();
        if (look) look();
        s.atStop = server.requests().size();
        sinceStop.start();
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        s.held = true;
        transfer.bAbbruch = true;
    });
    guard.start(30000);
    user.start();
    w.tool("ID_Batchstarten")->trigger();
    user.stop();
    guard.stop();
    if (s.stopped) s.msAfterStop = sinceStop.elapsed();
    return s;
}

} // namespace batchstop
