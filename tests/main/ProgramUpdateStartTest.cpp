// The program update question of the start: asked once the window shows, never on a first
// start, quiet on a blank answer, and Yes opens the page, says so and ends through the
// normal exit; without a browser the user gets the address and the program goes on.

#include "StartFixture.h"

#include "common/modSprache.h"

using namespace hvx;
using namespace starttest;
using Outcome = StartupSequence::Outcome;

namespace {

// The ports set here read `page`, `browser` and `keepOpen` only when they are called, so a test
// may set these after SetUp() and change them between two starts.
struct UpdateStart : StartFixture {
    QString page;
    QStringList opened;
    bool keepOpen = false;
    bool browser = true; // a browser takes the page

    // The base goes first; the edition and the three ports are then laid over what it has set up.
    void SetUp() override {
        StartFixture::SetUp();
        writeEdition(data.path(), march2013());
        // Recording "check" separately from the answer lets a test tell "never asked" from "asked,
        // and nothing offered". The default blank `page` stands for the second case.
        ports.checkProgUpdate = [this] {
            shown << "check";
            return page;
        };
        ports.openUrl = [this](const QString& url) {
            opened << url;
            return browser;
        };
        // True means the program may end. With `keepOpen` the exit is refused, and the start must
        // then report Started instead of Ended.
        ports.endProgram = [this] {
            shown << "end";
            return !keepOpen;
        };
    }
    // A start after the first: the language is chosen and the settings file exists.
    Outcome laterStart() {
        // The second start needs what the first one leaves behind, so a failure here explains
        // failures further down in the calling test.
        EXPECT_EQ(start(withEdition()), Outcome::Started);
        restart();
        return start(withEdition());
    }
};

TEST_F(UpdateStart, AFirstStartAsksNothing) {
    // A page is on offer here, so the missing "check" shows that the first start skips the query
    // itself and not just the question.
    page = QStringLiteral("https://vantrel.example/download");
    EXPECT_EQ(start(withEdition()), Outcome::Started);
    EXPECT_FALSE(shown.contains("check"));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST_F(UpdateStart, ABlankAnswerStartsQuietlyAfterTheWindowShows) {
    EXPECT_EQ(laterStart(), Outcome::Started);
    // The whole list is compared, so order and number both count: a check before "main", or a
    // second one, fails as well.
    EXPECT_EQ(shown, (QStringList{"splash", "create", "main", "closeSplash", "check"}));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST_F(UpdateStart, AnOfferedPageIsAskedForAndYesOpensItAndEnds) {
    page = QStringLiteral("https://vantrel.example/download");
    // The default answers both prompts of this start, the question and the closing notice.
    prompts.prompt->setDefault(PromptAnswer::Yes);
    EXPECT_EQ(laterStart(), Outcome::Ended);
    // Must stop the test on a mismatch, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(prompts.prompt->requests().size(), 2);
    const PromptRequest& r = prompts.prompt->requests().first();
    EXPECT_EQ(r.buttons, PromptButtons::YesNo);
    EXPECT_EQ(r.text, QStringLiteral("Eine neue Vantrel Programmversion ist verfügbar.\r\n\r\n"
                                     "Möchten Sie diese jetzt herunterladen?"));
    EXPECT_EQ(opened, QStringList{page});
    // The program does not just vanish: it says why it closes.
    EXPECT_EQ(prompts.prompt->requests().last().text,
              QStringLiteral("Die Download-Seite wurde in Ihrem Webbrowser geöffnet. Vantrel wird jetzt beendet, damit "
                             "die neue Version installiert werden kann."));
    ASSERT_FALSE(shown.isEmpty());
    // As the last entry, "end" shows that nothing more was recorded after the exit was asked for.
    EXPECT_EQ(shown.last(), QStringLiteral("end"));
}

TEST_F(UpdateStart, WithoutABrowserYesShowsTheAddressAndTheProgramGoesOn) {
    page = QStringLiteral("https://vantrel.example/download");
    browser = false;
    prompts.prompt->setDefault(PromptAnswer::Yes);
    EXPECT_EQ(laterStart(), Outcome::Started);
    // The page is recorded although opening it failed: the port notes the address before it
    // returns false. The program therefore tried once before it fell back to the message.
    EXPECT_EQ(opened, QStringList{page});
    EXPECT_FALSE(shown.contains("end"));
    ASSERT_EQ(prompts.prompt->requests().size(), 2);
    const PromptRequest& told = prompts.prompt->requests().last();
    EXPECT_EQ(told.buttons, PromptButtons::OK);
    EXPECT_TRUE(told.text.startsWith("Die Download-Seite der neuen Version konnte nicht geöffnet werden"))
        << told.text.toStdString();
    // The address stands alone after a blank line at the very end, so the user can read it or copy
    // it.
    EXPECT_TRUE(told.text.endsWith("\r\n\r\n" + page)) << told.text.toStdString();
}

// Covers two ways to stay open. After No, nothing is opened. After Yes with a refused exit, the
// page is opened but the outcome is still Started.
TEST_F(UpdateStart, NoKeepsTheProgramAndSoDoesAKeptExit) {
    page = QStringLiteral("https://vantrel.example/download");
    prompts.prompt->setDefault(PromptAnswer::No);
    EXPECT_EQ(laterStart(), Outcome::Started);
    EXPECT_TRUE(opened.isEmpty());
    restart();
    prompts.prompt->setDefault(PromptAnswer::Yes);
    keepOpen = true;
    EXPECT_EQ(start(withEdition()), Outcome::Started);
    // Exactly one entry for both starts together, as the start answered with No added none.
    EXPECT_EQ(opened, QStringList{page});
}

// Needs no fixture, since parse() only turns the arguments into a value and nothing is started.
TEST(StartCommandLineVersion, VersionIsAskedWithoutStarting) {
    const StartCommandLine line = StartCommandLine::parse({QStringLiteral("--version")});
    EXPECT_TRUE(line.version);
    EXPECT_TRUE(line.error.isEmpty());
}

} // namespace

#include "common/ProgramLink.h"
#include "main/core/ProgramData.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/frmMain.h"

#include <QCoreApplication>
#include <QLocalSocket>

namespace {

TEST(WholeProgram, ALoaderRaisesTheRunningWindowAndASecondProgramLeavesTheSocket) {
    testsupport::CatalogueScope catalogueScope; // the program loads its edition's
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
    // Both variables belong to the whole process, so their values are kept here and put back at
    // the end for the tests that follow.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME"), savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    testsupport::TempDir config, runtime;
    // The XDG rules want the runtime folder open to its owner alone; these three flags make mode
    // 0700.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    testsupport::PromptScope prompts;
    clsParam& param = clsParam::Instance();
    {
        MainProgram program(param);
        // The ports must be replaced before run(), so that the language choice and the readme are
        // answered here without a user.
        program.startupPorts().chooseLanguage = [&] { param.setPgmSprache("DE"); };
        program.startupPorts().showReadme = [](const QString&) { return false; };
        ASSERT_EQ(program.run(StartCommandLine::parse({"--edition", QStringLiteral(VANTREL_BINARY_DIR "/edition/sample")})),
                  StartupSequence::Outcome::Started);
        EXPECT_EQ(ProgramLink::socketPath(), runtime.path() + QStringLiteral("/Vantrel.sock"));
        EXPECT_TRUE(QFileInfo::exists(ProgramLink::socketPath()));
        MainProgram second(param);
        EXPECT_FALSE(second.listenForLoader()); // the first keeps answering

        program.window()->showMinimized();
        QLocalSocket loader;
        loader.connectToServer(ProgramLink::socketPath());
        ASSERT_TRUE(loader.waitForConnected(2000));
        loader.write(ProgramLink::kRaise);
        loader.flush();
        // Loader and program share this thread, so the message is handled only while events are
        // processed. The loop stops once the window is restored, or after 50 rounds of at most 20
        // ms each, about one second.
        for (int i = 0; i < 50 && program.window()->isMinimized(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(program.window()->isMinimized());
        EXPECT_TRUE(program.window()->isVisible());
        program.context().result.setGeaendert(false);
        program.window()->closeForGood();
    }
    // The block above has destroyed both programs by now, and the socket file must have gone with
    // them.
    EXPECT_FALSE(QFileInfo::exists(runtime.path() + QStringLiteral("/Vantrel.sock")));
    qputenv("XDG_CONFIG_HOME", savedConfig);
    // qgetenv() gives an empty value for an unset variable too, so an empty one is removed instead
    // of being set to an empty text.
    if (savedRuntime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", savedRuntime);
    setProgramDataFolder({});
}

} // namespace
