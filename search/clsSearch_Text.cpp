// Texts of the search object: error descriptions and the helpers that split an
// expression into its OR groups and AND terms without being misled by quoted values.

#include "search/clsSearch.h"

#include "platform/Ansi.h"
#include "platform/Vb.h"

namespace hvx {

QString clsSearch::ErrorDescription() const {
    // 101..111 are English and 120..128 German, whatever the user's language.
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
    default: break;
    }
    if (!m_ErrorText.isEmpty()) return m_ErrorText;
    if (m_ErrorCode == 0) return {};
    const QString standard = standardDescription(m_ErrorCode);
    return standard.isEmpty() ? QStringLiteral("Application-defined or object-defined error") : standard;
}

QString clsSearch::ReplaceAnd(const QString& Value, const QString& ReplaceString) {
    static const QString kAnd = QStringLiteral(" AND ");
    const QString replacement = u' ' + ReplaceString + u' ';
    QString text = Value;
    qsizetype pos = 0; // 0-based search position
    for (;;) {
        qsizetype a = text.indexOf(kAnd, pos);
        if (a < 0) break;
        qsizetype q = text.indexOf(u'\'', pos);
        while (q >= 0 && q < a) {
            const qsizetype close = text.indexOf(u'\'', q + 1);
            // An unclosed quote leaves the rest of the text quoted.
            if (close < 0) return text;
            pos = close + 1;
            a = text.indexOf(kAnd, pos);
            if (a < 0) return text;
            q = text.indexOf(u'\'', pos);
        }
        text.replace(a, kAnd.size(), replacement);
        // Go on at the replacement's last blank, never inside it: a replacement that
        // itself reads " AND " must not be replaced again and again.
        pos = a + replacement.size() - 1;
    }
    return text;
}

QString clsSearch::MaskQuotedOr(const QString& text) {
    static const QString kOr = QStringLiteral(") OR (");
    QString out;
    out.reserve(text.size());
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (quoted && UCase(text.mid(i, kOr.size())) == kOr) {
            out += QStringLiteral(") (");
            i += kOr.size();
            continue;
        }
        const QChar c = text.at(i);
        out += c;
        if (c == u'\'') quoted = !quoted;
        ++i;
    }
    return out;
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
