#pragma once
// A settings file of the options tests, loaded into a store of its own: the fixture INI
// with its folders made in a fresh folder (data folder with an edition file, export and
// temp folders), a secret file beside it and scripted prompts.

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/options/OptionsPresenter.h"
#include "platform/SecretStore.h"
#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace optionstest {

class OptionsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.file(QStringLiteral("config")).toUtf8());
        hvx::SecretStore::useFileOnly(m_dir.file(QStringLiteral("secrets")));
        hvx::setProgrammName(QStringLiteral("Vantrel"));
        for (const char* sub : {"daten", "export", "temp", "config/h.v.x. - lumitor/Vantrel"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        testsupport::writeAll(m_dir.file(QStringLiteral("daten/VTR16.HVX")), "x");
        testsupport::writeAll(iniPath(), fixtureIni(QStringLiteral("options/Vantrel.ini")));
        m_savedStand = hvx::datenstand();
        hvx::datenstand().StandTexte[hvx::StandDeutsch][hvx::StandDE] = QStringLiteral("Stand DE 12/2013");
        hvx::datenstand().StandTexte[hvx::StandEnglisch][hvx::StandDE] = QStringLiteral("As of 12/2013");
        reload();
    }
    void TearDown() override {
        hvx::modSprache::setProgrammSpracheQuelle({});
        hvx::datenstand() = m_savedStand;
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    // A fresh store and context on the settings file, edition March 2014.
    void reload() {
        context.reset();
        param = std::make_unique<hvx::clsParam>();
        param->Load();
        context = std::make_unique<hvx::ProgramContext>(*param);
        context->AusgabeMonat = 3;
        context->AusgabeJahr = 2014;
        hvx::modSprache::setProgrammSpracheQuelle([p = param.get()] { return p->PgmSprache(); });
    }

    // Ports without the machine's drives, printers and edition check.
    hvx::options::OptionsPorts ports() {
        hvx::options::OptionsPorts p;
        p.laufwerke = [this] { return laufwerke; };
        p.printers = {QStringLiteral("Laserdrucker"), QStringLiteral("PDF")};
        p.fonts = {QStringLiteral("Verdana"), QStringLiteral("arial"), QStringLiteral("DejaVu Sans")};
        p.server.primaer = {QStringLiteral("https://lu.vantrel.example/live"), QStringLiteral("https://ws.vantrel.example/")};
        p.server.ersatz = {QStringLiteral("https://backup.vantrel.example/live"), QStringLiteral("https://ws2.vantrel.example/")};
        p.programmOrdner = m_dir.file(QStringLiteral("programm"));
        p.checkDatenstand = [this](const QString& ordner, bool& zuAlt) {
            geprueft << ordner;
            zuAlt = editionZuAlt;
            return !editionZuAlt;
        };
        return p;
    }

    QString iniPath() const { return m_dir.file(QStringLiteral("config/h.v.x. - lumitor/Vantrel/Vantrel.ini")); }
    QByteArray ini() const { return testsupport::readAll(iniPath()); }
    // A fixture file with @DIR@ standing for this test's folder.
    QByteArray fixtureIni(const QString& name) const {
        return testsupport::readAll(testsupport::fixture(name)).replace("@DIR@", m_dir.path().toUtf8());
    }

    testsupport::TempDir m_dir;
    testsupport::PromptScope prompts;
    std::unique_ptr<hvx::clsParam> param;
    std::unique_ptr<hvx::ProgramContext> context;
    QStringList laufwerke;
    QStringList geprueft;
    bool editionZuAlt = false;

private:
    QByteArray m_savedConfig;
    hvx::Datenstand m_savedStand;
};

} // namespace optionstest
