/*
 * Runs the built program on a private X server and drives it by what its windows show. Starting
 * the program builds an environment for the child process, and after that nothing is signalled:
 * each wait polls every 200 ms until its condition holds, the time runs out or the program ends. A
 * step first waits for the top window to read a given word, then clicks or presses a key and hands
 * back the window's id. That id is the `previous` of the next step, so the next wait skips the
 * window just dealt with.
 */
#include "xserver/ScreenTest.h"

#include "xserver/EndsWithTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace xtest {

// Only launches the process; whether it came up is known after started(). The order of the edits
// to the environment matters: inherited values first, then the test's own, then `variables`.
Program::Program(const XvfbDisplay& display, const QString& home, const QStringList& arguments,
                 const QProcessEnvironment& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG base directory rules want the runtime folder open to its owner alone, and Qt checks
    // this.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Keeps the child off the Wayland session of the desktop the tests may be run from.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The test program turns the browser's sandbox off for itself when it runs as root;
    // the program must manage without being told.
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    // Comes last, so a caller can override anything set above and even put back a variable just
    // removed.
    for (const QString& name : variables.keys())
        environment.insert(name, variables.value(name));
    m_process.setProcessEnvironment(environment);
    // Standard error joins standard output, so output() returns both.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    endWithThisProcess(m_process);
    m_process.start(
        QStringLiteral(VANTREL_BINARY_DIR "/main/Vantrel"),
        QStringList{QStringLiteral("--edition"), QStringLiteral(VANTREL_BINARY_DIR "/edition/sample")} +
            arguments);
}

// kill() only sends the signal; the wait lets the process end before m_process is destroyed.
Program::~Program() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(testsupport::hangBound(10000));
}

bool Program::started() {
    return m_process.waitForStarted(testsupport::hangBound(10000));
}

std::optional<ScreenWindow> waitForWindow(const std::function<QList<ScreenWindow>()>& windows,
                                          const std::function<bool()>& alive, qint64 within) {
    const QDeadlineTimer deadline(within);
    for (;;) {
        const QList<ScreenWindow> list = windows();
        // The list runs bottom to top, so its last entry is the window on top. It is looked at
        // before `alive` and the deadline, so a window already there is returned even when
        // `within` is 0.
        if (!list.isEmpty()) return list.last();
        if (!alive()) {
            ADD_FAILURE() << "the program ended while no window was on the screen";
            return std::nullopt;
        }
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "no window is on the screen after " << within << " ms";
            return std::nullopt;
        }
        QThread::msleep(200);
    }
}

std::optional<ScreenWindow> ScreenTest::topWindow(qint64 within) {
    return waitForWindow([this] { return m_display.windows(); }, [this] { return programRunning(); }, within);
}

bool ScreenTest::startProgram(const QStringList& arguments, const QProcessEnvironment& variables) {
    if (!m_display.running()) {
        ADD_FAILURE() << m_display.error().toStdString();
        return false;
    }
    // emplace destroys a Program already held before it makes the new one, so a second start in
    // one test ends the first program. The home folder stays the same for both.
    m_program.emplace(m_display, m_home.path(), arguments, variables);
    if (m_program->started()) return true;
    ADD_FAILURE() << "build the targets Vantrel, sample_edition and program_data";
    return false;
}

// Adds no test failure itself; topShowing turns the empty result into one and quotes m_seen.
std::optional<Sight> ScreenTest::waitForTop(quint32 previous,
                                            const std::function<bool(const ScreenText&)>& wanted,
                                            qint64 within) {
    const QDeadlineTimer deadline(within);
    while (!deadline.hasExpired() && programRunning()) {
        const QList<ScreenWindow> windows = m_display.windows();
        // No X window has the id 0, so a `previous` of 0 accepts whatever window is on top.
        if (!windows.isEmpty() && windows.last().id != previous) {
            const ScreenWindow top = windows.last();
            // Cut to the window, so the word boxes count from the window's corner and not from the
            // screen's.
            const ScreenText text = readScreenText(m_display.grab().copy(top.rect), m_reading);
            // A reader that failed ends the wait at once instead of being run again until the
            // deadline.
            if (!text.error.isEmpty()) {
                m_seen = text.error;
                return std::nullopt;
            }
            m_seen = text.text();
            if (wanted(text)) return Sight{top, text};
        }
        QThread::msleep(200);
    }
    return std::nullopt;
}

bool ScreenTest::waitUntil(const std::function<bool()>& shown, qint64 within) {
    const QDeadlineTimer deadline(within);
    while (!deadline.hasExpired() && programRunning()) {
        if (shown()) return true;
        QThread::msleep(200);
    }
    return false;
}

// Empty without a test failure when the focus never arrives; the caller reports it. The focus must
// be on the top window's own id.
std::optional<ScreenWindow> ScreenTest::waitForFocus() {
    std::optional<ScreenWindow> focused;
    waitUntil([&] {
        const QList<ScreenWindow> windows = m_display.windows();
        if (!windows.isEmpty() && m_display.focus() == windows.last().id) focused = windows.last();
        return focused.has_value();
    });
    return focused;
}

std::optional<Sight> ScreenTest::topShowing(quint32 previous, const QString& word) {
    const std::optional<Sight> sight =
        waitForTop(previous, [&](const ScreenText& t) { return t.find(word); });
    if (!sight)
        ADD_FAILURE() << "no window on top shows \"" << word.toStdString()
                      << "\"; read last: " << m_seen.toStdString()
                      << "\nprogram output: " << (m_program ? m_program->output().toStdString() : "(not started)");
    return sight;
}

quint32 ScreenTest::acceptWindow(quint32 previous, const QString& word) {
    const std::optional<Sight> sight = topShowing(previous, word);
    if (!sight) return 0;
    const std::optional<ScreenWindow> focused = waitForFocus();
    // The top window may have changed since the word was read; comparing ids keeps Return from
    // going to a different window.
    if (!focused || focused->id != sight->window.id) {
        ADD_FAILURE() << "the window that shows \"" << word.toStdString()
                      << "\" has not taken the keyboard focus";
        return 0;
    }
    // The key is sent to no named window, so it lands wherever the focus is; hence the wait above.
    EXPECT_TRUE(m_display.keys(QStringLiteral("Return")));
    return focused->id;
}

quint32 ScreenTest::clickWord(quint32 previous, const QString& word) {
    const std::optional<Sight> sight = topShowing(previous, word);
    if (!sight) return 0;
    const ScreenWord* found = sight->text.find(word);
    if (!found) { // the wait returns only a window that shows it
        ADD_FAILURE() << "the window on top no longer shows \"" << word.toStdString() << '"';
        return 0;
    }
    // From window to screen coordinates: a word at (10, 20) sized 40x12 in a window at (200, 200)
    // lies at (210, 220) on the screen, and the click goes to (229, 225).
    const QRect box = found->box.translated(sight->window.rect.topLeft());
    EXPECT_TRUE(m_display.click(box.center()));
    return sight->window.id;
}

QImage ScreenTest::windowsPicture() const {
    // Grows to the bounding rectangle of all windows, so bare screen between two windows that lie
    // apart is in the picture too.
    QRect area;
    for (const ScreenWindow& w : m_display.windows())
        area |= w.rect;
    return m_display.grab().copy(area);
}

} // namespace xtest
