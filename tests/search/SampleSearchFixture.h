#pragma once
// The fixture of a test that searches the sample edition the build writes: skipped where
// the edition is not built (its last register's index stands for the whole), with the
// search's boxes answered by a script and never shown.

#include "platform/ErrorPrompt.h"
#include "tests/support/SampleEdition.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace searchtest {

template <class Base = ::testing::Test>
class SampleSearchFixture : public Base {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(testsupport::sampleEdition() + QStringLiteral("IDX65I0.HVX")))
            GTEST_SKIP() << "no sample edition; build the target sample_edition";
        hvx::setErrorPrompt(prompt);
    }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
};

} // namespace searchtest
