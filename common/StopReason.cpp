#include "common/StopReason.h"

#include "common/modSprache.h"

namespace hvx::stopreason {

namespace {

struct Key {
    int group, nr;
};
// The dialog's two reasons and the batch run's (which names every register its stop left
// out alike).
constexpr Key kStops[] = {{22, 44}, {22, 45}, {24, 88}};

const Key* find(const QString& reason) {
    const QString r = reason.trimmed();
    if (r.isEmpty()) return nullptr;
    for (const Key& k : kStops)
        for (const char* language : {"DE", "EN"})
            if (r == modSprache::GetText(k.group, k.nr, QString::fromLatin1(language))) return &k;
    return nullptr;
}

} // namespace

QString NotSearched(const QString& language) {
    return modSprache::GetText(22, 44, language);
}

QString OnlineNotSearched(const QString& language) {
    return modSprache::GetText(22, 45, language);
}

bool IsStop(const QString& reason) {
    return find(reason) != nullptr;
}

QString InLanguage(const QString& reason, const QString& language) {
    const Key* k = find(reason);
    return k ? modSprache::GetText(k->group, k->nr, language) : reason;
}

} // namespace hvx::stopreason
