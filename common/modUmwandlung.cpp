/*
 * Helpers without shared state that convert between numbers, fixed-width texts, amounts and paths.
 * Negative lengths, a number with the top bit set and a path without a separator raise
 * RuntimeError, while StrToCur catches that error and answers 0. BytesToLong is the one that may
 * change its argument.
 */
#include "common/modUmwandlung.h"

#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

namespace hvx::modUmwandlung {

QString ZeroPad(const QString& value, qint32 length) {
    if (length < 0) throw RuntimeError(err::InvalidProcedureCall);
    return vb::Right(QString(length, u'0') + value, length);
}

QString ZeroPad(qint64 value, qint32 length) { return ZeroPad(QString::number(value), length); }

QString PadRight(const QString& text, qint32 length) {
    if (length < 0) throw RuntimeError(err::InvalidProcedureCall);
    return vb::Left(text + QString(length, u' '), length);
}

QString VokalFolge(const QString& text) {
    const QString t = UCase(vb::Trim(text));
    QString out;
    for (QChar c : t) {
        switch (c.unicode()) {
        case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': out += c; break;
        default: break;
        }
    }
    return out;
}

qint32 BytesToLong(QString& text) {
    // A short text is padded in the caller's variable too: a single character of code 5 becomes
    // three NULs and that character, read as 5.
    if (text.size() < 4) text = vb::Right(QString(4, QChar(0)) + text, 4);
    const QByteArray b = toAnsi(text.left(4));
    const quint8 b1 = quint8(b.at(0)), b2 = quint8(b.at(1)), b3 = quint8(b.at(2)), b4 = quint8(b.at(3));
    // A first byte of 128 would set the sign bit of the qint32 result.
    if (b1 >= 128) throw RuntimeError(err::Overflow);
    return qint32((quint32(b1) << 24) | (quint32(b2) << 16) | (quint32(b3) << 8) | quint32(b4));
}

qint16 BoolToInt(qint16 flag) { return flag == -1 ? 1 : 0; }

QString GetFolder(const QString& path) {
    // lastIndexOf gives -1 for a missing separator, so the larger value is the last separator of
    // either kind.
    const qsizetype last = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (last < 0) throw RuntimeError(err::InvalidProcedureCall);
    return path.left(last);
}

Currency StrToCur(const QString& text) {
    // The program reads numbers with a decimal point whatever the user's regional
    // settings, so a comma is taken as the decimal point too.
    QString t = text;
    t.replace(u',', u'.');
    try {
        return Currency::fromText(t, u'.', u',');
    } catch (const RuntimeError&) {
        return Currency();
    }
}

} // namespace hvx::modUmwandlung
