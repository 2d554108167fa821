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

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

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

// Where the tree shows the list's row and, right below it and further in, its register's.
struct TreeRows {
    QRect list;
    QRect reg;
};

// The rows, once the tree shows them: the register's word in the next row, at most a few
// letter heights below the list's. While the program builds the tree it hides it and shows
// the list's cover sheet, whose lines name the search and the register as well, but lines
// apart: words there are no rows to click.
std::optional<TreeRows> treeRows(const xtest::ScreenText& text) {
    for (const xtest::ScreenWord* list : text.findAll(QStringLiteral("Identical")))
        for (const xtest::ScreenWord* reg : text.findAll(QStringLiteral("German"))) {
            const int below = reg->box.center().y() - list->box.center().y();
            if (below > 0 && below <= 3 * list->box.height() && reg->box.left() > list->box.left())
                return TreeRows{list->box, reg->box};
        }
    return std::nullopt;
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
    const std::optional<Sight> tree =
        waitForTop(readme, [](const xtest::ScreenText& t) { return treeRows(t).has_value(); });
    ASSERT_TRUE(tree) << "the tree shows no list with its register below it; read last: " << m_seen.toStdString()
                      << "\nprogram output: " << m_program->output().toStdString();
    const auto [list, reg] = *treeRows(tree->text);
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

    const QRect firstMark(origin + QPoint(list.left(), reg.bottom() + 2), QSize(400, row.y()));
    ASSERT_TRUE(m_display.click(origin + reg.center()));
    ASSERT_TRUE(m_display.keys(QStringLiteral("Right")));
    ASSERT_TRUE(waitUntil(
        [&] { return !xtest::readScreenText(m_display.grab().copy(firstMark), m_reading).words.isEmpty(); }))
        << "the register does not open";
    // The mark's tool bar, below the window's: its letter tools, the rightmost first.
    ASSERT_TRUE(m_display.click(origin + reg.center() + row));
    QList<QPoint> tools;
    const bool markBarShown = waitUntil([&] {
        tools = letterTools(m_display.grab());
        tools.removeIf([&](QPoint p) { return p.y() < mainRow + 8; });
        return !tools.isEmpty();
    });
    testsupport::screenshot(windowsPicture(), QStringLiteral("office-page-mark"));
    ASSERT_TRUE(markBarShown) << "the mark's tool bar does not show";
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
    const bool offline = waitUntil([&] {
        const xtest::ScreenText text = xtest::readScreenText(m_display.grab().copy(paneTop), m_reading);
        m_seen = text.error.isEmpty() ? text.text() : text.error;
        return m_seen.simplified().contains(QStringLiteral("cannot be reached"));
    });
    testsupport::screenshot(windowsPicture(), QStringLiteral("office-page"));
    ASSERT_TRUE(programRunning()) << "the program ended: " << m_program->output().toStdString();
    EXPECT_TRUE(offline) << "the office pane does not say that the page cannot be reached; read last: "
                         << m_seen.toStdString();
}

} // namespace
