/*
 * Finds the quoted values of an expression and lets cuts and replacements pass over them.
 * quotedTexts yields the ranges, placesOutside drops the separators that start inside a kept
 * range, and splitOutside and replaceOutside build on those places. withGroupListsJoined works
 * inside the values instead and shortens the text, so ranges taken before it no longer fit its
 * result.
 */
#include "common/ExpressionQuotes.h"

#include <algorithm>

namespace hvx::expressionquotes {

namespace {

// Whether the quote at `at` opens the value of a "==" term: "==" before it, blanks
// between. "<==" and the like are no "==" of their own.
bool followsExactOperator(const QString& s, qsizetype at) {
    qsizetype k = at - 1;
    while (k >= 0 && s.at(k) == u' ') --k;
    if (k < 1 || s.at(k) != u'=' || s.at(k - 1) != u'=') return false;
    // k is the second "=", so k - 2 is the character before the operator; k below 2 means the
    // expression starts with "==".
    return k < 2 || (s.at(k - 2) != u'=' && s.at(k - 2) != u'<' && s.at(k - 2) != u'>' && s.at(k - 2) != u'!');
}

// The places of `separator` outside the values `quoted` keeps, from the front.
QList<qsizetype> placesOutside(const QString& s, const QString& separator, Qt::CaseSensitivity cs, Keep keep) {
    QList<qsizetype> places;
    // An empty separator matches at every place without moving `from` on, so the loop below would
    // never end.
    if (separator.isEmpty()) return places;
    const QList<Quoted> quoted = quotedTexts(s);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(separator, from, cs);
        if (at < 0) break;
        const auto in = std::find_if(quoted.begin(), quoted.end(), [&](const Quoted& q) {
            return (keep == Keep::AllQuoted || q.exact) && at > q.open && at < q.close;
        });
        if (in != quoted.end()) {
            // Resumes at the closing quote, not behind it, because a separator may begin with that
            // quote. For an unclosed value this is the end of the text, and the search stops.
            from = in->close;
            continue;
        }
        places << at;
        from = at + separator.size();
    }
    return places;
}

} // namespace

QList<Quoted> quotedTexts(const QString& s) {
    QList<Quoted> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == u'\'') {
            Quoted q{i, s.size(), followsExactOperator(s, i)};
            for (qsizetype k = i + 1; k < s.size(); ++k) {
                if (s.at(k) != u'\'') continue;
                // Steps over both apostrophes of a pair: in 'L''Arbre' the ones at 2 and 3 are
                // skipped and the one at 9 closes.
                if (k + 1 < s.size() && s.at(k + 1) == u'\'') {
                    ++k;
                    continue;
                }
                q.close = k;
                break;
            }
            out << q;
            i = q.close + 1;
        } else if (c == u'"') {
            const qsizetype close = s.indexOf(u'"', i + 1);
            out << Quoted{i, close < 0 ? s.size() : close, followsExactOperator(s, i)};
            i = close < 0 ? s.size() : close + 1;
        } else {
            ++i;
        }
    }
    return out;
}

QStringList splitOutside(const QString& s, const QString& separator, Qt::CaseSensitivity cs, Keep keep) {
    QStringList parts;
    qsizetype start = 0;
    for (const qsizetype at : placesOutside(s, separator, cs, keep)) {
        parts << s.mid(start, at - start);
        start = at + separator.size();
    }
    // The rest is added even when empty, so n cuts give n + 1 parts and joining them restores
    // every place.
    parts << s.mid(start);
    return parts;
}

QString replaceOutside(const QString& s, const QString& separator, const QString& replacement, Qt::CaseSensitivity cs) {
    return splitOutside(s, separator, cs, Keep::AllQuoted).join(replacement);
}

QString withGroupListsJoined(const QString& expression) {
    static const QString kOr = QStringLiteral(") OR (");
    QString masked = expression;
    const QList<Quoted> quoted = quotedTexts(expression);
    // From the back, so that the places of the quoted values before stay where they were.
    for (auto q = quoted.rbegin(); q != quoted.rend(); ++q) {
        if (q->exact) continue;
        // The search runs backwards and stops at the opening quote: '(ROT) OR (BLAU)' becomes
        // '(ROT) (BLAU)'.
        for (qsizetype at = masked.lastIndexOf(kOr, q->close - 1, Qt::CaseInsensitive); at > q->open;
             at = masked.lastIndexOf(kOr, at - 1, Qt::CaseInsensitive))
            masked.replace(at, kOr.size(), QStringLiteral(") ("));
    }
    return masked;
}

} // namespace hvx::expressionquotes
