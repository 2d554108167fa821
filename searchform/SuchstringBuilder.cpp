#include "searchform/SuchstringBuilder.h"

#include "common/Apostrophes.h"
#include "common/SearchFold.h"
#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/Vb.h"
#include "searchform/RowTexts.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace hvx {

namespace {

QString collapseBlanks(QString s) {
    while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

// A date placeholder in the value, moved from the reference date; otherwise the value.
QString resolvePlaceholder(const QString& v, const QDate& referenceDate) {
    QString key = v;
    key.remove(u' ');
    const auto offset = RowTexts::PlaceholderOffset(vb::Trim(UCase(key)));
    if (!offset || referenceDate == SuchstringBuilder::keepPlaceholdersDate()) return v;
    return FormatService::german().formatDate(referenceDate.addDays(*offset));
}

// ---- Text outside the quotes -----------------------------------------------------------------

// Index of the next `c` at or after `from` that is outside quotes (the scan's quote state
// starts outside at `from`, which every caller guarantees).
qsizetype indexOutside(const QString& s, QChar c, qsizetype from) {
    bool quoted = false;
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s.at(i) == u'\'') quoted = !quoted;
        else if (!quoted && s.at(i) == c) return i;
    }
    return -1;
}

// Runs of "(" and of ")" outside quotes become one bracket.
QString collapseBrackets(const QString& s) {
    QString out;
    bool quoted = false;
    QChar lastBracket;
    for (QChar c : s) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && (c == u'(' || c == u')')) {
            if (lastBracket == c) continue;
            lastBracket = c;
        } else {
            lastBracket = QChar();
        }
        out += c;
    }
    return out;
}

struct Token {
    enum Kind { Open, Close, Connective, Term } kind;
    QString text;
};

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == u' ') {
            ++i;
            continue;
        }
        if (c == u'(' || c == u')') {
            out.push_back({c == u'(' ? Token::Open : Token::Close, QString(c)});
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool quoted = false;
        while (i < s.size()) {
            const QChar d = s.at(i);
            if (d == u'\'') quoted = !quoted;
            else if (!quoted && (d == u' ' || d == u'(' || d == u')')) break;
            ++i;
        }
        const QString word = s.mid(start, i - start);
        if (word == QLatin1String("AND") || word == QLatin1String("OR")) out.push_back({Token::Connective, word});
        else if (!out.empty() && out.back().kind == Token::Term) out.back().text += u' ' + word;
        else out.push_back({Token::Term, word});
    }
    return out;
}

// Rows emptied by cleaning leave connectives without a term and groups without anything;
// they go, with the connective that joined them, so the expression stays well formed.
QString dropEmptyParts(const QString& s) {
    std::vector<Token> t = tokenize(s);
    bool changed = false;
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < t.size(); ++i) {
            const bool first = i == 0, last = i + 1 == t.size();
            const Token::Kind k = t[i].kind;
            if (k == Token::Connective &&
                (first || last || t[i - 1].kind == Token::Open || t[i - 1].kind == Token::Connective ||
                 t[i + 1].kind == Token::Close)) {
                // Of two connectives in a row the first belonged to the emptied row.
                t.erase(t.begin() + qsizetype(i));
                again = true;
                break;
            }
            if (k == Token::Open && !last && t[i + 1].kind == Token::Close) {
                t.erase(t.begin() + qsizetype(i), t.begin() + qsizetype(i) + 2);
                again = true;
                break;
            }
        }
        changed = changed || again;
    }
    if (!changed) return s;
    QString out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i > 0 && t[i - 1].kind != Token::Open && t[i].kind != Token::Close) out += u' ';
        out += t[i].text;
    }
    return out;
}

// The position of the ")" that closes the "(" at `open`, outside quotes; -1 when none.
qsizetype matchingClose(const QString& s, qsizetype open) {
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && c == u'(') ++depth;
        else if (!quoted && c == u')' && --depth == 0) return i;
    }
    return -1;
}

} // namespace

QString SuchstringBuilder::tooManyMessage(bool english) {
    const QString n = QString::number(kMaxCombinations);
    return english ? QStringLiteral("Too many combinations in the search: the OR rows give more than %1 partial "
                                    "searches. Please combine rows or use fewer OR rows.")
                         .arg(n)
                   : QStringLiteral("Zu viele Kombinationen in der Suche: die ODER-Zeilen ergeben mehr als %1 "
                                    "Teilsuchen. Bitte fassen Sie Zeilen zusammen oder verwenden Sie weniger "
                                    "ODER-Zeilen.")
                         .arg(n);
}

