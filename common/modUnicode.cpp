/*
 * Converts between text and four hexadecimal digits per UTF-16 code unit. Both directions work on
 * code units, so a character outside the basic plane takes eight digits and its surrogate pair
 * survives the round trip.
 */
#include "common/modUnicode.h"

#include "platform/RuntimeError.h"

namespace hvx::modUnicode {

QString HexToUnicode(const QString& Text) {
    QString out;
    out.reserve(Text.size() / 4 + 1);
    for (qsizetype i = 0; i < Text.size(); i += 4) {
        // mid gives fewer characters at the end of the text, so a final "41" is read as 0x41, the
        // letter A.
        const QStringView group = QStringView(Text).mid(i, 4);
        uint value = 0;
        for (const QChar c : group) {
            const char16_t u = c.unicode();
            int d;
            if (u >= u'0' && u <= u'9') d = u - u'0';
            else if (u >= u'A' && u <= u'F') d = u - u'A' + 10;
            else if (u >= u'a' && u <= u'f') d = u - u'a' + 10;
            else throw RuntimeError(err::TypeMismatch);
            value = value * 16 + uint(d);
        }
        out.append(QChar(char16_t(value)));
    }
    return out;
}

QString UnicodeToHex(const QString& Text) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    QString out(Text.size() * 4, Qt::Uninitialized);
    // Each character writes exactly four digits, which fills the uninitialised buffer completely.
    QChar* p = out.data();
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        *p++ = QChar(digits[(u >> 12) & 0xF]);
        *p++ = QChar(digits[(u >> 8) & 0xF]);
        *p++ = QChar(digits[(u >> 4) & 0xF]);
        *p++ = QChar(digits[u & 0xF]);
    }
    return out;
}

} // namespace hvx::modUnicode
