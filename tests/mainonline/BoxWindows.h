#pragma once
// Which window each box of the program stands over. The program's boxes take their owner
// when they are asked (DialogPrompt::owner): while it lives, this notes that window (by
// object name, blank when there is none or it is not shown) for each box, and leaves the
// answers and the texts to `answers`, the scripted prompt the test installed before.

#include "main/core/DialogPrompt.h"
#include "platform/ErrorPrompt.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace livewindow {

class BoxWindows {
public:
    explicit BoxWindows(std::shared_ptr<hvx::ScriptedPrompt> answers)
        : m_forward(std::make_shared<Forward>(std::move(answers))), m_old(hvx::setErrorPrompt(m_forward)) {}
    ~BoxWindows() { hvx::setErrorPrompt(m_old); }
    BoxWindows(const BoxWindows&) = delete;
    BoxWindows& operator=(const BoxWindows&) = delete;

    // The window of each box asked since the last clear(), in their order.
    const QStringList& over() const { return m_forward->over; }
    void clear() { m_forward->over.clear(); }
    // Runs as each box is asked, before it is answered (the test's look at the moment).
    void onAsk(std::function<void()> look) { m_forward->look = std::move(look); }

private:
    struct Forward : hvx::ErrorPrompt {
        explicit Forward(std::shared_ptr<hvx::ScriptedPrompt> a) : answers(std::move(a)) {}
        using hvx::ErrorPrompt::ask;
        hvx::PromptAnswer ask(const hvx::PromptRequest& request) override {
            QWidget* w = hvx::DialogPrompt::owner();
            over << (w && w->isVisible() ? w->objectName() : QString());
            if (look) look();
            return answers->ask(request);
        }
        std::shared_ptr<hvx::ScriptedPrompt> answers;
        QStringList over;
        std::function<void()> look;
    };
    std::shared_ptr<Forward> m_forward;
    std::shared_ptr<hvx::ErrorPrompt> m_old;
};

} // namespace livewindow
