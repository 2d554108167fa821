// The joined statement for a register of the word-table layout: the words of a mark stand
// in t_Wort (with translation, synonym and similarity columns) instead of t_Identisch and
// t_Ähnlich. Same shape as the standard layout's statement: one WHERE clause, the tables
// joined on ID, one numbered alias per word that must occur in the same mark.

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

struct Counter {
    QChar letter;
    int n = 0;
    bool on = false;
    QString alias() const { return letter + modUmwandlung::ZeroPad(n, 2); }
    QString next() {
        ++n;
        return alias();
    }
};

// The flat entries of FAR, VER and INH: e0, " OR (" e1, " AND " e2 …, ")" after three or more.
QString flatEntries(const QStringList& list, Counter& f, const QString& column, const QString& eq) {
    QString l;
    QString a = f.next();
    for (int k = 0; k < list.size(); ++k) {
        const QString& w = list[k];
        const QString test = hasWildcard(w) ? u'.' + column + QStringLiteral(" LIKE '") + likePattern(w) + u'\''
                                            : u'.' + column + eq + literal(w) + u'\'';
        if (k == 0) l += a + test;
        else if (k == 1) l += QStringLiteral(" OR (") + a + test;
        else {
            a = f.next();
            l += QStringLiteral(" AND ") + a + test;
        }
    }
    if (list.size() > 2) l += u')';
    return u'(' + l + u')';
}

} // namespace