QString SuchstringBuilder::TermText(const QString& field, const QString& op, const QString& value,
                                    const QDate& referenceDate) {
    QStringList words;
    if (op == QLatin1String("IN") || op == QLatin1String("NOT IN")) {
        // Apostrophes go here too: a list value (register numbers take any text) must
        // never close its quotes early.
        QString v = vb::Trim(UCase(collapseBlanks(value)));
        v.remove(u'\'');
        words = v.split(u'#');
    } else if (op == QLatin1String("==")) {
        // The whole text as the register holds it, apostrophes included; a typographic
        // one is the plain one the editions store.
        words << resolvePlaceholder(apostrophes::asTyped(value), referenceDate);
    } else {
        const QString v = CleanValue(field, value, referenceDate);
        const bool oneWord = op == QLatin1String("~") ||
                             (field == QLatin1String("MAR") && value.startsWith(u'(') && value.endsWith(u')'));
        if (oneWord) words << v;
        else words = v.split(u' ');
    }
    QStringList terms;
    for (const QString& w : words) {
        // A value that cleaning empties gives no term.
        const QString word = vb::Trim(w);
        if (word.isEmpty()) continue;
        terms << vb::Trim(field) + u' ' + vb::Trim(op) + u' ' + apostrophes::quoted(word);
    }
    return terms.join(QStringLiteral(" AND "));
}

QString SuchstringBuilder::CleanValue(const QString& field, const QString& value, const QDate& referenceDate) {
    QString v = value;
    v.replace(QStringLiteral(", "), QStringLiteral(" "));
    v = resolvePlaceholder(v, referenceDate);
    if (referenceDate != keepPlaceholdersDate()) {
        v.replace(u'%', u' ').replace(u'+', u' ').replace(u'-', u' ');
    }
    // The same characters go when the edition's word tables are written.
    if (IsWordField(field)) return searchfold::wordValue(v, field == QLatin1String("MAR"));
    return vb::Trim(collapseBlanks(UCase(searchfold::stripTermCharacters(v, false))));
}

bool SuchstringBuilder::IsWordField(const QString& field) {
    return field == QLatin1String("MAR") || field == QLatin1String("WAR") || field == QLatin1String("INH") ||
           field == QLatin1String("VER") || field == QLatin1String("FAR");
}

bool SuchstringBuilder::GivesTerm(const QString& field, const QString& op, const QString& value) {
    // Any date but the keep-placeholders one: a placeholder kept in the text would count as
    // a word here and still vanish when the job runs.
    const QDate date(2000, 1, 1);
    if (TermText(field, op, value, date).isEmpty()) return false;
    // A mark row's "!" and brackets are operators, no word: "!!" or "(&)" searches none.
    if (field != QLatin1String("MAR") || op == QLatin1String("==")) return true;
    const QString v = CleanValue(field, value, date);
    return std::any_of(v.begin(), v.end(), [](QChar c) { return c != u' ' && c != u'!' && c != u'(' && c != u')'; });
}

bool SuchstringBuilder::StatusOffen(const QString& expression) {
    // The local edition holds the valid marks only. An expression without any status
    // condition asks for marks of every status, so, like one that admits refused,
    // withdrawn or deleted marks, it needs the online edition; only a status condition
    // that stays among the valid marks (STS <= '20') is served by the local data alone.
    if (!expression.contains(QStringLiteral("STS "))) return true;
    for (const char* open : {"STS = '50'", "STS <= '50'", "STS >= '50'", "STS = '99'", "STS = '100'"})
        if (expression.contains(QLatin1String(open))) return true;
    return false;
}

