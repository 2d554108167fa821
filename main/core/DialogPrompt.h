#pragma once
// The message boxes of the running program: the prompt port shown as Qt dialogs.

#include "platform/ErrorPrompt.h"

class QWidget;

namespace hvx {

class DialogPrompt : public ErrorPrompt {
public:
    PromptAnswer ask(const PromptRequest& request) override;
    using ErrorPrompt::ask;
    // The window a box stands over: the modal window the user is in (the box speaks of
    // what that window does, whichever window the desktop holds active), else the active
    // window; null when there is neither.
    static QWidget* owner();
};

} // namespace hvx
