// The joined statement of one OR group for a register of the standard layout: every term
// a bracketed condition of one WHERE clause, the tables it names joined on the mark ID,
// word tables joined once per word that must occur in the same mark (numbered aliases).

#include "search/clsSearch.h"

#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlBuilderCommon.h"
#include "search/SqlText.h"
#include "search/modUmwandlung.h"

namespace hvx {

namespace {

using namespace sqlbuild;
using sqltext::hasWildcard;
using sqltext::likePattern;
using sqltext::literal;

// An alias family: one table joined under numbered aliases.
struct Family {
    QChar letter;
    const char* table;
    int counter = 0;
    bool on = false;
    QString alias(int n) const { return letter + modUmwandlung::ZeroPad(n, 2); }
    QString current() const { return alias(counter); }
    QString next() { return alias(++counter); }
};

struct JoinState {
    Family W{u'W', "t_Identisch"}, A{u'A', "t_Ähnlich"}, F{u'F', "t_WortFarben"}, I{u'I', "t_WortInhaber"},
        V{u'V', "t_WortVertreter"}, B{u'B', "t_Bild"}, E{u'E', "t_WienKl"};
    bool marke = false, klassen = false, laender = false, inhaber = false, vertreter = false, waren = false;
    bool vowel = false;
    QString root = QStringLiteral("t_Marke");
};

// Element conditions of the word lists (the alias is written in front of each).
QString markeEquals(const QString& w) {
    if (!hasWildcard(w)) return QStringLiteral(".Identisch='") + literal(w) + QStringLiteral("')");
    if (w.startsWith(u'?') || w.startsWith(u'*'))
        return QStringLiteral(".Reverse LIKE '") + likePattern(sqltext::reversed(w)) + QStringLiteral("')");
    return QStringLiteral(".Identisch LIKE '") + likePattern(w) + QStringLiteral("')");
}

QString markeNotEquals(const QString& w) {
    if (!hasWildcard(w))
        return QStringLiteral(".Id not in (select id from t_Identisch Where Identisch='") + literal(w) +
               QStringLiteral("'))");
    if (w.startsWith(u'?') || w.startsWith(u'*'))
        return QStringLiteral(".Id not in (Select id from t_Identisch Where Reverse LIKE '") +
               likePattern(sqltext::reversed(w)) + QStringLiteral("'))");
    return QStringLiteral(".Id not in (Select id from t_Identisch Where Identisch LIKE '") + likePattern(w) +
           QStringLiteral("'))");
}

QString warenEquals(const QString& w) {
    static const QString head = QStringLiteral(
        ".Id in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware");
    if (!hasWildcard(w)) return head + QStringLiteral("='") + literal(w) + QStringLiteral("'))");
    return head + QStringLiteral(" LIKE '") + likePattern(w) + QStringLiteral("'))");
}

QString flatEquals(const char* column, const QString& w, bool spaced) {
    const QString col = u'.' + QLatin1String(column);
    if (hasWildcard(w)) return col + QStringLiteral(" LIKE '") + likePattern(w) + u'\'';
    return col + (spaced ? QStringLiteral(" = '") : QStringLiteral("='")) + literal(w) + u'\'';
}

// The bracketed style (MAR, WAR): "(" e0, " OR ((" e1, " AND (" e2 …, ")" after three or more.
// nextAlias gives the alias of elements 2 and later.
template <class Cond, class Next>
QString bracketedList(const QStringList& list, const QString& alias01, Cond cond, Next nextAlias) {
    QString l;
    for (int k = 0; k < list.size(); ++k) {
        if (k == 0) l += u'(' + alias01 + cond(list[k]);
        else if (k == 1) l += QStringLiteral(" OR ((") + alias01 + cond(list[k]);
        else {
            const QString a = nextAlias();
            l += QStringLiteral(" AND (") + a + cond(list[k]);
        }
    }
    if (list.size() >= 3) l += u')';
    return u'(' + l + u')';
}

// The flat style (FAR, VER, INH): e0, " OR (" e1, " AND " e2 …, ")" after three or more.
template <class Cond>
QString flatList(const QStringList& list, Family& f, Cond cond) {
    QString l;
    QString a = f.next();
    for (int k = 0; k < list.size(); ++k) {
        if (k == 0) l += a + cond(list[k]);
        else if (k == 1) l += QStringLiteral(" OR (") + a + cond(list[k]);
        else {
            a = f.next();
            l += QStringLiteral(" AND ") + a + cond(list[k]);
        }
    }
    if (list.size() >= 3) l += u')';
    return u'(' + l + u')';
}

} // namespace

QString clsSearch::SQLStringJoin(qint32 Bestand) {
    if (m_OhneIdentisch) return SQLStringJoinWort(Bestand);

    JoinState st;
    QString where;
    const qint32 n = m_TermAnzahl;
    const QString edition = literal(vb::Trim(m_VantrelVersion));

    for (qint32 i = 1; i <= n; ++i) {
        const QString c = m_TermVerknuepfung.value(i);
        const QString next = i < n ? m_TermVerknuepfung.value(i + 1) : QString();
        const QString open = (i < n && c == QLatin1String("AND") && next == QLatin1String("OR")) ? QStringLiteral("(") : QString();
        const QString close =
            (c == QLatin1String("OR") && (i == n || next == QLatin1String("AND"))) ? QStringLiteral(")") : QString();
        const QString prefix = u' ' + c + u' ' + open;
        const QString op = m_TermOperator.value(i);
        const QString v = m_TermWert.value(i);
        const bool wild = hasWildcard(v);
        QString C;

        // A W alias for a mark-text or vowel term: up for an AND term, and at least 1 so
        // that an OR term in front never names an alias no join provides.
        auto riseW = [&] {
            if (c == QLatin1String("AND")) ++st.W.counter;
        };

        switch (m_TermFeld.value(i)) {
        case ADA: case EDA: case VDA: case STA: {
            st.marke = true;
            if (!isComparison(op)) break;
            const int f = m_TermFeld.value(i);
            const QString column = f == ADA ? QStringLiteral("ADatum")
                                   : f == EDA ? QStringLiteral("EDatum")
                                   : f == VDA ? QStringLiteral("VDatum")
                                              : QStringLiteral("Stand");
            C = QStringLiteral("(t_Marke.") + column + op + DatumSQL(dateDigits(v)) + u')';
            break;
        }
        case GES:
            st.marke = true;
            break;
        case STS: {
            st.marke = true;
            if (!isComparison(op)) break;
            const QString num = sqltext::numberText(v);
            if (vb::Trim(m_VantrelVersion).isEmpty()) C = QStringLiteral("(t_Marke.Status") + op + num + u')';
            else
                C = QStringLiteral("(t_Marke.Status") + op + num +
                    QStringLiteral(" OR t_Marke.ID IN (Select ID From t_Vantrel Where Status") + op + num +
                    QStringLiteral(" AND Ausgabe='") + edition + QStringLiteral("'))");
            break;
        }
        case AKT:
            st.marke = true;
            if (!isComparison(op)) break;
            C = QStringLiteral("(t_Marke.Aktenzeichen") + op + u'\'' + literal(StripLeadingZeros(v)) + QStringLiteral("')");
            break;
        case REG:
            st.marke = true;
            if (op == QLatin1String("=") || op == QLatin1String("IN"))
                C = u'(' + regNrList(v, QStringLiteral("t_Marke.RegNr")) + u')';
            break;
        case TYP: {
            st.marke = true;
            const QString t = UCase(vb::Trim(v));
            const bool negate = op == QLatin1String("<>");
            if (op != QLatin1String("=") && !negate) break;
            if (t == QLatin1String("3D")) C = negate ? QStringLiteral("(t_Marke.DreiD = 0)") : QStringLiteral("(t_Marke.DreiD <> 0)");
            else if (t == QLatin1String("D"))
                C = negate ? QStringLiteral("(t_Marke.Durchgesetzt = 0)") : QStringLiteral("(t_Marke.Durchgesetzt <> 0)");
            else if (t == QLatin1String("F"))
                C = negate ? QStringLiteral("(t_Marke.Farbig = 0)") : QStringLiteral("(t_Marke.Farbig <> 0)");
            else if (t == QLatin1String("H"))
                C = negate ? QStringLiteral("(t_Marke.Hörmarke = 0)") : QStringLiteral("(t_Marke.Hörmarke <> 0)");
            else if (t == QLatin1String("W") || t == QLatin1String("C") || t == QLatin1String("B"))
                C = QStringLiteral("(t_Marke.Markenart") + op + u'\'' + t + QStringLiteral("')");
            break;
        }
        case GEA: {
            st.marke = true;
            if (!isComparison(op)) break;
            C = QStringLiteral("(t_Marke.Geändert") + op + DatumSQL(dateDigits(v));
            if (vb::Trim(m_VantrelVersion).isEmpty()) {
                C += u')';
                break;
            }
            bool anySts = false;
            QString admitted;
            for (qint32 k = 1; k <= n; ++k) {
                if (m_TermFeld.value(k) != STS) continue;
                anySts = true;
                if (admitsRefused(m_TermOperator.value(k), vb::Val(m_TermWert.value(k))))
                    admitted = sqltext::numberText(m_TermWert.value(k));
            }
            if (!anySts) C += QStringLiteral(" OR t_Marke.Status >= 50)");
            else if (!admitted.isEmpty()) C += QStringLiteral(" OR t_Marke.Status = ") + admitted + u')';
            else C += u')';
            break;
        }
        case INH:
            if (op == QLatin1String("==")) {
                st.inhaber = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("t_Inhaber");
                C = QStringLiteral("(t_Inhaber.Name LIKE '") + likePattern(v) + QStringLiteral("')");
            } else if (op == QLatin1String("=")) {
                st.I.on = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("I01");
                C = flatList(wordList(v), st.I, [](const QString& w) { return flatEquals("Inhaber", w, true); });
            }
            break;
        case VER:
            if (op == QLatin1String("==")) {
                st.vertreter = true;
                if (st.root == QLatin1String("t_Marke")) st.root = QStringLiteral("t_Vertreter");
                C = QStringLiteral("(t_Vertreter.Name LIKE '") + likePattern(v) + QStringLiteral("')");
            } else if (op == QLatin1String("=")) {
                st.V.on = true;
                C = flatList(wordList(v), st.V, [](const QString& w) { return flatEquals("Vertreter", w, true); });
            }
            break;
        case INS: case INP: case INO: {
            static const char* columns[] = {"Strasse", "Postleitzahl", "Ort"};
            st.inhaber = true;
            C = QStringLiteral("(t_Inhaber.") + QLatin1String(columns[m_TermFeld.value(i) - INS]) + QStringLiteral(" LIKE '") +
                likePattern(v) + QStringLiteral("')");
            break;
        }
        case WAR:
            if (op == QLatin1String("==")) {
                st.waren = true;
                st.marke = true;
                C = QStringLiteral("(t_Waren.Waren LIKE '") + likePattern(v) + QStringLiteral("')");
            } else if (op == QLatin1String("=")) {
                // Every element is a sub-select on the mark ID, so all of them can name
                // t_Marke; no further goods-word table is joined.
                st.marke = true;
                const QString m = QStringLiteral("t_Marke");
                C = bracketedList(wordList(v), m, warenEquals, [&] { return m; });
            }
            break;
        case FAR:
            st.F.on = true;
            C = flatList(wordList(v), st.F, [](const QString& w) { return flatEquals("Farbe", w, false); });
            break;
        case MAR: {
            riseW();
            const QString tv = vb::Trim(v);
            const bool groupList = tv.startsWith(u'(') && tv.endsWith(u')');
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
            } else if (op == QLatin1String("~")) {
                // Every entry with text of t_Ähnlich, shortest first; the caller rates each
                // against the search word. A group list is searched the same way.
                if (c == QLatin1String("AND")) --st.W.counter;
                const QString a = st.A.next();
                C = u'(' + a + QStringLiteral(".Ähnlich IS NOT NULL AND ") + a + QStringLiteral(".Ähnlich <> ''") + u')';
                st.A.on = true;
                st.root = QStringLiteral("A01");
            } else if ((op == QLatin1String("=") || op == QLatin1String("<>")) && groupList) {
                QString body = tv.mid(1, tv.size() - 2);
                body.replace(QStringLiteral(")("), QStringLiteral(") ("));
                const QStringList groups = body.split(QStringLiteral(") ("));
                if (st.W.counter < 1) st.W.counter = 1;
                const int w = st.W.counter;
                int M = 1;
                QStringList groupTexts;
                for (const QString& g : groups) {
                    const QStringList words = vb::Trim(g).split(u' ');
                    M = std::max<int>(M, int(words.size()));
                    QStringList conds;
                    for (int j = 0; j < words.size(); ++j) {
                        const QString nn = u'W' + modUmwandlung::ZeroPad(w + j, 2);
                        QString word = words[j];
                        if (word.startsWith(u'!')) {
                            word = word.mid(1);
                            if (!hasWildcard(word))
                                conds << nn + QStringLiteral(".Id not in (Select id from t_Identisch Where Identisch = '") +
                                             literal(word) + QStringLiteral("')");
                            else if (!word.startsWith(u'*'))
                                conds << nn + QStringLiteral(".Id not in (Select id from t_Identisch Where Identisch LIKE '") +
                                             likePattern(word) + QStringLiteral("')");
                            else
                                conds << nn + QStringLiteral(".Id not in (Select id from t_Identisch Where Reverse LIKE '") +
                                             likePattern(sqltext::reversed(word)) + QStringLiteral("')");
                        } else if (!hasWildcard(word)) {
                            conds << nn + QStringLiteral(".Identisch = '") + literal(word) + u'\'';
                        } else {
                            conds << nn + QStringLiteral(".Identisch LIKE '") + likePattern(word) + u'\'';
                        }
                    }
                    const QString text = conds.join(QStringLiteral(" AND "));
                    groupTexts << (groups.size() >= 2 ? u'(' + text + u')' : text);
                }
                st.W.counter = w + M - 1;
                st.W.on = true;
                st.root = QStringLiteral("W01");
                C = u'(' + groupTexts.join(QStringLiteral(" OR ")) + u')';
            } else if (op == QLatin1String("=") || op == QLatin1String("<>")) {
                if (st.W.counter < 1) st.W.counter = 1;
                const QString a = st.W.current();
                const bool eq = op == QLatin1String("=");
                C = bracketedList(wordList(v), a, eq ? markeEquals : markeNotEquals, [&] { return st.W.next(); });
                st.W.on = true;
                st.root = QStringLiteral("W01");
            }
            break;
        }
        case CLA:
            st.klassen = true;
            C = u'(' + classList(v, op == QLatin1String("NOTIN"), QStringLiteral("t_Klassen."), false) + u')';
            break;
        case CRY: {
            if (Bestand < 35 || Bestand > 44) break;
            st.laender = true;
            LoadLaender();
            QString t = UCase(v);
            t.replace(u',', u' ');
            const bool notIn = op == QLatin1String("NOTIN");
            QStringList parts;
            for (const QString& code : vb::Trim(t).split(u' ')) {
                if (code.isEmpty() || !LandExists(code)) continue;
                parts << QStringLiteral("t_Länder.L") + code + (notIn ? QStringLiteral("=0") : QStringLiteral("<>0"));
            }
            // Unknown codes drop out; none known: "designated in one of them" holds for no
            // mark, "in none of them" for every mark.
            if (parts.isEmpty()) C = notIn ? QStringLiteral("(0=0)") : QStringLiteral("(0<>0)");
            else C = u'(' + parts.join(notIn ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')';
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
            st.vowel = true;
            break;
        }
        case WKL: case IMG: {
            const bool wkl = m_TermFeld.value(i) == WKL;
            Family& f = wkl ? st.E : st.B;
            f.on = true;
            const QString a = f.next();
            const qint64 h = qint64(vb::Val(vb::Mid(v, 1, 3))), m = qint64(vb::Val(vb::Mid(v, 5, 3))),
                         u = qint64(vb::Val(vb::Mid(v, 9, 3)));
            auto num = [wkl](qint64 x) { return wkl ? u'\'' + modUmwandlung::ZeroPad(x, 2) + u'\'' : QString::number(x); };
            QString t = a + QStringLiteral(".Hauptgruppe=") + num(h);
            if (vb::Mid(v, 9, 3) != QLatin1String("000") || vb::Mid(v, 5, 3) != QLatin1String("000"))
                t += QStringLiteral(" AND ") + a + QStringLiteral(".Mittelgruppe=") + num(m);
            if (vb::Mid(v, 9, 3) != QLatin1String("000")) t += QStringLiteral(" AND ") + a + QStringLiteral(".Untergruppe=") + num(u);
            C = u'(' + t + u')';
            break;
        }
        case VHE: {
            st.marke = true;
            const QString p = publicationCondition(op, v, QStringLiteral("t_Marke."));
            if (!p.isEmpty()) C = u'(' + p + u')';
            break;
        }
        default:
            break;
        }

        if (!C.isEmpty()) where += prefix + C;
        // A term without a condition drops out of its OR run; when it opens the run, a
        // condition that is false keeps the bracket (the original lost it and left the
        // brackets of the statement unbalanced).
        else if (!open.isEmpty()) where += prefix + QStringLiteral("(0<>0)");
        where += close;
    }

    // Assembly.
    if (where.startsWith(QLatin1String(" AND"))) where = vb::Trim(where.mid(4));
    if (where.startsWith(QLatin1String(" OR"))) where = vb::Trim(where.mid(3));
    if (st.root == QLatin1String("t_Marke")) st.marke = true;

    Family* families[] = {&st.W, &st.A, &st.F, &st.I, &st.V, &st.B, &st.E};
    int N = int(st.marke) + int(st.klassen) + int(st.laender) + int(st.inhaber) + int(st.vertreter) + int(st.waren);
    for (const Family* f : families)
        if (f->on) N += f->counter;

    QString from = QString(std::max(0, N - 2), u'(');
    if (st.root == QLatin1String("W01")) from += QStringLiteral("t_Identisch as W01");
    else if (st.root == QLatin1String("I01")) from += QStringLiteral("t_WortInhaber as I01");
    else if (st.root == QLatin1String("A01")) from += QStringLiteral("t_Ähnlich as A01");
    else from += st.root;

    QString prev = st.root;
    auto joinFamily = [&](Family& f, bool skipFirst) {
        if (!f.on) return;
        for (int k = skipFirst ? 2 : 1; k <= f.counter; ++k) {
            const QString a = f.alias(k);
            from += QStringLiteral(" INNER JOIN ") + QString::fromUtf8(f.table) + QStringLiteral(" as ") + a +
                    QStringLiteral(" ON ") + prev + QStringLiteral(".ID = ") + a + QStringLiteral(".ID)");
            prev = a;
        }
    };
    auto joinTable = [&](bool on, const QString& table) {
        if (!on || st.root == table) return;
        from += QStringLiteral(" INNER JOIN ") + table + QStringLiteral(" ON ") + prev + QStringLiteral(".ID = ") + table +
                QStringLiteral(".ID)");
        prev = table;
    };
    joinFamily(st.W, st.root != QLatin1String("A01"));
    joinFamily(st.A, st.root == QLatin1String("A01"));
    joinFamily(st.F, false);
    joinFamily(st.I, st.root == QLatin1String("I01"));
    joinFamily(st.V, false);
    joinFamily(st.B, false);
    joinFamily(st.E, false);
    joinTable(st.marke, QStringLiteral("t_Marke"));
    joinTable(st.klassen, QStringLiteral("t_Klassen"));
    joinTable(st.laender, QStringLiteral("t_Länder"));
    joinTable(st.inhaber, QStringLiteral("t_Inhaber"));
    joinTable(st.vertreter, QStringLiteral("t_Vertreter"));
    joinTable(st.waren, QStringLiteral("t_Waren"));
    if (N > 1) from.chop(1);

    QString head;
    if (st.root == QLatin1String("W01"))
        head = st.A.on ? QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Reverse, A01.Ähnlich FROM ")
                       : QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Reverse FROM ");
    else if (st.root == QLatin1String("A01")) head = QStringLiteral("SELECT A01.ID, A01.Ähnlich FROM ");
    else if (st.root == QLatin1String("I01")) head = QStringLiteral("SELECT I01.ID, I01.Inhaber FROM ");
    else head = QStringLiteral("SELECT ") + st.root + QStringLiteral(".ID FROM ");

    // Nothing restricts: every mark (the original ended the statement with " WHERE ").
    if (where.isEmpty()) where = QStringLiteral("(0=0)");
    QString sql = head + from + QStringLiteral(" WHERE ") + where;

    const qsizetype firstClose = sql.indexOf(u')'), firstOpen = sql.indexOf(u'(');
    if (firstClose >= 0 && (firstOpen < 0 || firstClose < firstOpen)) sql.remove(firstClose, 1);

    if (sql.contains(QStringLiteral("A01.Ähnlich"))) sql += QStringLiteral(" Order By Len(A01.Ähnlich)");
    else if (st.root == QLatin1String("W01") && sql.contains(QLatin1String(".Identisch")))
        sql += QStringLiteral(" Order By Len(W01.Identisch)");

    if (m_NetModus && !st.A.on && !st.vowel) {
        if (!sql.contains(QStringLiteral(".Ähnlich")) && !sql.contains(QLatin1String("W01.")) &&
            !sql.contains(QLatin1String("t_Wort")))
            sql = QStringLiteral("SELECT top 5000 t_Marke.ID from t_Marke where ID in (") + sql + u')';
        else
            sql = QStringLiteral("SELECT TOP 5000 ") + sql.mid(7);
    }
    return sql;
}

} // namespace hvx
