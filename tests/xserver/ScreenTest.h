#pragma once
// A test of the built program on an X server of its own, seen and driven as a user does:
// the program with a fresh home folder, and the steps a user takes on the screen (wait
// for a window to show a word, click the word, press keys), read in the language the
// test names.

#include "support/TestSupport.h"
#include "xserver/ScreenText.h"
#include "xserver/XvfbDisplay.h"

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace xtest {

// How long a window may take to show what is waited for; the program starts in a second
// or two, and a box that does not paint stays empty however long one waits.
inline constexpr qint64 kShowsWithin = testsupport::hangBound(30000);

// The window on top as the screen shows it.
struct Sight {
    ScreenWindow window;
    ScreenText text;
};

// The built program on the sample edition with `arguments` after it, ended with the test
// however the test ends (killed by the system when the test's process ends without ending
// it; construct it on the test's main thread). It runs in the test's own environment (the
// fonts it pins among it) with a home of its own and `variables` added, and as the user's
// desktop starts it: with none of the switches the test programs set for the web browser in
// their own process.
class Program {
public:
    Program(const XvfbDisplay& display, const QString& home, const QStringList& arguments,
            const QProcessEnvironment& variables);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started();
    // The program's process id; 0 before it started.
    qint64 pid() const { return m_process.processId(); }
    // Asks the system: without an event loop the process object learns of an end only when
    // it waits.
    bool running() {
        m_process.waitForFinished(0);
        return m_process.state() == QProcess::Running;
    }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

private:
    QProcess m_process;
};

// The window on top once `windows` lists one, the list asked again every 200 ms for
// `within` ms while `alive` holds. The list can be empty while the program runs (it
// replaces its main window when a browser pane first shows): a test never takes the top
// of the list without this wait. Empty, after a failure that says what was awaited, when no
// window comes in time or the program ends.
std::optional<ScreenWindow> waitForWindow(const std::function<QList<ScreenWindow>()>& windows,
                                          const std::function<bool()>& alive, qint64 within);

class ScreenTest : public ::testing::Test {
protected:
    // Starts the program; false (with a failure) when it does not start.
    bool startProgram(const QStringList& arguments = {}, const QProcessEnvironment& variables = {});

    // Waits until a window other than `previous` is on top and the screen shows `wanted`
    // on it. Empty when the time ran out or the program ended; m_seen then holds what was
    // read last.
    std::optional<Sight> waitForTop(quint32 previous, const std::function<bool(const ScreenText&)>& wanted,
                                    qint64 within = kShowsWithin);
    // Whether `shown` comes to hold while the program runs, asked every 200 ms for up to
    // `within` ms: the outcome of a step the user took once. A step is never taken again
    // because its outcome is slow to show; a program that lost it would fail the user too.
    bool waitUntil(const std::function<bool()>& shown, qint64 within = kShowsWithin);
    // The window on top once there is one (waitForWindow on the test's display, while the
    // program runs); empty after a failure when none comes.
    std::optional<ScreenWindow> topWindow(qint64 within = kShowsWithin);
    // Whether the program was started and still runs.
    bool programRunning() { return m_program && m_program->running(); }
    // Waits until the window on top has the keyboard focus.
    std::optional<ScreenWindow> waitForFocus();
    // The window other than `previous` on top once it shows the word; a failure naming what
    // was read last when none does in time.
    std::optional<Sight> topShowing(quint32 previous, const QString& word);
    // Presses Return once a window other than `previous` on top shows the word and has the
    // keyboard focus; returns that window.
    quint32 acceptWindow(quint32 previous, const QString& word);
    // Clicks the word once a window other than `previous` on top shows it; returns that window.
    quint32 clickWord(quint32 previous, const QString& word);
    // The part of the screen that the program's windows cover.
    QImage windowsPicture() const;

    QString m_reading = QStringLiteral("eng"); // the language the screen is read in
    XvfbDisplay m_display;
    testsupport::TempDir m_home;
    std::optional<Program> m_program;
    QString m_seen;
};

} // namespace xtest
