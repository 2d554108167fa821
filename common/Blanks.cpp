#include "common/Blanks.h"

namespace hvx::blanks {

bool isBlank(QChar c) {
    // QChar::isSpace is the Unicode White_Space set of the categories Zs, Zl and Zp plus
    // the control characters 9 to 13 and 133.
    return c.isSpace();
}

bool isInvisible(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200B || u == 0x2060 || u == 0xFEFF;
}

QString asTyped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isInvisible(c)) continue;
        out += isBlank(c) ? QChar(u' ') : c;
    }
    return out;
}

} // namespace hvx::blanks
