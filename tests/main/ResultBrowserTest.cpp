// The result browser driven as a user drives it: tree clicks choose the view after the
// display delay, the cover sheet renames a list and takes a remark, the hit list shows
// one cell per value, the mark view follows its display settings and copies its text.

#include "ResultBrowserFixture.h"

#include "main/browser/BrowserRules.h"
#include "main/core/ModMain_Datei.h"
#include "main/print/KeinDrucker.h"
#include "main/print/PrinterPort.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QMimeData>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>

using namespace browsertest;
using namespace hvx;

namespace {

// The tests share one small result held in the fixture's context. Each test fills that result
// first, then calls install() to get the browser over it and BuildTree() to fill the tree. The
// display timer is fired by hand, so a test can look at the state both before and after the delay
// without waiting. Prompts, popups, prints and downloads are recorded by the fixture, and the
// tests compare those records.
class ResultBrowserTest : public ResultBrowserFixture {
protected:
    // Two lists of one register, the first with two marks and different hit words.
    void smallResult() {
        // One register per line, ended by CR LF: its number, a short code, then the German and the
        // English name. The number is what addMark() takes below, so the table is loaded before
        // the marks are added.
        clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"
                                                "45|EM|EU-Marken|EU marks\r\n"));
        for (qint16 ldx : {1, 2}) {
            context.result.setRecherchetyp(ldx, hvx_recherche_Aehnlich);
            context.result.setName(ldx, ldx == 1 ? QStringLiteral("Sonne") : QStringLiteral("Mond"));
        }
        // The tab inside the mark's text is deliberate. The hit list test checks that it stays in
        // its own cell and does not push the later values one column on.
        addMark(1, 15, QStringLiteral("SON\tNE"), QStringLiteral("301"));
        addMark(1, 15, QStringLiteral("SONNIG"), QStringLiteral("302"));
        clsMarken& m = *context.result.Bestand(1)->Marken(15);
        // The two marks of list 1 get different hit words, while list 2 keeps its mark without
        // one.
        m.setTreffer(1, QStringLiteral("SONNE"));
        m.setTreffer(2, QStringLiteral("SONNIG"));
        addMark(2, 15, QStringLiteral("MOND"), QStringLiteral("401"));
        // The setters above count as changes. Clearing the flag here means that a test which later
        // reads Geaendert() sees the effect of its own action.
        context.result.setGeaendert(false);
    }
};

