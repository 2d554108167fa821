// The first start of the built program on an X server without a window manager, as a
// new user meets it: a fresh home folder, the language chosen, then a message box — the
// no-printer notice from the read-me's Print button, the administrator box over the main
// window. Each box must show its text on the screen: the test reads it from the server's
// own picture of the screen, not from what Qt believes it drew.

#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "xserver/ScreenText.h"
#include "xserver/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using xtest::ScreenText;
using xtest::ScreenWindow;
using xtest::XvfbDisplay;

// How long a window may take to show what is waited for; the program starts in a second
// or two, and a box that does not paint stays empty however long one waits.
constexpr qint64 kShowsWithin = testsupport::hangBound(30000);

struct Step {
    // Click: click the word `what` once a new window on top shows it.
    // Accept: once a new window on top shows the word `what` and has the keyboard focus,
    //   press Return, its default button. A caption of two letters ("OK") is no word the
    //   screen reader reads in every font, so such a button is pressed by its key.
    // Keys: press the keys `what` on the window on top once it has the keyboard focus.
    enum Kind { Click, Accept, Keys } kind;
    const char* what;
};

struct FirstStartBox {
    const char* name;
    const char* language; // the word on the language chooser's button
    const char* reading;  // the language the screen is read in
    std::vector<Step> steps;
    const char* text; // the box's first sentence
};

void PrintTo(const FirstStartBox& c, std::ostream* os) {
    *os << c.name;
}

const FirstStartBox kBoxes[] = {
    {"NoPrinterNoticeGerman",
     "Deutsch",
     "deu",
     {{Step::Click, "Drucken"}},
     "Auf diesem Rechner ist kein Drucker eingerichtet."},
    {"NoPrinterNoticeEnglish",
     "English",
     "eng",
     {{Step::Click, "Print"}},
     "No printer is installed on this computer."},
    // A box of the main window, once the read-me is closed by its default button. With no
    // window manager nothing hands the main window the keyboard then: the user clicks into
    // it, as here on its start page.
    {"AdministratorBoxGerman",
     "Deutsch",
     "deu",
     {{Step::Accept, "Willkommen"}, {Step::Click, "Version"}, {Step::Keys, "ctrl+shift+alt+p"}},
     "Administratorkonsole nicht verfügbar"},
};

// The window on top as the screen shows it.
struct Sight {
    ScreenWindow window;
    ScreenText text;
};

// The built program, ended with the test however the test ends.
class Program {
public:
    Program(const XvfbDisplay& display, const QString& home) {
        // The test's own environment, the fonts it pins among it, with a home of its own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString runtime = home + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VANTREL_BINARY_DIR "/main/Vantrel"),
                        {QStringLiteral("--edition"), QStringLiteral(VANTREL_BINARY_DIR "/edition/sample")});
    }
    ~Program() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(testsupport::hangBound(10000));
    }
    bool started() { return m_process.waitForStarted(testsupport::hangBound(10000)); }
    bool running() const { return m_process.state() == QProcess::Running; }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

private:
    QProcess m_process;
};

