#pragma once
// The whole program started on the sample edition as a new user starts it (a fresh settings
// folder, German, its account on a vtr-liveserver the test owns), over a result of one list
// with hits of the German and Community registers, with the helpers that click through
// its tree and read what the server was sent. The fixture that derives creates `server`
// and then calls startProgram(), or calls startServerAndProgram() for both.

#include "UpdateFixture.h"

#include "common/modSprache.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/ProgramData.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/dlgPayment.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace livewindow {

class ProgramOnLiveServer : public ::testing::Test {
protected:
    // Starts the program against `server`, which listens already, and fills list 1.
    void startProgram() {
        QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
        hvx::setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        hvx::modSprache::setProgrammSpracheQuelle([this] { return param.PgmSprache(); });
        program = std::make_unique<hvx::MainProgram>(param);
        // The first start asks for the language; the account comes with it.
        program->startupPorts().chooseLanguage = [this] {
            param.setPgmSprache("DE");
            livetest::pointAt(param, *server);
        };
        program->startupPorts().showReadme = [](const QString&) { return false; };
        ASSERT_EQ(program->run(hvx::StartCommandLine::parse({"--edition", testsupport::sampleEdition()})),
                  hvx::StartupSequence::Outcome::Started);
        window = program->window();
        commands = hvx::MainCommands::of(*window);
        ASSERT_TRUE(commands);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto shared = std::shared_ptr<hvx::clsResult>(&result(), [](hvx::clsResult*) {});
        ASSERT_NO_FATAL_FAILURE(updatetest::fillList(shared));
    }
    // Starts a server of the tests' options and the program against it; skips the test
    // without the sample edition (the caller looks at IsSkipped and HasFatalFailure).
    void startServerAndProgram() {
        if (!QFile::exists(testsupport::sampleEdition() + "IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        testsupport::loadCatalogue();
        server = std::make_unique<hvx::LiveServer>(livetest::serverOptions());
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible()) w->close();
        program.reset();
        // The program's run is over: every order number it drew has ended.
        livetest::endOfRun(server);
        hvx::modSprache::setProgrammSpracheQuelle({});
        qputenv("XDG_CONFIG_HOME", savedConfig);
        hvx::setProgramDataFolder({});
    }

    hvx::clsResult& result() { return program->context().result; }
    hvx::clsMarken& slot(qint16 bdx) { return *result().Bestand(1)->Marken(bdx); }
    hvx::browser::ResultBrowser& browser() { return *hvx::browser::ResultBrowser::of(*window); }
    // The tree as the program builds it, with `key` selected as the user clicks it.
    void show(const QString& key) {
        program->filePorts().buildTree();
        QTreeWidgetItem* item = browser().node(key);
        ASSERT_TRUE(item) << key.toStdString();
        window->Tree()->scrollToItem(item);
        QTest::mouseClick(window->Tree()->viewport(), Qt::LeftButton, {}, window->Tree()->visualItemRect(item).center());
        browser().timMarke_Timer();
    }
    // How many requests the server was sent with `key`.
    int sent(const char* key) const {
        int n = 0;
        for (const auto& r : server->requests()) n += r.keys.contains(QLatin1String(key));
        return n;
    }
    // Every message box and question, as "title|text".
    QStringList boxes() const {
        QStringList out;
        for (const auto& r : prompts.prompt->requests()) out << r.title + u'|' + r.text;
        return out;
    }

    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::CatalogueScope catalogueScope; // the deriving SetUp loads the sample catalogue
    testsupport::TempDir config;
    testsupport::PromptScope prompts;
    hvx::clsParam param;
    std::unique_ptr<hvx::LiveServer> server;
    std::unique_ptr<hvx::MainProgram> program;
    hvx::frmMain* window = nullptr;
    hvx::MainCommands* commands = nullptr;
};

// The user at the payment dialog takes the full format, as often as it shows.
struct FullFormat {
    QTimer poll;
    QWidget* last = nullptr;
    FullFormat() {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* d = dynamic_cast<hvx::dlgPayment*>(QApplication::activeModalWidget());
            if (!d) last = nullptr; // the dialog is shown again for the next order
            if (!d || !d->isVisible() || d == last) return;
            last = d;
            d->option(hvx::PaymentPresenter::optFull)->click();
            d->cmdOK()->click();
        });
        poll.start();
    }
};

} // namespace livewindow
