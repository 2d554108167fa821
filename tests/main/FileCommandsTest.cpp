/*
 * Runs ModMain's open, save, close and exit commands against a real temporary folder, with the
 * outside effects replaced by lambdas in FileCommandPorts. The file dialog takes its names from a
 * queue, message boxes take theirs from the prompt's queue, and the tree, caption and closing of
 * windows are just recorded. Both queues must therefore be filled before the command that uses
 * them. Most expectations come in pairs: the command's return value, and what it did or did not
 * change in the context's result, the settings or on disk.
 */
#include "main/core/ModMain_Datei.h"

#include "common/ProgrammName.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "tests/support/PromptScope.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// A result of `lists` similarity lists, changed.
void fill(clsResult& r, qint16 lists) {
    r.setAnzListen(lists);
    for (qint16 i = 1; i <= lists; ++i) {
        r.storedList(i).recherchetyp = hvx_recherche_Aehnlich;
        r.storedList(i).name = QStringLiteral("Liste %1").arg(i);
    }
    // Comes last so that the result counts as changed and close or exit will ask about it. Tests
    // that need an unchanged result clear the flag again after calling this.
    r.setGeaendert(true);
}

struct FileCommands : ::testing::Test {
    testsupport::PromptScope prompts;
    testsupport::TempDir dir;
    clsParam param;
    // Works on param, so param must be declared first. What a command changes through the context,
    // such as the search folder, is read back from param.
    ProgramContext context{param};
    FileCommandPorts ports;
    QList<FileDialogRequest> dialogs;
    QStringList answers; // the files the dialog answers with, in order; blank = Cancel
    QString caption;
    int trees = 0;
    int closed = 0;

    void SetUp() override {
        // The expected prompt texts and titles below are the German ones.
        param.setPgmSprache("DE");
        param.setIndexQuelle("2");
        param.setPfadRecherchen(dir.path());
        // With no file name to show, the caption is made from these two, as "03 / 2013".
        context.AusgabeMonat = 3;
        context.AusgabeJahr = 2013;
        // Each request is logged before it is answered, so a cancelled dialog counts in dialogs
        // too. An empty queue gives an empty name, which is how a test gets a Cancel without
        // queueing anything.
        ports.fileDialog = [this](const FileDialogRequest& r) {
            dialogs << r;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        ports.setCaption = [this](const QString& c) { caption = c; };
        ports.buildTree = [this] { ++trees; };
        ports.closeAllWindows = [this] { ++closed; };
    }
    // Holds the questions since the start of the test, not since the last command. Later steps
    // therefore check a running total or look at last().
    const QList<PromptRequest>& asked() const { return prompts.prompt->requests(); }
};

} // namespace

TEST(SafeFileName, MapsWhatAFileNameCannotHold) {
    // Blanks at the ends are dropped, and a name with nothing left becomes "temp". Inside the name
    // each forbidden character, blank or control character turns into one underscore, so "  Marke
    // A/B  " gives "Marke_A_B". Hyphens, dots and umlauts stay within a name, but a leading hyphen
    // is replaced, as are the dots of "." and "..", which name folders.
    const std::pair<QString, QString> cases[] = {
        {"   ", "temp"},
        {"", "temp"},
        {"  Marke A/B  ", "Marke_A_B"},
        {"a?b\\c*d<e>f|g\"h:i", "a_b_c_d_e_f_g_h_i"},
        {"keep_-.äß", "keep_-.äß"},
        {".", "_"},
        {"..", "__"},
        {"-rf", "_rf"},
        {QString("a") + QChar(9) + "b" + QChar(0x7F), "a_b_"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ModMain::SafeFileName(in), out) << in.toStdString();
}

TEST_F(FileCommands, OpenCancelChangesNothingAndOpenAddsLists) {
    // No answer is queued, so the dialog is cancelled. The command still returns true: true does
    // not mean that a file was loaded.
    EXPECT_TRUE(ModMain::OpenFile(context, ports));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].filters, ModMain::OpenFilters());
    EXPECT_EQ(dialogs[0].defaultSuffix, "vtr");
    EXPECT_EQ(context.result.AnzListen(), 0);

    clsResult first, second;
    fill(first, 1);
    fill(second, 2);
    const QString a = dir.file("a.vtr"), b = dir.file("sub/b.vtr");
    // The folder has to exist before b is saved into it.
    QDir().mkpath(dir.file("sub"));
    ASSERT_TRUE(first.SaveToFile(a, {}));
    ASSERT_TRUE(second.SaveToFile(b, {}));
    answers << a << b;
    EXPECT_TRUE(ModMain::OpenFile(context, ports));
    EXPECT_TRUE(ModMain::OpenFile(context, ports));
    // Opening appends to the lists already there: one from a and two from b.
    EXPECT_EQ(context.result.AnzListen(), 3);
    EXPECT_EQ(context.result.FileName(), a); // the first file's name stays
    // The search folder follows the file opened last, while the result's name and the caption stay
    // with the first.
    EXPECT_EQ(QDir::cleanPath(param.PfadRecherchen()), dir.file("sub"));
    EXPECT_EQ(caption, "Vantrel - " + a);
    // One build for each file opened; the cancelled dialog caused none.
    EXPECT_EQ(trees, 2);
}