SuchstringBuilder::Result SuchstringBuilder::Build(const QList<Row>& rows, const QDate& referenceDate,
                                                   bool english) {
    Result result;
    const Row empty;

    bool noAnd = true;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].used && rows[i].andOr == QLatin1String("AND")) noAnd = false;

    // Groups of alternatives; a run of rows of one field begun by an AND row collects the
    // OR rows that follow it.
    std::vector<std::vector<const Row*>> groups;
    QString prevField, connective;
    for (const Row& row : rows) {
        if (!row.errordescription.isEmpty()) result.errors += row.errordescription + QStringLiteral("\r\n");
        if (!row.used) continue;
        if (row.field != prevField) connective = noAnd ? QStringLiteral("OR") : row.andOr;
        const bool alternative = (row.andOr == QLatin1String("OR") || noAnd) && row.field == prevField &&
                                 connective == QLatin1String("AND") && !groups.empty();
        if (alternative) {
            if (groups.back().size() < size_t(kMaxAlternatives)) groups.back().push_back(&row);
        } else if (groups.size() < size_t(kMaxGroups)) {
            groups.push_back({&row});
        }
        prevField = row.field;
    }

    qint64 combinations = 1;
    for (const auto& g : groups) {
        combinations *= qint64(g.size());
        if (combinations > kMaxCombinations) {
            result.tooManyCombinations = true;
            result.errors += tooManyMessage(english) + QStringLiteral("\r\n");
            return result;
        }
    }

    // Every combination of one alternative per group, the last group varying fastest.
    std::vector<size_t> digit(groups.size(), 0);
    QString r;
    for (;;) {
        QString e;
        bool bracket = false;
        for (size_t g = 0; g < groups.size(); ++g) {
            const Row& alt = *groups[g][digit[g]];
            const Row& before = digit[g] == 0 ? empty : *groups[g][digit[g] - 1];
            QString open;
            QString k = e.isEmpty() ? QString() : alt.andOr;
            if (k == QLatin1String("OR") && alt.field != before.field) {
                e += u')';
                open = QStringLiteral("(");
                bracket = true;
            }
            const QString t = TermText(alt.field, alt.op, alt.value, referenceDate);
            if (!k.isEmpty() && g > 0 && alt.field == before.field && groups[g][0]->andOr == QLatin1String("AND"))
                k = QStringLiteral("AND");
            e = vb::Trim(e + u' ' + k + u' ' + open + t);
        }
        if (e.endsWith(QLatin1String(" AND"))) e = vb::Trim(e.left(e.size() - 4));
        if (bracket) e = u'(' + e + u')';
        if (!r.isEmpty()) r += QStringLiteral(") OR (");
        r += e;

        // Advance the odometer; it ends when the first group has run through.
        qsizetype g = qsizetype(groups.size()) - 1;
        while (g >= 0 && ++digit[size_t(g)] == groups[size_t(g)].size()) {
            digit[size_t(g)] = 0;
            --g;
        }
        if (g < 0) break;
    }

    result.expression = Tidy(r);
    return result;
}

QString SuchstringBuilder::Tidy(QString r) {
    if (!(r.startsWith(u'(') && r.endsWith(u')'))) r = u'(' + r + u')';
    r = collapseBrackets(r);
    r = dropEmptyParts(r);

    // Repeated groups go with the " OR " after them.
    qsizetype pos = indexOutside(r, u'(', 0);
    while (pos >= 0) {
        const qsizetype end = indexOutside(r, u')', pos + 1);
        if (end < 0) break;
        const QString group = r.mid(pos, end - pos + 1);
        const qsizetype earlier = r.indexOf(group);
        if (earlier >= 0 && earlier < pos) {
            r.remove(pos, group.size() + 4);
            pos = indexOutside(r, u'(', pos);
        } else {
            pos = indexOutside(r, u'(', end + 1);
        }
    }

    r = vb::Trim(r);
    if (r.endsWith(QLatin1String(" OR"))) r.chop(3);
    if (r.endsWith(QLatin1String(" AND"))) r.chop(4);
    while (r.contains(QStringLiteral(" AND AND "))) r.replace(QStringLiteral(" AND AND "), QStringLiteral(" AND "));
    if (vb::Trim(r) == QLatin1String("()")) r.clear();
    // One conjunction keeps no outer brackets. A quoted OR group (a mark text in the
    // bracketed form) counts as several, so such an expression keeps them.
    if (!r.contains(QStringLiteral(") OR (")) && r.startsWith(u'(') && r.endsWith(u')') &&
        matchingClose(r, 0) == r.size() - 1)
        r = vb::Trim(r.mid(1, r.size() - 2));
    return r;
}

} // namespace hvx
