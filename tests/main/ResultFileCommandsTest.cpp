// The result file commands of the running program as a user meets them: File ▸ Open,
// Save and Save As with the progress window, its Cancel button and Esc; a save that
// cannot be written; a file that is not there; the exit after a result was only read.

#include "StartFixture.h"

#include "main/core/frmWait.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/frmMain.h"
#include "result/files/frmWaitPresenter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

using namespace hvx;

namespace {

// A result of `lists` lists of `marks` marks each over two registers, saved to `file`:
// enough records for the progress window to be seen halfway.
void writeResult(const QString& file, qint16 lists, qint32 marks, const QString& prefix,
                 const std::function<void(clsResult&)>& tweak = {}) {
    // A result of its own, apart from the program's. The file exists before the program under test
    // opens it, and writing it leaves no trace in the program's state.
    clsResult r;
    for (qint16 ldx = 1; ldx <= lists; ++ldx) {
        r.setRecherchetyp(ldx, hvx_recherche_Aehnlich);
        r.setName(ldx, QStringLiteral("%1 %2").arg(prefix).arg(ldx));
        for (qint32 i = 0; i < marks; ++i) {
            // The marks alternate between the two registers: even i goes to 15, odd i to 45. Ten
            // marks become five in each.
            const qint16 bdx = i % 2 == 0 ? 15 : 45;
            r.Bestand(ldx)->setIsAktiv(bdx, true);
            clsMarken& m = *r.Bestand(ldx)->Marken(bdx);
            // Marks count from 1 within their register, so the next free number is the count plus
            // one. For i = 2 that is mark 2 of register 15, since i = 1 went to register 45.
            const qint32 mdx = m.AnzMarken() + 1;
            m.setMarke(mdx, QStringLiteral("%1 MARKE %2").arg(prefix.toUpper()).arg(i));
            m.setId(mdx, QStringLiteral("%1%2-%3").arg(prefix).arg(bdx).arg(mdx));
            // The list keeps its own total over both registers, which has to be raised along with
            // each mark. The sum is an int and is cast back to the 16 bits of the setter.
            r.setAnzMarken(ldx, qint16(r.AnzMarken(ldx) + 1));
        }
    }
    // Runs last, so a test can bend the finished records just before they are written.
    if (tweak) tweak(r);
    // A failed assertion leaves this helper but not the test that called it. The test goes on and
    // then fails at its first look at the file.
    ASSERT_TRUE(r.SaveToFile(file, QStringLiteral("DE")));
}

QStringList listNames(clsResult& r) {
    QStringList names;
    for (qint16 i = 1; i <= r.AnzListen(); ++i) names << r.Name(i);
    return names;
}

// Runs `command`; once the progress window shows with its bar at `atLeast` or beyond,
// `script` runs on it (from the events the work lets through). True when it ran.
bool whileProgressShows(const std::function<void()>& command, int atLeast, const std::function<void(frmWait&)>& script) {
    bool ran = false;
    QTimer poll;
    // An interval of 0 fires whenever events are processed. The command blocks this function, so
    // the poll gets its turn just when the work itself lets events through.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The script sends clicks and keys that may process events and so bring the timer back in.
        // Once it has started, it must not start a second time.
        if (ran) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* wait = dynamic_cast<frmWait*>(w);
            // Passes over other windows, a progress window that is not visible, and one whose bar
            // has not come far enough. The next firing looks again.
            if (!wait || !wait->isVisible() || wait->pb()->value() < atLeast) continue;
            // Set before the script runs, not after, so that a nested firing already sees it.
            ran = true;
            script(*wait);
            // The script may have closed the window, so the loop over the widget list ends here
            // and touches none of them again.
            return;
        }
    });
    poll.start();
    command();
    poll.stop();
    // False means that the command finished without the window reaching the wanted value, for
    // example because there was too little work. The callers check this, as the expectations
    // inside the script would otherwise pass by never running.
    return ran;
}

// The texts the progress window shows in one language. They are UTF-8 literals and are converted
// with fromUtf8() where they are compared, which matters for the umlauts.
struct Captions {
    const char* title;
    const char* line;
    const char* button;
};

