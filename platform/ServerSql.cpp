/*
 * Rewrites a Jet statement as PostgreSQL text in one pass from left to right, copying what it
 * doesn't recognise. The scan takes a quoted run, a bracketed name or a word as one piece, so the
 * contents of a literal are never read as SQL. Three pieces of state carry context forward: the
 * last word, which tells a LIKE pattern or a TOP from an ordinary token, the bracket depth, and a
 * stack of row limits waiting for the end of their SELECT.
 */
#include "platform/ServerSql.h"

#include "platform/JetSql.h"
#include "platform/ServerDatabase.h"
#include "platform/SqlScan.h"

#include <QList>

namespace hvx::serversql {
using namespace sqlscan;

namespace {

bool isPlainWord(const QString& name) {
    if (name.isEmpty() || !isIdentStart(name[0])) return false;
    for (QChar c : name)
        if (!isIdentPart(c)) return false;
    return true;
}

// Lower case comes before the test because a quoted name is matched exactly: [Order No] becomes
// "order no", while [Parts] needs no quotes and becomes parts.
QString serverName(const QString& name) {
    const QString lower = name.toLower();
    return isPlainWord(lower) ? lower : db::quoteServerIdentifier(lower);
}

} // namespace

QString likePattern(const QString& p) {
    QString out;
    out.reserve(p.size() + 4);
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // One character between brackets stands for itself: 50[%] becomes 50\%, but [#] becomes a
        // bare #, which is no wildcard on the server.
        if (c == u'[' && i + 2 < p.size() && p[i + 2] == u']') {
            const QChar e = p[i + 1];
            if (e == u'%' || e == u'_') out += u'\\';
            if (e == u'\\') out += u'\\';
            out += e;
            i += 2;
        } else if (c == u'\\') {
            // A plain backslash would escape the character after it, so it is doubled.
            out += QStringLiteral("\\\\");
        } else {
            out += c;
        }
    }
    return out;
}

QString translate(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    QList<Limit> limits;
    int depth = 0;
    QString lastWord; // previous keyword or name, upper-cased

    // Innermost limits stand last and leave first: SELECT TOP 5 a FROM (SELECT TOP 3 b FROM t)
    // ends as select a from (select b from t LIMIT 3) LIMIT 5.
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
            const qsizetype end = quotedEnd(sql, i, c);
            if (lastWord == u"LIKE" && end - i >= 2 && sql[end - 1] == u'\'')
                out += u'\'' + likePattern(sql.mid(i + 1, end - i - 2)) + u'\'';
            else
                out += QStringView(sql).mid(i, end - i);
            i = end;
            lastWord.clear();
        } else if (c == u'"') {
            const qsizetype end = quotedEnd(sql, i, c);
            QString inner = sql.mid(i + 1, std::max<qsizetype>(0, end - i - 2));
            inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            // Doubled only after the outer quotes are undone, so that "it's" becomes 'it''s' and
            // the apostrophe can't end the new literal.
            inner.replace(QStringLiteral("'"), QStringLiteral("''"));
            if (lastWord == u"LIKE") inner = likePattern(inner);
            out += u'\'' + inner + u'\'';
            i = end;
            lastWord.clear();
        } else if (c == u'[') {
            qsizetype end = sql.indexOf(u']', i + 1);
            end = end < 0 ? sql.size() : end + 1;
            out += serverName(sql.mid(i + 1, std::max<qsizetype>(0, end - i - 2)));
            i = end;
            lastWord.clear();
        } else if (c == u'#') {
            const qsizetype close = sql.indexOf(u'#', i + 1);
            const QString iso = (close > i && close - i <= 12) ? jetsql::isoDate(sql.mid(i + 1, close - i - 1)) : QString();
            if (!iso.isEmpty()) {
                // yyyy-mm-dd -> dd.mm.yyyy
                out += u'\'' + iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.left(4) + u'\'';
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
            // Flushed before the depth drops, so the LIMIT lands inside the bracket that holds its
            // SELECT.
            flushLimits(depth);
            --depth;
            out += c;
            ++i;
            lastWord.clear();
        } else if (isIdentStart(c) && (i == 0 || !isIdentPart(sql[i - 1]))) {
            const QString word = wordAt(sql, i);
            const qsizetype after = i + word.size();
            const QString upper = word.toUpper();
            // A name after a dot is a member of something, so t.top or t.len is not taken for a
            // keyword.
            const bool qualified = i > 0 && sql[i - 1] == u'.';
            if (!qualified && upper == u"TOP" &&
                (lastWord == u"SELECT" || lastWord == u"DISTINCT" || lastWord == u"ALL")) {
                const qsizetype n = skipBlanks(sql, after);
                qsizetype e = n;
                while (e < sql.size() && sql[e].isDigit()) ++e;
                // Without a whole number after it, TOP falls through and is written as an ordinary
                // name.
                if (e > n && (e == sql.size() || !isIdentPart(sql[e]))) {
                    limits.append({depth, sql.mid(n, e - n)});
                    i = skipBlanks(sql, e);
                    if (!out.endsWith(u' ')) out += u' ';
                    lastWord = upper;
                    continue;
                }
            }
            // The catalog and its dot are already written, so skipping "dbo." turns
            // Index_DE.dbo.Parts into index_de.parts.
            if (qualified && upper == u"DBO" && after < sql.size() && sql[after] == u'.') {
                // catalog.dbo.table: the catalog is the schema, the owner has no place.
                i = after + 1;
                lastWord.clear();
                continue;
            }
            if (!qualified && upper == u"LEN" && skipBlanks(sql, after) < sql.size() &&
                sql[skipBlanks(sql, after)] == u'(')
                out += QStringLiteral("length");
            else
                out += word.toLower();
            i = after;
            lastWord = upper;
        } else {
            out += c;
            ++i;
            // Blanks keep the last word, so LIKE and its pattern may stand apart; any other symbol
            // breaks the link.
            if (!c.isSpace()) lastWord.clear();
        }
    }
    flushLimits(0);
    // Surplus closing brackets push the depth below zero; this picks up limits noted there.
    flushLimits(-1000000);
    return out;
}

} // namespace hvx::serversql
