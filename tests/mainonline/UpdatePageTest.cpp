// The program update question of the start against vtr-liveserver, with an opener of web
// pages that finds no browser (as xdg-open ends when none is set up): the user is told that
// the download page could not be opened and given its address; the program goes on.

#include "../main/ProgramFixture.h"

#include "LiveServerSetup.h"

#include "main/core/modIExplore.h"

#include <QDir>

namespace {

const QString kPage = QStringLiteral("https://www.vantrel.example/download?version=5.0&lang=DE");

struct UpdatePageInProgram : programtest::RunningProgram {
    std::unique_ptr<hvx::LiveServer> server;
    testsupport::TempDir stub;

    void SetUp() override {
        if (!QFile::exists(programtest::editionFolder() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        hvx::LiveServerOptions options = livetest::serverOptions();
        options.updatePage = kPage;
        server = std::make_unique<hvx::LiveServer>(options);
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        const QString folder = config.path() + QStringLiteral("/h.v.x. - lumitor/Vantrel");
        QDir().mkpath(folder);
        testsupport::writeAll(folder + QStringLiteral("/Vantrel.ini"),
                              ("[Program]\r\nFirstTime=0\r\nLanguage=" + language() +
                               "\r\nCheckContingent=0\r\n[Userinfo]\r\nKontoname=000123Kunde\r\n"
                               "Kontocode=code\r\n[Connection]\r\nProxy=0\r\nProxyTimeout=20\r\nHost=" +
                               server->baseUrl("/live") + "\r\nHost2=" + server->baseUrl("/ws") +
                               "\r\nCaFile=" + livetest::certs("ca.pem") + "\r\n")
                                  .toUtf8());
        // The desktop's opener finds no browser: it notes the address and ends with the
        // code xdg-open gives for a missing tool.
        const QString opener = stub.file("xdg-open");
        testsupport::writeAll(opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + stub.file("asked").toUtf8() + "'\nexit 3\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        hvx::modIExplore::setOpener(opener);
        // Yes to the update question; the boxes after it are answered OK.
        prompts.prompt->queue(hvx::PromptAnswer::Yes);
        RunningProgram::SetUp(); // fails unless the program started and stays
    }
    void TearDown() override {
        hvx::modIExplore::setOpener({});
        RunningProgram::TearDown();
        livetest::endOfRun(server);
    }
    virtual QString language() const { return QStringLiteral("DE"); }
};

struct UpdatePageInProgramEN : UpdatePageInProgram {
    QString language() const override { return QStringLiteral("EN"); }
};

void expectAddressGiven(const QList<hvx::PromptRequest>& boxes, const QString& start) {
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].buttons, hvx::PromptButtons::YesNo);
    EXPECT_EQ(boxes[1].buttons, hvx::PromptButtons::OK);
    EXPECT_TRUE(boxes[1].text.startsWith(start)) << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.endsWith("\r\n\r\n" + kPage)) << boxes[1].text.toStdString();
}

TEST_F(UpdatePageInProgram, APageNoBrowserTookIsGivenAsItsAddressAndTheProgramStays) {
    ASSERT_NO_FATAL_FAILURE(expectAddressGiven(
        prompts.prompt->requests(), QStringLiteral("Die Download-Seite der neuen Version konnte nicht geöffnet werden")));
    QFile asked(stub.file("asked"));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly)) << "the opener was asked";
    EXPECT_EQ(QString::fromUtf8(asked.readAll()), kPage);
    EXPECT_TRUE(window->isVisible());
    // The program works on: a search over the sample edition runs to its hits.
    search([](hvx::frmSearchDialog& d) { finish(d, QStringLiteral("SONNE")); });
    EXPECT_GE(program->context().result.AnzListen(), 1);
}

TEST_F(UpdatePageInProgramEN, APageNoBrowserTookIsGivenAsItsAddressInEnglish) {
    ASSERT_NO_FATAL_FAILURE(expectAddressGiven(prompts.prompt->requests(),
                                               QStringLiteral("The download page of the new version could not be opened")));
    EXPECT_TRUE(window->isVisible());
}

} // namespace