TEST_F(ResultBrowserTest, ClickShowsTheViewOfTheNodeSelectedWhenTheDelayEnds) {
    smallResult();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    // The first view comes with BuildTree() itself: the cover sheet of list 1 is on show although
    // the timer has not fired yet.
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt"));
    EXPECT_EQ(b.coverSheet().txtListenName()->text(), QStringLiteral("Sonne"));

    // A node key spells out the path to its node: L1B15M2 is list 1, register 15, mark 2. Shorter
    // keys such as L1B15 or L2 name the register and the list above it.
    click(QStringLiteral("L1B15"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 200);
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt")); // not before the delay
    EXPECT_EQ(b.pnlTopTree()->text(), QStringLiteral(" Doppelklick = Markenbaum auf-/zuklappen"));
    EXPECT_EQ(b.HelpContextID(), 900);
    // fire() reports whether a display was pending, so the assertion also proves that the click
    // had armed the timer.
    ASSERT_TRUE(timer->fire());
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlBestandInfo"));

    // Two quick clicks: only the second node shows.
    click(QStringLiteral("L2"));
    click(QStringLiteral("L1B15M2"));
    ASSERT_TRUE(timer->fire());
    // The second click replaces the pending display and does not queue another one. After one
    // firing nothing is left, so this call returns false.
    EXPECT_FALSE(timer->fire());
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlRTF"));
    EXPECT_FALSE(b.markView().rtfSource().isEmpty());
    EXPECT_EQ(b.HelpContextID(), 1000);

    // Moving to list 2 first makes the right click below meaningful. The cover sheet is on show,
    // and a display of L1B15 would switch to pnlBestandInfo and be noticed.
    click(QStringLiteral("L2"));
    timer->fire();
    EXPECT_EQ(b.coverSheet().txtListenName()->text(), QStringLiteral("Mond"));

    // A right click opens the level's menu and leaves the view as it is.
    QTreeWidget* tree = window.Tree();
    // Declared outside the lambda because the action runs later, while the menu is open. It is set
    // there, just before the key press whose effect is compared.
    QTreeWidgetItem* before = nullptr;
    popupAction = [&] {
        before = tree->currentItem();
        QTest::keyClick(tree, Qt::Key_Down); // swallowed while the menu is open
        EXPECT_EQ(tree->currentItem(), before);
    };
    // The signal carries just a point in the tree's viewport. The centre of the register's row
    // therefore decides which node, and with it which level's menu, is meant.
    emit tree->customContextMenuRequested(tree->visualItemRect(b.node(QStringLiteral("L1B15"))).center());
    EXPECT_EQ(popups, QStringList{QStringLiteral("mnuPopSort")});
    // An armed timer would mean that the right click had been taken for a selection, and the view
    // would change after the menu closes.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt"));
}

TEST_F(ResultBrowserTest, RenameAndRemarkMarkTheResultChangedSoExitAsks) {
    smallResult();
    browser::ResultBrowser& b = install();
    // The argument opens the browser on list 2, so the name typed below must reach that list and
    // not the first one.
    b.BuildTree(2);
    QLineEdit* name = b.coverSheet().txtListenName();
    // With the old name selected, the first key replaces it. The keys then arrive one by one, so
    // the list is renamed at every intermediate text as well.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Mondschein "));
    // The stored name is trimmed, but the edit field keeps the trailing space. Writing the trimmed
    // text back while the user types would make it impossible to begin a second word.
    EXPECT_EQ(context.result.Name(2), QStringLiteral("Mondschein"));
    EXPECT_EQ(name->text(), QStringLiteral("Mondschein "));
    // The tree caption follows the trimmed name at once and ends with the number of marks in the
    // list, here 1.
    EXPECT_EQ(b.node(QStringLiteral("L2"))->text(0), QStringLiteral("Ähnlichkeitsrecherche \"Mondschein\" (1)"));
    EXPECT_TRUE(context.result.Geaendert());

    // Renaming has already set the flag. It is cleared so that the remark alone has to set it
    // again.
    context.result.setGeaendert(false);
    // The text the fixture's remark dialog hands back. The blanks at both ends must be gone in the
    // stored remark, while those between the words stay.
    nextRemark = QStringLiteral("  für den Kunden  ");
    b.coverSheet().cmdBemerkung()->click();
    EXPECT_EQ(context.result.BemerkungListe(2), QStringLiteral("für den Kunden"));
    EXPECT_TRUE(context.result.Geaendert());
    EXPECT_TRUE(b.coverSheet().rtfDeckblatt()->toPlainText().contains(QStringLiteral("für den Kunden")));

    // The queued Cancel answers the question about the unsaved change. ProgrammBeenden() then
    // returns false, so the program keeps running. Without the flag set by the remark there would
    // be no question to answer.
    prompts.prompt->queue(PromptAnswer::Cancel);
    EXPECT_FALSE(ModMain::ProgrammBeenden(context, FileCommandPorts{}));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().first().buttons, PromptButtons::YesNoCancel);

    // Cancel in the remark dialog changes nothing.
    context.result.setGeaendert(false);
    // The dialog still delivers a new text, but reports that it was cancelled. The old remark
    // surviving shows that the result of the dialog is looked at before its text is used.
    remarkOk = false;
    nextRemark = QStringLiteral("anders");
    b.coverSheet().cmdBemerkung()->click();
    EXPECT_EQ(context.result.BemerkungListe(2), QStringLiteral("für den Kunden"));
    EXPECT_FALSE(context.result.Geaendert());

    // Stepping: list 2 is the last one.
    b.coverSheet().cmdNext()->click();
    EXPECT_EQ(b.selectedNode()->text(0), b.node(QStringLiteral("L2"))->text(0));
    // Stepping back shows the other list's sheet directly. The timer is not fired here, unlike
    // after a click in the tree.
    b.coverSheet().cmdPrev()->click();
    EXPECT_EQ(b.coverSheet().txtListenName()->text(), QStringLiteral("Sonne"));
}

