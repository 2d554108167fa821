// The joined statement of one OR group for a register of the standard layout: every term
// a bracketed condition of one WHERE clause, the tables it names joined on the mark ID,
// word tables joined once per term that asks for a word of the same mark (numbered
// aliases), the further words of one value as sub-selects (sqljoin::wordListOnRows).

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlBuilderCommon.h"
#include "search/SqlExactText.h"
#include "search/SqlJoinParts.h"
#include "search/SqlText.h"

namespace hvx {

namespace {

using namespace sqlbuild;
using sqltext::hasWildcard;
using sqltext::likePattern;
using sqltext::literal;

// The test of a row of t_Identisch for a word of a mark-text list, in brackets: a leading
// wildcard is looked up in the reversed column.
QString identischRowTest(const QString& a, const QString& w) {
    if (!hasWildcard(w)) return u'(' + a + QStringLiteral(".Identisch='") + literal(w) + QStringLiteral("')");
    if (w.startsWith(u'?') || w.startsWith(u'*'))
        return u'(' + a + QStringLiteral(".Reverse LIKE '") + likePattern(sqltext::reversed(w)) + QStringLiteral("')");
    return u'(' + a + QStringLiteral(".Identisch LIKE '") + likePattern(w) + QStringLiteral("')");
}

} // namespace

QString clsSearch::SQLStringJoin(qint32 Bestand) {
    if (m_OhneIdentisch) return SQLStringJoinWort(Bestand);

    sqljoin::Joined st("t_Identisch");
    bool vowelTerm = false;
    QString where;
    const qint32 n = m_TermAnzahl;

    for (qint32 i = 1; i <= n; ++i) {
        const QString c = m_TermVerknuepfung.value(i);
        st.startTerm(c);
        const sqljoin::Connective conn = sqljoin::connective(c, i < n ? m_TermVerknuepfung.value(i + 1) : QString(), i == n);
        const QString op = m_TermOperator.value(i);
        const QString v = m_TermWert.value(i);
        const bool wild = hasWildcard(v);
        QString C;
        // The conditions of a list of word groups, one a group: each an alternative of C.
        QStringList groupTexts;

        // A W alias for a mark-text or vowel term: up for an AND term, and at least 1 so
        // that an OR term in front never names an alias no join provides.
        auto riseW = [&] {
            if (c == QLatin1String("AND")) ++st.W.counter;
        };

        switch (m_TermFeld.value(i)) {
        case GES:
            st.marke = true;
            break;
        case REG:
            st.marke = true;
            if (op == QLatin1String("=") || op == QLatin1String("IN"))
                C = u'(' + regNrList(v, QStringLiteral("t_Marke.RegNr")) + u')';
            break;
        case TYP:
            st.marke = true;
            if (op == QLatin1String("=") || op == QLatin1String("<>")) C = JoinedTermCondition(i, Bestand, st);
            break;
        case INH:
            if (op == QLatin1String("==")) {
                st.inhaber = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("t_Inhaber");
                C = st.wholeName(QStringLiteral("t_Inhaber"), exactNameCondition(ExactText::Inhaber, v, m_ServerDB));
            } else if (op == QLatin1String("=")) {
                st.I.on = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("I01");
                C = sqljoin::flatList(wordList(v), st.I, QStringLiteral("Inhaber"), QStringLiteral(" = '"),
                                      st.subSelects);
            }
            break;
        case VER:
            if (op == QLatin1String("==")) {
                st.vertreter = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("t_Vertreter");
                C = st.wholeName(QStringLiteral("t_Vertreter"), exactNameCondition(ExactText::Vertreter, v, m_ServerDB));
            } else if (op == QLatin1String("=")) {
                st.V.on = true;
                C = sqljoin::flatList(wordList(v), st.V, QStringLiteral("Vertreter"), QStringLiteral(" = '"),
                                      st.subSelects);
            }
            break;
        case WAR:
            if (op == QLatin1String("==")) {
                st.waren = true;
                st.marke = true;
                C = QStringLiteral("(t_Waren.Waren LIKE '") + likePattern(v) + QStringLiteral("')");
            } else if (op == QLatin1String("=") || op == QLatin1String("<>")) {
                // Every element is a sub-select on the mark ID, so all of them can name
                // t_Marke; no further goods-word table is joined.
                st.marke = true;
                C = goodsWordList(v, QStringLiteral("t_Marke"), op == QLatin1String("<>"));
            }
            break;
        case FAR:
            st.F.on = true;
            C = sqljoin::flatList(wordList(v), st.F, QStringLiteral("Farbe"), QStringLiteral("='"), st.subSelects);
            break;
        case MAR: {
            const int wBefore = st.W.counter;
            riseW();
            const QList<QStringList> groups = sqlbuild::groupList(v);
            if (op == QLatin1String("==")) {
                st.marke = true;
                // "#" stays a character of the mark (a literal in the pattern).
                const QString P = likePattern(v);
                const QString V2 = literal(v);
                if (!m_ServerDB) {
                    C = wild ? QStringLiteral("(t_Marke.Marke LIKE '%1' OR t_Marke.Marke LIKE '%1 <FIG>')").arg(P)
                             : QStringLiteral("(t_Marke.Marke = '%1' OR t_Marke.Marke = '%1 <FIG>')").arg(V2);
                } else {
                    C = wild ? QStringLiteral("(t_Marke.Marke LIKE '%1' OR t_Marke.Marke LIKE '%1 <FIG>' OR "
                                              "t_Marke.MarkePA LIKE '%1')")
                                   .arg(P)
                             : QStringLiteral("(t_Marke.Marke = '%1' OR t_Marke.Marke = '%1 <FIG>' OR "
                                              "t_Marke.MarkePA = '%1')")
                                   .arg(V2);
                }
                C.insert(C.size() - 1, apostropheFreeMatch(ExactText::Marke, v, m_ServerDB));
            } else if (op == QLatin1String("~")) {
                // Every entry with text of t_Ähnlich, shortest first; the caller rates each
                // against the search word. A group list is searched the same way.
                if (c == QLatin1String("AND")) --st.W.counter;
                const QString a = st.A.next();
                C = u'(' + a + QStringLiteral(".Ähnlich IS NOT NULL AND ") + a + QStringLiteral(".Ähnlich <> ''") + u')';
                st.A.on = true;
                st.root = QStringLiteral("A01");
            } else if ((op == QLatin1String("=") || op == QLatin1String("<>")) && !groups.isEmpty()) {
                // Word j that a group asks for takes the alias W(w + j); a word with "!" is
                // a test on the mark's ID, so that a mark without any word still lacks it
                // (an alias of its own would ask for a word row of the mark).
                if (st.W.counter < 1) st.W.counter = 1;
                const int w = st.W.counter;
                int M = 0;
                for (const QStringList& words : groups) {
                    QStringList conds;
                    int j = 0;
                    for (const QString& word : words) {
                        if (word.startsWith(u'!')) {
                            conds << withoutWord(word.mid(1), QStringLiteral("t_Marke"), markWords());
                            st.marke = true;
                            continue;
                        }
                        const QString nn = u'W' + modUmwandlung::ZeroPad(w + j++, 2);
                        conds << (hasWildcard(word) ? nn + QStringLiteral(".Identisch LIKE '") + likePattern(word) + u'\''
                                                    : nn + QStringLiteral(".Identisch = '") + literal(word) + u'\'');
                    }
                    M = std::max(M, j);
                    groupTexts << conds.join(QStringLiteral(" AND "));
                }
                if (groupTexts.size() >= 2)
                    for (QString& g : groupTexts) g = u'(' + g + u')';
                C = u'(' + groupTexts.join(QStringLiteral(" OR ")) + u')';
                if (M > 0) {
                    st.W.counter = w + M - 1;
                    st.W.on = true;
                    st.root = QStringLiteral("W01");
                } else {
                    st.W.counter = wBefore;
                }
            } else if (op == QLatin1String("=")) {
                if (st.W.counter < 1) st.W.counter = 1;
                const QString a = st.W.current();
                C = sqljoin::wordListOnRows(wordList(v), a, st.W, st.subSelects, identischRowTest);
                st.W.on = true;
                st.root = QStringLiteral("W01");
            } else if (op == QLatin1String("<>")) {
                // Exactly the marks that "=" does not find, those without any word
                // included: a test on the mark's ID, with no word row of its own.
                if (c == QLatin1String("AND")) --st.W.counter;
                st.marke = true;
                C = wordListCondition(v, QStringLiteral("t_Marke"), true, markWords());
            }
            break;
        }
        case VOC: {
            riseW();
            if (st.W.counter < 1) st.W.counter = 1;
            QString pattern = QStringLiteral("%");
            for (QChar vowel : Vokale(vb::Trim(v))) pattern += vowel + QStringLiteral("%");
            C = u'(' + st.W.current() + QStringLiteral(".Identisch LIKE '") + pattern + QStringLiteral("')");
            st.W.on = true;
            st.root = QStringLiteral("W01");
            vowelTerm = true;
            break;
        }
        default:
            C = JoinedTermCondition(i, Bestand, st);
            break;
        }

        // A term without a condition drops out of its OR run; when it opens the run, a
        // condition that is false keeps the bracket (the original lost it and left the
        // brackets of the statement unbalanced).
        if (C.isEmpty() && !conn.open.isEmpty()) C = QStringLiteral("(0<>0)");
        if (!C.isEmpty()) {
            where += conn.prefix + C;
            if (groupTexts.isEmpty()) st.wrote(C, c == QLatin1String("OR"));
            else st.wroteAlternatives(groupTexts, c == QLatin1String("OR"));
        }
        where += conn.close;
    }

    // The rows of a similarity or vowel statement are rated word by word: a mark without
    // a word row has nothing to rate.
    const QString hitRoot = st.root;
    if (!st.A.on && !vowelTerm) st.keepMarksWithoutRows();
    const QString from = st.from();
    QString head;
    if (hitRoot == QLatin1String("W01"))
        head = st.A.on ? QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Reverse, A01.Ähnlich FROM ")
                       : QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Reverse FROM ");
    else if (hitRoot == QLatin1String("A01")) head = QStringLiteral("SELECT A01.ID, A01.Ähnlich FROM ");
    else if (hitRoot == QLatin1String("I01")) head = QStringLiteral("SELECT I01.ID, I01.Inhaber FROM ");
    else head = QStringLiteral("SELECT ") + hitRoot + QStringLiteral(".ID FROM ");
    head = sqljoin::headOnRoot(head, hitRoot, st.root);
    // The head holds no bracket: the repair of the body is that of the whole statement.
    QString body = from + QStringLiteral(" WHERE ") + sqljoin::whereClause(where);
    sqljoin::dropStrayClose(body);
    QString sql = head + body;

    QString order;
    if (sql.contains(QStringLiteral("A01.Ähnlich"))) order = QStringLiteral(" Order By Len(A01.Ähnlich)");
    else if (st.root == QLatin1String("W01") && sql.contains(QLatin1String(".Identisch")))
        order = QStringLiteral(" Order By Len(W01.Identisch)");
    sql += order;

    if (m_NetModus && !st.A.on && !vowelTerm) {
        const QString capped = sqljoin::limitedForNet(sql);
        m_NetCapForms.insert(capped, sqljoin::markCapForNet(head, body, order, kNetResultCap, m_NetPageIds));
        sql = capped;
    }
    return sql;
}

} // namespace hvx
