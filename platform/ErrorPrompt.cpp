/*
 * Supplies answers to message boxes without showing one, and holds the prompt that the whole
 * process shares. The shared pointer starts as a ScriptedPrompt, and errorPrompt and
 * setErrorPrompt both reach it through current() under g_mutex.
 */
#include "platform/ErrorPrompt.h"

#include <mutex>

namespace hvx {

PromptAnswer ScriptedPrompt::policyAnswer(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::OK: return PromptAnswer::OK;
    case PromptButtons::OKCancel: return PromptAnswer::Cancel;
    case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::YesNoCancel: return PromptAnswer::Cancel;
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
    }
    return PromptAnswer::OK;
}

PromptAnswer ScriptedPrompt::ask(const PromptRequest& request) {
    // Recorded before an answer is picked, so the request is kept whichever source answers it.
    m_requests.append(request);
    if (!m_answers.empty()) {
        const PromptAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // A default set by setDefault outranks the policy, even for boxes that do not offer that
    // button.
    return m_hasDefault ? m_default : policyAnswer(request.buttons);
}

namespace {
std::mutex g_mutex;
// Call with g_mutex held: the reference lets setErrorPrompt replace the pointer itself.
std::shared_ptr<ErrorPrompt>& current() {
    static std::shared_ptr<ErrorPrompt> p = std::make_shared<ScriptedPrompt>();
    return p;
}
} // namespace

ErrorPrompt& errorPrompt() {
    std::lock_guard lock(g_mutex);
    return *current();
}

std::shared_ptr<ErrorPrompt> setErrorPrompt(std::shared_ptr<ErrorPrompt> prompt) {
    std::lock_guard lock(g_mutex);
    // A copy, not a reference, so the old prompt survives the assignment below and can be handed
    // back.
    auto previous = current();
    current() = prompt ? std::move(prompt) : std::make_shared<ScriptedPrompt>();
    return previous;
}

} // namespace hvx