// Runs the started program with its real window and commands. The file dialog, the prompts and the
// final closing of the windows are replaced, so a test can answer and count them without a user.
class ResultFileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the sample data the program cannot be started as needed, so the test is skipped
        // and not failed. Skipping in SetUp() also keeps the test body from running.
        if (!QFile::exists(starttest::ProgramStart::sample() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        ASSERT_EQ(start.run(), StartupSequence::Outcome::Started);
        window = start.program->window();
        commands = MainCommands::of(*window);
        ASSERT_NE(commands, nullptr);
        // Stands in for the file dialog: it notes each request and returns the file that run() was
        // given. An empty list of requests later proves that a command asked for no file.
        start.program->filePorts().fileDialog = [this](const FileDialogRequest& request) {
            dialogs << request;
            return answer;
        };
        // The exit must not end the test process's event loop.
        start.program->filePorts().closeAllWindows = [this] { ++closedAll; };
        // Focus and mouse input need a window that is really on the screen. The focus on the
        // Cancel button is checked later, so the window is also made the active one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        // Drops whatever was asked during the start, so asked() counts the prompts of the test
        // alone.
        start.prompts.prompt->clear();
        // The folder setting begins at a known value. The tests compare against it to see that a
        // cancelled or failed save did not move it.
        param().setPfadRecherchen(dir.path());
    }

    clsParam& param() { return start.param; }
    clsResult& result() { return start.program->context().result; }
    const QList<PromptRequest>& asked() const { return start.prompts.prompt->requests(); }
    // Sets the dialog's answer first, because trigger() runs the whole command before it returns.
    // Commands that need no dialog leave the file out.
    void run(const char* action, const QString& file = {}) {
        answer = file;
        commands->action(action)->trigger();
    }
    QStringList folderEntries() const {
        // Hidden entries are included, so a temporary file left behind under a dotted name would
        // be found too.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Declared before the program, and members are destroyed in reverse order. The program is
    // therefore gone before its folder is removed.
    testsupport::TempDir dir;
    starttest::ProgramStart start;
    frmMain* window = nullptr;
    MainCommands* commands = nullptr;
    QString answer;
    QList<FileDialogRequest> dialogs;
    int closedAll = 0;
};

} // namespace

