// The search dialog's online search against a server that takes the connection and then
// says nothing: the run ends at the time-out, or at once at the user's cancel, with the
// rows saying so; the dialog can be used again and nothing is charged; the order number a
// cancelled run drew is closed. Time is the test's (fast while the server holds a connection silent);
// a guard on the real clock ends a wait only the transport's own time-outs would end.

#include "OnlineSearchDialogFixture.h"

#include "common/modSprache.h"
#include "online/OnlineMessage.h"

#include <QElapsedTimer>
#include <QProgressBar>

namespace silentsearch {

using namespace onlinetest;
using Fault = hvx::LiveServer::Fault;

struct SilentSearchDialog : OnlineDialog {
    // The program's transfer state with the test's clock, and the dialog on the identity
    // search for "ROT*" over the German register and the Swiss one (online).
    void openOnTestClock() {
        real.start();
        context->transfer = std::make_shared<hvx::TransferMonitor>([this] {
            if (server && server->silentlyHeld() > 0) extra += 0.1;
            return real.elapsed() / 1000.0 + extra;
        });
        startServer();
        if (HasFatalFailure()) return;
        openIdentity("ROT*");
    }
    // Clicks Next (the run) under the guard; true when the run ended on its own.
    bool run(const std::function<void()>& meanwhile = {}) {
        bool held = false;
        QTimer guard, user;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            held = true;
            context->transfer->bAbbruch = true; // lets the request go: the test ends either way
        });
        guard.start(15000);
        if (meanwhile) {
            user.setInterval(10);
            QObject::connect(&user, &QTimer::timeout, meanwhile);
            user.start();
        }
        QTest::mouseClick(weiter(), Qt::LeftButton);
        guard.stop();
        user.stop();
        return !held;
    }
    // Once the run is over: the dialog's buttons as after any failed run, nothing held.
    void expectUsable() {
        EXPECT_TRUE(child<QPushButton>("cmdCancel")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("cmdZurück") == nullptr || child<QPushButton>("cmdZurück")->isEnabled());
        QElapsedTimer closing;
        closing.start();
        while (server->silentlyHeld() > 0 && closing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(server->silentlyHeld(), 0);
        EXPECT_EQ(server->credit(), QStringLiteral("250,00")) << "nothing is charged";
        EXPECT_TRUE(pathsWith("CONFIRM").isEmpty());
    }
    QElapsedTimer real;
    double extra = 0;
};

// The calculation run's order number or count never comes: the run ends at the time-out,
// every online row says so, and the local hits can still be taken over.
TEST_F(SilentSearchDialog, AnAnswerThatNeverComesEndsAtTheTimeOut) {
    openOnTestClock();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        Fault fault;
        int skip;
    } rounds[] = {{Fault::Silent, 0}, {Fault::SilentReply, 1}, {Fault::StallMidBody, 1}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(int(round.fault));
        server->clearRequests();
        server->scriptFault(round.fault, 0, round.skip); // the order number, or its count
        const double start = context->transfer->now();
        EXPECT_TRUE(run()) << "the run held the dialog past its time-out";
        const double waited = context->transfer->now() - start;
        EXPECT_GE(waited, 20);
        EXPECT_LT(waited, 20 + hvx::clsLiveUpdate::kCancelWait + 10);
        frmSearch& p = dialog->presenter();
        EXPECT_EQ(p.lError, -1);
        EXPECT_TRUE(p.sError.startsWith(hvx::liveupdate::TimeoutMessage("DE", false))) << p.sError.toStdString();
        const QStringList rows = rowTexts("lblSearch");
        ASSERT_EQ(rows.size(), 2) << rows.join('|').toStdString();
        for (const QString& row : rows) EXPECT_TRUE(row.contains(" - Timeout abgelaufen")) << row.toStdString();
        EXPECT_TRUE(weiter()->isEnabled()) << "the local hits can be taken over";
        expectUsable();
        EXPECT_TRUE(server->endOfRun().isEmpty()) << "every order number of the round ended";
        // Back to the search, for the next round.
        QTest::mouseClick(child<QPushButton>("cmdZurück"), Qt::LeftButton);
    }
}

// The user cancels while the connection stays silent: the run ends at once, the row says
// the search was stopped, and no box interrupts.
TEST_F(SilentSearchDialog, CancelEndsASilentWaitAtOnce) {
    openOnTestClock();
    ASSERT_FALSE(HasFatalFailure());
    prompts.prompt->clear();
    server->scriptFault(Fault::Silent, 0, 1);
    auto* cancel = child<QPushButton>("cmdCancel");
    ASSERT_TRUE(cancel);
    bool clicked = false;
    const double start = context->transfer->now();
    EXPECT_TRUE(run([&] {
        if (clicked || server->silentlyHeld() == 0 || !cancel->isEnabled()) return;
        clicked = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
    })) << "the cancel did not end the wait";
    ASSERT_TRUE(clicked);
    EXPECT_LT(context->transfer->now() - start, 20) << "it ended before the time-out";
    EXPECT_TRUE(rowTexts("lblSearch").join('|').contains(" (angehalten)"))
        << rowTexts("lblSearch").join('|').toStdString();
    EXPECT_TRUE(prompts.prompt->requests().isEmpty()) << prompts.prompt->requests().first().text.toStdString();
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
    expectUsable();
}

} // namespace silentsearch
