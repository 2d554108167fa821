/*
 * Looks up fixed captions by number and language, without state shared between the calls. The
 * three functions treat the language differently, so a code that one accepts may give an empty
 * text in another: a blank language is German for FeldText but unknown to SpaltenText.
 */
#include "main/core/modTexte.h"

#include "result/render/modTexte.h"

namespace hvx::vantrel::modTexte {

namespace {

// Removes U+0020 only, whereas QString::trimmed() would also take tabs and line breaks. A string
// of nothing but blanks gives an empty one.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ') ++b;
    while (e > b && s.at(e - 1) == u' ') --e;
    return s.mid(b, e - b);
}

} // namespace

QString FeldText(qint16 number, const QString& language) {
    const QString code = trimBlanks(language);
    // The comparison is case-sensitive: " DE " is German after trimming, but "de" gives an empty
    // text.
    const bool german = code.isEmpty() || code == u"DE";
    if (!german && code != u"EN") return QString();
    if (number == 80) {
        return german ? QStringLiteral("Waren und Dienstleistungen (automatische Übersetzung):")
                      : QStringLiteral("Goods and services (automatic computer translation):");
    }
    return QString();
}

QString StatusText(qint32 code, const QString& language) {
    // The leading hvx:: is needed. A bare modTexte:: would find this namespace, and the function
    // would call itself.
    return hvx::modTexte::StatusText(code, language);
}

QString SpaltenText(qint32 column, const QString& language) {
    const bool german = language == u"DE";
    if (!german && language != u"EN") return QString();
    struct Row {
        qint32 column;
        const char16_t* de;
        const char16_t* en;
    };
    // Searched from the top by number, so the order of rows is free but each number may occur once
    // only. Number 23 is position 3 of list kind 2, "Nameserver"; numbers below 10 belong to kind
    // 0.
    static const Row rows[] = {
        {1, u"HR-Nummer", u"HR-Number"},
        {2, u"Treffer", u"Hit"},
        {12, u"Treffer", u"Hit"},
        {21, u"Treffer", u"Hit"},
        {31, u"Treffer", u"Hit"},
        {41, u"Treffer", u"Hit"},
        {3, u"Firmenname", u"Company"},
        {4, u"Plz / Ort", u"Zip / City"},
        {5, u"Stand", u"Status"},
        {15, u"Stand", u"Status"},
        {11, u"Nummer", u"Number"},
        {13, u"Titel", u"Titel"},
        {14, u"ISBN", u"ISBN"},
        {16, u"Fundstelle", u"Publication"},
        {17, u"ISSN", u"ISSN"},
        {22, u"Domainname", u"Domainname"},
        {23, u"Nameserver", u"Nameserver"},
        {24, u"Wert", u"Value"},
        {32, u"Slogan", u"Slogan"},
        {33, u"Firma", u"Company"},
        {34, u"Branche", u"Branch"},
        {35, u"Headline / Slogan", u"Headline / Slogan"},
        {40, u"Reg. Nr.", u"Reg. No."},
        {42, u"Marke", u"Trademark"},
        {43, u"Klassen", u"Class(es)"},
        {44, u"Fundstelle", u"Reference"},
        {45, u"Seite", u"Page"},
        {46, u"Erweiterter Markentext:", u"Extended trademark text:"},
    };
    for (const Row& r : rows) {
        if (r.column == column) return QString::fromUtf16(german ? r.de : r.en);
    }
    return QString();
}

} // namespace hvx::vantrel::modTexte
