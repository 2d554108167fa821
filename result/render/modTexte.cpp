/*
 * Looks up fixed German and English captions by number. Most lookups share one path: the language
 * code is reduced to a Lang value, find() searches a caption table, and pick() chooses the column
 * or returns an empty string. The functions differ mainly in whether the language code is trimmed
 * and in what an unknown language or number yields. The register lookup asks a catalogue first and
 * falls back to its table, with a per-thread flag limiting the attempts to load that catalogue.
 */
#include "result/render/modTexte.h"

#include "result/model/clsResult.h"
#include "result/render/modTexte_Tabellen.h"

#include "common/clsBestaende.h"

namespace hvx::modTexte {

using detail::Caption;

namespace {

// None stands for a code that is neither language; pick() turns it into an empty caption.
enum class Lang { German, English, None };

// A linear search, so the tables need no particular order; if a number occurred twice, the first
// row would win. Returns null for an unlisted number, which pick() accepts.
const Caption* find(const Caption* table, std::size_t count, int number) {
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].number == number) return &table[i];
    }
    return nullptr;
}

QString pick(const Caption* c, Lang lang) {
    if (!c || lang == Lang::None) return QString();
    return QString::fromUtf16(lang == Lang::German ? c->de : c->en);
}

// Only the blank is trimmed: a tab or line break around the code leaves no language.
QString trimSpaces(const QString& s) {
    // b and e bound the half-open range that is kept. For a string of blanks they meet at the end,
    // and the result is empty.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ') ++b;
    while (e > b && s.at(e - 1) == u' ') --e;
    return s.mid(b, e - b);
}

// A blank code means German here, unlike in exactLang(): "  EN " is English, "   " is German and
// "de" is None.
Lang trimmedLang(const QString& language) {
    const QString code = trimSpaces(language);
    if (code.isEmpty() || code == u"DE") return Lang::German;
    if (code == u"EN") return Lang::English;
    return Lang::None;
}

// No trimming and no default: both "" and " DE" give None.
Lang exactLang(const QString& language) {
    if (language == u"DE") return Lang::German;
    if (language == u"EN") return Lang::English;
    return Lang::None;
}

// One attempt per thread (the catalogue is one per thread): without an in-house
// server every lookup of an empty catalogue would otherwise try again.
thread_local bool t_loadTried = false;

} // namespace

QString FeldText(qint16 number, const QString& language) {
    return pick(find(detail::kFeldText, detail::kFeldTextCount, number), trimmedLang(language));
}

// The language merely decides whether there is a name at all. The German column is then read even
// for "EN", since the names do not differ by language.
QString BlattText(qint16 code, const QString& language) {
    if (trimmedLang(language) == Lang::None) return QString();
    return pick(find(detail::kBlattText, detail::kBlattTextCount, code), Lang::German);
}

QString DeckblattText(qint16 number, const QString& language) {
    return pick(find(detail::kDeckblattText, detail::kDeckblattTextCount, number), trimmedLang(language));
}

QString BestandText(qint32 code, const QString& language) {
    clsBestaende& catalogue = clsResult::Bestaende();
    if (catalogue.Count() == 0 && !t_loadTried) {
        // Set before the load, so that an attempt that fails or throws still counts and is not
        // repeated on the next lookup.
        t_loadTried = true;
        catalogue.LoadDatabase();
    }
    const qint16 pos = catalogue.IndexFromDBIndex(qint16(code));
    // Plain comparison without trimming: " DE" already takes the English name. The name is
    // returned before the language is checked, which is why even an unknown language gets one.
    const QString name = language == u"DE" ? catalogue.Deutsch(pos) : catalogue.Englisch(pos);
    if (!name.isEmpty()) return name;

    const Lang lang = exactLang(language);
    if (lang == Lang::None) return QString();
    const Caption* c = find(detail::kBestandText, detail::kBestandTextCount, code);
    // An unlisted code still yields a visible text, in contrast to the other table lookups, where
    // it yields an empty string.
    if (!c) return lang == Lang::German ? QStringLiteral("- unbekannt -") : QStringLiteral("- unknown -");
    return pick(c, lang);
}

