#pragma once
// The client against vtr-liveserver on the sample edition, both in this process: the
// client waits through a pump that runs this thread's events, where the server lives.

#include "LiveServer.h"

#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "online/clsLiveUpdate.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace livetest {

inline QString sampleFolder() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/"); }
inline QString certs(const QString& name) { return QStringLiteral(VTR_LIVESERVER_CERTS "/") + name; }

using QtPump = hvx::ProcessEventsPump;

class LiveServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(sampleFolder() + QStringLiteral("VTR00.HVX")))
            GTEST_SKIP() << "no sample edition; build the target sample_edition";
        hvx::setErrorPrompt(prompt);
        hvx::LiveServerOptions o;
        o.edition = sampleFolder();
        o.certificate = certs(QStringLiteral("server.pem"));
        o.privateKey = certs(QStringLiteral("server.key"));
        o.oversizeBytes = 2 * 1024 * 1024;
        server = std::make_unique<hvx::LiveServer>(o);
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        auto catalogue = std::make_shared<hvx::clsBestaende>();
        catalogue->LoadFile(sampleFolder() + QStringLiteral("VTR00.HVX"));
        settings.catalogue = catalogue;
        settings.hvxserver = server->baseUrl(QStringLiteral("/live"));
        settings.hvxserver2 = server->baseUrl(QStringLiteral("/ws"));
        settings.oldServletServer = server->baseUrl(QStringLiteral("/old"));
        settings.oldCreditServer = server->baseUrl(QStringLiteral("/credit"));
        settings.CaFile = certs(QStringLiteral("ca.pem"));
        settings.Kontoname = QStringLiteral("000123Kunde");
        settings.Kontocode = QStringLiteral("code&1");
        settings.Timeout = 20;
        settings.maxReply = 1024 * 1024;
        settings.lStandMonat = 1;
        settings.lStandJahr = 2026;
        settings.showGuthaben = [this](const QString& c, bool) { caption = c; };
        settings.LogoPfad = logoDir.path();
    }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }

    std::unique_ptr<hvx::clsLiveUpdate> client() {
        return std::make_unique<hvx::clsLiveUpdate>([this] { return settings; }, nullptr, nullptr, pump);
    }
    void useOldStyle() { settings.hvxserver = settings.oldServletServer; }
    // The keys of the last request the server recorded.
    QString lastKeys() const { return server->requests().isEmpty() ? QString() : server->requests().last().keys.join(u','); }
    // The registration number of a mark, as the edition's index holds it.
    QString regNrOf(const QString& id) {
        const qint16 code = settings.catalogue->DBIndexFromISO(id.left(2));
        for (int part = 0; part <= 9; ++part) {
            hvx::db::Connection c;
            c.openFile(sampleFolder() + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
            hvx::db::Recordset rs = c.execute(QStringLiteral("SELECT RegNr FROM t_Marke WHERE ID = '%1'").arg(id));
            if (!rs.eof()) return rs.value(0).toString();
        }
        return {};
    }
    QString lastPath() const { return server->requests().isEmpty() ? QString() : server->requests().last().path; }

    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
    std::shared_ptr<QtPump> pump = std::make_shared<QtPump>();
    std::unique_ptr<hvx::LiveServer> server;
    hvx::LiveUpdateSettings settings;
    QString caption;
    QTemporaryDir logoDir;
};

// The same with the program's language German, as the texts of its catalogue are asked for.
class GermanLiveServerFixture : public LiveServerFixture {
protected:
    void SetUp() override {
        LiveServerFixture::SetUp();
        hvx::modSprache::setProgrammSpracheQuelle([] { return QStringLiteral("DE"); });
    }
    void TearDown() override {
        hvx::modSprache::setProgrammSpracheQuelle({});
        LiveServerFixture::TearDown();
    }
};

} // namespace livetest