TEST_F(ResultBrowserTest, HitListSetsEachCellSoATabMovesNothing) {
    smallResult();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    click(QStringLiteral("L1B15"));
    timer->fire();
    QTableWidget* grid = b.hitList().ctlUniGrid();
    // Two marks give two rows. Were the row handed over as one tab-separated line, the tab in the
    // first mark would shift the number of filled columns, so size and cell texts are checked
    // together.
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->columnCount(), 7);
    // The column is looked up by its name, so the test does not depend on where the mark text
    // stands in the grid.
    const int col1 = browser::HitListView::column(QStringLiteral("col1"));
    EXPECT_EQ(grid->item(0, col1)->text(), QStringLiteral("SON\tNE"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("DE 301"));
    // Compared with the model's own value, because what matters here is that the class column was
    // not moved by the tab in a column before it.
    EXPECT_EQ(grid->item(0, 4)->text(), context.result.Bestand(1)->Marken(15)->Klassen(1));
    EXPECT_EQ(b.hitList().rowKey(0), QStringLiteral("L1B15M1"));
    EXPECT_EQ(b.hitList().rowKey(1), QStringLiteral("L1B15M2"));

    // The answer refresh reads the key cell: it answers the mark of that row.
    context.result.Bestand(1)->Marken(15)->setAntwort(1, hvx_antwort_Ja);
    b.ShowListe(b.node(QStringLiteral("L1B15")));
    // The answer column is sorted by text, and the answers are told apart by blanks alone: one for
    // yes, four for unanswered. The shorter run of blanks sorts first, so the user sees a picture
    // and the grid still has an order.
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral(" "));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("    "));

    // Opening the row shows that row's mark.
    b.hitList().openRow(0);
    timer->fire();
    EXPECT_EQ(browser::ResultBrowser::keyOf(b.selectedNode()), QStringLiteral("L1B15M1"));
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlRTF"));

    // The width split of a viewport 1100 pixels wide with the hit column shown.
    b.hitList().applyWidthSplit(1100);
    // Mark text and hit word must get equal shares. Two times 315 is 630 pixels, which leaves 470
    // of the 1100 for everything else.
    EXPECT_EQ(grid->columnWidth(col1), 315);
    EXPECT_EQ(grid->columnWidth(browser::HitListView::column(QStringLiteral("col3"))), 315);
}

