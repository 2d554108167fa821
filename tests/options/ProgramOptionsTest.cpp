// The options dialog in the running program: from the data-not-found message at start and
// from the File menu.
#include "common/modSprache.h"
#include "main/core/ProgramData.h"
#include "main/core/clsParam.h"
#include "main/core/frmMessageIndex.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/frmMain.h"
#include "main/options/FileEdit.h"
#include "main/options/frmParameter.h"
#include "platform/SecretStore.h"
#include "support/PromptScope.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace hvx;

namespace {

// Runs `answer` once a modal window of kind W is the active modal one.
template <class W>
void whenModal(std::function<void(W&)> answer) {
    // Polls, because the window opens later and its modal loop blocks the caller; the timer goes
    // on running inside that loop. Call this before the step that opens the window.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (!w) return;
        // Stopped before the answer runs, since the answer may open another modal window whose
        // event loop would fire the timer again. It is deleted later, not at once, because this
        // lambda and its copy of the answer belong to the timer's connection.
        timer->stop();
        timer->deleteLater();
        answer(*w);
    });
    timer->start();
}

TEST(ProgramOptions, OptionsOfTheDataNotFoundMessageLeadToAStartedProgram) {
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::TempDir config, leer;
    // Settings and secrets go to a temporary folder for this run.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    SecretStore::useFileOnly(config.file(QStringLiteral("secrets")));
    testsupport::PromptScope prompts;
    clsParam param;
    modSprache::setProgrammSpracheQuelle([&param] { return param.PgmSprache(); });
    const QString sample = QStringLiteral(VANTREL_BINARY_DIR "/edition/sample");

    MainProgram program(param);
    // Both startup questions are answered here, so that no window other than the expected message
    // holds up the start.
    program.startupPorts().chooseLanguage = [&] { param.setPgmSprache(QStringLiteral("DE")); };
    program.startupPorts().showReadme = [](const QString&) { return false; };
    int messages = 0;
    int page = 0;
    whenModal<frmMessageIndex>([&](frmMessageIndex& message) {
        ++messages;
        EXPECT_TRUE(message.cmdParameter()->isEnabled());
        // Registered before the click below, which returns only when the options dialog has closed
        // again.
        whenModal<frmParameter>([&](frmParameter& options) {
            // Tab indexes start at 0, so the expected page 2 is index 1.
            page = options.tabBar()->currentIndex() + 1;
            testsupport::screenshot(&options, QStringLiteral("frmParameter_aus_frmMessageIndex"));
            auto* pfad = options.findChild<FileEdit*>(QStringLiteral("txtPfadIndex"));
            ASSERT_NE(pfad, nullptr);
            pfad->setText(sample);
            QTest::mouseClick(options.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        QTest::mouseClick(message.cmdParameter(), Qt::LeftButton);
    });
    // Started on an empty folder, which brings up the data-not-found message. The run continues
    // once the options have supplied the sample edition.
    ASSERT_EQ(program.run(StartCommandLine::parse({QStringLiteral("--edition"), leer.path()})),
              StartupSequence::Outcome::Started);
    // No prompt is expected; an unexpected one fails the test and shows its text.
    for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.text.toStdString();
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(param.IndexQuelle(), QStringLiteral("2"));
    EXPECT_EQ(param.PfadIndex(), sample + u'/');
    EXPECT_FALSE(param.IsChanged()); // the message saved the store

    // File > Options in the running window.
    MainCommands* commands = MainCommands::of(*program.window());
    ASSERT_NE(commands, nullptr);
    QAction* option = commands->action("mnuFileOption");
    ASSERT_TRUE(option->isEnabled());
    int tabs = 0;
    // Queued first again, because trigger does not return before the dialog is closed.
    whenModal<frmParameter>([&](frmParameter& options) {
        tabs = options.tabBar()->count();
        EXPECT_EQ(options.parentWidget(), program.window());
        QTest::mouseClick(options.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    option->trigger();
    EXPECT_EQ(tabs, 7);

    // The language source refers to the local param, and like the data folder and the environment
    // variable it is shared by the whole process, so all three are put back.
    modSprache::setProgrammSpracheQuelle({});
    setProgramDataFolder({});
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace
