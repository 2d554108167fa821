// The wait for the window on top: a test that asks for the top of the screen while the
// program has no window mapped (it replaces its main window when a browser pane first
// shows) gets a failure that says so, never the top of an empty list.

#include "xserver/ScreenTest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using xtest::ScreenWindow;
using xtest::waitForWindow;

struct WindowCase {
    const char* name;
    std::vector<QList<ScreenWindow>> answers; // one per time asked; the last one stays
    bool programRuns;
    quint32 top;         // the window the wait returns; 0 for none
    const char* failure; // what the failure says when there is none
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const ScreenWindow kMain{11, QRect(0, 0, 800, 600)};
const ScreenWindow kBox{12, QRect(200, 200, 300, 120)};

const WindowCase kCases[] = {
    {"NeverAWindow", {{}}, true, 0, "no window is on the screen after 600 ms"},
    {"ProgramEndedWithoutAWindow", {{}}, false, 0, "the program ended while no window was on the screen"},
    {"WindowReplacedForAMoment", {{}, {}, {kMain}}, true, kMain.id, ""},
    {"BoxOverTheMainWindow", {{kMain, kBox}}, true, kBox.id, ""},
};

class WaitForWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WaitForWindow, TakesTheTopOrFailsWithAMessage) {
    const WindowCase& c = GetParam();
    size_t asked = 0;
    const auto windows = [&] { return c.answers.at(std::min(asked++, c.answers.size() - 1)); };
    const auto alive = [&] { return c.programRuns; };
    std::optional<ScreenWindow> top;
    if (c.top) {
        top = waitForWindow(windows, alive, 5000);
        ASSERT_TRUE(top);
        EXPECT_EQ(top->id, c.top);
    } else {
        EXPECT_NONFATAL_FAILURE(top = waitForWindow(windows, alive, 600), c.failure);
        EXPECT_FALSE(top);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitForWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A server of the test's own with no client on it has no window to offer.
TEST(WaitForWindowOnAServer, FailsOnAnEmptyScreen) {
    xtest::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << display.error().toStdString();
    std::optional<ScreenWindow> top;
    EXPECT_NONFATAL_FAILURE(top = waitForWindow([&] { return display.windows(); }, [] { return true; }, 600),
                            "no window is on the screen");
    EXPECT_FALSE(top);
}

// A click where the pointer already rests is a click like any other: xdotool is not left
// waiting for a move that never comes, so a second click on the same row arrives.
TEST(PointerOnAServer, ClicksAndHoversWhereItAlreadyRests) {
    xtest::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << display.error().toStdString();
    const QPoint at(40, 30);
    EXPECT_TRUE(display.click(at));
    EXPECT_TRUE(display.click(at)) << "the second click at the same point";
    EXPECT_TRUE(display.hover(at));
    EXPECT_TRUE(display.click(at + QPoint(5, 0)));
    EXPECT_TRUE(display.hover(at));
}

} // namespace