// Each row is made whole before it enters the grid: the rows stand in the tree's order
// whatever their answers, and every cell carries its text, picture and colour.
TEST_F(ResultBrowserTest, HitListRowsFollowTheTreeWithTheirAnswersAndColours) {
    clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"));
    context.result.setRecherchetyp(1, hvx_recherche_Aehnlich);
    context.result.setName(1, QStringLiteral("Sonne"));
    // Entry k - 1 belongs to mark k. The answers are unsorted and one occurs twice, so a grid that
    // ordered its rows by answer while filling would no longer stand in the tree's order.
    const hvx_Antwort answers[] = {hvx_antwort_Nein, hvx_antwort_Unbeantwortet, hvx_antwort_Ja, hvx_antwort_Hinweis,
                                   hvx_antwort_Nein};
    // Mark 2 has no number, and its number cell must then be empty and not hold a lone "DE ". The
    // symbol in the text lies outside Latin-1 and must come through unharmed.
    for (int k = 1; k <= 5; ++k) addMark(1, 15, QStringLiteral("MARKE %1 ☺").arg(k), k == 2 ? QString() : QString::number(300 + k));
    clsMarken& m = *context.result.Bestand(1)->Marken(15);
    for (int k = 1; k <= 5; ++k) m.setAntwort(k, answers[k - 1]);
    // Mark 3 is both updated and refused, mark 4 is only updated. Since mark 3 is expected in red,
    // the refusal takes precedence over the update colour.
    m.setOnlineUpdate(3, true);
    m.setStatus(3, hvx_Status(60)); // refused: dark red
    m.setOnlineUpdate(4, true);     // brought up to date: dark blue
    context.result.setGeaendert(false);
    browser::ResultBrowser& b = install();
    b.BuildTree();
    click(QStringLiteral("L1B15"));
    timer->fire();

    QTableWidget* grid = b.hitList().ctlUniGrid();
    ASSERT_EQ(grid->rowCount(), 5);
    // Parallel to the answers above: no, unanswered, yes, note and no again.
    const QString pictures[] = {"red", "white", "green", "yellow", "red"};
    for (int row = 0; row < 5; ++row) {
        const int k = row + 1;
        EXPECT_EQ(b.hitList().rowKey(row), QStringLiteral("L1B15M%1").arg(k));
        EXPECT_EQ(grid->item(row, 0)->text(), browser::AnswerSortText(answers[row]));
        // Icons cannot be compared directly. Copies of one QIcon share their cache key, so equal
        // keys mean that the cell carries the picture from the image list.
        EXPECT_EQ(grid->item(row, 0)->icon().cacheKey(), b.hitList().ImageList1().value(pictures[row]).cacheKey());
        EXPECT_EQ(grid->item(row, 1)->text(), k == 2 ? QString() : QStringLiteral("DE %1").arg(300 + k));
        EXPECT_EQ(grid->item(row, 3)->text(), QStringLiteral("MARKE %1 ☺").arg(k));
        // An invalid colour stands for a row without one. The item's foreground() then returns a
        // default brush, so the cell is compared with the default brush's colour.
        const QColor colour = k == 3 ? QColor(150, 0, 0) : k == 4 ? QColor(0, 0, 148) : QColor();
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(grid->item(row, c)->foreground().color(), colour.isValid() ? colour : QBrush().color())
                << row << "," << c;
    }

    // A header sort stays through the answer refresh; a new build stands in the tree's order.
    const auto keys = [&] {
        QStringList out;
        // The first five characters, "L1B15", are the same in each row. Cutting them off leaves
        // "M1" to "M5", which keeps the comparisons short.
        for (int row = 0; row < grid->rowCount(); ++row) out << b.hitList().rowKey(row).mid(5);
        return out;
    };
    // The click lands five pixels inside the number column's header section, clear of the border
    // where a press would begin to resize the column.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    const QStringList sorted = keys();
    // The order changes whichever way the click sorts: upwards the empty number of mark 2 comes
    // first, downwards DE 305 of mark 5 does.
    EXPECT_NE(sorted, (QStringList{"M1", "M2", "M3", "M4", "M5"}));
    // The grid is now sorted, so row number and mark number no longer agree. The refresh has to
    // find the row of mark 2 by its key.
    m.setAntwort(2, hvx_antwort_Ja);
    b.ShowListe(b.node(QStringLiteral("L1B15")));
    EXPECT_EQ(keys(), sorted);
    EXPECT_EQ(grid->item(sorted.indexOf("M2"), 0)->text(), browser::AnswerSortText(hvx_antwort_Ja));
    EXPECT_EQ(grid->item(sorted.indexOf("M2"), 0)->icon().cacheKey(),
              b.hitList().ImageList1().value(QStringLiteral("green")).cacheKey());
    // An empty list key makes the browser treat the list as not yet shown. The next ShowListe()
    // then builds the grid anew, where the same key would have refreshed the answers.
    b.setListeKey(QString());
    b.ShowListe(b.node(QStringLiteral("L1B15")));
    EXPECT_EQ(keys(), (QStringList{"M1", "M2", "M3", "M4", "M5"}));
    // Section -1 means that no column is marked as sorted. A leftover arrow would claim an order
    // that the freshly built rows do not have.
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1);
}

