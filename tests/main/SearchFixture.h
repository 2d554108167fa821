#pragma once
// The search dialog over the sample edition: its own settings, cache and presearch
// folders, the edition's register catalogue, scripted prompts.

#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/SearchDefaults.h"
#include "main/searchdialog/frmSearch.h"
#include "main/searchdialog/modDatabaseCopy.h"
#include "result/model/clsResult.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/PromptScope.h"
#include "tests/support/SampleEdition.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace searchtest {

inline QString sample() { return testsupport::sampleEdition(); }
// An edition with more hits in register 15 than a hit list holds (33,500 marks).
inline QString wide() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/wide/"); }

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
