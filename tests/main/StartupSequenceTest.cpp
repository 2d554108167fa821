/*
 * Runs the start sequence with recording ports in place of windows, then checks how it ended,
 * which ports it called, what it asked the user and what it left in the settings store and
 * context. Most tests write an edition into a temporary folder, replace a port or queue an answer,
 * and only then call start(), which hands the ports to a new sequence. restart() stands for a
 * later launch over the same settings file. Command-line parsing is checked without a start, and
 * the last test runs the whole program with Qt's real folder chooser.
 */
#include "StartFixture.h"

#include "result/render/RenderErrorReport.h"

#include "main/core/WindowPlacement.h"
#include "main/mainwindow/QtTranslations.h"
#include "main/mainwindow/frmMain.h"
#include "platform/SpecialFolders.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

using namespace hvx;
using namespace starttest;
using Mode = StartCommandLine::Mode;
using Outcome = StartupSequence::Outcome;

TEST(StartCommandLine, SwitchesAndFiles) {
    struct Case {
        QStringList args;
        Mode mode;
        QString file;
    };
    // Switches are case-sensitive: "HVX" is swallowed, while "hvx" counts as a file name. A path
    // ending in .QPF selects the viewer and is kept as the file. Loose words are joined with a
    // blank and trimmed, so " my" and "result.vtr " give "my result.vtr". After /HVX a path is
    // dropped.
    const Case cases[] = {
        {{}, Mode::Normal, {}},
        {{"HVX"}, Mode::Normal, {}},
        {{"/HVX", "/tmp/a.vtr"}, Mode::Normal, {}},
        {{"hvx"}, Mode::Normal, "hvx"},
        {{"/BATCH"}, Mode::Batch, {}},
        {{"BATCH"}, Mode::Batch, {}},
        {{"QPF"}, Mode::ReportViewer, {}},
        {{"/QPF"}, Mode::ReportViewer, {}},
        {{"/tmp/Report.QPF"}, Mode::ReportViewer, "/tmp/Report.QPF"},
        {{" my", "result.vtr "}, Mode::Normal, "my result.vtr"},
        {{"--edition", "/data", "BATCH"}, Mode::Batch, {}},
    };
    for (const Case& c : cases) {
        const StartCommandLine line = StartCommandLine::parse(c.args);
        EXPECT_EQ(line.mode, c.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.file, c.file) << c.args.join(' ').toStdString();
        EXPECT_TRUE(line.error.isEmpty());
    }
    EXPECT_EQ(StartCommandLine::parse({"--edition", "/data"}).editionFolder, "/data");
    // A switch without its folder sets an error text in the parsed line, which the caller can
    // read.
    EXPECT_FALSE(StartCommandLine::parse({"--edition"}).error.isEmpty());
    EXPECT_TRUE(StartCommandLine::parse({"--help"}).help);
}

TEST_F(StartFixture, FirstStartChoosesLanguageAndShowsEditionInCaption) {
    writeEdition(data.path(), march2013());
    EXPECT_EQ(start(withEdition()), Outcome::Started);
    // The order matters: the splash is up before the language is asked for, and it closes only
    // after the main window shows.
    EXPECT_EQ(shown, (QStringList{"splash", "language", "create", "main", "closeSplash"}));
    // The record's month 3 is padded to two digits in the caption.
    EXPECT_EQ(caption, "Vantrel - 03 / 2013");
    EXPECT_EQ(param->IndexQuelle(), "2");
    EXPECT_EQ(context->IndexPfad, data.path() + "/");
    EXPECT_TRUE(context->ErsterStart);
    // No prompt is expected here; each one that came up is reported with its title and text, so a
    // failure shows what the start complained about.
    for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.title.toStdString() << ": " << r.text.toStdString();
}

