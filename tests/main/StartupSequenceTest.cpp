#include "common/ProgrammName.h"
#include "common/ZlibString.h"
#include "main/core/EditionPort.h"
#include "main/core/StartupSequence.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/frmMain.h"
#include "tests/support/PromptScope.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace hvx;
using Mode = StartCommandLine::Mode;

TEST(StartCommandLine, SwitchesAndFiles) {
    struct Case {
        QStringList args;
        Mode mode;
        QString file;
    };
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
    EXPECT_FALSE(StartCommandLine::parse({"--edition"}).error.isEmpty());
    EXPECT_TRUE(StartCommandLine::parse({"--help"}).help);
}

namespace {

// A data folder with an edition file of March 2013 and one index file.
void writeEdition(const QString& folder, const QByteArray& record) {
    QFile edition(folder + "/vtr16.hvx");
    ASSERT_TRUE(edition.open(QIODevice::WriteOnly));
    edition.write(mq::compress(record));
    QFile index(folder + "/IDX01I0.HVX");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("x");
}

struct StartFixture : ::testing::Test {
    testsupport::TempDir data;
    testsupport::TempDir config;
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::PromptScope prompts;
    clsParam param;
    StartupPorts ports;
    QStringList shown;
    QString caption;

    void SetUp() override {
        // Each start reads its own, fresh settings file.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ports.chooseLanguage = [this] {
            shown << "language";
            param.setPgmSprache("DE");
        };
        ports.checkEdition = &checkEditionFolder;
        ports.showSplash = [this] { shown << "splash"; };
        ports.closeSplash = [this] { shown << "closeSplash"; };
        ports.showMainWindow = [this](const QString& c) {
            shown << "main";
            caption = c;
        };
    }
    void TearDown() override {
        setProgrammName("Vantrel");
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    StartCommandLine withEdition() { return StartCommandLine::parse({"--edition", data.path()}); }
};

} // namespace

TEST_F(StartFixture, FirstStartChoosesLanguageAndShowsEditionInCaption) {
    writeEdition(data.path(), "1|3|2013|4.15|0|0|0|a|b|c|d|e|f\xBA" "x|y");
    StartupSequence start(param, *prompts.prompt, ports);
    EXPECT_EQ(start.run(withEdition()), StartupSequence::Outcome::Started);
    EXPECT_EQ(shown, (QStringList{"splash", "language", "main", "closeSplash"}));
    EXPECT_EQ(caption, "Vantrel - 03 / 2013");
    EXPECT_EQ(param.IndexQuelle(), "2");
    EXPECT_EQ(start.IndexPfad(), data.path() + "/");
}

TEST_F(StartFixture, NoLanguageChosenEndsWithoutMessage) {
    ports.chooseLanguage = [] {};
    StartupSequence start(param, *prompts.prompt, ports);
    EXPECT_EQ(start.run(withEdition()), StartupSequence::Outcome::Ended);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST_F(StartFixture, MissingEditionIsReportedAndEndsBeforeTheWindow) {
    StartupSequence start(param, *prompts.prompt, ports);
    EXPECT_EQ(start.run(withEdition()), StartupSequence::Outcome::Ended);
    ASSERT_FALSE(prompts.prompt->requests().isEmpty());
    EXPECT_FALSE(prompts.prompt->requests().first().text.contains("Dekomprimieren"));
    EXPECT_FALSE(shown.contains("main"));
}

TEST_F(StartFixture, ReportViewerNamesItselfTallvue) {
    StartupSequence start(param, *prompts.prompt, ports);
    EXPECT_EQ(start.run(StartCommandLine::parse({"QPF"})), StartupSequence::Outcome::Started);
    EXPECT_EQ(ProgrammName(), "Tallvue");
    EXPECT_EQ(caption, "h.v.x. - Tallvue");
}

TEST(frmMainWindow, ShowsStartPageAndStaysOpenWhenExitIsRefused) {
    frmMain window;
    window.setWindowTitle("Vantrel - 03 / 2013");
    window.setStartPage("Vantrel - 03 / 2013", "/data/", "Version: 4.15.0007");
    bool allow = false;
    int asked = 0;
    window.setExitHandler([&] {
        ++asked;
        return allow;
    });
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.startPage()->text().contains("/data/"));
    EXPECT_EQ(window.lblVersion()->text(), "Version: 4.15.0007");
    EXPECT_FALSE(testsupport::screenshot(&window, "frmMain_start").isEmpty());

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    allow = true;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(asked, 2);
}
