// The whole program on the sample edition with its menus and tool bars: a result opened
// through the File menu, a mark selected, the language switched to English; pictures of
// the window in both languages.

#include "StartFixture.h"

#include "main/mainwindow/MainCommands.h"
#include "main/print/KeinDrucker.h"
#include "searchform/views/TreeWidgetSink.h"
#include "main/mainwindow/frmMain.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "tests/support/PromptScope.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// A result of two lists with marks in two registers, saved to `file`.
void writeResult(const QString& file) {
    clsResult r;
    const char* names[] = {"Sonnenblume", "Mondlicht"};
    const QStringList marks[] = {{"SONNENBLUME", "SONNENSCHEIN", "SUNFLOWER"}, {"MONDLICHT"}};
    for (qint16 ldx : {1, 2}) {
        r.setRecherchetyp(ldx, hvx_recherche_Aehnlich);
        r.setName(ldx, QString::fromLatin1(names[ldx - 1]));
        qint16 i = 0;
        for (const QString& marke : marks[ldx - 1]) {
            const qint16 bdx = (i++ % 2 == 0) ? 15 : 45;
            r.Bestand(ldx)->setIsAktiv(bdx, true);
            clsMarken& m = *r.Bestand(ldx)->Marken(bdx);
            const qint32 mdx = m.AnzMarken() + 1;
            m.setMarke(mdx, marke);
            m.setId(mdx, QStringLiteral("ID%1%2").arg(bdx).arg(mdx));
            r.setAnzMarken(ldx, qint16(r.AnzMarken(ldx) + 1));
        }
    }
    ASSERT_TRUE(r.SaveToFile(file, QStringLiteral("DE")));
}

TEST(MainWindowCommands, OpenedResultInGermanThenEnglish) {
    testsupport::TempDir dir;
    starttest::ProgramStart start;
    testsupport::PromptScope& prompts = start.prompts;
    clsParam& param = start.param;
    MainProgram& program = *start.program;
    ASSERT_EQ(start.run(), StartupSequence::Outcome::Started);
    for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.text.toStdString();
    frmMain* window = program.window();
    MainCommands* commands = MainCommands::of(*window);
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(window->menuBar()->actions().size(), 6);
    EXPECT_EQ(commands->action("mnuHelpAbout")->text(), "Info über Vantrel");
    EXPECT_FALSE(commands->action("mnuFileSave")->isEnabled()); // no list yet
    for (const char* name : {"mnuFileOpen", "mnuSearchSearch", "mnuFileFormat", "mnuHelpHelp", "mnuHelpAGB",
                             "mnuHelpAbout", "mnuFileQuit"})
        EXPECT_TRUE(commands->action(name)->isEnabled()) << name;
    EXPECT_TRUE(commands->tool("search")->isEnabled());

    const QString file = dir.file("recherche.vtr");
    writeResult(file);
    program.filePorts().fileDialog = [&](const FileDialogRequest&) { return file; };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(program.context().result.AnzListen(), 2);
    EXPECT_TRUE(commands->action("mnuFileSave")->isEnabled());
    EXPECT_TRUE(commands->action("mnuFileClose")->isEnabled());
    EXPECT_TRUE(commands->tool("close")->isEnabled());
    EXPECT_TRUE(commands->action("mnuFileMerge")->isEnabled()); // two lists can be merged

    // Ctrl+P opens the print and export dialog over the opened result, in print mode with
    // its preview whether or not the machine has a printer. (The notice that there is none
    // is the print dialog's tests' matter.)
    EXPECT_TRUE(commands->action("mnuFileExport")->isEnabled());
    print::setKeinDruckerHinweisGesagt(true);
    QString shown;
    QString title;
    bool preview = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            title = dialog->windowTitle();
            auto* cmdVorschau = dialog->findChild<QWidget*>(QStringLiteral("cmdVorschau"));
            preview = cmdVorschau && cmdVorschau->isVisible();
            dialog->close();
        }
    });
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    print::setKeinDruckerHinweisGesagt(false);
    EXPECT_EQ(shown, "frmPrint");
    EXPECT_EQ(title, "Drucken");
    EXPECT_TRUE(preview);

    // Select the last mark of list 1 with the tree open.
    QTreeWidget* tree = window->Tree();
    commands->ctlToolBar_Click("tree_open");
    QTreeWidgetItem* list1 = tree->topLevelItem(0);
    ASSERT_NE(list1, nullptr);
    QTreeWidgetItem* registerNode = list1->child(list1->childCount() - 1);
    ASSERT_NE(registerNode, nullptr);
    QTreeWidgetItem* mark = registerNode->child(0);
    ASSERT_NE(mark, nullptr);
    const QString markKey = TreeWidgetSink::keyOf(mark);
    const QString germanRegister = registerNode->text(0);
    tree->setCurrentItem(mark);
    commands->EnableToolbar();
    EXPECT_FALSE(testsupport::screenshot(window, "frmMain_Ergebnis_DE").isEmpty());

    commands->action("mnuFileLanguageEnglisch")->trigger();
    EXPECT_EQ(param.PgmSprache(), "EN");
    EXPECT_EQ(commands->action("mnuFileOpen")->text(), "Open file...");
    EXPECT_EQ(commands->action("mnuHelpAbout")->text(), "About Vantrel");
    EXPECT_EQ(commands->action("mnuFileFormat")->text(), "Formate...");
    EXPECT_EQ(commands->tool("open")->toolTip(), "Open file...");
    QTreeWidgetItem* current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(TreeWidgetSink::keyOf(current), markKey);
    EXPECT_NE(current->parent()->text(0), germanRegister); // rebuilt in English
    commands->ctlToolBar_Click("tree_open");
    tree->scrollToItem(current);
    EXPECT_FALSE(testsupport::screenshot(window, "frmMain_Ergebnis_EN").isEmpty());
    for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.text.toStdString();

    // The program is not ended through its exit: that ends the event loops of the whole
    // test run.
}

} // namespace
