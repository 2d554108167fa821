// The browser's processes end with the test's process, however it ends: a helper process
// shows a page in the real browser and is crashed or killed, as a crash or ctest's kill at
// its time limit ends a test. Chromium's processes (zygotes, the page's renderer) notice
// that their parent is gone and end; none is left holding memory with no parent.

#include "LoopbackServer.h"
#include "WebTestSupport.h"
#include "registerbrowser/WebEngineView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// "<state> <start time>" of process `pid` from /proc, or empty when there is none. The
// name in the stat line may hold spaces, so fields are counted from its last ")".
QByteArray statusOf(qint64 pid, qint64* parent = nullptr) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0) return {};
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (fields.size() < 20) return {};
    if (parent) *parent = fields.at(1).toLongLong();
    return fields.at(0) + ' ' + fields.at(19);
}

// The processes below `root`, each with its status; a running process is one whose status
// still reads the same and is not a zombie.
QHash<qint64, QByteArray> descendants(qint64 root) {
    QHash<qint64, qint64> parents;
    QHash<qint64, QByteArray> status;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        qint64 parent = 0;
        if (number) status.insert(pid, statusOf(pid, &parent)), parents.insert(pid, parent);
    }
    QHash<qint64, QByteArray> below;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if ((it.value() == root || below.contains(it.value())) && !below.contains(it.key())) {
                below.insert(it.key(), status.value(it.key()));
                grew = true;
            }
    }
    return below;
}

bool stillRuns(qint64 pid, const QByteArray& status) {
    const QByteArray now = statusOf(pid);
    return !now.isEmpty() && !now.startsWith('Z') && now.mid(1) == status.mid(1);
}

class BrowserProcessesEnd : public ::testing::TestWithParam<int> {};

TEST_P(BrowserProcessesEnd, WithTheTestProcess) {
    QProcess holder;
    holder.setProcessChannelMode(QProcess::SeparateChannels);
    // The helper ends with this test too, and a crash of it writes no core file.
    const pid_t parent = getpid();
    holder.setChildProcessModifier([parent] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    });
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DISABLED_BrowserHolder.ShowsAPage"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(holder.waitForStarted(10000)) << holder.errorString().toStdString();
    QByteArray said;
    const QDeadlineTimer deadline(webtest::kLoadTimeout);
    while (!said.contains("holding\n") && !deadline.hasExpired() && holder.state() == QProcess::Running) {
        holder.waitForReadyRead(200);
        said += holder.readAllStandardOutput();
    }
    const QHash<qint64, QByteArray> browser = descendants(holder.processId());
    const auto killLeft = [&] {
        for (auto it = browser.cbegin(); it != browser.cend(); ++it)
            if (stillRuns(it.key(), it.value())) ::kill(pid_t(it.key()), SIGKILL);
    };
    if (!said.contains("holding\n")) {
        holder.kill();
        holder.waitForFinished();
        killLeft();
        FAIL() << "the helper shows no page: " << said.toStdString() << holder.readAllStandardError().toStdString();
    }
    ASSERT_FALSE(browser.isEmpty()) << "the helper started no browser process";

    ::kill(pid_t(holder.processId()), GetParam());
    EXPECT_TRUE(holder.waitForFinished(10000));
    int left = 0;
    for (const QDeadlineTimer gone(10000); !gone.hasExpired(); QThread::msleep(100)) {
        left = 0;
        for (auto it = browser.cbegin(); it != browser.cend(); ++it)
            left += stillRuns(it.key(), it.value());
        if (left == 0) break;
    }
    killLeft();
    EXPECT_EQ(left, 0) << "of the browser's " << browser.size() << " processes, " << left
                       << " still run after the test process ended";
}

INSTANTIATE_TEST_SUITE_P(Ends, BrowserProcessesEnd, ::testing::Values(SIGSEGV, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGKILL ? "Kill" : "Crash");
                         });

// The helper of the test above: a page shown, then nothing until it is ended. Runs only
// when that test starts it.
TEST(DISABLED_BrowserHolder, ShowsAPage) {
    webtest::LoopbackServer server;
    server.route(QStringLiteral("/"), webtest::Page{200, "<html><body><p id='held'>held</p></body></html>"});
    hvx::WebEngineView view;
    view.widget()->resize(400, 300);
    view.widget()->show();
    view.navigate(QUrl(server.base() + u'/'));
    ASSERT_TRUE(webtest::waitFor([&] { return webtest::displays(view, {QStringLiteral("held")}) == u"block"; }));
    std::printf("holding\n");
    std::fflush(stdout);
    webtest::waitFor([] { return false; }, 120000);
}

} // namespace
