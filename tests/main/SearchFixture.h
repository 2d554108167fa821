#pragma once
// The search dialog over the sample edition: its own settings, cache and presearch
// folders, the edition's register catalogue, scripted prompts.

#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/SearchDefaults.h"
#include "main/searchdialog/frmSearch.h"
#include "main/searchdialog/modDatabaseCopy.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/PromptScope.h"
#include "tests/support/SampleEdition.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace searchtest {

inline QString sample() { return testsupport::sampleEdition(); }
// An edition with more hits in register 15 than a hit list holds (33,500 marks).
inline QString wide() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/wide/"); }

// The batch run's calls on the dialog: fill its page and registers from `save`, step 3 (the
// search) and, where that went well, step 4 (the hit list). The error stays in lError and
// sError.
inline void runBatch(hvx::frmSearch& s, const QString& save, const QString& registers) {
    s.bBatch = true;
    s.SetFields(save, registers, false);
    s.Step = 3;
    hvx::RecordingProgress bar;
    s.NextStep(s.view().tab, &bar);
    if (s.lError != 0) return;
    s.Step = 4;
    s.NextStep(s.view().tab, &bar);
}

// The ids of the marks of list `list` by register code, for the registers the sample
// edition holds (none for a list that does not exist).
inline std::map<qint16, QSet<QString>> hitIds(hvx::clsResult& result, qint16 list) {
    std::map<qint16, QSet<QString>> hits;
    auto b = result.Bestand(list);
    for (qint16 code : {15, 35, 45, 55, 65}) {
        if (!b || b->AnzBestaende() < code) continue;
        auto m = b->Marken(code);
        for (qint32 i = 1; i <= m->AnzMarken(); ++i)
            hits[code].insert(m->Id(i));
    }
    return hits;
}

struct SearchFixture : ::testing::Test {
    testsupport::CatalogueScope catalogueScope; // SetUp loads the sample catalogue
    testsupport::TempDir config;
    testsupport::TempDir cache;
    testsupport::PromptScope prompts;
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    std::unique_ptr<hvx::clsParam> param = std::make_unique<hvx::clsParam>();
    std::unique_ptr<hvx::ProgramContext> context = std::make_unique<hvx::ProgramContext>(*param);

    void SetUp() override {
        if (!QFile::exists(sample() + "IDX65I0.HVX")) GTEST_SKIP() << "no sample edition";
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        param->setPgmSprache("DE");
        param->setPreSearch(true);
        param->setIndexQuelle("2");
        param->setSucheUpdate(false);
        testsupport::loadCatalogue();
        context->IndexPfad = sample();
        hvx::datenstand().AusgabeJahr = 2010;
        hvx::datenstand().AusgabeMonat = 3;
        hvx::searchMemory() = {};
        hvx::modDatabaseCopy::setCacheFolder(cache.path());
        hvx::frmSearch::setPresearchFolder(QString());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        hvx::modDatabaseCopy::setCacheFolder(QString());
        hvx::modDatabaseCopy::setCacheEnvironment({});
        hvx::datenstand() = {};
        hvx::searchMemory() = {};
    }
};

} // namespace searchtest