TEST_F(FileCommands, BatchProjectWithoutBatchWindowLeavesEverythingAsItWas) {
    // The fixture sets four ports and none of them is for a batch window. The command has to fail
    // before it moves the search folder or builds a tree.
    answers << dir.file("projekt.VtP");
    EXPECT_FALSE(ModMain::OpenFile(context, ports));
    EXPECT_EQ(param.PfadRecherchen(), dir.path());
    EXPECT_EQ(trees, 0);
}

TEST_F(FileCommands, SaveWithANameWritesWithoutDialogAndSaveAsAsksBeforeOverwriting) {
    fill(context.result, 1);
    const QString file = dir.file("r.vtr");
    answers << file;
    EXPECT_TRUE(ModMain::SaveFile(context, ports, false)); // no name yet: dialog
    EXPECT_EQ(context.result.FileName(), file);
    EXPECT_FALSE(context.result.Geaendert());
    EXPECT_EQ(caption, "Vantrel - " + file);
    EXPECT_TRUE(asked().isEmpty());

    // The first save cleared the flag, so it is set again. The dialog total staying at 1 then
    // shows that the stored name was used.
    context.result.setGeaendert(true);
    EXPECT_TRUE(ModMain::SaveFile(context, ports, false));
    EXPECT_EQ(dialogs.size(), 1);

    // Save As onto the existing file: the question, and No writes nothing.
    answers << file;
    prompts.prompt->queue(PromptAnswer::No);
    context.result.setGeaendert(true);
    EXPECT_FALSE(ModMain::SaveFile(context, ports, true));
    ASSERT_EQ(dialogs.size(), 2);
    // Save As proposes the name the result already has.
    EXPECT_EQ(dialogs[1].fileName, file);
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked()[0].text, "Die Datei " + file + " existiert bereits.\r\n\r\nMöchten Sie diese Datei überschreiben?");
    EXPECT_EQ(asked()[0].title, "Ergebnis speichern");
    EXPECT_EQ(asked()[0].buttons, PromptButtons::YesNo);
    // Declining to overwrite must leave the result marked as changed, or a later close would drop
    // it without a question.
    EXPECT_TRUE(context.result.Geaendert());

    // An empty file counts as absent: no question.
    const QString empty = dir.file("leer.vtr");
    testsupport::writeAll(empty, {});
    answers << empty;
    EXPECT_TRUE(ModMain::SaveFile(context, ports, true));
    // Still the one question from the step before.
    EXPECT_EQ(asked().size(), 1);
    EXPECT_GT(QFileInfo(empty).size(), 0);
}

TEST_F(FileCommands, ASaveIntoAReadOnlyFolderKeepsTheResultAndTheProgram) {
    // A folder that cannot take the file: a plain file stands in its place (permission
    // bits alone do not stop root, who runs CI).
    testsupport::writeAll(dir.file("kein_ordner"), "x");
    const QString file = dir.file("kein_ordner/r.vtr");
    fill(context.result, 2);
    // One name for each of the three attempts: the direct save, the one from close and the one
    // from exit. With fewer, a later attempt would end as a cancelled dialog and no longer test a
    // failed write.
    answers << file << file << file;

    EXPECT_FALSE(ModMain::SaveFile(context, ports, false));
    EXPECT_TRUE(context.result.Geaendert());
    EXPECT_EQ(context.result.AnzListen(), 2);

    // Close and Exit answer Yes to saving; the failed save stops both.
    prompts.prompt->queue(PromptAnswer::Yes);
    // The last argument picks what to close: 0 is the whole result, a number from 1 is that single
    // list.
    EXPECT_FALSE(ModMain::CloseFile(context, ports, 0));
    EXPECT_EQ(context.result.AnzListen(), 2);
    prompts.prompt->queue(PromptAnswer::Yes);
    EXPECT_FALSE(ModMain::ProgrammBeenden(context, ports));
    EXPECT_FALSE(context.ProgrammEndet);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(context.result.AnzListen(), 2);
}

