/*
 * Rewrites a Jet statement for SQLite in one pass from left to right, without building a syntax
 * tree. The loop in translate looks at the character at i, lets the matching branch append its
 * result to out, and moves i past what was consumed. Parenthesis depth and the previous word carry
 * the context: TOP stands at the head of a SELECT but LIMIT at its end, so row counts wait in
 * `limits` until the enclosing parenthesis or the statement closes.
 */
#include "platform/JetSql.h"

#include "platform/SqlScan.h"

#include <QList>

namespace hvx::jetsql {
using namespace sqlscan;

namespace {

bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

// Empty means "no date", on which translate leaves the # as it is. The year needs four digits, so
// no century is guessed, and the zero padding makes text comparison follow the calendar.
QString isoDate(const QString& monthDayYear) {
    const QStringList parts = monthDayYear.trimmed().split(u'/');
    if (parts.size() != 3) return {};
    bool okM = false, okD = false, okY = false;
    const int m = parts[0].toInt(&okM), d = parts[1].toInt(&okD), y = parts[2].toInt(&okY);
    if (!okM || !okD || !okY || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4) return {};
    if (m < 1 || m > 12 || d < 1 || d > 31) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QChar(u'0'))
        .arg(m, 2, 10, QChar(u'0'))
        .arg(d, 2, 10, QChar(u'0'));
}

QString translate(const QString& sql, const IdentifierLookup& lookup) {
    QString out;
    out.reserve(sql.size() + 16);
    QList<Limit> limits;
    int depth = 0;
    QString lastWord; // the previous keyword or name, upper-cased, for "SELECT … TOP"

    // Writes the waiting limits of this depth and deeper ones, innermost first.
    auto flushLimits = [&](int atDepth) {
        while (!limits.isEmpty() && limits.last().depth >= atDepth) {
            out += QStringLiteral(" LIMIT ") + limits.last().count;
            limits.removeLast();
        }
    };

    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // Text is copied whole, so that a #, & or TOP inside it is not translated.
            const qsizetype end = quotedEnd(sql, i, c);
            out += QStringView(sql).mid(i, end - i);
            i = end;
            lastWord.clear();
        } else if (c == u'"') {
            // Jet reads a double-quoted run as text: re-quote it the SQL way.
            const qsizetype end = quotedEnd(sql, i, c);
            // Example: "3"" it's" becomes '3" it''s'.
            QString inner = sql.mid(i + 1, std::max<qsizetype>(0, end - i - 2));
            inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            inner.replace(QStringLiteral("'"), QStringLiteral("''"));
            out += u'\'' + inner + u'\'';
            i = end;
            lastWord.clear();
        } else if (c == u'[') {
            qsizetype end = sql.indexOf(u']', i + 1);
            end = end < 0 ? sql.size() : end + 1;
            QString name = sql.mid(i + 1, std::max<qsizetype>(0, end - i - 2));
            // SQLite ignores case in names for ASCII letters only, so other names are replaced by
            // the spelling the lookup finds; an empty answer keeps the name.
            if (lookup && !isAscii(name)) {
                const QString found = lookup(name);
                if (!found.isEmpty()) name = found;
            }
            out += u'[' + name + u']';
            i = end;
            lastWord.clear();
        } else if (c == u'#') {
            const qsizetype close = sql.indexOf(u'#', i + 1);
            // At most 11 characters may stand between the signs, enough for 03/15/2005. #3/5/2005#
            // becomes '2005-03-05'.
            const QString iso = (close > i && close - i <= 12) ? isoDate(sql.mid(i + 1, close - i - 1)) : QString();
            if (!iso.isEmpty()) {
                out += u'\'' + iso + u'\'';
                i = close + 1;
            } else {
                out += c;
                ++i;
            }
            lastWord.clear();
        } else if (c == u'&') {
            out += QStringLiteral("||");
            ++i;
            lastWord.clear();
        } else if (c == u'(') {
            ++depth;
            out += c;
            ++i;
            lastWord.clear();
        } else if (c == u')') {
            // Must come before the parenthesis is written and the depth drops, so that the limit
            // lands inside: (SELECT TOP 1 ID FROM t) becomes (SELECT ID FROM t LIMIT 1).
            flushLimits(depth);
            --depth;
            out += c;
            ++i;
            lastWord.clear();
        } else if (isIdentStart(c) && (i == 0 || !isIdentPart(sql[i - 1]))) {
            QString word = wordAt(sql, i);
            const qsizetype after = i + word.size();
            const QString upper = word.toUpper();
            const bool qualified = i > 0 && sql[i - 1] == u'.';
            // TOP counts as a row limit only right after SELECT, DISTINCT or ALL and before a
            // whole number; otherwise it passes through as a name, as in t.TOP.
            if (!qualified && upper == u"TOP" &&
                (lastWord == u"SELECT" || lastWord == u"DISTINCT" || lastWord == u"ALL")) {
                const qsizetype n = skipBlanks(sql, after);
                qsizetype e = n;
                while (e < sql.size() && sql[e].isDigit()) ++e;
                if (e > n && (e == sql.size() || !isIdentPart(sql[e]))) {
                    limits.append({depth, sql.mid(n, e - n)});
                    // Drop "TOP n" and the blanks after it, keep one blank before what follows.
                    i = skipBlanks(sql, e);
                    if (!out.endsWith(u' ')) out += u' ';
                    lastWord = upper;
                    continue;
                }
            }
            // The parenthesis is required so that a column called Len keeps its name.
            if (!qualified && upper == u"LEN" && skipBlanks(sql, after) < sql.size() &&
                sql[skipBlanks(sql, after)] == u'(') {
                word = QStringLiteral("length");
            } else if (lookup && !isAscii(word)) {
                const QString found = lookup(word);
                if (!found.isEmpty()) word = found;
            }
            out += word;
            i = after;
            lastWord = upper;
        } else {
            out += c;
            ++i;
            // Blanks keep the previous word, so SELECT and TOP may stand lines apart; other
            // characters, such as a comma, end the connection.
            if (!c.isSpace()) lastWord.clear();
        }
    }
    flushLimits(0);
    // Surplus closing parentheses drive the depth below zero, and a TOP met there is filed under a
    // negative depth that the flush at 0 passes over.
    flushLimits(-1000000);
    return out;
}

} // namespace hvx::jetsql
