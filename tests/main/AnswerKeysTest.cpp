/*
 * Types single characters into a result grid and a result tree and checks that the hit behind the
 * current row or node takes the answer. The fixture fills one result, builds the tree from it and
 * gives the grid a row for each mark of the first list, so both views lead to the same marks
 * through keys such as "L1B15M2". Each test then reads the answers back from the result itself and
 * watches its changed flag, which is reset before the keys that matter. The last test calls the
 * answer functions directly, without a widget.
 */
#include "main/browser/AnswerKeys.h"

#include "MergeFixture.h"
#include "main/browser/Antworten.h"
#include "searchform/views/TreeWidgetSink.h"
#include "platform/RuntimeError.h"

#include <QIcon>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace hvx;
using namespace mergetest;

namespace {

// A list of three marks in one register, its tree built by the result library and a grid
// with the hit-list columns.
class AnswerKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        addList(r, 1, "Eins", {{15, "A"}, {15, "B"}, {15, "C"}});
        addList(r, 2, "Zwei", {{15, "D"}});
        sink = std::make_unique<TreeWidgetSink>(&tree);
        r.BuildTree(*sink);
        // Starts from an unchanged result, so that Geaendert() tells later of the typed keys and
        // not of the filling above.
        r.setGeaendert(false);
        grid.setColumnCount(7);
        grid.setRowCount(3);
        for (int i = 0; i < 3; ++i) {
            grid.setItem(i, 0, new QTableWidgetItem(QStringLiteral("    ")));
            // Column 6 ties a row to its mark: row 0 holds "L1B15M1" and row 2 "L1B15M3", which
            // are list 1, register 15, marks 1 and 3. The mark of list 2 has no row here.
            grid.setItem(i, 6, new QTableWidgetItem(QStringLiteral("L1B15M%1").arg(i + 1)));
        }
    }
    QTreeWidgetItem* node(const QString& key) {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (TreeWidgetSink::keyOf(*it) == key) return *it;
        return nullptr;
    }
    // Reads list 1, register 15 from the result, not from a widget; mdx counts from 1, so grid row
    // 0 is mark 1.
    hvx_Antwort antwort(int mdx) { return r.Bestand(1)->Marken(15)->Antwort(mdx); }
    void type(QWidget* w, const char* keys) { QTest::keyClicks(w, QString::fromLatin1(keys)); }

    clsResult r;
    QTreeWidget tree;
    std::unique_ptr<TreeWidgetSink> sink;
    QTableWidget grid;
};

TEST_F(AnswerKeysTest, CharactersInAnyCaseAnswerTheGridRowAndMoveOn) {
    QStringList pictures;
    new GridAnswerKeys(&grid, r, *sink, [&](const QString& key) {
        pictures << key;
        return QIcon();
    });
    grid.setCurrentCell(0, 1);
    type(&grid, "j");
    EXPECT_EQ(antwort(1), hvx_antwort_Ja);
    EXPECT_TRUE(r.Geaendert());
    // Column 0 tells the answers apart by the number of blanks: one for Ja, two for Hinweis, four
    // for no answer. A trimmed comparison would lose the difference.
    EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral(" "));
    EXPECT_EQ(grid.currentRow(), 1);
    type(&grid, "U");
    EXPECT_EQ(antwort(2), hvx_antwort_Hinweis);
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("  "));
    type(&grid, "n"); // the last row: answered, stays current
    EXPECT_EQ(antwort(3), hvx_antwort_Nein);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(pictures, QStringList({"green", "yellow", "red"}));

    // The answer a hit already has does not mark the result changed; x only moves on.
    r.setGeaendert(false);
    grid.setCurrentCell(0, 1);
    // "Y" means Ja as "j" does. Mark 1 already has that answer, so the flag stays off while the
    // row still moves from 0 to 1.
    type(&grid, "Y");
    EXPECT_FALSE(r.Geaendert());
    EXPECT_EQ(grid.currentRow(), 1);
    type(&grid, "x");
    EXPECT_EQ(antwort(2), hvx_antwort_Hinweis);
    EXPECT_EQ(grid.currentRow(), 2);
    // A blank takes an answer back. Mark 3 was Nein, so this is a change and sets the flag.
    type(&grid, " ");
    EXPECT_EQ(antwort(3), hvx_antwort_Unbeantwortet);
    EXPECT_EQ(grid.item(2, 0)->text(), QStringLiteral("    "));
    EXPECT_TRUE(r.Geaendert());
    EXPECT_EQ(r.Bestand(2)->Marken(15)->Antwort(1), hvx_antwort_Unbeantwortet);
}