TEST_F(StartFixture, NoLanguageChosenEndsWithoutMessage) {
    // The port returns without setting a language in the store, as when the user closes the
    // choice.
    ports.chooseLanguage = [] {};
    EXPECT_EQ(start(withEdition()), Outcome::Ended);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST_F(StartFixture, MissingEditionOffersRetryAndCancelEndsWithoutDecompressionError) {
    int asked = 0;
    // The folder is empty at first, so the port is called; its first call supplies the edition. A
    // count of 1 afterwards proves that Retry looked at the folder again and found it.
    ports.dataNotFound = [&] {
        // The user copies the edition into place and retries.
        if (++asked == 1) writeEdition(data.path(), march2013());
        return DataNotFoundAnswer::Retry;
    };
    EXPECT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(caption, "Vantrel - 03 / 2013");

    // Clears the recorded ports and prompts, so the checks below see the cancelled start alone.
    restart();
    testsupport::TempDir empty;
    asked = 0;
    ports.dataNotFound = [&] {
        ++asked;
        return DataNotFoundAnswer::Cancel;
    };
    EXPECT_EQ(start(StartCommandLine::parse({"--edition", empty.path()})), Outcome::Ended);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(shown.contains("main"));
    for (const PromptRequest& r : prompts.prompt->requests()) EXPECT_FALSE(r.text.contains("Dekomprimieren"));
}

TEST_F(StartFixture, DamagedEditionIsReportedOnceAndEnds) {
    writeEdition(data.path(), march2013());
    // Overwrites only the edition file; the index file written before it stays, so the damage lies
    // in the edition's content and not in a missing file.
    testsupport::writeAll(data.path() + "/vtr16.hvx", "MQ12,garbage");
    EXPECT_EQ(start(withEdition()), Outcome::Ended);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    // The message must not carry a bare -1 to the user.
    EXPECT_FALSE(prompts.prompt->requests().first().text.contains("-1"));
    EXPECT_FALSE(shown.contains("main"));
}

TEST_F(StartFixture, EditionForANewerProgramOffersTheUpdateAndEnds) {
    // The record asks for program version 99.0.0, where march2013() has 0.0.0 to suit any version.
    writeEdition(data.path(), QStringLiteral("16|3|2013|99.0.0|99|0|0") + QChar(0xBA));
    // The answer has to be queued before the start, as the sequence asks while run() is still
    // going.
    prompts.prompt->queue(PromptAnswer::No);
    EXPECT_EQ(start(withEdition()), Outcome::Ended);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().first().buttons, PromptButtons::YesNo);
    EXPECT_FALSE(shown.contains("main"));
}

TEST_F(StartFixture, FreshStoreOffersALocalDataFolderAndCancelKeepsOnline) {
    // Three fields are enough for the caption: 16|11|2024 gives 11 / 2024.
    writeEdition(data.path(), QStringLiteral("16|11|2024") + QChar(0xBA));
    ports.askDataFolder = [this] { return data.path(); };
    EXPECT_EQ(start(StartCommandLine::parse({})), Outcome::Started);
    EXPECT_EQ(caption, "Vantrel - 11 / 2024");
    EXPECT_EQ(param->IndexQuelle(), "2");

    // Another fresh machine: the question is cancelled and the store stays online.
    testsupport::TempDir otherConfig;
    // restart() saves the first store, so it must come before the settings folder changes; the
    // next start then works on an empty folder and asks again.
    restart();
    qputenv("XDG_CONFIG_HOME", otherConfig.path().toUtf8());
    int asked = 0;
    ports.askDataFolder = [&] {
        ++asked;
        return QString();
    };
    EXPECT_EQ(start(StartCommandLine::parse({})), Outcome::Started);
    EXPECT_EQ(asked, 1);
    // With no edition opened the caption is the bare program name, without month and year.
    EXPECT_EQ(caption, "Vantrel");
    EXPECT_EQ(param->IndexQuelle(), "3");
    EXPECT_EQ(context->AusgabeMonat, 13);
}

TEST_F(StartFixture, AFolderWithoutEditionKeepsOnline) {
    ports.askDataFolder = [this] { return data.path(); }; // nothing in it
    EXPECT_EQ(start(StartCommandLine::parse({})), Outcome::Started);
    EXPECT_EQ(param->IndexQuelle(), "3");
}