// A list shown after another takes the grid's items of the earlier one: whatever came
// before (more or fewer rows, colours, pictures, a list of firms, a header sort), every cell,
// the current row and the answer bar are what the same list shows in an empty grid.
TEST_F(ResultBrowserTest, AListShownAfterAnotherIsWhatAnEmptyGridShows) {
    clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n75|FI|Firmen|Firms\r\n"));
    // Lists 1 and 2 are of the same kind and list 3 is a list of firms, so the sequences below can
    // change the kind of list in between as well.
    const hvxRecherchetyp kinds[] = {hvx_recherche_Aehnlich, hvx_recherche_Aehnlich, hvx_recherche_Firmen};
    for (qint16 ldx = 1; ldx <= 3; ++ldx) {
        context.result.setRecherchetyp(ldx, kinds[ldx - 1]);
        context.result.setName(ldx, QStringLiteral("Liste %1").arg(ldx));
    }
    const hvx_Antwort answers[] = {hvx_antwort_Nein, hvx_antwort_Unbeantwortet, hvx_antwort_Ja, hvx_antwort_Hinweis,
                                   hvx_antwort_Nein};
    for (int k = 1; k <= 5; ++k) {
        addMark(1, 15, QStringLiteral("SONNE %1").arg(k), k == 2 ? QString() : QString::number(300 + k));
        context.result.Bestand(1)->Marken(15)->setAntwort(k, answers[k - 1]);
        // Odd marks get one hit word and even marks the other, so sorting by hit word really moves
        // rows of list 1.
        context.result.Bestand(1)->Marken(15)->setTreffer(k, k % 2 ? QStringLiteral("SONNE") : QStringLiteral("SONNIG"));
    }
    // Mark 1 becomes a red row and mark 4 a blue one. List 2 has no coloured mark, so a colour
    // found there can have come from list 1 alone.
    context.result.Bestand(1)->Marken(15)->setOnlineUpdate(1, true);
    context.result.Bestand(1)->Marken(15)->setStatus(1, hvx_Status(60));
    context.result.Bestand(1)->Marken(15)->setOnlineUpdate(4, true);
    for (int k = 1; k <= 3; ++k) {
        addMark(2, 15, QStringLiteral("MOND %1").arg(k), QString::number(400 + k));
        context.result.Bestand(2)->Marken(15)->setTreffer(k, QStringLiteral("MOND"));
        addMark(3, 75, QStringLiteral("FIRMA %1").arg(k), QString::number(500 + k));
    }
    context.result.Bestand(2)->Marken(15)->setAntwort(2, hvx_antwort_Ja);
    context.result.Bestand(3)->Marken(75)->setAntwort(3, hvx_antwort_Hinweis);
    context.result.setGeaendert(false);
    browser::ResultBrowser& b = install();
    b.BuildTree();
    // A mark that fails at its first value: its row stays without cells.
    (new QTreeWidgetItem(b.node(QStringLiteral("L2B15"))))->setData(0, Qt::UserRole, QStringLiteral("L2B15M99"));
    QTableWidget* grid = b.hitList().ctlUniGrid();
    auto* txt = window.findChild<QLineEdit*>(QStringLiteral("txtAlle"));
    ASSERT_NE(txt, nullptr);
    // Turns the visible state into text: one entry per cell and a last one for current row,
    // selection, sort column and answer bar. Two states can then be compared as lists, and a
    // failure shows the differing cell.
    const auto shown = [&] {
        QStringList out;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QTableWidgetItem* item = grid->item(row, c);
                // A missing item is kept apart from an item with empty text. To the user both look
                // the same.
                if (!item) {
                    out << QStringLiteral("none");
                    continue;
                }
                // The roles are read raw, since icon() and foreground() return a default for a
                // role that was never set. This way "no colour" and "black" stay different.
                const QVariant picture = item->data(Qt::DecorationRole);
                const QVariant colour = item->data(Qt::ForegroundRole);
                out << QStringLiteral("%1|%2|%3|%4")
                           .arg(item->text())
                           .arg(picture.isValid() ? qvariant_cast<QIcon>(picture).cacheKey() : 0)
                           .arg(colour.isValid() ? qvariant_cast<QBrush>(colour).color().name() : QStringLiteral("-"))
                           .arg(int(item->flags()));
            }
        out << QStringLiteral("current %1 %2, sorted by %3, bar %4")
                   .arg(grid->currentRow())
                   .arg(grid->selectionModel()->selectedRows().size())
                   .arg(grid->horizontalHeader()->sortIndicatorSection())
                   .arg(txt->text());
        return out;
    };
    // Clearing the key first forces a full build each time, even when the same list is already on
    // show.
    const auto show = [&](const QString& key) {
        b.setListeKey(QString());
        b.ShowListe(b.node(key));
    };
    // Dropping all rows and columns deletes the items, so nothing of an earlier list can be taken
    // over. The answer bar is emptied too, because it lies outside the grid.
    const auto inAnEmptyGrid = [&](const QString& key) {
        grid->setRowCount(0);
        grid->setColumnCount(0);
        txt->clear();
        show(key);
        return shown();
    };
    // List 1 fills five rows, list 2 four and list 3 three. The sequences therefore let the grid
    // shrink and grow, pass through the firms, and show a list after itself.
    const QStringList keys[] = {{"L1B15", "L2B15", "L1B15"}, {"L2B15", "L1B15"}, {"L1B15", "L3B75", "L1B15"},
                                {"L3B75", "L2B15"}, {"L1B15", "L2B15"}, {"L1B15", "L1B15"}};
    for (const QStringList& sequence : keys) {
        SCOPED_TRACE(sequence.join(u' ').toStdString());
        for (const QString& key : sequence) {
            show(key);
            // The user sorts the earlier list by its hit word, downwards.
            for (int i = 0; i < 2; ++i)
                QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                                  QPoint(grid->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
        }
        // The bar is emptied so that its text must come from the last build and cannot be left
        // from the sequence. The grid itself stays as it is, still sorted by the user's clicks.
        txt->clear();
        show(sequence.last());
        // Taken before the comparison, because inAnEmptyGrid() clears the grid and fills it again.
        const QStringList after = shown();
        EXPECT_EQ(after, inAnEmptyGrid(sequence.last()));
        ASSERT_FALSE(after.isEmpty());
        EXPECT_TRUE(after.last().contains(QStringLiteral("sorted by -1")));
        // List 2 stops at its failing mark before a current row is set.
        if (sequence.last() != QStringLiteral("L2B15")) {
            EXPECT_TRUE(after.last().startsWith(QStringLiteral("current 0 1, sorted by -1, bar SONNE")));
        }
    }
    // The colours and pictures of list 1 are really there to be carried over.
    show(QStringLiteral("L1B15"));
    EXPECT_EQ(grid->item(0, 3)->foreground().color(), QColor(150, 0, 0));
    // The bar holds the hit word of mark 1, not its text, which would read "SONNE 1".
    EXPECT_EQ(txt->text(), QStringLiteral("SONNE"));
    show(QStringLiteral("L2B15"));
    // An invalid value, not black: the reused item must have lost its colour role altogether.
    EXPECT_EQ(grid->item(0, 3)->data(Qt::ForegroundRole), QVariant());
    // Three marks and the added node L2B15M99. That node still counts as a row, but its first cell
    // was never made.
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(3, 0), nullptr);
}