QString clsSearch::SQLStringJoinWort(qint32 Bestand) {
    Counter W{u'W'}, F{u'F'}, I{u'I'}, V{u'V'}, B{u'B'}, E{u'E'};
    bool marke = false, klassen = false, laender = false, inhaber = false, vertreter = false;
    bool similar = false, vowel = false;
    QString head = QStringLiteral("t_Marke");
    QString where;
    const qint32 n = m_TermAnzahl;
    const QString edition = literal(vb::Trim(m_VantrelVersion));

    for (qint32 i = 1; i <= n; ++i) {
        const QString c = m_TermVerknuepfung.value(i);
        const QString next = i < n ? m_TermVerknuepfung.value(i + 1) : QString();
        const QString g = (i < n && c == QLatin1String("AND") && next == QLatin1String("OR")) ? QStringLiteral("(") : QString();
        const QString closer =
            (c == QLatin1String("OR") && (i == n || next == QLatin1String("AND"))) ? QStringLiteral(")") : QString();
        const QString leadIn = u' ' + c + u' ' + g;
        const QString op = m_TermOperator.value(i);
        const QString v = m_TermWert.value(i);
        const bool wild = hasWildcard(v);
        QString C;
        bool written = false;
        auto write = [&](const QString& cond) {
            where += leadIn + cond;
            written = true;
        };

        switch (m_TermFeld.value(i)) {
        case WAR:
            break;
        case GES:
            marke = true;
            break;
        case REG:
            marke = true;
            write(u'(' + regNrList(v, QStringLiteral("t_Marke.RegNr")) + u')');
            break;
        case ADA: case EDA: case VDA: case STA: {
            marke = true;
            if (!isComparison(op)) break;
            const int f = m_TermFeld.value(i);
            const QString column = f == ADA ? QStringLiteral("ADatum")
                                   : f == EDA ? QStringLiteral("EDatum")
                                   : f == VDA ? QStringLiteral("VDatum")
                                              : QStringLiteral("Stand");
            write(QStringLiteral("(t_Marke.") + column + op + DatumSQL(dateDigits(v)) + u')');
            break;
        }
        case INS: case INP: case INO: {
            static const char* columns[] = {"Strasse", "Postleitzahl", "Ort"};
            inhaber = true;
            write(QStringLiteral("(t_Inhaber.") + QLatin1String(columns[m_TermFeld.value(i) - INS]) +
                  QStringLiteral(" LIKE '") + likePattern(v) + QStringLiteral("')"));
            break;
        }
        case STS: {
            marke = true;
            if (!isComparison(op)) break;
            const QString s = sqltext::numberText(vb::Trim(v));
            if (vb::Trim(m_VantrelVersion).isEmpty()) write(QStringLiteral("(t_Marke.Status") + op + s + u')');
            else
                write(QStringLiteral("(t_Marke.Status") + op + s +
                      QStringLiteral(" OR t_Marke.ID IN (Select ID From t_Vantrel Where Status") + op + s +
                      QStringLiteral(" AND Ausgabe='") + edition + QStringLiteral("'))"));
            break;
        }
        case AKT:
            marke = true;
            if (!isComparison(op)) break;
            write(QStringLiteral("(t_Marke.Aktenzeichen") + op + u'\'' + literal(StripLeadingZeros(v)) + QStringLiteral("')"));
            break;
        case MAR: {
            if (c == QLatin1String("AND") || W.n == 0) ++W.n;
            const QString A = W.alias();
            if (op == QLatin1String("==")) {
                // A whole-mark term is joined with AND, whatever its own connective.
                QString cond;
                if (!wild) {
                    cond = QStringLiteral("(t_Marke.Marke = '%1' OR t_Marke.Marke = '%1 <FIG>')").arg(literal(v));
                } else {
                    // "#" stays a character of the mark (a literal in the pattern).
                    cond = QStringLiteral("(t_Marke.Marke LIKE '%1' OR t_Marke.Marke LIKE '%1 <FIG>')").arg(likePattern(v));
                }
                where += QStringLiteral(" AND ") + g + cond;
                written = true;
                marke = true;
            } else if (op == QLatin1String("~")) {
                QStringList parts;
                for (const QString& w : wordList(v)) parts << A + QStringLiteral(".Identisch='") + literal(w) + u'\'';
                const QString list = parts.join(QStringLiteral(" OR "));
                write(m_AehnlichBit ? u'(' + list + QStringLiteral(" OR (") + A + QStringLiteral(".Ähnlich_Bit <> 0))")
                                    : u'(' + list + QStringLiteral(" OR (") + A + QStringLiteral(".Ähnlich IS NOT NULL AND ") +
                                          A + QStringLiteral(".Ähnlich <> ''))"));
                similar = true;
                W.on = true;
                head = QStringLiteral("W01");
            } else {
                const QStringList list = wordList(v);
                QString blocks;
                QString a = A;
                for (int k = 0; k < list.size(); ++k) {
                    const QString& w = list[k];
                    if (k == 0) blocks += u'(' + a;
                    else if (k == 1) blocks += QStringLiteral(" OR ((") + a;
                    else {
                        a = W.next();
                        blocks += QStringLiteral(" AND (") + a;
                    }
                    if (!hasWildcard(w)) {
                        const QString l = literal(w);
                        blocks += QStringLiteral(".Identisch='") + l + QStringLiteral("' OR ") + a +
                                  QStringLiteral(".Übersetzung='") + l + QStringLiteral("' OR ") + a +
                                  QStringLiteral(".Synonym='") + l + QStringLiteral("')");
                    } else {
                        const QString p = likePattern(w);
                        blocks += QStringLiteral(".Identisch LIKE '") + p + QStringLiteral("' OR ") + a +
                                  QStringLiteral(".Übersetzung LIKE '") + p + QStringLiteral("' OR ") + a +
                                  QStringLiteral(".Synonym LIKE '") + p + QStringLiteral("')");
                    }
                }
                if (list.size() > 2) blocks += u')';
                write(u'(' + blocks + u')');
                W.on = true;
                head = QStringLiteral("W01");
            }
            break;
        }
        case FAR:
            F.on = true;
            write(flatEntries(wordList(v), F, QStringLiteral("Farbe"), QStringLiteral("='")));
            break;
        case VER:
            if (op == QLatin1String("==")) {
                vertreter = true;
                if (head == QLatin1String("t_Marke")) head = QStringLiteral("t_Vertreter");
                write(QStringLiteral("(t_Vertreter.Name LIKE '") + likePattern(v) + QStringLiteral("')"));
            } else {
                V.on = true;
                write(flatEntries(wordList(v), V, QStringLiteral("Vertreter"), QStringLiteral(" = '")));
            }
            break;
        case INH:
            if (op == QLatin1String("==")) {
                inhaber = true;
                if (head == QLatin1String("t_Marke")) head = QStringLiteral("t_Inhaber");
                write(QStringLiteral("(t_Inhaber.Name LIKE '") + likePattern(v) + QStringLiteral("')"));
            } else {
                I.on = true;
                if (head == QLatin1String("t_Marke")) head = QStringLiteral("I01");
                write(flatEntries(wordList(v), I, QStringLiteral("Inhaber"), QStringLiteral(" = '")));
            }
            break;
        case CLA:
            klassen = true;
            write(u'(' + classList(v, op == QLatin1String("NOTIN"), QStringLiteral("t_Klassen."), false) + u')');
            break;
        case WKL: case IMG: {
            const bool wkl = m_TermFeld.value(i) == WKL;
            Counter& f = wkl ? E : B;
            f.on = true;
            const QString a = f.next();
            const qint64 h = qint64(vb::Val(vb::Mid(v, 1, 3))), m = qint64(vb::Val(vb::Mid(v, 5, 3))),
                         u = qint64(vb::Val(vb::Mid(v, 9, 3)));
            auto num = [wkl](qint64 x) { return wkl ? u'\'' + modUmwandlung::ZeroPad(x, 2) + u'\'' : QString::number(x); };
            QString t = a + QStringLiteral(".Hauptgruppe=") + num(h);
            if (vb::Mid(v, 9, 3) != QLatin1String("000") || vb::Mid(v, 5, 3) != QLatin1String("000"))
                t += QStringLiteral(" AND ") + a + QStringLiteral(".Mittelgruppe=") + num(m);
            if (vb::Mid(v, 9, 3) != QLatin1String("000")) t += QStringLiteral(" AND ") + a + QStringLiteral(".Untergruppe=") + num(u);
            write(u'(' + t + u')');
            break;
        }
        case CRY: {
            if (Bestand < 35 || Bestand > 44) break;
            laender = true;
            LoadLaender();
            QString t = UCase(v);
            t.replace(u',', u' ');
            const bool notIn = op == QLatin1String("NOTIN");
            QStringList parts;
            for (const QString& code : vb::Trim(t).split(u' ')) {
                if (code.isEmpty() || !LandExists(code)) continue;
                parts << QStringLiteral("t_Länder.L") + code + (notIn ? QStringLiteral("=0") : QStringLiteral("<>0"));
            }
            if (parts.isEmpty()) write(notIn ? QStringLiteral("(0=0)") : QStringLiteral("(0<>0)"));
            else write(u'(' + parts.join(notIn ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')');
            break;
        }
        case VOC: {
            if (c == QLatin1String("AND") || W.n == 0) ++W.n;
            QString pattern = QStringLiteral("%");
            for (QChar vowel : Vokale(vb::Trim(v))) pattern += vowel + QStringLiteral("%");
            write(u'(' + W.alias() + QStringLiteral(".Identisch LIKE '") + pattern + QStringLiteral("')"));
            vowel = true;
            W.on = true;
            head = QStringLiteral("W01");
            break;
        }
        case TYP: {
            marke = true;
            const QString t = UCase(vb::Trim(v));
            const bool negate = op == QLatin1String("<>");
            if (t == QLatin1String("W") || t == QLatin1String("C") || t == QLatin1String("B"))
                write(QStringLiteral("(t_Marke.Markenart") + op + u'\'' + t + QStringLiteral("')"));
            else if (t == QLatin1String("3D"))
                write(negate ? QStringLiteral("(t_Marke.DreiD = 0)") : QStringLiteral("(t_Marke.DreiD <> 0)"));
            else if (t == QLatin1String("D"))
                write(negate ? QStringLiteral("(t_Marke.Durchgesetzt = 0)") : QStringLiteral("(t_Marke.Durchgesetzt <> 0)"));
            else if (t == QLatin1String("F"))
                write(negate ? QStringLiteral("(t_Marke.Farbig = 0)") : QStringLiteral("(t_Marke.Farbig <> 0)"));
            else if (t == QLatin1String("H"))
                write(negate ? QStringLiteral("(t_Marke.Hörmarke = 0)") : QStringLiteral("(t_Marke.Hörmarke <> 0)"));
            break;
        }
        case VHE: {
            marke = true;
            const QString p = publicationCondition(op, v, QStringLiteral("t_Marke."));
            if (!p.isEmpty()) write(u'(' + p + u')');
            break;
        }
        case GEA: {
            marke = true;
            if (!isComparison(op)) break;
            QString cond = QStringLiteral("(t_Marke.Geändert") + op + DatumSQL(dateDigits(v));
            if (vb::Trim(m_VantrelVersion).isEmpty()) {
                cond += u')';
            } else {
                bool anySts = false;
                QString admitted;
                for (qint32 k = 1; k <= n; ++k) {
                    if (m_TermFeld.value(k) != STS) continue;
                    anySts = true;
                    if (admitsRefused(m_TermOperator.value(k), vb::Val(m_TermWert.value(k))))
                        admitted = sqltext::numberText(m_TermWert.value(k));
                }
                if (!anySts) cond += QStringLiteral(" OR t_Marke.Status >= 50)");
                else if (!admitted.isEmpty()) cond += QStringLiteral(" OR t_Marke.Status = ") + admitted + u')';
                else cond += u')';
            }
            write(cond);
            break;
        }
        default:
            break;
        }
        (void)C;
        // A term without a condition drops out of its OR run; when it opens the run, a
        // false condition keeps the run's bracket balanced.
        if (!written && !g.isEmpty()) where += leadIn + QStringLiteral("(0<>0)");
        where += closer;
    }

    if (where.startsWith(QLatin1String(" AND"))) where = vb::Trim(where.mid(4));
    if (where.startsWith(QLatin1String(" OR"))) where = vb::Trim(where.mid(3));

    int tables = int(marke);
    for (const Counter* f : {&B, &E, &W, &F, &I, &V})
        if (f->on) tables += f->n;
    tables += int(klassen) + int(laender) + int(inhaber) + int(vertreter);
    if (head == QLatin1String("t_Marke") && !marke) {
        marke = true;
        ++tables;
    }

    QString from = QString(std::max(0, tables - 2), u'(');
    if (head == QLatin1String("W01")) from += QStringLiteral("t_Wort as W01");
    else if (head == QLatin1String("I01")) from += QStringLiteral("t_WortInhaber as I01");
    else from += head;
    QString prev = head;
    auto joinAlias = [&](const Counter& f, const char* table, int first) {
        if (!f.on) return;
        for (int k = first; k <= f.n; ++k) {
            const QString a = f.letter + modUmwandlung::ZeroPad(k, 2);
            from += QStringLiteral(" INNER JOIN ") + QLatin1String(table) + QStringLiteral(" as ") + a + QStringLiteral(" ON ") +
                    prev + QStringLiteral(".ID = ") + a + QStringLiteral(".ID)");
            prev = a;
        }
    };
    auto joinTable = [&](bool on, const QString& table) {
        if (!on || head == table) return;
        from += QStringLiteral(" INNER JOIN ") + table + QStringLiteral(" ON ") + prev + QStringLiteral(".ID = ") + table +
                QStringLiteral(".ID)");
        prev = table;
    };
    joinAlias(W, "t_Wort", head == QLatin1String("W01") ? 2 : 1);
    joinAlias(F, "t_WortFarben", 1);
    joinAlias(I, "t_WortInhaber", head == QLatin1String("I01") ? 2 : 1);
    joinAlias(V, "t_WortVertreter", 1);
    joinAlias(B, "t_Bild", 1);
    joinAlias(E, "t_WienKl", 1);
    joinTable(marke, QStringLiteral("t_Marke"));
    joinTable(klassen, QStringLiteral("t_Klassen"));
    joinTable(laender, QStringLiteral("t_Länder"));
    joinTable(inhaber, QStringLiteral("t_Inhaber"));
    joinTable(vertreter, QStringLiteral("t_Vertreter"));
    if (tables > 1) from.chop(1);

    QString sql;
    if (head == QLatin1String("W01"))
        sql = (m_AehnlichBit ? QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM ")
                             : QStringLiteral("SELECT W01.ID, W01.Identisch, W01.Ähnlich FROM "));
    else if (head == QLatin1String("I01")) sql = QStringLiteral("SELECT I01.ID, I01.Inhaber FROM ");
    else sql = QStringLiteral("SELECT ") + head + QStringLiteral(".ID FROM ");
    // Nothing restricts: every mark (the original ended the statement with " WHERE ").
    if (where.isEmpty()) where = QStringLiteral("(0=0)");
    sql += from + QStringLiteral(" WHERE ") + where;

    const qsizetype firstClose = sql.indexOf(u')'), firstOpen = sql.indexOf(u'(');
    if (firstClose >= 0 && (firstOpen < 0 || firstClose < firstOpen)) sql.remove(firstClose, 1);

    if (m_NetModus && !similar && !vowel) {
        if (!sql.contains(QStringLiteral(".Ähnlich")) && !sql.contains(QLatin1String("W01.")) &&
            !sql.contains(QLatin1String("t_Wort")))
            sql = QStringLiteral("SELECT top 5000 t_Marke.ID from t_Marke where ID in (") + sql + u')';
        else
            sql = QStringLiteral("SELECT TOP 5000 ") + sql.mid(7);
    }
    return sql;
}

} // namespace hvx
