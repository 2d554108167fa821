/*
 * Folds row values to their search form one character at a time and pads numbers with leading
 * zeros.
 */
#include "searchform/modOCXGlobal.h"

#include "platform/Vb.h"
#include "searchform/SuchString.h"

namespace hvx::modOCXGlobal {

QString NormalizeText(const QString& Text, bool KeepOperators) {
    QString out;
    out.reserve(Text.size());
    for (QChar c : Text) {
        // The operators are caught ahead of the fold, so GetSuchString never sees them.
        if (c == u'!' || c == u'(' || c == u')') out += KeepOperators ? c : QChar(u' ');
        else out += GetSuchString(QString(c));
    }
    return out;
}

QString ZeroPad(const QString& value, int width) {
    if (width <= 0) return {};
    return vb::Right(QString(width, u'0') + value, width);
}

QString ZeroPad(qint64 value, int width) { return ZeroPad(QString::number(value), width); }

} // namespace hvx::modOCXGlobal