TEST_F(ResultBrowserTest, RemovingAListClosesTheListOfTheSelectedBranch) {
    smallResult();
    browser::ResultBrowser& b = install();
    QList<qint16> closed;
    // The ports are fetched, changed in one place and set again as a whole, so the other commands
    // keep what the fixture gave them.
    MenuCommandPorts ports = commands().ports();
    // The comma expression records the list number first and then returns true, which tells the
    // caller that the list was closed.
    ports.closeFile = [&](qint16 ldx) { return closed << ldx, true; };
    commands().setPorts(ports);
    b.BuildTree();
    b.setListeKey(QStringLiteral("L1B15"));
    // The selected node is a mark two levels below the list. The command has to go up the branch
    // to arrive at list 1.
    b.selectNode(b.node(QStringLiteral("L1B15M2")));
    EXPECT_TRUE(b.mnuPopGroupRemove_Click());
    EXPECT_EQ(closed, QList<qint16>{1});
    // The key of the closed list must be forgotten. Otherwise a later list with the same key would
    // be taken for the one already on show and merely refreshed.
    EXPECT_TRUE(b.gListeKey().isEmpty());
}

TEST_F(ResultBrowserTest, MarkKeysThatDoNotRebuildShowNothing) {
    smallResult();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    auto* odd = new QTreeWidgetItem(b.node(QStringLiteral("L1B15")));
    // The key can be read as list 1, register 15, mark 3, but putting these numbers together again
    // gives L1B15M3 and not the text in the node. Such a key is refused with a message, and the
    // view stays.
    odd->setData(0, Qt::UserRole, QStringLiteral("L01B15M3"));
    b.selectNode(odd);
    b.ShowMarke(odd);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().first().text, QStringLiteral("Fehler beim Extrahieren der TreeKeys"));
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt"));
}

