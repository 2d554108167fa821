#include "xserver/EndsWithTest.h"

#include <QFile>
#include <QList>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace xtest {

void endWithThisProcess(QProcess& process) {
    if (gettid() != getpid())
        ADD_FAILURE() << "a process the test starts must be started on the main thread: it would end "
                         "when the starting thread ends";
    const pid_t parent = getpid();
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed.
    process.setChildProcessModifier([parent] {
        // The parent may have died before the request was made: no signal would come then.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    });
}

quint64 processStart(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return 0;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so the fields
    // are counted from the last ")". The state is field 3, the start time field 22.
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0) return 0;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X") return 0;
    return fields.at(19).toULongLong();
}

} // namespace xtest
