// The field-wise statement of a parsed expression: one entry (table, condition) per term,
// sorted by table, the first entry's table selected from and every further entry a
// sub-select on the mark ID. Connectives and brackets do not enter: every term narrows.
// Execute builds one such statement per term and counts or searches with it.

#include "search/clsSearch.h"

#include "common/clsKlassen.h"
#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlBuilderCommon.h"
#include "search/SqlExactText.h"
#include "search/SqlText.h"

#include <algorithm>

namespace hvx {

namespace {

using sqltext::hasWildcard;
using sqltext::likePattern;
using sqltext::literal;
using namespace sqlbuild;

// Sort names: they order the entries (the word table of a similarity term first) and are
// replaced by the real table names at the end.
const QString kAehnlich = QStringLiteral("a_WortÄhnlich");
const QString kWort = QStringLiteral("b_Wort");
const QString kMarke = QStringLiteral("b_Marke");
const QString kKlassen = QStringLiteral("c_Klassen");

// The pieces of a country list: "," as blank, one pass of double blanks folded.
QStringList listPieces(const QString& v) {
    QString t = UCase(v);
    t.replace(u',', u' ');
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t.split(u' ');
}

// One row's test for a word of a word table's column ("Like" in the spelling the
// representative words have always been written with).
QString wordTest(const QString& column, const QString& w, bool mixedCaseLike) {
    if (!hasWildcard(w)) return column + QStringLiteral(" = '") + literal(w) + u'\'';
    return column + (mixedCaseLike ? QStringLiteral(" Like '") : QStringLiteral(" LIKE '")) + likePattern(w) + u'\'';
}

// A value's word list on the rows of one word table: a row that carries the value (or,
// with blanks, the value without them), or a row that carries its first word in a mark
// that has a row for every further word. The row found is the one whose word is read as
// the hit word; the further words are sub-selects on the mark ID (key words in mixed case,
// so that a narrowing run's replacement of " WHERE " leaves them alone).
template <class Test>
QString rowWordList(const QString& value, const QString& table, Test test) {
    const QStringList list = wordList(value);
    if (list.size() == 1) return test(list.first());
    QString l = u'(' + test(list[0]) + QStringLiteral(") OR ((") + test(list[1]) + u')';
    for (int k = 2; k < list.size(); ++k)
        l += QStringLiteral(" AND ID in (select ID from ") + table + QStringLiteral(" Where ") + test(list[k]) + u')';
    return l + u')';
}

// A group list on the rows of t_Wort: per group, the row of its first word that must occur
// (the hit word) in a mark that has a row for every further such word and none for a word
// with "!"; the groups joined by OR. A list with a group of "!" words alone holds for marks
// without any word row too: then (`onMarks`) every word is a test on the mark's ID, to be
// read from t_Marke.
QString groupListRows(const QList<QStringList>& groups, bool& onMarks) {
    onMarks = std::any_of(groups.begin(), groups.end(), [](const QStringList& words) {
        return std::all_of(words.begin(), words.end(), [](const QString& w) { return w.startsWith(u'!'); });
    });
    QStringList texts;
    for (const QStringList& words : groups) {
        QStringList tests;
        bool row = onMarks;
        for (const QString& word : words) {
            if (word.startsWith(u'!')) {
                tests << withoutWord(word.mid(1), QString(), markWordsWithTranslations());
            } else if (!row) {
                tests << translatedWordTest(word, QString());
                row = true;
            } else {
                tests << QStringLiteral("ID in (select ID from t_Wort Where ") + translatedWordTest(word, QString()) + u')';
            }
        }
        texts << u'(' + tests.join(QStringLiteral(" AND ")) + u')';
    }
    return texts.join(QStringLiteral(" OR "));
}

} // namespace

QString clsSearch::SQLString(const QString& TermFormel) {
    (void)TermFormel; // the statement is built from the term arrays alone
    QString result;
    const bool completed = Trap(QStringLiteral("SQLString"), [&] {
        m_AehnlichSQL = false;
        QStringList tables, conditions;
        bool allColumns = false;
        for (qint32 i = 1; i <= m_TermAnzahl; ++i) {
            const QString v = m_TermWert.value(i);
            const QString op = m_TermOperator.value(i);
            const bool wild = hasWildcard(v);
            const QString lv = literal(v), pv = likePattern(v);
            QString table, cond;
            switch (m_TermFeld.value(i)) {
            case MAR:
                if (op == QLatin1String("==")) {
                    table = kMarke;
                    if (!wild) {
                        cond = QStringLiteral("Marke = '%1' OR Marke = '%1 <FIG>'").arg(lv);
                    } else {
                        // "#" stays a character of the mark (written as a literal), so
                        // that a value finds exactly what it says.
                        cond = QStringLiteral("Marke LIKE '%1' OR Marke LIKE '%1 <FIG>'").arg(pv);
                    }
                    cond += apostropheFreeMatch(ExactText::Marke, v, m_ServerDB, QStringLiteral("t_Wort"));
                } else if ((op == QLatin1String("=") || op == QLatin1String("<>")) && !groupList(v).isEmpty()) {
                    // A group list: "!" negates per word.
                    bool onMarks = false;
                    cond = groupListRows(groupList(v), onMarks);
                    table = onMarks ? kMarke : kWort;
                } else if (op == QLatin1String("=")) {
                    table = kWort;
                    cond = rowWordList(v, QStringLiteral("t_Wort"), [](const QString& w) {
                        return hasWildcard(w)
                                   ? QStringLiteral("Identisch LIKE '%1' or Übersetzung LIKE '%1' or Synonym LIKE '%1'")
                                         .arg(likePattern(w))
                                   : QStringLiteral("Identisch = '%1' or Übersetzung = '%1' or Synonym = '%1'")
                                         .arg(literal(w));
                    });
                } else if (op == QLatin1String("<>")) {
                    // Exactly the marks that "=" does not find, those without any word
                    // included.
                    table = kMarke;
                    cond = wordListCondition(v, QStringLiteral("t_Marke"), true, markWordsWithTranslations());
                } else if (op == QLatin1String("~")) {
                    table = kAehnlich;
                    QStringList words;
                    for (const QString& piece : v.split(u' ')) {
                        if (vb::Trim(piece).isEmpty()) continue;
                        words << QStringLiteral("Identisch = '%1'").arg(literal(UCase(piece)));
                    }
                    QString joined = v;
                    joined.remove(u' ');
                    words << QStringLiteral("Identisch = '%1'").arg(literal(UCase(joined)));
                    cond = words.join(QStringLiteral(" OR ")) +
                           (m_AehnlichBit ? QStringLiteral(" OR Ähnlich_Bit <> 0") : QStringLiteral(" OR Ähnlich <> ''"));
                    allColumns = true;
                    m_AehnlichSQL = true;
                }
                break;
            case WAR:
                // Goods words as the joined statements test them, on the mark's ID.
                if (op == QLatin1String("==")) {
                    table = QStringLiteral("t_Waren");
                    cond = QStringLiteral("Waren LIKE '%1'").arg(pv);
                } else if (op == QLatin1String("=") || op == QLatin1String("<>")) {
                    table = kMarke;
                    cond = goodsWordList(v, QStringLiteral("t_Marke"), op == QLatin1String("<>"));
                }
                break;
            case FAR:
                table = QStringLiteral("t_WortFarben");
                cond = rowWordList(v, table, [](const QString& w) { return wordTest(QStringLiteral("Farbe"), w, false); });
                break;
            case VER:
                if (op == QLatin1String("==")) {
                    table = QStringLiteral("t_Vertreter");
                    cond = wild ? QStringLiteral("Name LIKE '%1'").arg(pv) : QStringLiteral("Name = '%1'").arg(lv);
                    cond += apostropheFreeMatch(ExactText::Vertreter, v, m_ServerDB);
                } else {
                    table = QStringLiteral("t_WortVertreter");
                    cond = rowWordList(v, table, [](const QString& w) { return wordTest(QStringLiteral("Vertreter"), w, true); });
                }
                break;
            case INH:
                if (op == QLatin1String("==")) {
                    table = QStringLiteral("t_Inhaber");
                    cond = wild ? QStringLiteral("Name LIKE '%1'").arg(pv) : QStringLiteral("Name = '%1'").arg(lv);
                    cond += apostropheFreeMatch(ExactText::Inhaber, v, m_ServerDB);
                } else {
                    table = QStringLiteral("t_WortInhaber");
                    cond = rowWordList(v, table, [](const QString& w) { return wordTest(QStringLiteral("Inhaber"), w, false); });
                }
                break;
            case REG: {
                table = kMarke;
                QStringList parts;
                for (const QString& n : listPieces(v))
                    if (!n.isEmpty()) parts << QStringLiteral("RegNr = '%1'").arg(literal(StripLeadingZeros(n)));
                // A list without any number finds nothing (rather than "()", which the
                // database rejects).
                cond = parts.isEmpty() ? QStringLiteral("(0<>0)") : u'(' + parts.join(QStringLiteral(" or ")) + u')';
                break;
            }
            case ADA: case EDA: case VDA: case STA: case GEA: {
                if (!isComparison(op)) break;
                static const char* columns[] = {"ADatum", "EDatum", "VDatum"};
                const int f = m_TermFeld.value(i);
                const QString column = f == STA   ? QStringLiteral("Stand")
                                       : f == GEA ? QStringLiteral("Geändert")
                                                  : QLatin1String(columns[f - ADA]);
                table = kMarke;
                cond = column + u' ' + op + u' ' + DatumSQL(dateDigits(v));
                break;
            }
            case CLA:
                table = kKlassen;
                cond = u'(' + classList(v, op == QLatin1String("NOTIN"), QString(), true) + u')';
                break;
            case INS: case INP: case INO: {
                static const char* columns[] = {"Strasse", "Postleitzahl", "Ort"};
                table = QStringLiteral("t_Inhaber");
                cond = QStringLiteral("t_Inhaber.%1 Like '%2'")
                           .arg(QLatin1String(columns[m_TermFeld.value(i) - INS]), pv);
                break;
            }
            case STS: {
                table = kMarke;
                const QString n = sqltext::numberText(v);
                cond = QStringLiteral("Status ") + op + u' ' + n;
                if (vb::Val(v) < 50) cond += QStringLiteral(" OR Status = 30");
                break;
            }
            case WKL: case IMG: {
                const bool wkl = m_TermFeld.value(i) == WKL;
                table = wkl ? QStringLiteral("t_WienKl") : QStringLiteral("t_Bild");
                const ViennaGroups g = viennaGroups(v);
                auto num = [wkl](qint64 x) {
                    return wkl ? u'\'' + modUmwandlung::ZeroPad(x, 2) + u'\'' : QString::number(x);
                };
                cond = QStringLiteral("Hauptgruppe = ") + num(g.h);
                if (!g.uZero || !g.mZero) cond += QStringLiteral(" AND Mittelgruppe = ") + num(g.m);
                if (!g.uZero) cond += QStringLiteral(" AND Untergruppe = ") + num(g.u);
                break;
            }
            case CRY: {
                table = QStringLiteral("t_Länder");
                LoadLaender();
                const bool notIn = op == QLatin1String("NOTIN");
                QStringList parts;
                for (const QString& code : listPieces(v)) {
                    if (code.isEmpty() || !LandExists(code)) continue;
                    // Only codes of t_Länder's own columns reach the statement.
                    parts << u'L' + modUmwandlung::PadRight(code, 2) + (notIn ? QStringLiteral("=0") : QStringLiteral("<>0"));
                }
                // No known code: "in none of them" finds nothing, "in none of them" for
                // NOTIN restricts nothing.
                if (parts.isEmpty()) cond = notIn ? QStringLiteral("(0=0)") : QStringLiteral("(0<>0)");
                else cond = u'(' + parts.join(notIn ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')';
                break;
            }
            case AKT:
                table = kMarke;
                cond = QStringLiteral("Aktenzeichen ") + op + QStringLiteral(" '") + literal(StripLeadingZeros(v)) + u'\'';
                break;
            case VOC: {
                table = kAehnlich;
                m_TermWert[i] = UCase(vb::Trim(v));
                // The hits are the words whose vowels are the value's: the pattern is that
                // of the vowels alone, as the joined statements write it.
                QString p;
                for (QChar c : Vokale(m_TermWert[i])) p += u'%' + QString(c);
                cond = QStringLiteral("Identisch LIKE '") + p + QStringLiteral("%'");
                break;
            }
            case TYP: {
                const QString t = UCase(vb::Trim(v));
                if (t == QLatin1String("W") || t == QLatin1String("C") || t == QLatin1String("B"))
                    cond = QStringLiteral("Markenart ") + op + QStringLiteral(" '") + t + u'\'';
                else {
                    // A flag kind: "<>" finds the marks without the flag.
                    const QString test = op == QLatin1String("<>") ? QStringLiteral(" = 0") : QStringLiteral(" <> 0");
                    if (t == QLatin1String("3D")) cond = QStringLiteral("DreiD") + test;
                    else if (t == QLatin1String("D")) cond = QStringLiteral("Durchgesetzt") + test;
                    else if (t == QLatin1String("F")) cond = QStringLiteral("Farbig") + test;
                    else if (t == QLatin1String("H")) cond = QStringLiteral("Hörmarke") + test;
                }
                if (!cond.isEmpty()) table = kMarke;
                break;
            }
            case VHE:
                cond = publicationCondition(op, v, QString());
                if (!cond.isEmpty()) table = kMarke;
                break;
            default: // GES and operators without a rule
                break;
            }
            // A term without a rule restricts nothing: it adds no entry (the original
            // repeated the entry before it, which narrowed nothing either, or wrote an
            // empty one that the database rejected).
            if (table.isEmpty()) continue;
            if (tables.size() >= 100) throw RuntimeError(err::SubscriptOutOfRange);
            tables << table;
            conditions << cond;
        }

        if (tables.isEmpty()) {
            // Nothing restricts: every mark, as a statement the callers can still narrow.
            tables << kMarke;
            conditions << QStringLiteral("0=0");
        }
        // Selection sort: it fixes the order of equal table names and so the exact text.
        const int count = int(tables.size());
        for (int p = 0; p < count - 1; ++p) {
            int m = p;
            for (int q = p + 1; q < count; ++q)
                if (QString::compare(tables[m], tables[q], Qt::CaseSensitive) > 0) m = q;
            if (m != p) {
                tables.swapItemsAt(p, m);
                conditions.swapItemsAt(p, m);
            }
        }
        QString sql = allColumns ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT DISTINCT [ID] FROM ");
        sql += tables[0] + QStringLiteral(" WHERE (") + conditions[0] + u')';
        for (int e = 1; e < count; ++e) {
            if (tables[e] == tables[e - 1] && conditions[e] == conditions[e - 1]) continue;
            sql += QStringLiteral(" AND [ID] IN (SELECT [ID] FROM ") + tables[e] + QStringLiteral(" WHERE (") +
                   conditions[e] + QStringLiteral("))");
        }
        sql.replace(kAehnlich, QStringLiteral("t_Wort"));
        sql.replace(kWort, QStringLiteral("t_Wort"));
        sql.replace(kKlassen, QStringLiteral("t_Klassen"));
        sql.replace(kMarke, QStringLiteral("t_Marke"));
        result = sql;
    });
    return completed ? result : QString();
}

} // namespace hvx
