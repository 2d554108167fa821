// The office page of a mark in the built program, as the user it runs as opens it: the
// program started as a desktop starts it (no switch for the web browser in its
// environment), a result file of German marks from the sample edition on its command line,
// a mark chosen in the tree and its office tool ("§") pressed. The browser starts then; as
// root its sandbox would refuse to and end the program, and the marks with it. The page
// is asked for through a proxy that refuses, so that the pane ends in its offline text
// wherever the test runs.

#include "support/SampleResult.h"
#include "support/Screenshot.h"
#include "xserver/ScreenTest.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using xtest::Sight;

// The letter pictures of enabled tools (a bordered square of this fill with a letter in
// it), as centres on `screen`: disabled ones are drawn in grey.
QList<QPoint> letterTools(const QImage& screen) {
    const QRgb fill = qRgb(225, 232, 245);
    QList<QRect> boxes;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) != fill) continue;
            const QPoint at(x, y);
            const auto near = std::find_if(boxes.begin(), boxes.end(), [&](const QRect& b) {
                return b.adjusted(-2, -2, 2, 2).contains(at);
            });
            if (near == boxes.end())
                boxes << QRect(at, QSize(1, 1));
            else
                *near |= QRect(at, QSize(1, 1));
        }
    QList<QPoint> centres;
    for (const QRect& b : boxes)
        if (b.width() >= 12 && b.width() <= 15 && b.height() >= 12 && b.height() <= 15) centres << b.center();
    return centres;
}

// Takes `step` until `done` is true, up to three times, giving it a few seconds each time.
bool retried(const std::function<bool()>& step, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!step()) return false;
        for (const QDeadlineTimer deadline(testsupport::hangBound(5000)); !deadline.hasExpired();
             QThread::msleep(200))
            if (done()) return true;
    }
    return false;
}

class OfficePageTest : public xtest::ScreenTest {};

TEST_F(OfficePageTest, OpensWithoutEndingTheProgram) {
    if (!QFile::exists(sampleresult::sample() + QStringLiteral("IDX15I0.HVX")))
        GTEST_SKIP() << "no sample edition";
    // One list of German marks with their full records.
    const QString file = m_home.file(QStringLiteral("marks.vtr"));
    {
        auto result = std::make_shared<hvx::clsResult>();
        ASSERT_NO_FATAL_FAILURE(sampleresult::fillRegisterLists(result, {15}));
        ASSERT_TRUE(result->SaveToFile(file, "EN"));
    }
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                     QStringLiteral("--proxy-server=http://127.0.0.1:9"));
    ASSERT_TRUE(startProgram({file}, variables));

    ASSERT_NE(clickWord(0, QStringLiteral("English")), 0u);
    const quint32 readme = acceptWindow(0, QStringLiteral("Welcome"));
    ASSERT_NE(readme, 0u);
    // The list opens on its register; the register opens by its key, and the mark under it
    // is chosen by a click on its row.
    const std::optional<Sight> tree = topShowing(readme, QStringLiteral("German"));
    ASSERT_TRUE(tree);
    const xtest::ScreenWord* listRow = tree->text.find(QStringLiteral("Identical"));
    ASSERT_TRUE(listRow) << "the list's row reads: " << m_seen.toStdString();
    const QRect list = listRow->box;
    const xtest::ScreenWord* registerRow = tree->text.find(QStringLiteral("German"));
    ASSERT_TRUE(registerRow) << "the register's row reads: " << m_seen.toStdString();
    const QRect reg = registerRow->box;
    const QPoint origin = tree->window.rect.topLeft();
    const QPoint row(0, reg.center().y() - list.center().y()); // from one row to the next
    // The window as large as the screen first, so that the mark's tool bar shows all its
    // tools; the rows of the tree stay where they are.
    ASSERT_TRUE(m_display.resize(tree->window.id, QSize(1270, 990)));
    const QList<QPoint> mainTools = letterTools(m_display.grab());
    ASSERT_FALSE(mainTools.isEmpty());
    const int mainRow = std::max_element(mainTools.begin(), mainTools.end(), [](QPoint a, QPoint b) {
                            return a.y() < b.y();
                        })->y();

    // A click that comes while the program still builds its tree is lost: each step is
    // taken again until the screen shows what it leads to.
    const QRect firstMark(origin + QPoint(list.left(), reg.bottom() + 2), QSize(400, row.y()));
    ASSERT_TRUE(retried(
        [&] { return m_display.click(origin + reg.center()) && m_display.keys(QStringLiteral("Right")); },
        [&] { return !xtest::readScreenText(m_display.grab().copy(firstMark), m_reading).words.isEmpty(); }))
        << "the register does not open";
    // The mark's tool bar, below the window's: its letter tools, the rightmost first.
    QList<QPoint> tools;
    ASSERT_TRUE(retried([&] { return m_display.click(origin + reg.center() + row); },
                        [&] {
                            tools = letterTools(m_display.grab());
                            tools.removeIf([&](QPoint p) { return p.y() < mainRow + 8; });
                            return !tools.isEmpty();
                        }))
        << "the mark's tool bar does not show";
    std::sort(tools.begin(), tools.end(), [](QPoint a, QPoint b) { return a.x() > b.x(); });

    // The office tool is the one whose tip names the office; it lies to the right of the
    // print tool.
    std::optional<QPoint> officeTool;
    for (const QPoint tool : std::as_const(tools)) {
        ASSERT_TRUE(m_display.hover(tool));
        if (waitForTop(
                tree->window.id, [](const xtest::ScreenText& t) { return t.find(QStringLiteral("patent")); },
                3000)) {
            officeTool = tool;
            break;
        }
    }
    testsupport::screenshot(windowsPicture(), QStringLiteral("office-page-tree"));
    ASSERT_TRUE(officeTool) << "no tool of the mark's bar says \"to patent office...\"; read last: "
                            << m_seen.toStdString();
    // A pixel beside where the pointer rests: a move onto itself would wait for a motion
    // that never comes.
    ASSERT_TRUE(m_display.click(*officeTool + QPoint(1, 1)));

    // The program lives on, its pane over the page saying that the page cannot be reached.
    // Only the pane's top is read, below the tool bar: the whole window takes the reader long.
    // The browser pane makes the program replace its main window, so that for a moment no
    // window is on the screen.
    const std::optional<xtest::ScreenWindow> top = topWindow();
    ASSERT_TRUE(top) << "the program's window does not come back after the office tool";
    const QRect window = top->rect;
    ASSERT_FALSE(tools.isEmpty());
    const int markBar = tools.first().y();
    const QRect paneTop(QPoint(window.left() + window.width() / 3, markBar + 10),
                        QPoint(window.right(), markBar + 200));
    bool offline = false;
    for (const QDeadlineTimer deadline(xtest::kShowsWithin);
         !offline && !deadline.hasExpired() && programRunning(); QThread::msleep(200)) {
        const xtest::ScreenText text = xtest::readScreenText(m_display.grab().copy(paneTop), m_reading);
        m_seen = text.error.isEmpty() ? text.text() : text.error;
        offline = m_seen.simplified().contains(QStringLiteral("cannot be reached"));
    }
    testsupport::screenshot(windowsPicture(), QStringLiteral("office-page"));
    ASSERT_TRUE(programRunning()) << "the program ended: " << m_program->output().toStdString();
    EXPECT_TRUE(offline) << "the office pane does not say that the page cannot be reached; read last: "
                         << m_seen.toStdString();
}

} // namespace