TEST_F(ResultFileCommands, ACancelledOpenLeavesTheResultAsItWasInBothLanguages) {
    const QString first = dir.file("erste.vtr"), second = dir.file("zweite.vtr");
    writeResult(first, 2, 10, "Erste");
    // 1200 marks in three lists, enough for the bar to be caught on its way. The first file needs
    // no such size, as it is opened without being interrupted.
    writeResult(second, 3, 400, "Zweite");
    run("mnuFileOpen", first);
    ASSERT_EQ(listNames(result()), QStringList({"Erste 1", "Erste 2"}));
    const QString title = window->windowTitle();
    EXPECT_EQ(title, "Vantrel - " + first);

    struct Case {
        const char* language;
        Captions captions;
        bool esc;
    };
    // German is cancelled with the mouse and English with Esc. The order matters: the program
    // starts in German and is switched for the second case.
    const Case cases[] = {
        {"DE", {"Datei öffnen", "Geladen wird", "Abbrechen"}, false},
        {"EN", {"Open file", "Now loading file", "Cancel"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        if (QLatin1String(c.language) == "EN") commands->action("mnuFileLanguageEnglisch")->trigger();
        bool focusedOnCancel = false;
        // The value 30 lets the loading get under way before it is cancelled, so there is
        // something to be taken back.
        const bool shown = whileProgressShows([&] { run("mnuFileOpen", second); }, 30, [&](frmWait& wait) {
            EXPECT_EQ(wait.windowTitle(), QString::fromUtf8(c.captions.title));
            EXPECT_EQ(wait.lblWait()->text(), QString::fromUtf8(c.captions.line));
            EXPECT_EQ(wait.lblSave()->text(), second);
            EXPECT_EQ(wait.cmdCancel()->text(), QString::fromUtf8(c.captions.button));
            // Noted here and checked after the command. Esc goes to whichever widget has the
            // focus, so the button must have it from the start for the key to work.
            focusedOnCancel = QApplication::focusWidget() == wait.cmdCancel();
            EXPECT_FALSE(testsupport::screenshot(&wait, QStringLiteral("frmWait_Laden_%1").arg(c.language)).isEmpty());
            if (c.esc) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else QTest::mouseClick(wait.cmdCancel(), Qt::LeftButton);
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(focusedOnCancel);
        EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
        // Nothing of the second file may remain, neither lists already read nor its name, changed
        // flag or tree nodes. The first result stands as if the command had not been given.
        EXPECT_EQ(listNames(result()), QStringList({"Erste 1", "Erste 2"}));
        EXPECT_EQ(result().FileName(), first);
        EXPECT_FALSE(result().Geaendert());
        EXPECT_EQ(window->Tree()->topLevelItemCount(), 2);
        EXPECT_EQ(window->windowTitle(), title);
        // The streamed text is evaluated when the check fails and not otherwise, so first() is
        // never called on an empty list.
        EXPECT_TRUE(asked().isEmpty()) << asked().first().text.toStdString();
    }

    // Not cancelled, the same file adds its lists.
    run("mnuFileOpen", second);
    // Opening adds to the result on hand: lists 1 and 2 stay, and the three new ones become 3 to
    // 5. The last is therefore "Zweite 3".
    EXPECT_EQ(result().AnzListen(), 5);
    EXPECT_EQ(result().Name(5), "Zweite 3");
}

TEST_F(ResultFileCommands, ACancelledSaveLeavesTheEarlierFileWholeInBothLanguages) {
    const QString source = dir.file("quelle.vtr"), target = dir.file("ziel.vtr");
    writeResult(source, 3, 400, "Liste");
    run("mnuFileOpen", source);
    ASSERT_EQ(result().AnzListen(), 3);
    // The first save gives the result its file name and puts a complete file in place, which the
    // cancelled saves must not harm.
    run("mnuFileSaveAs", target);
    ASSERT_TRUE(QFile::exists(target));
    const QByteArray before = testsupport::readAll(target);
    // Taken after the first save, so the list holds both files and any later entry is one too
    // many.
    const QStringList entries = folderEntries();
    // A change that the next save would write.
    result().setName(1, "Umbenannt");
    ASSERT_TRUE(result().Geaendert());
    const QString title = window->windowTitle();

    struct Case {
        const char* language;
        Captions captions;
        const char* command;
        bool esc;
    };
    // Save As comes last and in English alone. It differs from Save in its target, which must not
    // exist after the cancel.
    const Case cases[] = {
        {"DE", {"Datei speichern", "Gespeichert wird", "Abbrechen"}, "mnuFileSave", false},
        {"EN", {"Save file", "Now saving file", "Cancel"}, "mnuFileSave", true},
        {"EN", {"Save file", "Now saving file", "Cancel"}, "mnuFileSaveAs", true},
    };
    const QString other = dir.file("anderswo.vtr");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.command);
        // Two cases are English, so the language is switched for the first of them and left alone
        // for the second.
        if (QLatin1String(c.language) == "EN" && param().PgmSprache() != "EN")
            commands->action("mnuFileLanguageEnglisch")->trigger();
        // The path the window must name: Save writes to the result's own file, Save As to the one
        // chosen in the dialog.
        const QString written = QLatin1String(c.command) == "mnuFileSave" ? target : other;
        const bool shown = whileProgressShows([&] { run(c.command, other); }, 30, [&](frmWait& wait) {
            EXPECT_EQ(wait.windowTitle(), QString::fromUtf8(c.captions.title));
            EXPECT_EQ(wait.lblWait()->text(), QString::fromUtf8(c.captions.line));
            EXPECT_EQ(wait.lblSave()->text(), written);
            EXPECT_EQ(wait.cmdCancel()->text(), QString::fromUtf8(c.captions.button));
            if (QLatin1String(c.command) == "mnuFileSave") {
                EXPECT_FALSE(
                    testsupport::screenshot(&wait, QStringLiteral("frmWait_Speichern_%1").arg(c.language)).isEmpty());
            }
            if (c.esc) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else QTest::mouseClick(wait.cmdCancel(), Qt::LeftButton);
        });
        EXPECT_TRUE(shown);
        EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
        // Cancelled halfway, yet the old file is the same byte for byte. The save must therefore
        // not write into the target before it is complete.
        EXPECT_EQ(testsupport::readAll(target), before);
        EXPECT_EQ(folderEntries(), entries); // no temporary file, no new file
        EXPECT_EQ(result().FileName(), target);
        // The change is still unsaved, so the flag has to stay set. Were it cleared, the exit
        // would no longer ask and the new name would be lost.
        EXPECT_TRUE(result().Geaendert());
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(param().PfadRecherchen(), dir.path());
        EXPECT_TRUE(asked().isEmpty()) << asked().first().text.toStdString();
    }

    // Not cancelled, Save writes the change.
    run("mnuFileSave");
    // The counter-check: the uninterrupted save does alter the file, so the equal bytes above were
    // due to the cancel and not to a save that writes nothing.
    EXPECT_NE(testsupport::readAll(target), before);
    EXPECT_FALSE(result().Geaendert());
}

TEST_F(ResultFileCommands, AFailedSaveAsChangesNeitherNameTitleNorSettings) {
    const QString file = dir.file("recherche.vtr");
    writeResult(file, 2, 10, "Liste");
    run("mnuFileOpen", file);
    ASSERT_EQ(result().FileName(), file);
    // Leaves an unsaved change, which the failed save must keep and the plain Save at the end must
    // write.
    result().setName(1, "Geändert");
    const QString title = window->windowTitle();
    // A plain file where the folder should be: no one can write below it, root neither.
    testsupport::writeAll(dir.file("kein_ordner"), "x");
    const QString unwritable = dir.file("kein_ordner/neu.vtr");

    struct Case {
        const char* language;
        const char* title;
        const char* could;
        const char* why;
    };
    const Case cases[] = {
        {"DE", "Datei speichern", "konnte nicht gespeichert werden.", "Der Ordner %1 existiert nicht."},
        {"EN", "Save file", "could not be saved.", "The folder %1 does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        if (QLatin1String(c.language) == "EN") commands->action("mnuFileLanguageEnglisch")->trigger();
        run("mnuFileSaveAs", unwritable);
        ASSERT_EQ(asked().size(), 1);
        // Copied, because the list of prompts is cleared at the end of each round.
        const PromptRequest box = asked().first();
        EXPECT_EQ(box.title, QString::fromUtf8(c.title));
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(unwritable))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.could))) << box.text.toStdString();
        // The message has to name the folder that is missing and not merely the file, since that
        // is what the user can put right.
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.why).arg(dir.file("kein_ordner")))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains("Zeile")) << box.text.toStdString();
        EXPECT_EQ(result().FileName(), file);
        EXPECT_TRUE(result().Geaendert());
        EXPECT_EQ(param().PfadRecherchen(), dir.path());
        EXPECT_EQ(window->windowTitle(), title);
        // Without this the second round would find two prompts and fail its count.
        start.prompts.prompt->clear();
    }

    // Plain Save goes to the file the result came from, without a dialog.
    dialogs.clear();
    run("mnuFileSave");
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(asked().isEmpty()) << asked().first().text.toStdString();
    EXPECT_FALSE(result().Geaendert());
    // Read back into a fresh result. The program's own result would show the new name even if the
    // file did not hold it.
    clsResult reread;
    ASSERT_TRUE(reread.LoadFromFile(file, "DE"));
    EXPECT_EQ(reread.Name(1), "Geändert");
    // The settings are written out on purpose: the refused folder must not reach the file either,
    // or the next start would begin there.
    param().Save();
    EXPECT_FALSE(testsupport::readAll(param().INIFileName()).contains("kein_ordner"));
}

