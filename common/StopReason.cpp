/*
 * Recognises a stored reason by comparing its trimmed text with the German and English wording of
 * a few text keys, and translates it by fetching the same key in the wanted language. Matching
 * rests on the current wording, so a reworded text leaves reasons in older lists unrecognised.
 */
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
// Kept out of kStops so that IsStop() stays false for it and LineMark() can give it a mark of its
// own.
constexpr Key kNotAsked = {22, 48};

bool is(const Key& k, const QString& r) {
    for (const char* language : {"DE", "EN"})
        if (r == modSprache::GetText(k.group, k.nr, QString::fromLatin1(language))) return true;
    return false;
}

const Key* find(const QString& reason) {
    const QString r = reason.trimmed();
    // A blank reason must not match a key whose text might come back empty.
    if (r.isEmpty()) return nullptr;
    for (const Key& k : kStops)
        if (is(k, r)) return &k;
    return nullptr;
}

} // namespace

QString NotSearched(const QString& language) {
    return modSprache::GetText(22, 44, language);
}

QString OnlineNotSearched(const QString& language) {
    return modSprache::GetText(22, 45, language);
}

QString OnlineNotAsked(const QString& language) {
    return modSprache::GetText(kNotAsked.group, kNotAsked.nr, language);
}

bool IsStop(const QString& reason) {
    return find(reason) != nullptr;
}

bool IsNotAsked(const QString& reason) {
    const QString r = reason.trimmed();
    return !r.isEmpty() && is(kNotAsked, r);
}

QString InLanguage(const QString& reason, const QString& language) {
    if (IsNotAsked(reason)) return OnlineNotAsked(language);
    const Key* k = find(reason);
    // An unknown reason goes back as it came, blanks included, since only the comparison uses the
    // trimmed copy.
    return k ? modSprache::GetText(k->group, k->nr, language) : reason;
}

QString LineMark(const QString& reason, const QString& language) {
    if (IsStop(reason)) return modSprache::GetText(22, 43, language);
    if (IsNotAsked(reason)) return modSprache::GetText(22, 40, language);
    return {};
}

QString NotSearchedLine(const QStringList& registers, const QString& language) {
    return modSprache::GetText(24, 90, language).arg(registers.join(QStringLiteral(", ")));
}

} // namespace hvx::stopreason