QString RecherchetypText(qint32 number, const QString& language) {
    return pick(find(detail::kRecherchetypText, detail::kRecherchetypTextCount, number), exactLang(language));
}

QString StatusText(qint32 code, const QString& language) {
    struct Row {
        qint32 code;
        const char16_t* de;
        const char16_t* en;
    };
    static const Row rows[] = {
        {10, u"Anmeldung", u"Application"},
        {11, u"Anmeldeverfahren noch nicht abgeschlossen", u"Application procedure pending"},
        {15, u"Widerspruch anhängig", u"Opposition pending"},
        {16, u"Beschwerde anhängig", u"Appeal pending"},
        {17, u"Unterbrechung des Verfahrens", u"Interruption of proceeding"},
        {20, u"Eintragung", u"Registration"},
        {50, u"Anmeldung zurückgewiesen", u"Application refused"},
        {90, u"Akte vernichtet", u"Deleted"},
        {92, u"nicht gefunden", u"Deleted"},
        {93, u"Eintragung nicht möglich", u"Deleted"},
        {94, u"Eintragung nicht möglich (Doppelanmeldung)", u"Deleted"},
        {95, u"Eintragung nicht möglich (Akte vernichtet)", u"Deleted"},
        {99, u"Zurücknahme", u"Withdrawal"},
    };
    // No Lang value here, because every code other than "DE" has to fall to English instead of to
    // an empty result.
    const bool german = language == u"DE";
    for (const Row& r : rows) {
        if (r.code == code) return QString::fromUtf16(german ? r.de : r.en);
    }
    // Reached only by codes without a row, so 91 or 96 reads as a deletion while 99 keeps its own
    // text "Withdrawal". An unlisted code below 90, such as 30, gives an empty string.
    if (code >= 90) return german ? QStringLiteral("Löschung") : QStringLiteral("Deleted");
    return QString();
}

QString FilterText(qint32 code, const QString& language) {
    const Lang lang = exactLang(language);
    if (lang == Lang::None) return QString();
    const bool de = lang == Lang::German;
    // Picks the column for the language settled above, so each line below states just its code
    // range and its two texts.
    auto t = [de](const char16_t* g, const char16_t* e) { return QString::fromUtf16(de ? g : e); };

    // The ranges do not overlap. Code 25 falls into the prefix group; 0 or 75 matches nothing here
    // or in the switch and ends in the "not defined" text.
    if (code >= 1 && code <= 19) return t(u"identische Marken", u"Identical trademarks");
    if (code >= 20 && code <= 29) return t(u"Marken mit Wortanfang", u"Trademarks with prefix");
    if (code >= 30 && code <= 39) return t(u"Marken mit Wortende", u"Trademarks with suffix");
    if (code >= 40 && code <= 49) return t(u"Marken mit Bestandteil", u"Trademarks with infix");
    if (code >= 50 && code <= 59) return t(u"Marken mit Vokalfolge", u"Trademarks with vowel sequence");
    if (code >= 60 && code <= 69) return t(u"ähnliche Marken", u"Similar trademarks");
    if (code == 100 || code == 200) return t(u"schutzversagte Marken", u"refused trademarks");
    if (code >= 101 && code <= 109) return t(u"Identische Marken", u"Identical trademarks");
    switch (code) {
    case 110: return t(u"Identitätsprüfung", u"Identical check");
    case 115: return t(u"Bestandteilsprüfung", u"Infix check");
    case 120: return t(u"Ähnlichkeitsprüfung", u"Similarity check");
    case 122: return t(u"Buchstabenprüfung", u"Letter check");
    case 124: return t(u"Buchstabenfolge", u"Letter order");
    case 140: return t(u"Phonetikprüfung", u"Phonetic check");
    case 300: return t(u"weitere Treffer", u"additional hits");
    default: break;
    }
    return QStringLiteral("Filter ") + QString::number(code) +
           (de ? QStringLiteral(" nicht definiert") : QStringLiteral(" not defined"));
}

// Resets the flag of the calling thread alone and leaves the catalogue as it is; a new load
// follows only if that is still empty.
void resetCatalogueLoadAttempt() {
    t_loadTried = false;
}

} // namespace hvx::modTexte
