// Texts of the search object: error descriptions and the helpers that split an
// expression into its OR groups and AND terms without being misled by quoted values.

#include "search/clsSearch.h"

#include "common/ExpressionQuotes.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"

#include <algorithm>

namespace hvx {

QString clsSearch::ErrorDescription() const {
    // 101..111 are English and 120..128 and 131 German, whatever the user's language.
    switch (m_ErrorCode) {
    case ErrAndOrMissing: return QStringLiteral("AND/OR missing");
    case ErrInvalidField: return QStringLiteral("Invalid field");
    case ErrOperatorMismatch: return QStringLiteral("Operator mismatch");
    case ErrUnclosedQuote: return QStringLiteral("Searchstring not included in <'> or <\">");
    case ErrBracketMismatch: return QStringLiteral("Syntax error \"(\" mismatch \")\"");
    case ErrInvalidOperator: return QStringLiteral("Ungültiger Operator");
    case ErrStarSimilarity: return QStringLiteral("<*> bei Ähnlichkeitssuche nicht möglich");
    case ErrStarRegNr: return QStringLiteral("<*> bei Registernummer nicht möglich");
    case ErrStarDate: return QStringLiteral("<*> bei Datumsprüfung nicht möglich");
    case ErrInvalidDate: return QStringLiteral("Ungültiges Datum bei Datumsprüfung");
    case ErrStarClass: return QStringLiteral("<*> bei Klassenprüfung nicht möglich");
    case ErrNoValidClass: return QStringLiteral("Keine gültige Klassen");
    case ErrStatusRange: return QStringLiteral("Status nicht zwischen 0 und 255");
    case ErrStarStatus: return QStringLiteral("<*> bei Statusprüfung nicht möglich");
    case ErrNegatedGroupList:
        return QStringLiteral("Wortgruppen in Klammern nur mit dem Operator = möglich; ein Wort schließt \"!\" "
                              "davor aus, z. B. (ROT !BLAU)");
    default: break;
    }
    if (!m_ErrorText.isEmpty()) return m_ErrorText;
    if (m_ErrorCode == 0) return {};
    const QString standard = standardDescription(m_ErrorCode);
    return standard.isEmpty() ? QStringLiteral("Application-defined or object-defined error") : standard;
}

QString clsSearch::ReplaceAnd(const QString& Value, const QString& ReplaceString) {
    static const QString kAnd = QStringLiteral(" AND ");
    const QList<expressionquotes::Quoted> quoted = expressionquotes::quotedTexts(Value);
    QString text;
    qsizetype kept = 0; // Value is copied up to here; a replaced " AND " ends at its last blank
    qsizetype from = 0;
    for (;;) {
        const qsizetype a = Value.indexOf(kAnd, from);
        if (a < 0) break;
        const auto in = std::find_if(quoted.begin(), quoted.end(),
                                     [a](const expressionquotes::Quoted& q) { return a > q.open && a < q.close; });
        if (in != quoted.end()) {
            from = in->close;
            continue;
        }
        // Two " AND " sharing a blank are both replaced, each with a blank before it.
        text += Value.mid(kept, a - kept) + u' ' + ReplaceString;
        kept = from = a + kAnd.size() - 1;
    }
    return text + Value.mid(kept);
}

QString clsSearch::MaskQuotedOr(const QString& text) { return expressionquotes::withGroupListsJoined(text); }

QStringList clsSearch::OrGroups(const QString& expression) {
    return expressionquotes::splitOutside(MaskQuotedOr(expression), QStringLiteral(") OR ("), Qt::CaseSensitive,
                                          expressionquotes::Keep::Exact);
}

QString clsSearch::Vokale(const QString& Value) {
    QString out;
    for (QChar c : Value) {
        const ushort u = c.unicode();
        const QChar upper = (u >= 'a' && u <= 'z') ? QChar(u - 'a' + 'A') : c;
        switch (upper.unicode()) {
        case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': out += upper; break;
        default: break;
        }
    }
    return out;
}

} // namespace hvx
