#pragma once
// A start run headless: its own settings folder, program data folder and data folder,
// scripted prompts, and ports that record what the windows were asked to do. Also the
// whole program started with its real windows on the sample edition (ProgramStart).

#include "common/ProgrammName.h"
#include "common/ZlibString.h"
#include "common/modSprache.h"
#include "main/core/ProgramContext.h"
#include "main/core/ProgramData.h"
#include "main/core/StartupSequence.h"
#include "main/core/clsParam.h"
#include "main/formats/ModMain_Formate.h"
#include "main/mainwindow/MainProgram.h"
#include "platform/Ansi.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/PromptScope.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace starttest {

// A data folder with an edition file holding `record` and one index file.
inline void writeEdition(const QString& folder, const QString& record) {
    QFile edition(folder + "/vtr16.hvx");
    ASSERT_TRUE(edition.open(QIODevice::WriteOnly));
    edition.write(hvx::mq::compress(hvx::toAnsi(record)));
    QFile index(folder + "/IDX01I0.HVX");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("x");
}

// March 2013, for any program version.
inline QString march2013() { return QStringLiteral("16|3|2013|0.0.0|0|0|0|a|b|c|d|e|f") + QChar(0xBA); }

struct StartFixture : ::testing::Test {
    testsupport::TempDir data;
    testsupport::TempDir config;
    testsupport::TempDir share;
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::PromptScope prompts;
    std::unique_ptr<hvx::clsParam> param = std::make_unique<hvx::clsParam>();
    std::unique_ptr<hvx::ProgramContext> context = std::make_unique<hvx::ProgramContext>(*param);
    hvx::StartupPorts ports;
    QStringList shown;
    QString caption;
    QRect placedFrame;
    int placedState = -1;

    void SetUp() override {
        // Each start reads its own, fresh settings file.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        hvx::setProgramDataFolder(share.path());
        ports.chooseLanguage = [this] {
            shown << "language";
            param->setPgmSprache("DE");
        };
        ports.showSplash = [this](const QString&) { shown << "splash"; };
        ports.closeSplash = [this] { shown << "closeSplash"; };
        ports.createMainWindow = [this] { shown << "create"; };
        ports.placeMainWindow = [this](const QRect& frame, int state) {
            placedFrame = frame;
            placedState = state;
        };
        ports.showMainWindow = [this](const QString& c) {
            shown << "main";
            caption = c;
        };
        ports.printerNames = [] { return QStringList(); };
        ports.loadFormats = hvx::ModMain::LadeFormateBeimStart;
        ports.screens = [] { return QList<QRect>{QRect(0, 0, 1280, 1024)}; };
    }
    void TearDown() override {
        hvx::setProgrammName("Vantrel");
        hvx::setProgramDataFolder({});
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    hvx::StartCommandLine withEdition(QStringList more = {}) {
        return hvx::StartCommandLine::parse(QStringList{"--edition", data.path()} + more);
    }
    hvx::StartupSequence::Outcome start(const hvx::StartCommandLine& line) {
        hvx::StartupSequence s(*context, *prompts.prompt, ports);
        return s.run(line);
    }
    // A later start of the program: a new store and context read the same settings file.
    void restart() {
        param->Save();
        context.reset();
        param = std::make_unique<hvx::clsParam>();
        context = std::make_unique<hvx::ProgramContext>(*param);
        shown.clear();
        caption.clear();
        prompts.prompt->clear();
    }
};

// The whole program as a user starts it: the program's own data, a fresh settings folder,
// German chosen at the first start, no read-me, scripted prompts. Everything is put back
// when the object dies.
struct ProgramStart {
    testsupport::CatalogueScope catalogueScope; // the started program loads its edition's
    testsupport::TempDir config;
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::PromptScope prompts;
    // A settings store of its own, so that nothing of this run reaches later tests.
    hvx::clsParam param;
    std::unique_ptr<hvx::MainProgram> program;

    static QString sample() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/sample"); }

    ProgramStart() {
        QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
        hvx::setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        hvx::modSprache::setProgrammSpracheQuelle([this] { return param.PgmSprache(); });
        program = std::make_unique<hvx::MainProgram>(param);
        program->startupPorts().chooseLanguage = [this] { param.setPgmSprache("DE"); };
        program->startupPorts().showReadme = [](const QString&) { return false; };
    }
    ~ProgramStart() {
        program.reset();
        hvx::modSprache::setProgrammSpracheQuelle({});
        qputenv("XDG_CONFIG_HOME", savedConfig);
        hvx::setProgramDataFolder({});
    }
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Starts on the sample edition with the further arguments `more`.
    hvx::StartupSequence::Outcome run(const QStringList& more = {}) {
        return program->run(hvx::StartCommandLine::parse(QStringList{"--edition", sample()} + more));
    }
};

} // namespace starttest