TEST_F(ResultFileCommands, AFileThatIsNotThereIsSaidToBeMissing) {
    const QString missing = dir.file("gibt_es_nicht.vtr");
    run("mnuFileOpen", missing);
    ASSERT_EQ(asked().size(), 1);
    // The message puts the path on a line of its own, with CR LF breaks and the separators of the
    // platform.
    EXPECT_EQ(asked().first().text, "Die Datei\r\n" + QDir::toNativeSeparators(missing) +
                                         "\r\nexistiert nicht und wurde nicht geöffnet.");
    EXPECT_EQ(result().AnzListen(), 0);

    // A file that is there but no result file keeps its own message.
    start.prompts.prompt->clear();
    const QString text = dir.file("text.vtr");
    // The file exists and has the right ending but no valid content. It must be called damaged,
    // not missing.
    testsupport::writeAll(text, "kein Ergebnis");
    run("mnuFileOpen", text);
    ASSERT_EQ(asked().size(), 1);
    EXPECT_TRUE(asked().first().text.contains("beschädigt")) << asked().first().text.toStdString();
}

TEST_F(ResultFileCommands, AResultOnlyOpenedAndViewedEndsWithoutAQuestion) {
    const QString file = dir.file("ansehen.vtr");
    // List 2 grouped by hit word as a batch run leaves it, never sorted for the tree.
    writeResult(file, 2, 6, "Ansehen", [](clsResult& r) { r.storedList(2).gruppierung = hvx_gruppierung_Treffer; });
    run("mnuFileOpen", file);
    ASSERT_EQ(result().AnzListen(), 2);
    // Every node shown once, lists, registers and marks.
    QTreeWidget* tree = window->Tree();
    // All branches are opened first, because a node under a closed one has no visible rectangle
    // that could be clicked.
    commands->ctlToolBar_Click("tree_open");
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) nodes << tree->topLevelItem(i);
    // The list grows while it is walked, level by level: lists first, then their registers, then
    // the marks. An index and a size read anew each time stay valid here, where iterators would
    // not.
    for (qsizetype i = 0; i < nodes.size(); ++i)
        for (int k = 0; k < nodes[i]->childCount(); ++k) nodes << nodes[i]->child(k);
    for (QTreeWidgetItem* node : nodes) {
        // The click goes to a position in the viewport, so the node has to be scrolled into it
        // first.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QTest::qWait(150); // the delayed display of a clicked node
    }
    // Viewing may sort or group for display, and list 2 was stored with a grouping that invites
    // it. None of this counts as a change by the user.
    EXPECT_FALSE(result().Geaendert());
    run("mnuFileQuit");
    EXPECT_TRUE(asked().isEmpty()) << asked().first().text.toStdString();
    // The exit went through to its last step exactly once. The replaced port counts the call and
    // keeps the test process alive.
    EXPECT_EQ(closedAll, 1);
}

