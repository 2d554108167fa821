// The first start of the built program on an X server without a window manager, as a
// new user meets it: a fresh home folder, the language chosen, then a message box — the
// no-printer notice from the read-me's Print button, the administrator box over the main
// window. Each box must show its text on the screen: the test reads it from the server's
// own picture of the screen, not from what Qt believes it drew.

#include "support/Screenshot.h"
#include "xserver/ScreenTest.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using xtest::ScreenWindow;
using xtest::Sight;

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

class FirstStartBoxTest : public xtest::ScreenTest, public ::testing::WithParamInterface<FirstStartBox> {};

TEST_P(FirstStartBoxTest, ShowsItsTextOnTheScreen) {
    const FirstStartBox& c = GetParam();
    m_reading = QString::fromLatin1(c.reading);
    ASSERT_TRUE(startProgram());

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
        waitForTop(actedOn, [&](const xtest::ScreenText& t) { return t.text().simplified().contains(text); });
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
