#pragma once
// Helpers shared by every test executable.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <ctime>
#include <sys/resource.h>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// A bound on a run time that only a hang exceeds, in ms. A sanitized build runs several
// times slower, so it gets a wider one.
constexpr qint64 hangBound(qint64 ms) { return kSanitized ? 5 * ms : ms; }

// The processor time the calling thread spent since start(), in ms: what a test that looks
// for work growing out of bounds (a quadratic scan, a reindex per write) measures. Unlike
// the wall clock it does not count the time the thread waits for a processor while other
// suites run beside it.
class WorkTimer {
public:
    void start() { m_start = now(); }
    qint64 elapsed() const { return (now() - m_start) / 1000000; }

private:
    static qint64 now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_start = now();
};

// A fresh folder that is removed when the object dies. Its path has no trailing slash.
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Writes fail beyond `bytes` of a file while alive (EFBIG, SIGXFSZ ignored): a real write
// that the system takes only in part and then refuses, as on a disk that fills up, also
// for root. Process-wide: for tests that write no files on other threads meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

// Runs the application's own event loop once. QCoreApplication::exit, which the program
// calls when it ends, sets the thread's quit-now flag; while it is set every QEventLoop::exec
// (each QDialog::exec, each modal box, each nested loop) returns at once, and only
// QCoreApplication::exec clears it. A test runs without the application loop, so nothing
// else would clear it and each modal dialog of a later test in the process would return at
// once. A test that ends the program calls it afterwards, or holds a ProgramEnds.
void forgetProgramExit();

// Held by a test that ends the program: the exit is forgotten when the test ends, however
// it ends (a failed ASSERT included), so that the process is left as the test found it.
class ProgramEnds {
public:
    ProgramEnds() = default;
    ~ProgramEnds() { forgetProgramExit(); }
    ProgramEnds(const ProgramEnds&) = delete;
    ProgramEnds& operator=(const ProgramEnds&) = delete;
};

// The folder with the committed test fixtures.
QString fixture(const QString& relative);

} // namespace testsupport