TEST_F(AnswerKeysTest, CharactersOnAMarkNodeAnswerItAndSelectTheNextMark) {
    ASSERT_NE(node("L1B15M1"), nullptr);
    QList<QString> shown;
    new TreeAnswerKeys(&tree, r, *sink, {}, [&](QTreeWidgetItem* n) { shown << TreeWidgetSink::keyOf(n); });
    tree.setCurrentItem(node("L1B15M1"));
    type(&tree, "n");
    EXPECT_EQ(antwort(1), hvx_antwort_Nein);
    EXPECT_TRUE(r.Geaendert());
    EXPECT_EQ(TreeWidgetSink::keyOf(tree.currentItem()), QStringLiteral("L1B15M2"));
    type(&tree, "x");
    EXPECT_EQ(antwort(2), hvx_antwort_Unbeantwortet);
    type(&tree, "J"); // the last mark: answered, stays selected and is shown again
    EXPECT_EQ(antwort(3), hvx_antwort_Ja);
    EXPECT_EQ(TreeWidgetSink::keyOf(tree.currentItem()), QStringLiteral("L1B15M3"));
    // One report for each of the three keys: M2 after "n", M3 after "x", and M3 again after "J",
    // where no further mark follows.
    EXPECT_EQ(shown, QStringList({"L1B15M2", "L1B15M3", "L1B15M3"}));

    r.setGeaendert(false);
    type(&tree, "j");
    EXPECT_FALSE(r.Geaendert());
    type(&tree, " ");
    EXPECT_EQ(antwort(3), hvx_antwort_Unbeantwortet);
    EXPECT_TRUE(node("L1B15M3")->icon(0).isNull());

    // A register node keeps the key for the tree itself.
    tree.setCurrentItem(node("L1B15"));
    r.setGeaendert(false);
    type(&tree, "j");
    EXPECT_FALSE(r.Geaendert());
    EXPECT_EQ(r.Bestand(2)->Marken(15)->Antwort(1), hvx_antwort_Unbeantwortet);
}

TEST(AntwortenTest, ThePopUpWritesOnlyAChangedAnswer) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "A", hvx_antwort_Ja}});
    r.setGeaendert(false);
    // The return value tells whether anything was written: the mark begins with Ja, so Ja again
    // gives false and leaves the flag alone.
    EXPECT_FALSE(Antworten::SetByMenu(r, "L1B15M1", hvx_antwort_Ja));
    EXPECT_FALSE(r.Geaendert());
    EXPECT_TRUE(Antworten::SetByMenu(r, "L1B15M1", hvx_antwort_Unbeantwortet));
    EXPECT_TRUE(r.Geaendert());
    // Taking an answer back shows differently by its source: the menu sets the picture "white",
    // the key has no picture at all.
    EXPECT_EQ(Antworten::BildOf(hvx_antwort_Unbeantwortet).treeByMenu, QStringLiteral("white"));
    EXPECT_TRUE(Antworten::BildOf(hvx_antwort_Unbeantwortet).treeByKey.isEmpty());
    // The list has one mark in this register, so the key of a second one throws instead of being
    // passed over.
    EXPECT_THROW(Antworten::SetByKey(r, "L1B15M2", hvx_antwort_Ja), RuntimeError);
    EXPECT_FALSE(Antworten::AntwortOfText("x"));
    EXPECT_EQ(Antworten::AntwortOfText("y"), hvx_antwort_Ja);
}

} // namespace
