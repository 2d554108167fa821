#pragma once
// A scripted prompt installed for the lifetime of the object; the previous prompt comes
// back when it dies, also when a failed assertion leaves the test early.

#include "platform/ErrorPrompt.h"

#include <memory>

namespace testsupport {

struct PromptScope {
    PromptScope() : old(hvx::setErrorPrompt(prompt)) {}
    ~PromptScope() { hvx::setErrorPrompt(old); }
    PromptScope(const PromptScope&) = delete;
    PromptScope& operator=(const PromptScope&) = delete;

    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
    std::shared_ptr<hvx::ErrorPrompt> old;
};

} // namespace testsupport
