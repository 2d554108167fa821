// The joined statement for a register of the word-table layout: the words of a mark stand
// in t_Wort (with translation, synonym and similarity columns) instead of t_Identisch and
// t_Ähnlich. Same shape as the standard layout's statement: one WHERE clause, the tables
// joined on ID, one numbered alias per term that asks for a word of the same mark, and the
// further words of one value as sub-selects (sqljoin::wordListOnRows).

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlBuilderCommon.h"
#include "search/SqlExactText.h"
#include "search/SqlJoinParts.h"
#include "search/SqlText.h"

#include <algorithm>

namespace hvx {

namespace {

using namespace sqlbuild;
using sqltext::hasWildcard;
using sqltext::likePattern;
using sqltext::literal;

// A group list as the standard layout writes it, on the words with their translations and
// synonyms: word j that a group asks for on the alias W(w + j) from the term's alias w on, a
// word with "!" a test on the mark's ID that the mark has no such row (a mark without any
// word has none); one condition a group, in `groups`' order, to be joined by OR. The
// family then counts the aliases of the longest group; a list of "!" words alone takes
// none and leaves the family as it was. Returns whether it took an alias.
bool groupListOnWords(const QList<QStringList>& groups, sqljoin::Joined& st, QStringList& conditions) {
    sqljoin::Family& W = st.W;
    const int w = W.counter;
    int longest = 0;
    for (const QStringList& words : groups) {
        QStringList tests;
        int j = 0;
        for (const QString& word : words) {
            if (word.startsWith(u'!')) {
                tests << withoutWord(word.mid(1), QStringLiteral("t_Marke"), markWordsWithTranslations());
                st.marke = true;
            } else {
                tests << translatedWordTest(word, W.alias(w + j++));
            }
        }
        longest = std::max(longest, j);
        const QString text = tests.join(QStringLiteral(" AND "));
        conditions << (groups.size() >= 2 ? u'(' + text + u')' : text);
    }
    if (longest == 0) return false;
    W.counter = w + longest - 1;
    W.on = true;
    return true;
}

// The test of a row of t_Wort for a word of a mark-text list, as itself, its translation or
// its synonym, in brackets.
QString wortRowTest(const QString& a, const QString& w) {
    const QString eq = hasWildcard(w) ? QStringLiteral(" LIKE '") + likePattern(w) + u'\''
                                      : QStringLiteral("='") + literal(w) + u'\'';
    return u'(' + a + QStringLiteral(".Identisch") + eq + QStringLiteral(" OR ") + a + QStringLiteral(".Übersetzung") + eq +
           QStringLiteral(" OR ") + a + QStringLiteral(".Synonym") + eq + u')';
}

} // namespace

QString clsSearch::SQLStringJoinWort(qint32 Bestand) {
    sqljoin::Joined st("t_Wort");
    sqljoin::Family& W = st.W;
    bool similar = false, vowelTerm = false;
    QString where;
    const qint32 n = m_TermAnzahl;

    for (qint32 i = 1; i <= n; ++i) {
        const QString c = m_TermVerknuepfung.value(i);
        st.startTerm(c);
        const sqljoin::Connective conn = sqljoin::connective(c, i < n ? m_TermVerknuepfung.value(i + 1) : QString(), i == n);
        const QString op = m_TermOperator.value(i);
        const QString v = m_TermWert.value(i);
        const bool wild = hasWildcard(v);
        bool written = false;
        auto write = [&](const QString& cond) {
            where += conn.prefix + cond;
            st.wrote(cond, c == QLatin1String("OR"));
            written = true;
        };

        switch (m_TermFeld.value(i)) {
        case WAR:
            // The goods words and texts stand in the same tables as in the standard layout.
            st.marke = true;
            if (op == QLatin1String("==")) {
                st.waren = true;
                write(QStringLiteral("(t_Waren.Waren LIKE '") + likePattern(v) + QStringLiteral("')"));
            } else if (op == QLatin1String("=") || op == QLatin1String("<>")) {
                write(goodsWordList(v, QStringLiteral("t_Marke"), op == QLatin1String("<>")));
            }
            break;
        case GES:
            st.marke = true;
            break;
        case REG:
            st.marke = true;
            write(u'(' + regNrList(v, QStringLiteral("t_Marke.RegNr")) + u')');
            break;
        case MAR: {
            const bool rose = c == QLatin1String("AND") || W.counter == 0;
            if (rose) ++W.counter;
            const QString A = W.current();
            const QList<QStringList> groups = groupList(v);
            if ((op == QLatin1String("=") || op == QLatin1String("<>")) && !groups.isEmpty()) {
                QStringList conditions;
                if (groupListOnWords(groups, st, conditions)) st.root = QStringLiteral("W01");
                else if (rose) --W.counter;
                // Each group an alternative of its own: a group of "!" words alone holds
                // for marks without any word row.
                where += conn.prefix + u'(' + conditions.join(QStringLiteral(" OR ")) + u')';
                st.wroteAlternatives(conditions, c == QLatin1String("OR"));
                written = true;
            } else if (op == QLatin1String("<>")) {
                // Exactly the marks that "=" does not find, those without any word
                // included: a test on the mark's ID, with no word row of its own.
                if (rose) --W.counter;
                st.marke = true;
                write(wordListCondition(v, QStringLiteral("t_Marke"), true, markWordsWithTranslations()));
            } else if (op == QLatin1String("==")) {
                // A whole-mark term is joined with AND, whatever its own connective.
                QString cond;
                if (!wild) {
                    cond = QStringLiteral("(t_Marke.Marke = '%1' OR t_Marke.Marke = '%1 <FIG>')").arg(literal(v));
                } else {
                    // "#" stays a character of the mark (a literal in the pattern).
                    cond = QStringLiteral("(t_Marke.Marke LIKE '%1' OR t_Marke.Marke LIKE '%1 <FIG>')").arg(likePattern(v));
                }
                cond.insert(cond.size() - 1,
                            apostropheFreeMatch(ExactText::Marke, v, m_ServerDB, QStringLiteral("t_Wort")));
                where += QStringLiteral(" AND ") + conn.open + cond;
                // Taken as its connective says: a run is then thought to hold for more marks
                // than it does, which only joins more tables LEFT.
                st.wrote(cond, c == QLatin1String("OR"));
                written = true;
                st.marke = true;
            } else if (op == QLatin1String("~")) {
                QStringList parts;
                for (const QString& w : wordList(v)) parts << A + QStringLiteral(".Identisch='") + literal(w) + u'\'';
                const QString list = parts.join(QStringLiteral(" OR "));
                write(m_AehnlichBit ? u'(' + list + QStringLiteral(" OR (") + A + QStringLiteral(".Ähnlich_Bit <> 0))")
                                    : u'(' + list + QStringLiteral(" OR (") + A + QStringLiteral(".Ähnlich IS NOT NULL AND ") +
                                          A + QStringLiteral(".Ähnlich <> ''))"));
                similar = true;
                W.on = true;
                st.root = QStringLiteral("W01");
            } else {
                write(sqljoin::wordListOnRows(wordList(v), A, W, st.subSelects, wortRowTest));
                W.on = true;
                st.root = QStringLiteral("W01");
            }
            break;
        }
        case FAR:
            st.F.on = true;
            write(sqljoin::flatList(wordList(v), st.F, QStringLiteral("Farbe"), QStringLiteral("='"), st.subSelects));
            break;
        case VER:
            if (op == QLatin1String("==")) {
                st.vertreter = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("t_Vertreter");
                write(st.wholeName(QStringLiteral("t_Vertreter"), exactNameCondition(ExactText::Vertreter, v, m_ServerDB)));
            } else {
                st.V.on = true;
                write(sqljoin::flatList(wordList(v), st.V, QStringLiteral("Vertreter"), QStringLiteral(" = '"),
                                       st.subSelects));
            }
            break;
        case INH:
            if (op == QLatin1String("==")) {
                st.inhaber = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("t_Inhaber");
                write(st.wholeName(QStringLiteral("t_Inhaber"), exactNameCondition(ExactText::Inhaber, v, m_ServerDB)));
            } else {
                st.I.on = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("I01");
                write(sqljoin::flatList(wordList(v), st.I, QStringLiteral("Inhaber"), QStringLiteral(" = '"),
                                       st.subSelects));
            }
            break;
        case VOC: {
            if (c == QLatin1String("AND") || W.counter == 0) ++W.counter;
            QString pattern = QStringLiteral("%");
            for (QChar vowel : Vokale(vb::Trim(v))) pattern += vowel + QStringLiteral("%");
            write(u'(' + W.current() + QStringLiteral(".Identisch LIKE '") + pattern + QStringLiteral("')"));
            vowelTerm = true;
            W.on = true;
            st.root = QStringLiteral("W01");
            break;
        }
        default:
            if (const QString cond = JoinedTermCondition(i, Bestand, st); !cond.isEmpty()) write(cond);
            break;
        }
        // A term without a condition drops out of its OR run; when it opens the run, a
        // false condition keeps the run's bracket balanced.
        if (!written && !conn.open.isEmpty()) write(QStringLiteral("(0<>0)"));
        where += conn.close;
    }

    // The rows of a similarity or vowel statement are rated word by word: a mark without
    // a word row has nothing to rate.
    const QString hitRoot = st.root;
    if (!similar && !vowelTerm) st.keepMarksWithoutRows();
    const QString from = st.from();
    QString head;
    if (hitRoot == QLatin1String("W01"))
        head = (m_AehnlichBit ? QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM ")
                              : QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Ähnlich FROM "));
    else if (hitRoot == QLatin1String("I01")) head = QStringLiteral("SELECT I01.ID, I01.Inhaber FROM ");
    else head = QStringLiteral("SELECT ") + hitRoot + QStringLiteral(".ID FROM ");
    head = sqljoin::headOnRoot(head, hitRoot, st.root);
    // The head holds no bracket: the repair of the body is that of the whole statement.
    QString body = from + QStringLiteral(" WHERE ") + sqljoin::whereClause(where);
    sqljoin::dropStrayClose(body);
    QString sql = head + body;

    if (m_NetModus && !similar && !vowelTerm) {
        const QString capped = sqljoin::limitedForNet(sql);
        m_NetCapForms.insert(capped, sqljoin::markCapForNet(head, body, QString(), kNetResultCap, m_NetPageIds));
        sql = capped;
    }
    return sql;
}

} // namespace hvx