class FirstStartBoxTest : public ::testing::TestWithParam<FirstStartBox> {
protected:
    // Waits until a window other than `previous` is on top and the screen shows `wanted`
    // on it. Empty when the time ran out; m_seen then holds what was read last.
    std::optional<Sight> waitForTop(quint32 previous, const std::function<bool(const ScreenText&)>& wanted) {
        const QDeadlineTimer deadline(kShowsWithin);
        while (!deadline.hasExpired() && m_program->running()) {
            const QList<ScreenWindow> windows = m_display.windows();
            if (!windows.isEmpty() && windows.last().id != previous) {
                const ScreenWindow top = windows.last();
                const ScreenText text =
                    xtest::readScreenText(m_display.grab().copy(top.rect), GetParam().reading);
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

    // Waits until the window on top has the keyboard focus.
    std::optional<ScreenWindow> waitForFocus() {
        const QDeadlineTimer deadline(kShowsWithin);
        while (!deadline.hasExpired() && m_program->running()) {
            const QList<ScreenWindow> windows = m_display.windows();
            if (!windows.isEmpty() && m_display.focus() == windows.last().id) return windows.last();
            QThread::msleep(200);
        }
        return std::nullopt;
    }

    // The window other than `previous` on top once it shows the word; a failure naming what
    // was read last when none does in time.
    std::optional<Sight> topShowing(quint32 previous, const QString& word) {
        const std::optional<Sight> sight =
            waitForTop(previous, [&](const ScreenText& t) { return t.find(word); });
        if (!sight)
            ADD_FAILURE() << "no window on top shows \"" << word.toStdString()
                          << "\"; read last: " << m_seen.toStdString()
                          << "\nprogram output: " << m_program->output().toStdString();
        return sight;
    }

    // Presses Return once a window other than `previous` on top shows the word and has the
    // keyboard focus; returns that window.
    quint32 acceptWindow(quint32 previous, const QString& word) {
        const std::optional<Sight> sight = topShowing(previous, word);
        if (!sight) return 0;
        const std::optional<ScreenWindow> focused = waitForFocus();
        if (!focused || focused->id != sight->window.id) {
            ADD_FAILURE() << "the window that shows \"" << word.toStdString()
                          << "\" has not taken the keyboard focus";
            return 0;
        }
        EXPECT_TRUE(m_display.keys(QStringLiteral("Return")));
        return focused->id;
    }

    // Clicks the word once a window other than `previous` on top shows it; returns that window.
    quint32 clickWord(quint32 previous, const QString& word) {
        const std::optional<Sight> sight = topShowing(previous, word);
        if (!sight) return 0;
        const QRect box = sight->text.find(word)->box.translated(sight->window.rect.topLeft());
        EXPECT_TRUE(m_display.click(box.center()));
        return sight->window.id;
    }

    // The part of the screen that the program's windows cover.
    QImage windowsPicture() const {
        QRect area;
        for (const ScreenWindow& w : m_display.windows())
            area |= w.rect;
        return m_display.grab().copy(area);
    }

    XvfbDisplay m_display;
    testsupport::TempDir m_home;
    std::optional<Program> m_program;
    QString m_seen;
};

TEST_P(FirstStartBoxTest, ShowsItsTextOnTheScreen) {
    const FirstStartBox& c = GetParam();
    ASSERT_TRUE(m_display.running()) << m_display.error().toStdString();
    m_program.emplace(m_display, m_home.path());
    ASSERT_TRUE(m_program->started()) << "build the targets Vantrel, sample_edition and program_data";

    quint32 actedOn = clickWord(0, QString::fromUtf8(c.language));
    ASSERT_NE(actedOn, 0u);
    for (const Step& step : c.steps) {
        if (step.kind == Step::Click) {
            actedOn = clickWord(actedOn, QString::fromUtf8(step.what));
            ASSERT_NE(actedOn, 0u);
        } else if (step.kind == Step::Accept) {
            actedOn = acceptWindow(actedOn, QString::fromUtf8(step.what));
            ASSERT_NE(actedOn, 0u);
        } else {
            const std::optional<ScreenWindow> focused = waitForFocus();
            ASSERT_TRUE(focused) << "the window on top has not taken the keyboard focus";
            ASSERT_TRUE(m_display.keys(QString::fromUtf8(step.what)));
            actedOn = focused->id;
        }
    }

    const QString text = QString::fromUtf8(c.text);
    const std::optional<Sight> box =
        waitForTop(actedOn, [&](const ScreenText& t) { return t.text().simplified().contains(text); });
    testsupport::screenshot(windowsPicture(), QStringLiteral("first-start-") + QString::fromLatin1(c.name));
    ASSERT_TRUE(box) << "the box does not show \"" << c.text
                     << "\"; the window on top reads: " << m_seen.toStdString();
    // A box, not the window it was opened over.
    EXPECT_LT(box->window.rect.height(), 300);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FirstStartBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<FirstStartBox>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
