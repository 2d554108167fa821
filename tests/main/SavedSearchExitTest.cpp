// A search result saved, closed and opened again, then only read: every node of the tree
// and every mark of the hit lists shown once. Nothing of that is a change, so the exit
// has nothing to ask.

#include "ProgramFixture.h"

#include <QTableWidget>

using namespace programtest;

using SavedSearch = RunningProgram;

TEST_F(SavedSearch, OnlyOpenedAndReadEndsWithoutAQuestion) {
    search([](frmSearchDialog& d) { finish(d, "SONNE"); });
    clsResult& r = program->context().result;
    ASSERT_EQ(r.AnzListen(), 1);
    const QString file = dir.file("sonne.vtr");
    program->filePorts().fileDialog = [&](const FileDialogRequest&) { return file; };
    int closedAll = 0;
    program->filePorts().closeAllWindows = [&] { ++closedAll; };
    commands->action("mnuFileSave")->trigger();
    ASSERT_FALSE(r.Geaendert());
    commands->action("mnuFileClose")->trigger();
    ASSERT_EQ(r.AnzListen(), 0);
    commands->action("mnuFileOpen")->trigger();
    ASSERT_EQ(r.AnzListen(), 1);
    EXPECT_FALSE(r.Geaendert());
    commands->ctlToolBar_Click("tree_open");
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) nodes << tree()->topLevelItem(i);
    for (qsizetype i = 0; i < nodes.size(); ++i)
        for (int k = 0; k < nodes[i]->childCount(); ++k) nodes << nodes[i]->child(k);
    for (QTreeWidgetItem* node : nodes) {
        tree()->scrollToItem(node);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(node).center());
        QTest::qWait(120); // the delayed display of a clicked node
        EXPECT_FALSE(r.Geaendert()) << TreeWidgetSink::keyOf(node).toStdString();
        if (browser::ResultBrowser::level(node) != 2) continue;
        // Each mark of the register list read in the mark view.
        QTableWidget* grid = browser().hitList().ctlUniGrid();
        for (int row = 0; row < grid->rowCount(); ++row) {
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
            QTest::qWait(20);
            EXPECT_FALSE(r.Geaendert()) << "row " << row;
            // Back to the list for the next row.
            QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(node).center());
            QTest::qWait(120);
        }
    }
    prompts.prompt->clear();
    commands->action("mnuFileQuit")->trigger();
    EXPECT_TRUE(prompts.prompt->requests().isEmpty()) << prompts.prompt->requests().first().text.toStdString();
    EXPECT_EQ(closedAll, 1);
}