// The file named on the command line loads under the same window: Cancel leaves the
// program started without a result.
TEST(ResultFileAtStart, LoadsUnderTheProgressWindowAndCancelLeavesNoResult) {
    // This test does not use the fixture, because the loading it watches happens inside
    // start.run(). It therefore repeats the check for the sample data.
    if (!QFile::exists(starttest::ProgramStart::sample() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
    testsupport::TempDir dir;
    const QString file = dir.file("start.vtr");
    writeResult(file, 3, 400, "Start");
    starttest::ProgramStart start;
    QString caption;
    StartupSequence::Outcome outcome{};
    // The start itself is the command being watched. The lower threshold of 10 cancels the loading
    // early on.
    const bool shown = whileProgressShows([&] { outcome = start.run({file}); }, 10, [&](frmWait& wait) {
        caption = wait.windowTitle();
        QTest::mouseClick(wait.cmdCancel(), Qt::LeftButton);
    });
    // Cancelling the file does not cancel the start: the program counts as started, holds no list,
    // and asks or reports nothing.
    EXPECT_EQ(outcome, StartupSequence::Outcome::Started);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "Datei öffnen");
    EXPECT_EQ(start.program->context().result.AnzListen(), 0);
    EXPECT_TRUE(start.prompts.prompt->requests().isEmpty());
    EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
}
