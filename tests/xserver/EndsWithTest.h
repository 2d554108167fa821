#pragma once
// Processes a test starts end when the test's process ends, however it ends. A crash, an
// abort or ctest's kill at its time limit runs no destructor: an X server or a program
// left behind keeps its display, its home folder and its memory, with no parent to end it.

#include <QProcess>

namespace xtest {

// Makes the system kill `process`'s program (SIGKILL) once the thread that starts it ends.
// Set before start(), and start on the test's main thread: the system follows the thread
// that forked, not the whole process, so a program started from a worker thread would be
// killed when that thread ends. The program must be the real one, not a shell or wrapper
// that starts it: the request holds for the process itself, not for its children. A
// program that fails to make the request, or whose parent is gone by then, ends at once.
void endWithThisProcess(QProcess& process);

// The time the system started process `pid`, in clock ticks since boot; 0 when there is
// no such process or it has ended and waits only to be reaped. Two readings that agree
// name the same process: a number the system gave out again reads otherwise.
quint64 processStart(qint64 pid);

} // namespace xtest
