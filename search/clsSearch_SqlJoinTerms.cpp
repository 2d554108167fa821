// The term conditions both joined statements write alike, whatever the register's layout:
// every field whose condition names t_Marke, the owner's address, the class and country
// tables or the Vienna classification rather than the word tables.

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "search/SqlBuilderCommon.h"
#include "search/SqlJoinParts.h"
#include "search/SqlText.h"

namespace hvx {

using namespace sqlbuild;

// Returns the term's condition in brackets, ready to stand in an AND or OR run, and marks in
// joined the tables that condition names. An empty result means the term has no condition:
// SQLStringJoin then drops it, or writes (0<>0) when the term opens an OR run. The index i counts
// from 1, like the term lists.
QString clsSearch::JoinedTermCondition(qint32 i, qint32 Bestand, sqljoin::Joined& joined) {
    const QString op = m_TermOperator.value(i);
    const QString v = m_TermWert.value(i);
    const qint32 field = m_TermFeld.value(i);
    // Escaped once here because STS sets it between quotes. An empty edition switches off the
    // extra alternatives of both STS and GEA.
    const QString edition = sqltext::literal(vb::Trim(m_VantrelVersion));
    switch (field) {
    case ADA: case EDA: case VDA: case STA: {
        joined.marke = true;
        // The operator goes into the statement as it stands, so it has to pass isComparison first.
        // The join of t_Marke stays requested even when the term yields nothing.
        if (!isComparison(op)) return {};
        const QString column = field == ADA   ? QStringLiteral("ADatum")
                               : field == EDA ? QStringLiteral("EDatum")
                               : field == VDA ? QStringLiteral("VDatum")
                                              : QStringLiteral("Stand");
        return QStringLiteral("(t_Marke.") + column + op + DatumSQL(dateDigits(v)) + u')';
    }
    case STS: {
        joined.marke = true;
        if (!isComparison(op)) return {};
        const QString num = sqltext::numberText(v);
        if (edition.isEmpty()) return QStringLiteral("(t_Marke.Status") + op + num + u')';
        // The mark's own status or its status in the chosen edition may match. The outer bracket
        // keeps this OR from spilling into neighbouring AND terms.
        return QStringLiteral("(t_Marke.Status") + op + num +
               QStringLiteral(" OR t_Marke.ID IN (Select ID From t_Vantrel Where Status") + op + num +
               QStringLiteral(" AND Ausgabe='") + edition + QStringLiteral("'))");
    }
    case AKT:
        joined.marke = true;
        if (!isComparison(op)) return {};
        return QStringLiteral("(t_Marke.Aktenzeichen") + op + u'\'' + sqltext::literal(StripLeadingZeros(v)) +
               QStringLiteral("')");
    case GEA: {
        joined.marke = true;
        if (!isComparison(op)) return {};
        QString cond = QStringLiteral("(t_Marke.Geändert") + op + DatumSQL(dateDigits(v));
        if (edition.isEmpty()) return cond + u')';
        // Changed marks of the edition take in the refused ones (status 50 and more),
        // or with status terms the status of the last one that admits them.
        bool anySts = false;
        QString admitted;
        // Looks at the whole group, terms before and after i included. Of several admitting status
        // terms the last wins: values 50 and then 60 leave 60.
        for (qint32 k = 1; k <= m_TermAnzahl; ++k) {
            if (m_TermFeld.value(k) != STS) continue;
            anySts = true;
            if (admitsRefused(m_TermOperator.value(k), vb::Val(m_TermWert.value(k))))
                admitted = sqltext::numberText(m_TermWert.value(k));
        }
        if (!anySts) return cond + QStringLiteral(" OR t_Marke.Status >= 50)");
        if (!admitted.isEmpty()) return cond + QStringLiteral(" OR t_Marke.Status = ") + admitted + u')';
        // Status terms exist but none admits refused marks, so the date alone decides.
        return cond + u')';
    }
    case INS: case INP: case INO: {
        // Indexed by field - INS, so INS, INP and INO must stay consecutive and in this order.
        static const char* columns[] = {"Strasse", "Postleitzahl", "Ort"};
        joined.inhaber = true;
        return QStringLiteral("(t_Inhaber.") + QLatin1String(columns[field - INS]) + QStringLiteral(" LIKE '") +
               sqltext::likePattern(v) + QStringLiteral("')");
    }
    case CLA:
        joined.klassen = true;
        return u'(' + classList(v, op == QLatin1String("NOTIN"), QStringLiteral("t_Klassen."), false) + u')';
    case CRY: {
        // Leaves before laender is set, so other registers get neither a condition nor the country
        // join.
        if (Bestand < 35 || Bestand > 44) return {};
        joined.laender = true;
        LoadLaender();
        QString t = UCase(v);
        t.replace(u',', u' ');
        const bool notIn = op == QLatin1String("NOTIN");
        QStringList parts;
        // "de, fr" becomes "DE  FR", whose double blank yields an empty piece to skip. The code
        // becomes part of a column name (LDE, LFR), so one that LandExists rejects must not get
        // through.
        for (const QString& code : vb::Trim(t).split(u' ')) {
            if (code.isEmpty() || !LandExists(code)) continue;
            parts << QStringLiteral("t_Länder.L") + code + (notIn ? QStringLiteral("=0") : QStringLiteral("<>0"));
        }
        // Unknown codes drop out; none known: "designated in one of them" holds for no
        // mark, "in none of them" for every mark.
        if (parts.isEmpty()) return notIn ? QStringLiteral("(0=0)") : QStringLiteral("(0<>0)");
        return u'(' + parts.join(notIn ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')';
    }
    case WKL: case IMG: {
        const bool wkl = field == WKL;
        sqljoin::Family& f = wkl ? joined.E : joined.B;
        f.on = true;
        const QString a = f.next();
        const ViennaGroups g = viennaGroups(v);
        // The two tables are compared differently: 5 is written as the text '05' for WKL and as
        // the bare number 5 for IMG.
        auto num = [wkl](qint64 x) { return wkl ? u'\'' + modUmwandlung::ZeroPad(x, 2) + u'\'' : QString::number(x); };
        QString t = a + QStringLiteral(".Hauptgruppe=") + num(g.h);
        // Trailing zero levels widen the search: 5/0/0 tests the main group only, 5/3/0 adds the
        // middle one. In 5/0/3 the middle zero is tested too, since a subgroup follows it.
        if (!g.uZero || !g.mZero) t += QStringLiteral(" AND ") + a + QStringLiteral(".Mittelgruppe=") + num(g.m);
        if (!g.uZero) t += QStringLiteral(" AND ") + a + QStringLiteral(".Untergruppe=") + num(g.u);
        return u'(' + t + u')';
    }
    case TYP: {
        joined.marke = true;
        const QString t = UCase(vb::Trim(v));
        const bool negate = op == QLatin1String("<>");
        if (t == QLatin1String("W") || t == QLatin1String("C") || t == QLatin1String("B"))
            return QStringLiteral("(t_Marke.Markenart") + op + u'\'' + t + QStringLiteral("')");
        if (t == QLatin1String("3D"))
            return negate ? QStringLiteral("(t_Marke.DreiD = 0)") : QStringLiteral("(t_Marke.DreiD <> 0)");
        if (t == QLatin1String("D"))
            return negate ? QStringLiteral("(t_Marke.Durchgesetzt = 0)") : QStringLiteral("(t_Marke.Durchgesetzt <> 0)");
        if (t == QLatin1String("F"))
            return negate ? QStringLiteral("(t_Marke.Farbig = 0)") : QStringLiteral("(t_Marke.Farbig <> 0)");
        if (t == QLatin1String("H"))
            return negate ? QStringLiteral("(t_Marke.Hörmarke = 0)") : QStringLiteral("(t_Marke.Hörmarke <> 0)");
        return {};
    }
    case VHE: {
        joined.marke = true;
        const QString p = publicationCondition(op, v, QStringLiteral("t_Marke."));
        // An empty condition must stay empty: a bare "()" would look like a condition to the
        // caller and break the statement.
        return p.isEmpty() ? QString() : u'(' + p + u')';
    }
    default:
        return {};
    }
}

} // namespace hvx
