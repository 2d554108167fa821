/*
 * Finds texts by binary search in a table sorted by group and first number, where one row may
 * answer a whole range. The other overloads fetch or convert the language and end in the QString
 * version, which does the lookup. The product name is put in at each call, so a change of it shows
 * in the next text.
 */
#include "common/modSprache.h"

#include "common/ProgrammName.h"
#include "common/modSprache_Texte.h"

#include <algorithm>

namespace hvx::modSprache {
namespace {

std::function<QString()>& quelle() {
    static std::function<QString()> f;
    return f;
}

bool hatTabelle(qint32 gruppe) { return gruppe >= 0 && gruppe <= 27 && gruppe != 26; }

QString zusammensetzen(const char16_t* text) {
    QString s = QString::fromUtf16(text);
    if (s.contains(QChar(kProgrammNameZeichen))) s.replace(QChar(kProgrammNameZeichen), ProgrammName());
    return s;
}

} // namespace

void setProgrammSpracheQuelle(std::function<QString()> f) { quelle() = std::move(f); }

QString GetText(qint32 gruppe, qint32 nr) {
    const auto& f = quelle();
    return GetText(gruppe, nr, f ? f() : QString());
}

QString GetText(qint32 gruppe, qint32 nr, const QVariant& sprache) { return GetText(gruppe, nr, sprache.toString()); }

QString GetText(qint32 gruppe, qint32 nr, const QString& sprache) {
    if (!hatTabelle(gruppe)) return {};
    const bool deutsch = sprache == u"DE";
    if (!deutsch && sprache != u"EN") return {};

    const Eintrag* begin = kEintraege;
    const Eintrag* end = kEintraege + kAnzahlEintraege;
    // The last row of the group that starts at or before nr.
    const Eintrag* it = std::upper_bound(begin, end, std::pair{gruppe, nr}, [](const auto& key, const Eintrag& e) {
        return key.first < e.gruppe || (key.first == e.gruppe && key.second < e.von);
    });
    // The search yields the row after the wanted one: with rows starting at 1 and 5, number 3
    // finds 5 and steps back to 1. That row may still end before nr or belong to a lower group, so
    // both are checked.
    if (it != begin) {
        const Eintrag& e = *(it - 1);
        if (e.gruppe == gruppe && nr >= e.von && nr <= e.bis) return zusammensetzen(deutsch ? e.de : e.en);
    }
    if (gruppe == 17) return deutsch ? QStringLiteral("nicht definiert") : QStringLiteral("not defined");
    return {};
}

std::size_t AnzahlNummern() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kAnzahlEintraege; ++i) n += std::size_t(kEintraege[i].bis - kEintraege[i].von + 1);
    return n;
}

std::size_t AnzahlZeilen() { return kAnzahlEintraege; }

} // namespace hvx::modSprache
