#pragma once
// Which catalogue texts a scripted prompt was asked to show, in the order they came: a
// request counts as text `id` of `group` when it starts with that text up to its first
// "%1", so texts with inserted names are recognised in either program language.

#include "common/modSprache.h"
#include "platform/ErrorPrompt.h"

#include <QList>

#include <initializer_list>

namespace testsupport {

inline QList<int> saidTexts(const hvx::ScriptedPrompt& prompt, int group, std::initializer_list<int> ids) {
    QList<int> said;
    for (const hvx::PromptRequest& r : prompt.requests())
        for (int id : ids)
            if (r.text.startsWith(modSprache::GetText(group, id).section(QStringLiteral("%1"), 0, 0))) said << id;
    return said;
}

} // namespace testsupport