TEST_F(FileCommands, CloseAsksOnlyForAChangedResult) {
    fill(context.result, 1);
    // fill() marks the result as changed; without this line the close would ask.
    context.result.setGeaendert(false);
    EXPECT_TRUE(ModMain::CloseFile(context, ports, 0));
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_EQ(context.result.AnzListen(), 0);

    fill(context.result, 1);
    prompts.prompt->queue(PromptAnswer::Cancel);
    EXPECT_FALSE(ModMain::CloseFile(context, ports, 0));
    EXPECT_EQ(context.result.AnzListen(), 1);
    // Stops the test here if nothing was asked, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(asked().isEmpty());
    EXPECT_EQ(asked().last().title, "Datei schließen");
    EXPECT_EQ(asked().last().buttons, PromptButtons::YesNoCancel);

    // Yes with a cancelled save dialog keeps the result.
    prompts.prompt->queue(PromptAnswer::Yes);
    EXPECT_FALSE(ModMain::CloseFile(context, ports, 0));
    EXPECT_EQ(context.result.AnzListen(), 1);

    // No discards the changes, so the result is emptied without a file dialog.
    prompts.prompt->queue(PromptAnswer::No);
    EXPECT_TRUE(ModMain::CloseFile(context, ports, 0));
    EXPECT_EQ(context.result.AnzListen(), 0);
    EXPECT_EQ(caption, "Vantrel - 03 / 2013");
}

TEST_F(FileCommands, RemovingTheLastVisibleListClearsTheResult) {
    fill(context.result, 2);
    // Starts from an unchanged result, so that the flag checked further down can only come from
    // the removal.
    context.result.setGeaendert(false);
    prompts.prompt->queue(PromptAnswer::No);
    EXPECT_FALSE(ModMain::CloseFile(context, ports, 1));
    EXPECT_FALSE(context.result.Hidden(1));

    prompts.prompt->queue(PromptAnswer::Yes);
    EXPECT_TRUE(ModMain::CloseFile(context, ports, 1));
    EXPECT_TRUE(context.result.Hidden(1));
    EXPECT_TRUE(context.result.Geaendert());
    // Removing a list only hides it: the stored count stays 2 and the numbers of the other lists
    // do not move.
    EXPECT_EQ(context.result.AnzListen(), 2);
    ASSERT_FALSE(asked().isEmpty());
    EXPECT_EQ(asked().last().text, "Wollen Sie wirklich dieses Ergebnis entfernen?");

    prompts.prompt->queue(PromptAnswer::Yes);
    // List 1 is already hidden, so this removes the last visible one. The whole result is then
    // cleared, which also resets the changed flag.
    EXPECT_TRUE(ModMain::CloseFile(context, ports, 2));
    EXPECT_EQ(context.result.AnzListen(), 0);
    EXPECT_FALSE(context.result.Geaendert());
}

TEST_F(FileCommands, ExitStoresThePlacementAsTheWindowIsAndRunsOnce) {
    struct Case {
        WindowPlacement::State state;
        qint16 storedState;
        qint32 storedWidth;
    };
    // The width of fresh settings, which the exit must leave alone unless the window is in its
    // normal state.
    const qint32 unchanged = clsParam().WindowWidth();
    const Case cases[] = {
        {WindowPlacement::Minimised, 0, unchanged},
        {WindowPlacement::Maximised, 2, unchanged},
        {WindowPlacement::Normal, 0, 12000},
    };
    for (const Case& c : cases) {
        clsParam p;
        ProgramContext ctx{p};
        // Captures the loop's case by reference, which holds because the port is set anew in each
        // round before the exit uses it.
        ports.windowState = [&] { return c.state; };
        // The frame is stored multiplied by 15: width 800 becomes 12000, height 600 becomes 9000,
        // top 10 becomes 150 and left 20 becomes 300.
        ports.windowFrame = [] { return QRect(20, 10, 800, 600); };
        p.setWindowState(0);
        EXPECT_TRUE(ModMain::ProgrammBeenden(ctx, ports));
        EXPECT_EQ(p.WindowState(), c.storedState);
        EXPECT_EQ(p.WindowWidth(), c.storedWidth);
        if (c.state == WindowPlacement::Normal) {
            EXPECT_EQ(p.WindowTop(), 150);
            EXPECT_EQ(p.WindowLeft(), 300);
            EXPECT_EQ(p.WindowHeight(), 9000);
        }
        EXPECT_TRUE(ctx.ProgrammEndet);
        // The close request that closing the windows raises does not run the exit again.
        EXPECT_FALSE(ModMain::ProgrammBeenden(ctx, ports));
    }
    // The ports are shared by the three rounds, so the count adds up to one closing for each. The
    // refused second exits added none.
    EXPECT_EQ(closed, 3);
}

TEST_F(FileCommands, ExitWithAChangedResult) {
    fill(context.result, 1);
    prompts.prompt->queue(PromptAnswer::Cancel);
    EXPECT_FALSE(ModMain::ProgrammBeenden(context, ports));
    EXPECT_FALSE(context.ProgrammEndet);
    ASSERT_FALSE(asked().isEmpty());
    EXPECT_EQ(asked().last().title, ProgrammName());
    EXPECT_EQ(closed, 0);

    prompts.prompt->queue(PromptAnswer::No);
    EXPECT_TRUE(ModMain::ProgrammBeenden(context, ports));
    EXPECT_TRUE(dialogs.isEmpty()); // nothing written
    EXPECT_EQ(closed, 1);
}
