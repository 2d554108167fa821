/*
 * Works out texts, numbers and widths for the browser from plain values, without touching a widget
 * or keeping state between calls. Node keys pass through split and numericValue, after which
 * ParseTreeKey forgives bad input and ExtractTreeKeys rejects it. The other functions do not build
 * on each other; language texts, answer pictures and output forms come from modSprache, Antworten
 * and clsParam.
 */
#include "main/browser/BrowserRules.h"

#include "common/Module1.h"
#include "common/modSprache.h"
#include "main/browser/Antworten.h"
#include "main/core/clsParam.h"
#include "main/core/clsAusgabeform.h"
#include "result/tree/TreeBuild.h"

#include <limits>

namespace hvx::browser {

namespace {

// The numeric value of a text as the key reading takes it: blanks, an optional sign and
// the digits that follow; no digits give 0. Too large a number gives nullopt.
std::optional<qint64> numericValue(QStringView text) {
    // Reading stops at the first character that does not fit and ignores the rest: " -12x" gives
    // -12 and "x5" gives 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) negative = text.at(i++) == u'-';
    qint64 value = 0;
    // isDigit also accepts digits of other scripts, for which subtracting u'0' would give a wrong
    // value, hence the limit to ASCII.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // The limit applies before the sign, which puts -2147483648 out of range too.
        if (value > std::numeric_limits<qint32>::max()) return std::nullopt;
    }
    return negative ? -value : value;
}

// Views into the key: a hit list reads the key of every row it shows.
struct KeyParts {
    QStringView l, b, m;
};

// For "L12B3M456" the B is at 3 and the M at 5, which gives "12", "3" and "456". The first
// character is skipped unread, and the views are valid only while the key's text lives.
KeyParts split(QStringView key) {
    KeyParts p;
    const qsizetype b = key.indexOf(u'B');
    const qsizetype m = key.indexOf(u'M');
    p.l = key.mid(1, b < 0 ? -1 : b - 1);
    if (b >= 0) p.b = key.mid(b + 1, m < 0 ? -1 : m - b - 1);
    if (m >= 0) p.m = key.mid(m + 1);
    return p;
}

// The part of the file number before its first "/", dots removed; blank when there is
// none (a file number without "/" is taken whole).
QString beforeSlash(const QString& a) {
    QString s = a;
    s.remove(u'.');
    const qsizetype slash = s.indexOf(u'/');
    return slash < 0 ? s : s.left(slash);
}

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    return true;
}

} // namespace

TreeKey ParseTreeKey(const QString& key) {
    const KeyParts p = split(key);
    TreeKey k;
    // A number too large for qint32 reads as 0 here, and one beyond qint16 is narrowed without a
    // check; ExtractTreeKeys returns nullopt for both.
    k.ldx = qint16(numericValue(p.l).value_or(0));
    k.bdx = qint16(numericValue(p.b).value_or(0));
    k.mdx = qint32(numericValue(p.m).value_or(0));
    return k;
}

std::optional<TreeKey> ExtractTreeKeys(const QString& key) {
    const KeyParts p = split(key);
    const auto l = numericValue(p.l), b = numericValue(p.b), m = numericValue(p.m);
    if (!l || !b || !m || *l < std::numeric_limits<qint16>::min() || *l > std::numeric_limits<qint16>::max() ||
        *b < std::numeric_limits<qint16>::min() || *b > std::numeric_limits<qint16>::max())
        return std::nullopt;
    const TreeKey k{qint16(*l), qint16(*b), qint32(*m)};
    if (TreeBuild::markKey(k.ldx, k.bdx, k.mdx) != key) return std::nullopt;
    return k;
}

qint16 ListOfKey(const QString& key) { return ParseTreeKey(key).ldx; }

QString TrimBlanks(const QString& text) {
    qsizetype a = 0, b = text.size();
    while (a < b && text.at(a) == u' ') ++a;
    while (b > a && text.at(b - 1) == u' ') --b;
    return text.mid(a, b - a);
}

QString MainCaption(const QString& product, const QString& fileName, bool reportViewer, const QString& indexQuelle,
                    qint32 month, qint32 year) {
    if (!fileName.trimmed().isEmpty()) return product + QStringLiteral(" - ") + fileName;
    if (reportViewer || indexQuelle == u"3") return product;
    return product + QStringLiteral(" - ") + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) +
           QStringLiteral(" / ") + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString ListCaption(qint32 recherchetyp, const QString& name, qint32 anzMarken, const QString& sprache) {
    return modSprache::GetText(20, recherchetyp, sprache) + QStringLiteral(" \"") + name + QStringLiteral("\" (") +
           QString::number(anzMarken) + u')';
}

