/*
 * Turns the operators and values of search terms into SQL condition text, plus a few plain facts
 * about a term. Word conditions all take one path: a value is split into words, the test function
 * of a WordRows turns each word into a row test, and that test is set into a sub-select on the
 * mark ID. The WordRows objects are the only shared data and never change once built. Values pass
 * through sqltext before they are quoted, while columns, aliases and operators go in as given.
 * Several conditions come back as bare OR chains, so a caller must bracket them before adding an
 * AND.
 */
#include "search/SqlBuilderCommon.h"

#include "common/clsKlassen.h"
#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlText.h"

#include <QRegularExpression>

namespace hvx {

// Compares with ASCII '0' to '9' because QChar::isDigit would also let digits of other scripts
// through. "2001-02-03" becomes "20010203"; the length is not checked, and a value without digits
// gives an empty text.
QString dateDigits(const QString& v) {
    QString d;
    for (QChar c : v)
        if (c >= u'0' && c <= u'9') d += c;
    return d;
}

namespace sqlbuild {

bool isComparison(const QString& op) {
    return op == QLatin1String("=") || op == QLatin1String("<") || op == QLatin1String(">") ||
           op == QLatin1String("<=") || op == QLatin1String(">=") || op == QLatin1String("<>");
}

// An operator not listed for its field gives false, so "==" on MAR counts as a comparison with the
// text itself.
bool readsWordTable(qint32 field, const QString& op) {
    switch (field) {
    case MAR: return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("~");
    case WAR: return op == QLatin1String("=") || op == QLatin1String("<>");
    case INH: case VER: return op == QLatin1String("=");
    case FAR: return true; // every colour term reads the colour words
    default: return false;
    }
}

// The result holds one element or at least three, never two: a blank yields at least two pieces
// beside the joined form. wordListCondition relies on this for its brackets. Doubled blanks leave
// empty words in the list.
QStringList wordList(const QString& v) {
    const QString upper = UCase(v);
    if (!upper.contains(u' ')) return {upper};
    QString joined = upper;
    joined.remove(u' ');
    return QStringList{joined} + upper.split(u' ');
}

namespace {

// The two branches prepare the word differently, so literal must stay with "=" and likePattern
// with LIKE.
QString equalOrLike(const QString& column, const QString& w) {
    return sqltext::hasWildcard(w) ? column + QStringLiteral(" LIKE '") + sqltext::likePattern(w) + u'\''
                                   : column + QStringLiteral("='") + sqltext::literal(w) + u'\'';
}

QString goodsTest(const QString& w) { return equalOrLike(QStringLiteral("Ware"), w); }

QString markTest(const QString& w) {
    // Turned round, "*ROT" becomes "TOR*", which gives LIKE a fixed beginning. The word is
    // reversed before likePattern sees it, so the finished pattern is never turned round.
    if (sqltext::hasWildcard(w) && (w.startsWith(u'?') || w.startsWith(u'*')))
        return QStringLiteral("Reverse LIKE '") + sqltext::likePattern(sqltext::reversed(w)) + u'\'';
    return equalOrLike(QStringLiteral("Identisch"), w);
}

// WordRows::test takes a single argument; this binds the empty alias, which leaves the columns
// unqualified.
QString translatedTest(const QString& w) { return translatedWordTest(w, QString()); }

} // namespace

QString translatedWordTest(const QString& w, const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return u'(' + equalOrLike(a + QStringLiteral("Identisch"), w) + QStringLiteral(" or ") +
           equalOrLike(a + QStringLiteral("Übersetzung"), w) + QStringLiteral(" or ") +
           equalOrLike(a + QStringLiteral("Synonym"), w) + u')';
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const WordRows& goodsWords() {
    static const WordRows rows{
        QStringLiteral("t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd"), goodsTest};
    return rows;
}

const WordRows& markWords() {
    static const WordRows rows{QStringLiteral("t_Identisch"), markTest};
    return rows;
}

const WordRows& markWordsWithTranslations() {
    static const WordRows rows{QStringLiteral("t_Wort"), translatedTest};
    return rows;
}

QList<QStringList> groupList(const QString& v) {
    const QString t = vb::Trim(v);
    if (t.size() < 2 || !t.startsWith(u'(') || !t.endsWith(u')')) return {};
    // ") OR (" between groups means ") (", in any letter case and with any blanks.
    static const QRegularExpression between(QStringLiteral("\\)\\s*(?:OR\\s*)?\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QStringList> groups;
    // Without the outermost brackets, only the joints between groups remain to split at: "(ROT
    // WEISS) OR (!BLAU)" leaves "ROT WEISS) OR (!BLAU", which gives "ROT WEISS" and "!BLAU".
    for (const QString& g : t.mid(1, t.size() - 2).split(between)) {
        const QStringList words = UCase(g).split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) groups << words;
    }
    return groups;
}

QString wordListCondition(const QString& value, const QString& alias, bool negate, const WordRows& rows) {
    const QString head = alias + (negate ? QStringLiteral(".Id not in (") : QStringLiteral(".Id in (")) +
                         QStringLiteral("select id from ") + rows.from + QStringLiteral(" Where ");
    const QStringList list = wordList(value);
    QString l;
    for (int k = 0; k < list.size(); ++k) {
        // The two closing brackets end the sub-select and the element's own bracket, which the
        // lines below open.
        const QString element = head + rows.test(list[k]) + QStringLiteral("))");
        if (k == 0) l += u'(' + element;
        else if (k == 1) l += (negate ? QStringLiteral(" AND ((") : QStringLiteral(" OR ((")) + element;
        else l += (negate ? QStringLiteral(" OR (") : QStringLiteral(" AND (")) + element;
    }
    // Closes the extra bracket opened at k == 1. "ROT BLAU" gives (ROTBLAU OR (ROT AND BLAU)),
    // negated (not ROTBLAU AND (not ROT OR not BLAU)).
    if (list.size() >= 3) l += u')';
    return u'(' + l + u')';
}

QString withoutWord(const QString& word, const QString& alias, const WordRows& rows) {
    return (alias.isEmpty() ? QStringLiteral("ID") : alias + QStringLiteral(".ID")) +
           QStringLiteral(" not in (select id from ") + rows.from + QStringLiteral(" Where ") + rows.test(word) + u')';
}

QString goodsWordList(const QString& value, const QString& alias, bool negate) {
    return wordListCondition(value, alias, negate, goodsWords());
}

// A value of zeros alone comes back empty, which regNrList uses to drop it.
QString withoutLeadingZeros(const QString& v) {
    const QString t = vb::Trim(v);
    qsizetype i = 0;
    while (i < t.size() && t.at(i) == u'0') ++i;
    return t.mid(i);
}

QString publicationCondition(const QString& op, const QString& value, const QString& q) {
    QString t = value;
    t.remove(u' ');
    // The added slashes guarantee three parts, so "2001/5" reads as year 2001, issue 5 and an
    // empty page.
    const QStringList parts = (t + QStringLiteral("//")).split(u'/');
    const QString issue = UCase(vb::Trim(parts.value(1)));
    const bool hasIssue = !issue.isEmpty();
    const bool hasPage = !vb::Trim(parts.value(2)).isEmpty();
    // Upper-case names hold the columns, their lower-case twins the quoted values.
    const QString Y = q + QStringLiteral("VJahr"), H = q + QStringLiteral("VHeft"), S = q + QStringLiteral("vSeite");
    const QString y = u'\'' + sqltext::numberText(parts.value(0)) + u'\'';
    // Issues are compared as text, so they are padded to four characters: "5" becomes "0005" and
    // sorts before "0012".
    const QString h = u'\'' + sqltext::literal(vb::Right(QStringLiteral("0000") + issue, 4)) + u'\'';
    const QString s = u'\'' + sqltext::numberText(parts.value(2)) + u'\'';
    // The operator is written into the SQL unchanged, so nothing but the six comparisons may get
    // past this line.
    if (!isComparison(op)) return {};
    // A page given without an issue is ignored.
    if (!hasIssue) return Y + op + y;
    if (op == QLatin1String("=")) {
        QString c = Y + u'=' + y + QStringLiteral(" AND ") + H + u'=' + h;
        if (hasPage) c += QStringLiteral(" AND ") + S + u'=' + s;
        return c;
    }
    if (op == QLatin1String("<>")) {
        QString c = Y + QStringLiteral("<>") + y + QStringLiteral(" OR ") + H + QStringLiteral("<>") + h;
        if (hasPage) c += QStringLiteral(" OR ") + S + QStringLiteral("<>") + s;
        return c;
    }
    // Only the last comparison carries the operator's equality.
    const QString strict = op.left(1);
    // "<=" with "2001/5" reads: year < 2001, or year = 2001 and issue <= 0005. With "<=" on the
    // year as well, every issue of 2001 would match.
    if (!hasPage)
        return Y + strict + y + QStringLiteral(" OR (") + Y + u'=' + y + QStringLiteral(" AND ") + H + op + h + u')';
    return Y + strict + y + QStringLiteral(" OR (") + Y + u'=' + y + QStringLiteral(" AND ") + H + strict + h +
           QStringLiteral(") OR (") + Y + u'=' + y + QStringLiteral(" AND ") + H + u'=' + h + QStringLiteral(" AND ") +
           S + op + s + u')';
}

QString regNrList(const QString& v, const QString& column) {
    QString t = UCase(v);
    t.replace(u',', u' ');
    QStringList parts;
    // "0012, 345" splits into "0012", an empty piece and "345"; the empty piece drops out below.
    for (const QString& piece : vb::Trim(t).split(u' ')) {
        const QString n = withoutLeadingZeros(piece);
        if (!n.isEmpty()) parts << column + QStringLiteral("='") + sqltext::literal(n) + u'\'';
    }
    // A list without any number finds nothing, rather than leaving "()" for the database
    // to reject.
    return parts.isEmpty() ? QStringLiteral("0<>0") : parts.join(QStringLiteral(" OR "));
}

QString classList(const QString& binary, bool notIn, const QString& prefix, bool lowerJoiners) {
    clsKlassen klassen;
    klassen.setBinary(binary);
    QStringList parts;
    for (int k = 1; k <= 45; ++k)
        if (klassen.Klasse(k))
            parts << prefix + u'K' + modUmwandlung::ZeroPad(k, 2) + (notIn ? QStringLiteral("=0") : QStringLiteral("<>0"));
    // An empty set finds nothing with notIn too, although excluding no class might suggest every
    // mark.
    if (parts.isEmpty()) return QStringLiteral("0<>0");
    if (lowerJoiners) return parts.join(notIn ? QStringLiteral(" and ") : QStringLiteral(" or "));
    return parts.join(notIn ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
}

// Mid counts from 1, so the starts 1, 5 and 9 step over the dots: "005.003.000" gives 5, 3 and 0
// with only uZero set.
ViennaGroups viennaGroups(const QString& v) {
    ViennaGroups g;
    g.h = qint64(vb::Val(vb::Mid(v, 1, 3)));
    g.m = qint64(vb::Val(vb::Mid(v, 5, 3)));
    g.u = qint64(vb::Val(vb::Mid(v, 9, 3)));
    g.mZero = vb::Mid(v, 5, 3) == QLatin1String("000");
    g.uZero = vb::Mid(v, 9, 3) == QLatin1String("000");
    return g;
}

bool admitsRefused(const QString& op, double s) {
    // "< 50" leaves out 50 itself, so s must be higher here, whereas "<= 50" already reaches it.
    if (op == QLatin1String("<")) return s > 50;
    if (op == QLatin1String("<=") || op == QLatin1String("=")) return s >= 50;
    if (op == QLatin1String(">")) return s < 50;
    if (op == QLatin1String(">=")) return s <= 50;
    return false;
}

} // namespace sqlbuild
} // namespace hvx
