#include "platform/Ansi.h"

#include <array>
#include <cstring>

namespace hvx {
namespace {

// 0x80..0x9F of Windows-1252; undefined slots hold the C1 control of the same value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar fromAnsiChar(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return QChar(kHigh[b - 0x80]);
    return QChar(char16_t(b));
}

char toAnsiChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return char(0x80 + i);
    return '?';
}

QString fromAnsi(const char* data, qsizetype size) {
    // Record texts run to megabytes per result file: a plain widening loop (which the
    // compiler vectorises), then the bytes in which the code page differs from Latin-1,
    // looked for eight at a time.
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i) dst[i] = char16_t(src[i]);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, src + i, 8);
        if ((word & 0x8080808080808080ull) == 0) continue;
        for (qsizetype k = i; k < i + 8; ++k)
            if ((src[k] & 0xE0) == 0x80) dst[k] = kHigh[src[k] - 0x80];
    }
    for (; i < size; ++i)
        if ((src[i] & 0xE0) == 0x80) dst[i] = kHigh[src[i] - 0x80];
    return out;
}

QString fromAnsi(const QByteArray& bytes) { return fromAnsi(bytes.constData(), bytes.size()); }

QByteArray toAnsi(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const QChar* src = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = src[i].unicode();
        dst[i] = u < 0x80 ? char(u) : toAnsiChar(src[i]);
    }
    return out;
}

QByteArray latin1Bytes(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = char(text.at(i).unicode() & 0xFF);
    return out;
}

QString latin1Text(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QString UCase(const QString& text) {
    QString out = text;
    for (QChar& c : out) c = c.toUpper();
    return out;
}

QString LCase(const QString& text) {
    QString out = text;
    for (QChar& c : out) c = c.toLower();
    return out;
}

} // namespace hvx