QString AnswerPicture(qint32 antwort) { return Antworten::BildOf(hvx_Antwort(antwort)).grid; }

QString AnswerSortText(qint32 antwort) { return Antworten::BildOf(hvx_Antwort(antwort)).gridText; }

int SplitWidth(int rest) {
    // Up to 500 both columns keep 250, even if together they are wider than the rest. Above that,
    // 501 gives 250 and 503 gives 252.
    if (rest <= 500) return 250;
    const int half = rest / 2;
    // An odd rest leaves a half pixel: it goes to the even neighbour.
    return (rest % 2 == 0 || half % 2 == 0) ? half : half + 1;
}

QStringList GetAnzeigeFelder(qint32 format, clsParam& param) {
    switch (format) {
    case -4: return {QStringLiteral("GrundInfo"), QStringLiteral("Markentext"), QStringLiteral("Inhaber"),
                     QStringLiteral("Klassen")};
    case -3: return {QStringLiteral("Grundinfo"), QStringLiteral("Markentext"), QStringLiteral("Inhaber"),
                     QStringLiteral("Klassen"), QStringLiteral("Länder"), QStringLiteral("Verfahrensstand"),
                     QStringLiteral("Logo")};
    case -2: return {QStringLiteral("Grundinfo"), QStringLiteral("Markentext"), QStringLiteral("Inhaber"),
                     QStringLiteral("Vertreter"), QStringLiteral("Waren"), QStringLiteral("Länder"),
                     QStringLiteral("Sprachen"), QStringLiteral("Klassen"), QStringLiteral("Veröffentlichung"),
                     QStringLiteral("Verfahrensstand"), QStringLiteral("Logo")};
    case -1: return {QStringLiteral("*"), QStringLiteral("Logo")};
    default: break;
    }
    // The order here is the order of the returned list; the user's form only decides which names
    // are in it.
    static const char16_t* const kSections[] = {
        u"GrundInfo", u"Auswahl",    u"Markentext",         u"Inhaber",   u"Vertreter", u"GeschBetr",
        u"Waren",     u"Prioritäten", u"Klassen",           u"Bildklassifikation", u"Historien", u"Farben",
        u"Länder",    u"Schalter",   u"Veröffentlichung",   u"Verfahrensstand",    u"Sprachen",  u"Logo"};
    QStringList out;
    const clsAusgabeform* form = param.AusgabeFormat(format);
    if (!form) return out;
    for (const char16_t* s : kSections) {
        const QString name = QString::fromUtf16(s);
        if (form->IsFeld(name)) out << name;
    }
    return out;
}

// Formats -4 to -1 take entries 1 to 4, and formats 1, 2 and up take 5, 6 and up. Format 0 must
// not come in, as it would land on entry 5 like format 1.
int AnsichtEntry(qint32 format) { return format >= 1 ? format + 4 : format + 5; }
qint32 AnsichtFormat(int entry) { return entry >= 5 ? entry - 4 : entry - 5; }

std::optional<QString> OfficeRegisterNumber(const QString& R, const QString& N, const QString& I, const QString& A) {
    // The order of the rules matters: a DE mark whose N has 8 characters or more takes this one
    // even when its id starts with DD, while a BX mark with such an id falls to the next. For DE,
    // a file number "30.123/45" gives "DE30123".
    if ((R == u"DE" && N.size() > 7) || (I.left(2) != u"DD" && R == u"BX")) {
        const QString part = beforeSlash(A);
        if (part.isEmpty()) return std::nullopt;
        return R + part;
    }
    if (I.left(2) == u"DD") return I;
    if (R == u"EU") {
        const QString rest = I.mid(2);
        // Digits are padded to nine, so "EU1234567" becomes "EU001234567"; a rest that is longer,
        // empty or not purely digits stays as it is.
        return I.left(2) + (allDigits(rest) ? rest.rightJustified(9, u'0') : rest);
    }
    if (R == u"AT") {
        if (A.size() > 10) {
            QString side = QStringLiteral("L"), zero = QStringLiteral("0");
            return R + Module1::TrimChar(A.right(10), side, zero);
        }
        return R + A;
    }
    if (N.isEmpty()) return I;
    return R + N;
}

QString NoFileNumberText(const QString& sprache) {
    return sprache == u"EN"
               ? QStringLiteral("The trademark has no file number, so its page at the patent office cannot be opened.")
               : QStringLiteral("Die Marke hat kein Aktenzeichen, daher kann ihre Seite beim Patentamt nicht "
                                "geöffnet werden.");
}

} // namespace hvx::browser
