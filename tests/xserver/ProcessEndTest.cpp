// What a test leaves behind when its process ends without its destructors: a helper
// process holds an X server and the running program, as a screen test does, and is ended
// as a crash, an abort or ctest's kill at its time limit ends a test. The server and the
// program must end with it. And a server left running on a display is never taken for
// the test's own.

#include "xserver/EndsWithTest.h"
#include "xserver/ScreenTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using xtest::processStart;

const char kHolderHome[] = "VANTREL_XTEST_HOLDER_HOME";

struct Held {
    QString name; // what the helper said it holds
    qint64 pid = 0;
    quint64 start = 0;
};

struct EndCase {
    const char* name;
    int signal;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldProcessesEnd : public ::testing::TestWithParam<EndCase> {};

// Whether the holder ended by `signal`, as a test process ends on a crash, an abort or a
// kill. Under AddressSanitizer a SIGSEGV is the sanitizer's: it writes its report and ends
// the process with a failing code instead of the signal (unless ASAN_OPTIONS hands the
// signal back); that end is as sudden, with no destructor run.
::testing::AssertionResult endedBySignal(QProcess& holder, int signal) {
    const QByteArray err = holder.readAllStandardError();
    if (holder.exitStatus() == QProcess::CrashExit) return ::testing::AssertionSuccess();
    if (testsupport::kSanitized && signal == SIGSEGV && holder.exitCode() != 0
        && err.contains("ERROR: AddressSanitizer: SEGV"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the holder ended normally with code " << holder.exitCode() << ": "
                                         << err.right(2000).toStdString();
}

// Kills what is still there after the check, so that a failure leaves nothing either.
void killStragglers(const QList<Held>& held) {
    for (const Held& h : held)
        if (processStart(h.pid) == h.start) ::kill(pid_t(h.pid), SIGKILL);
}

TEST_P(HeldProcessesEnd, WithTheTestProcess) {
    testsupport::TempDir home;
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHolderHome), home.path());
    if (testsupport::kSanitized) {
        // The sanitizer's report of the crash to the holder's standard error, where the check
        // reads it, also when the run sends reports to files.
        QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!options.isEmpty()) options += u':';
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options + QStringLiteral("log_path=stderr"));
    }
    holder.setProcessEnvironment(environment);
    holder.setProcessChannelMode(QProcess::SeparateChannels);
    // The helper ends with this test too, and a crash of it writes no core file.
    const pid_t parent = getpid();
    holder.setChildProcessModifier([parent] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    });
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DISABLED_ProcessHolder.HoldsAServerAndTheProgram"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(holder.waitForStarted(testsupport::hangBound(10000))) << holder.errorString().toStdString();

    // "held <name> <pid>" lines, then "holding".
    QList<Held> held;
    QByteArray said;
    const QDeadlineTimer deadline(xtest::kShowsWithin);
    while (!said.contains("holding\n") && !deadline.hasExpired() && holder.state() == QProcess::Running) {
        holder.waitForReadyRead(200);
        said += holder.readAllStandardOutput();
    }
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words.at(0) == "held")
            held.append({QString::fromLatin1(words.at(1)), words.at(2).toLongLong(), processStart(words.at(2).toLongLong())});
    }
    if (!said.contains("holding\n")) {
        killStragglers(held);
        holder.kill();
        holder.waitForFinished();
        FAIL() << "the helper does not hold its processes: " << said.toStdString()
               << holder.readAllStandardError().toStdString();
    }
    ASSERT_EQ(held.size(), 2) << said.toStdString();

    ::kill(pid_t(holder.processId()), GetParam().signal);
    EXPECT_TRUE(holder.waitForFinished(testsupport::hangBound(10000)));
    EXPECT_TRUE(endedBySignal(holder, GetParam().signal));

    QStringList left;
    for (const QDeadlineTimer gone(testsupport::hangBound(10000)); !gone.hasExpired(); QThread::msleep(100)) {
        left.clear();
        for (const Held& h : std::as_const(held))
            if (processStart(h.pid) == h.start) left << h.name;
        if (left.isEmpty()) break;
    }
    killStragglers(held);
    EXPECT_TRUE(left.isEmpty()) << "still running after the test process ended: "
                                << left.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, HeldProcessesEnd,
                         ::testing::Values(EndCase{"Crash", SIGSEGV}, EndCase{"Abort", SIGABRT},
                                           EndCase{"Kill", SIGKILL}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The helper of the test above: a server and the program on it, their process ids on
// standard output, then nothing until it is ended. Runs only when that test starts it.
TEST(DISABLED_ProcessHolder, HoldsAServerAndTheProgram) {
    const QString home = qEnvironmentVariable(kHolderHome);
    ASSERT_FALSE(home.isEmpty()) << "started only by HeldProcessesEnd";
    xtest::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << display.error().toStdString();
    xtest::Program program(display, home, {}, {});
    ASSERT_TRUE(program.started());
    std::printf("held Xvfb %lld\nheld Vantrel %lld\n", static_cast<long long>(display.serverPid()),
                static_cast<long long>(program.pid()));
    std::fflush(stdout); // the test kills what is left of them, whatever happens next
    // Once the program shows its first window it is connected and at work.
    ASSERT_TRUE(xtest::waitForWindow([&] { return display.windows(); }, [&] { return program.running(); },
                                     xtest::kShowsWithin));
    std::printf("holding\n");
    std::fflush(stdout);
    QThread::sleep(testsupport::hangBound(120000) / 1000);
}

// The process at the other end of a connection to `display`; 0 when none answers.
qint64 answeringPid(const QString& display) {
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    qint64 pid = 0;
    if (!xcb_connection_has_error(connection)) {
        ucred credentials{};
        socklen_t length = sizeof credentials;
        if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
            pid = credentials.pid;
    }
    xcb_disconnect(connection);
    return pid;
}

// A server left running by an earlier run keeps its display; the test's own takes
// another, and the server that answers there is the one the test started.
TEST(ServerAlreadyRunning, IsNeverTakenForTheTestsOwn) {
    const xtest::XvfbDisplay stray;
    ASSERT_TRUE(stray.running()) << stray.error().toStdString();
    const xtest::XvfbDisplay own;
    ASSERT_TRUE(own.running()) << own.error().toStdString();
    EXPECT_NE(own.name(), stray.name());
    EXPECT_NE(own.serverPid(), stray.serverPid());
    EXPECT_EQ(answeringPid(own.name()), own.serverPid());
    EXPECT_EQ(answeringPid(stray.name()), stray.serverPid());
}

} // namespace