TEST_F(StartFixture, ErrorBoxNamesTheStepAndRetriesIgnoresOrAborts) {
    writeEdition(data.path(), march2013());
    int calls = 0;
    // Calls 1 and 2 throw. Retry answers the first error and leads to call 2, Ignore answers the
    // second and leaves the step, so the count stops at 2 and the third, harmless call never
    // comes.
    ports.showSplash = [&](const QString&) {
        if (++calls < 3) throw std::runtime_error("kaputt");
    };
    prompts.prompt->queue(PromptAnswer::Retry);
    prompts.prompt->queue(PromptAnswer::Ignore);
    EXPECT_EQ(start(withEdition()), Outcome::Started);
    ASSERT_EQ(prompts.prompt->requests().size(), 2);
    const PromptRequest& box = prompts.prompt->requests().first();
    // The line number in the box is the step that was running, the same 10 that step() returns
    // after the abort below.
    EXPECT_EQ(box.text, "Ein Fehler ist aufgetreten!\r\n\r\nModul:         modMain.Main\r\nZeile:         10\r\n"
                        "Fehler:        0\r\nBeschreibung:  kaputt");
    EXPECT_EQ(box.buttons, PromptButtons::AbortRetryIgnore);
    EXPECT_EQ(calls, 2); // Retry ran the action again, Ignore went on without it

    restart();
    prompts.prompt->queue(PromptAnswer::Abort);
    // Back to 0, so that the splash port, which counts in this variable, throws again.
    calls = 0;
    // Built here and not through start(), since step() has to be read from the sequence after
    // run() has returned.
    StartupSequence aborted(*context, *prompts.prompt, ports);
    EXPECT_EQ(aborted.run(withEdition()), Outcome::Aborted);
    EXPECT_EQ(aborted.step(), 10);
    EXPECT_FALSE(shown.contains("main"));
}

TEST_F(StartFixture, ReportViewerNamesItselfTallvueAndKeepsItsOwnSettings) {
    EXPECT_EQ(start(StartCommandLine::parse({"QPF"})), Outcome::Started);
    // The viewer start changes the program name for the whole process; TearDown sets it back for
    // later tests.
    EXPECT_EQ(ProgrammName(), "Tallvue");
    EXPECT_TRUE(context->TallvueModus);
    EXPECT_EQ(caption, "h.v.x. - Tallvue");
    EXPECT_TRUE(param->INIFileName().endsWith("/Tallvue/Tallvue.ini"));
    EXPECT_EQ(placedState, WindowPlacement::Maximised); // first start
}

TEST_F(StartFixture, ReportViewerErrorBoxHasOnlyOkAndGoesOn) {
    // The viewer's error box offers no choice, so no answer is queued, and the start counts as
    // Started although creating the window failed.
    ports.createMainWindow = [] { throw std::runtime_error("kein Fenster"); };
    EXPECT_EQ(start(StartCommandLine::parse({"/QPF"})), Outcome::Started);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().first().buttons, PromptButtons::OK);
    EXPECT_TRUE(prompts.prompt->requests().first().text.contains("Zeile:         80\r\n"));
    EXPECT_TRUE(prompts.prompt->requests().first().text.endsWith("Fehler (Maq):  0"));
}

TEST_F(StartFixture, GeometryIsRestoredAndAFrameOffEveryScreenComesBack) {
    writeEdition(data.path(), march2013());
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    // An inch has 1440 twips, so at 96 dpi 500 twips are 500 / 15 = 33.3, cut to 33 pixels.
    EXPECT_EQ(placedFrame.topLeft(), QPoint(33, 33)); // 500 twips on the first start

    // Stored before restart(), which saves the store to the file that the next start reads.
    WindowPlacement::store(*param, WindowPlacement::Normal, QRect(100, 50, 800, 600), 96, 96);
    restart();
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_EQ(placedFrame, QRect(100, 50, 800, 600));
    EXPECT_EQ(placedState, WindowPlacement::Normal);

    // Maximised stores the state only; minimised stores nothing.
    WindowPlacement::store(*param, WindowPlacement::Maximised, QRect(1, 1, 10, 10), 96, 96);
    // The small frames in these two calls are there to be ignored: the next start must still get
    // 100, 50, 800, 600, and a state of Maximised shows that the minimised call did not replace
    // it.
    WindowPlacement::store(*param, WindowPlacement::Minimised, QRect(2, 2, 20, 20), 96, 96);
    restart();
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_EQ(placedState, WindowPlacement::Maximised);
    EXPECT_EQ(placedFrame, QRect(100, 50, 800, 600));

    // A frame stored on a second screen that is gone now.
    WindowPlacement::store(*param, WindowPlacement::Normal, QRect(3000, 200, 800, 600), 96, 96);
    // The left edge at 3000 lies beyond the single screen of 1280 by 1024 that the fixture
    // reports. The whole frame must move inside it and keep its size.
    restart();
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(placedFrame));
    EXPECT_EQ(placedFrame.size(), QSize(800, 600));
}

