/*
 * Finds the quoted stretches of an expression in one left-to-right pass, then cuts the expression
 * at separators, stepping over matches within exact values. Both work on indices into the same
 * unchanged string, so the stretches stay valid while cutting.
 */
#include "search/ExactValues.h"

namespace hvx::exactvalues {

namespace {

// Whether the quote at `at` opens the value of a "==" term: "==" before it, blanks
// between. "<==" and the like are no "==" of their own.
bool followsExactOperator(const QString& s, qsizetype at) {
    qsizetype k = at - 1;
    while (k >= 0 && s.at(k) == u' ') --k;
    // k < 1 leaves no room for two equals signs and keeps the reads in range.
    if (k < 1 || s.at(k) != u'=' || s.at(k - 1) != u'=') return false;
    return k < 2 || (s.at(k - 2) != u'=' && s.at(k - 2) != u'<' && s.at(k - 2) != u'>' && s.at(k - 2) != u'!');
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
                // In 'a''b' the pair at 2 and 3 is skipped, so close becomes 5.
                if (k + 1 < s.size() && s.at(k + 1) == u'\'') {
                    ++k;
                    continue;
                }
                q.close = k;
                break;
            }
            out << q;
            i = q.close + 1;
        } else if (c == u'"' && followsExactOperator(s, i)) {
            const qsizetype close = s.indexOf(u'"', i + 1);
            out << Quoted{i, close < 0 ? s.size() : close, true};
            i = close < 0 ? s.size() : close + 1;
        } else {
            ++i;
        }
    }
    return out;
}

QStringList splitOutsideExact(const QString& s, const QString& separator, Qt::CaseSensitivity cs) {
    QStringList parts;
    const QList<Quoted> quoted = quotedTexts(s);
    qsizetype start = 0, from = 0;
    for (;;) {
        qsizetype at = s.indexOf(separator, from, cs);
        if (at < 0) break;
        bool inside = false;
        for (const Quoted& q : quoted)
            if (q.exact && at > q.open && at < q.close) {
                inside = true;
                // Only the search position moves; start stays, so the value remains whole in its
                // part: a == 'x OR y' OR b, cut at " OR ", skips the match at 7, resumes at 12 and
                // cuts at 13.
                from = q.close;
                break;
            }
        if (inside) continue;
        parts << s.mid(start, at - start);
        start = from = at + separator.size();
    }
    // Even an empty expression yields one part.
    parts << s.mid(start);
    return parts;
}

} // namespace hvx::exactvalues
