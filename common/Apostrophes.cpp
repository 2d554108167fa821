/*
 * Folds typographic apostrophes to the plain one and doubles apostrophes for quoting; quoted
 * doubles only the plain character, so typographic ones need asTyped first.
 */
#include "common/Apostrophes.h"

namespace hvx::apostrophes {

bool isApostrophe(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\'' || u == 0x2019 || u == 0x2018 || u == 0x02BC;
}

QString asTyped(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (isApostrophe(c)) c = u'\'';
    return out;
}

QString quoted(const QString& value) {
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace hvx::apostrophes