TEST_F(ResultBrowserTest, DownloadsMarkTheResultChangedAndTheOfficePageNeedsAFileNumber) {
    smallResult();
    clsMarken& m = *context.result.Bestand(1)->Marken(15);
    // Mark 1 is given a format that makes its display fetch the mark again, and mark 2 image data
    // that makes it ask for the logo. Each path can then be checked by itself.
    m.setFormat(1, hvx_Search_Format(-1));
    m.setImageData(2, QByteArray("#"));
    browser::ResultBrowser& b = install();
    b.BuildTree();
    context.result.setGeaendert(false);
    b.selectNode(b.node(QStringLiteral("L1B15M1")));
    // ShowMarke() is called directly, so the display happens at once and the timer plays no part.
    b.ShowMarke(b.selectedNode());
    EXPECT_EQ(vendor->downloads, 1);
    EXPECT_TRUE(context.result.Geaendert());

    // Cleared again, so that the logo has to set the flag by itself and the earlier download
    // cannot stand in for it.
    context.result.setGeaendert(false);
    b.selectNode(b.node(QStringLiteral("L1B15M2")));
    b.ShowMarke(b.selectedNode());
    EXPECT_EQ(vendor->logos, QStringList{QStringLiteral("DE2")});
    // The "#" must not remain in the mark after the request, even though no picture came.
    EXPECT_TRUE(m.ImageData(2).isEmpty());
    EXPECT_TRUE(context.result.Geaendert());

    // A German mark with a long registration number needs its file number.
    m.setRegNr(2, QStringLiteral("302008012"));
    // Nothing may be opened in this case: the call returns false, the office records no page, and
    // the message names the missing file number.
    EXPECT_FALSE(b.markView().ShowPatentamt(b.selectedNode()));
    EXPECT_TRUE(office->shown.isEmpty());
    // Asserted and not merely expected, because last() on an empty list is not allowed.
    ASSERT_FALSE(prompts.prompt->requests().isEmpty());
    EXPECT_TRUE(prompts.prompt->requests().last().text.contains(QStringLiteral("Aktenzeichen")));
    m.setRegNr(2, QStringLiteral("302"));
    EXPECT_TRUE(b.markView().ShowPatentamt(b.selectedNode()));
    // With the short number the page is asked for with country code and number joined, followed by
    // the country alone.
    EXPECT_EQ(office->shown, QStringList{QStringLiteral("DE302|DE")});
}

TEST_F(ResultBrowserTest, PrintingTheViewSaysWhenNothingWasPrinted) {
    smallResult();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    b.coverSheet().cmdPrint()->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("{\\rtf")));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());

    // What the printing port reports from now on: nothing written, and a reason. The reason must
    // reach the user inside the message.
    printOutcome.written = false;
    printOutcome.exportError = QStringLiteral("Drucker antwortet nicht");
    b.selectNode(b.node(QStringLiteral("L1B15M1")));
    b.ShowMarke(b.selectedNode());
    commands().markTool(QStringLiteral("print"))->trigger();
    // The second entry shows that the print was really tried, so the message comes from its
    // outcome and not from a check beforehand.
    ASSERT_EQ(printed.size(), 2);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_TRUE(prompts.prompt->requests().first().text.contains(QStringLiteral("Drucker antwortet nicht")));

    // No printer: the user is told so once in the program's run, and nothing is written
    // in its place.
    print::setKeinDruckerHinweisGesagt(false);
    // Resetting the outcome first removes the error text of the previous step, leaving the missing
    // printer as the one reason.
    printOutcome = {};
    printOutcome.noPrinter = true;
    b.coverSheet().ShowDeckblatt(b.node(QStringLiteral("L1")));
    prompts.prompt->clear();
    b.coverSheet().cmdPrint()->click();
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().last().text, print::keinDruckerText(QStringLiteral("DE")));
    // The second attempt adds no message: the count stays at 1 because the hint has been given.
    b.coverSheet().cmdPrint()->click();
    EXPECT_EQ(prompts.prompt->requests().size(), 1);
    print::setKeinDruckerHinweisGesagt(false);
}

} // namespace
