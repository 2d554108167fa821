#pragma once
// The message boxes of the running program: the prompt port shown as Qt dialogs.

#include "platform/ErrorPrompt.h"

namespace hvx {

class DialogPrompt : public ErrorPrompt {
public:
    PromptAnswer ask(const PromptRequest& request) override;
    using ErrorPrompt::ask;
};

} // namespace hvx
