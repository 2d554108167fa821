#pragma once
// The message boxes that the original showed from inside its libraries. Library code
// asks through this port; the program installs one that shows Qt dialogs, tests and
// unattended runs install a ScriptedPrompt. Nothing ever blocks on a box in a test.

#include <QList>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

namespace hvx {

enum class PromptButtons { OK, OKCancel, AbortRetryIgnore, YesNo, YesNoCancel, RetryCancel };
enum class PromptIcon { None, Critical, Question, Exclamation, Information };
enum class PromptAnswer { OK, Cancel, Abort, Retry, Ignore, Yes, No };

struct PromptRequest {
    QString title;
    QString text;
    PromptButtons buttons = PromptButtons::OK;
    PromptIcon icon = PromptIcon::None;
    // The button Enter presses; unset: the box's first button.
    std::optional<PromptAnswer> defaultButton;
};

class ErrorPrompt {
public:
    virtual ~ErrorPrompt() = default;
    virtual PromptAnswer ask(const PromptRequest& request) = 0;

    PromptAnswer ask(const QString& title, const QString& text, PromptButtons buttons = PromptButtons::OK,
                     PromptIcon icon = PromptIcon::None, std::optional<PromptAnswer> defaultButton = {}) {
        return ask(PromptRequest{title, text, buttons, icon, defaultButton});
    }
};

// Answers without asking: queued answers first, then the policy answer for the buttons
// (OK; Cancel/No where offered; Abort for Abort/Retry/Ignore, so that an unattended run
// never loops on Retry). Keeps every request so tests can check the texts.
class ScriptedPrompt : public ErrorPrompt {
public:
    PromptAnswer ask(const PromptRequest& request) override;
    using ErrorPrompt::ask;

    void queue(PromptAnswer answer) { m_answers.push_back(answer); }
    // The answer given when nothing is queued, for every kind of box; unset = policy.
    void setDefault(PromptAnswer answer) { m_default = answer; m_hasDefault = true; }
    const QList<PromptRequest>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

    static PromptAnswer policyAnswer(PromptButtons buttons);

private:
    std::deque<PromptAnswer> m_answers;
    QList<PromptRequest> m_requests;
    PromptAnswer m_default = PromptAnswer::OK;
    bool m_hasDefault = false;
};

// The process-wide prompt used by library code that has none passed in. Defaults to a
// ScriptedPrompt with the policy answers; the program installs its dialog prompt at start.
ErrorPrompt& errorPrompt();
// Installs `prompt` (nullptr restores the default) and returns the previous one.
std::shared_ptr<ErrorPrompt> setErrorPrompt(std::shared_ptr<ErrorPrompt> prompt);

} // namespace hvx