TEST_F(StartFixture, ReadmeDeclinedIsRememberedAndNeverDeleted) {
    writeEdition(data.path(), march2013());
    // The share folder is the program data folder set in SetUp, which is where the start finds the
    // read-me.
    const QString readme = share.file("liesmich.rtf");
    testsupport::writeAll(readme, "{\\rtf1 Hallo}");
    QStringList shownReadmes;
    ports.showReadme = [&](const QString& path) {
        shownReadmes << path;
        return true; // "don't show again"
    };
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_EQ(shownReadmes, QStringList{readme});
    EXPECT_TRUE(QFileInfo::exists(readme));

    restart();
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    // The list lives outside the fixture's records and restart() does not clear it, so a size
    // still at 1 means the port was not called again.
    EXPECT_EQ(shownReadmes.size(), 1);

    // A newer read-me (an update) shows again.
    QFile f(readme);
    // The file must be open for its time to be set, and WriteOnly would empty it. A day ahead
    // makes it newer than the remembered one without waiting for the clock.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    f.close();
    restart();
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_EQ(shownReadmes.size(), 2);
}

TEST_F(StartFixture, CommandLineFileIsOpenedAtTheEnd) {
    writeEdition(data.path(), march2013());
    clsResult saved;
    saved.setAnzListen(1);
    saved.storedList(1).recherchetyp = hvx_recherche_Aehnlich;
    saved.storedList(1).name = "Liste";
    const QString file = data.file("my result.vtr");
    ASSERT_TRUE(saved.SaveToFile(file, {}));
    int built = 0;
    ports.buildTree = [&] { ++built; };
    // The path contains a blank and arrives in quotes; the file name checked below has none, so
    // parsing must strip them.
    ASSERT_EQ(start(withEdition({"\"" + file + "\""})), Outcome::Started);
    EXPECT_EQ(context->result.AnzListen(), 1);
    EXPECT_EQ(context->result.FileName(), file);
    EXPECT_EQ(built, 1);
}

TEST_F(StartFixture, MarkRendererReportsFollowTheErrorReportSetting) {
    writeEdition(data.path(), march2013());
    // These settings belong to the process and not to the fixture, so they are kept here and put
    // back at the end.
    const hvx::RenderErrorSettings before = hvx::renderErrorSettings();
    // On and then off again, so that a setting which only ever switches on would fail.
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        ASSERT_EQ(start(withEdition()), Outcome::Started);
        param->setShowDebugInfo(on);
        restart(); // the setting is read at the next start
        ASSERT_EQ(start(withEdition()), Outcome::Started);
        EXPECT_EQ(hvx::renderErrorSettings().showErrorReports, on);
        EXPECT_FALSE(hvx::renderErrorSettings().unattended);
        restart();
    }
    hvx::setRenderErrorSettings(before);
}

TEST_F(StartFixture, LogoFilesOfEarlierRunsAreCleared) {
    writeEdition(data.path(), march2013());
    // Both files have the same kind of name; only the date set below tells the earlier run's file
    // from this run's.
    const QString old = uniqueTempFile(".jpg");
    const QString fresh = uniqueTempFile(".jpg");
    ASSERT_FALSE(old.isEmpty());
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    f.close();
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    // The start leaves this file alone, so the test removes it.
    QFile::remove(fresh);
}

TEST_F(StartFixture, WhatTheFormatsFileCouldNotHoldIsReportedOnce) {
    writeEdition(data.path(), march2013());
    const QString formate = config.path() + "/h.v.x. - lumitor/Vantrel/Formate.ini";
    QDir().mkpath(QFileInfo(formate).path());
    // Default is 99999 where Count is 2, and both formats are named A. The fixture uses the real
    // format loader, and whatever it has to report must arrive in one box.
    testsupport::writeAll(formate, "[Printformats]\r\nCount=2\r\nDefault=99999\r\n"
                                   "[Format_1]\r\nNameDE=A\r\nFields=101\r\n[Format_2]\r\nNameDE=A\r\n");
    ASSERT_EQ(start(withEdition()), Outcome::Started);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].icon, PromptIcon::Exclamation);
    EXPECT_FALSE(prompts.prompt->requests()[0].text.isEmpty());
}

// The first start on a fresh machine asks for a local data folder before the main window
// exists: that chooser is Qt's own folder dialog and speaks the language the user chose a
// moment before, as every later file dialog does.
namespace {

// What the user reads on the first start's data-folder chooser: its labels and buttons,
// the mnemonics' ampersands dropped.
QStringList chooserTexts(const QFileDialog& dialog) {
    // Hidden labels and buttons are skipped, as the user can't read them. text() returns a copy,
    // so dropping the ampersands leaves the dialog unchanged.
    QStringList texts;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) texts << l->text().remove(u'&');
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->isVisible() && !b->text().isEmpty()) texts << b->text().remove(u'&');
    return texts;
}

} // namespace

TEST(FirstStartChooser, SpeaksTheLanguageChosenAtTheStart) {
    if (!QFile::exists(ProgramStart::sample() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
    // Texts are compared whole, and each language must miss what the other shows, so a chooser
    // left half translated fails.
    const struct {
        const char* language;
        QStringList shows;  // texts the chooser shows
        QStringList misses; // texts of the other language it must not show
    } cases[] = {
        {"DE",
         {"Suchen in:", "Verzeichnis:", "Dateien des Typs:", "Abbrechen"},
         {"Look in:", "Directory:", "Files of type:", "Choose", "Cancel"}},
        {"EN",
         {"Look in:", "Directory:", "Files of type:", "Choose", "Cancel"},
         {"Suchen in:", "Verzeichnis:", "Dateien des Typs:", "Abbrechen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QtTranslations::Use("EN"); // nothing of an earlier test's main window is left
        ProgramStart start;
        const QString language = QString::fromLatin1(c.language);
        // Replaces the port that ProgramStart had set to German.
        start.program->startupPorts().chooseLanguage = [&start, language] {
            start.param.setPgmSprache(language);
        };

        // The user reads the chooser, then types the data folder into it and takes it.
        QStringList texts;
        QString title;
        int tries = 0;
        QTimer poll;
        poll.setInterval(10);
        // run() blocks while the chooser is open, so the user's part is played from a timer that
        // fires inside the dialog's own event loop. Ticks without a file dialog in front do
        // nothing.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Read once, before a path is typed in.
            if (texts.isEmpty()) {
                texts = chooserTexts(*dialog);
                title = dialog->windowTitle();
                testsupport::screenshot(dialog, QStringLiteral("first-start-data-folder-chooser-") + language);
            }
            // Gives up after 300 ticks of 10 ms, about 3 seconds, so a chooser that won't close
            // cannot hang the run; the count of 301 then fails the check below.
            if (++tries > 300) {
                dialog->reject();
                return;
            }
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(ProgramStart::sample());
            else dialog->selectFile(ProgramStart::sample());
            // QFileDialog makes accept protected, so it is called by name. If the dialog stays
            // open, the next tick tries again.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll.start();
        // Without --edition the start has to ask for the folder.
        const StartupSequence::Outcome outcome = start.program->run(StartCommandLine::parse({}));
        poll.stop();

        ASSERT_FALSE(texts.isEmpty()) << "no folder chooser showed";
        EXPECT_EQ(title, QStringLiteral("Vantrel"));
        for (const QString& t : c.shows)
            EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " not in: " << texts.join(" | ").toStdString();
        for (const QString& t : c.misses)
            EXPECT_FALSE(texts.contains(t)) << t.toStdString() << " in: " << texts.join(" | ").toStdString();
        // The folder chosen there is the data folder the program started on.
        EXPECT_LE(tries, 300) << "the chooser never took the folder";
        EXPECT_EQ(outcome, StartupSequence::Outcome::Started);
        EXPECT_EQ(start.param.IndexQuelle(), QStringLiteral("2"));
        // Compared as QDir, so a trailing slash makes no difference.
        EXPECT_EQ(QDir(start.param.PfadIndex()), QDir(ProgramStart::sample()));
        ASSERT_NE(start.program->window(), nullptr);
        EXPECT_TRUE(start.program->window()->isVisible());
    }
    // The translations outlive the program object, so English is restored for later tests.
    QtTranslations::Use("EN");
}
