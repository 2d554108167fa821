/*
 * Converts a set of classes between flags, a packed six-character form, a 45-character form and a
 * written list. The flag array is the common ground: each form is read into flags and written from
 * them. Comparing two sets needs only the packed form, where a shared class is a shared bit.
 */
#include "common/clsKlassen.h"

#include "common/modFormatKlassen.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"

namespace hvx {

namespace {

// The byte of classes first..first+7 (most significant bit = lowest class); flags above
// 45 count as 0.
unsigned char byteOf(const std::array<bool, clsKlassen::kKlassen + 1>& flags, int first) {
    // The shift runs for all eight positions, even past class 45, so that the lower classes reach
    // their proper bits: from 41 on, class 42 alone gives 01000000, which is 64. The bound is
    // tested before the index and keeps the access inside the array.
    unsigned value = 0;
    for (int k = first; k < first + 8; ++k) {
        value <<= 1;
        if (k <= clsKlassen::kKlassen && flags[k]) value |= 1;
    }
    return static_cast<unsigned char>(value);
}

QString binaryOf(const std::array<bool, clsKlassen::kKlassen + 1>& flags) {
    QString out;
    out.reserve(clsKlassen::kBinaryLength);
    for (int b = 0; b < clsKlassen::kBinaryLength; ++b) out.append(QChar(byteOf(flags, 8 * b + 1)));
    return out;
}

unsigned char codeOf(QChar c) {
    return c.unicode() <= 0xFF ? static_cast<unsigned char>(c.unicode()) : static_cast<unsigned char>(toAnsiChar(c));
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

void clsKlassen::Clear() { m_klasse.fill(false); }

bool clsKlassen::Klasse(int nr) const {
    if (nr < 0 || nr > kKlassen) throw RuntimeError(err::SubscriptOutOfRange);
    return m_klasse[nr];
}

void clsKlassen::setKlasse(int nr, bool value) {
    if (nr < 0 || nr > kKlassen) throw RuntimeError(err::SubscriptOutOfRange);
    m_klasse[nr] = value;
}

QString clsKlassen::Binary() const { return binaryOf(m_klasse); }

void clsKlassen::setBinary(const QString& value) {
    if (value.size() != kBinaryLength) {
        Clear();
        return;
    }
    for (int b = 0; b < kBinaryLength; ++b) {
        const unsigned code = codeOf(value.at(b));
        for (int bit = 0; bit < 8; ++bit) {
            const int k = 8 * b + 1 + bit;
            if (k > kKlassen) break; // the three spare bits of byte 6 never reach a flag
            // Class 9 is bit 0 of character 1, tested with 0x80.
            m_klasse[k] = (code & (0x80u >> bit)) != 0;
        }
    }
}

QString clsKlassen::Klassentext() const {
    return modFormatKlassen::KlassenListe(m_klasse, false, false, QStringLiteral(", "));
}

void clsKlassen::setKlassentext(const QString& value) {
    Clear();
    // The last number read is held back, because a following "-" may make it the start of a range.
    // "1-3, 5" holds 1, sets 1 to 3 on reading 3, then holds 5 until the end.
    int pending = 0; // 0 = none
    bool range = false;
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value.at(i);
        if (!isAsciiDigit(c)) {
            ++i;
            // After a finished range nothing is pending, so the second "-" in "1-3-5" is ignored
            // and 5 stands alone.
            if (c == u'-' && pending != 0) range = true;
            continue;
        }
        int n = c.unicode() - u'0';
        ++i;
        if (i < value.size() && isAsciiDigit(value.at(i))) {
            n = n * 10 + (value.at(i).unicode() - u'0');
            ++i;
        }
        if (n < 1 || n > kKlassen) continue;
        if (range && pending != 0) {
            for (int k = pending; k <= n; ++k) m_klasse[k] = true;
            range = false;
            pending = 0;
        } else {
            if (pending != 0) m_klasse[pending] = true;
            pending = n;
        }
    }
    // The last single number has no successor to trigger its storing, so it is stored here.
    if (pending != 0) m_klasse[pending] = true;
}

bool clsKlassen::KlassenpruefungBinary(const QString& set, const std::optional<QString>& other) const {
    const QString second = other ? *other : Binary();
    // The loop below reads six characters of both sets without further checks; characters after
    // the sixth play no part.
    if (set.size() < kBinaryLength || second.size() < kBinaryLength)
        throw RuntimeError(err::InvalidProcedureCall);
    for (int b = 0; b < kBinaryLength; ++b)
        if ((codeOf(set.at(b)) & codeOf(second.at(b))) != 0) return true;
    return false;
}

bool clsKlassen::KlassenpruefungString45(QString& string45, const std::optional<QString>& other) const {
    return KlassenpruefungBinary(String45ToBinary(string45), other);
}

QString clsKlassen::String45ToBinary(QString& string45) {
    // Exactly 45 characters are needed, as the loop reads each position by index.
    string45 = string45.leftJustified(kKlassen, u' ', true);
    std::array<bool, kKlassen + 1> flags{};
    for (int k = 1; k <= kKlassen; ++k) flags[k] = string45.at(k - 1) == u'1';
    return binaryOf(flags);
}

} // namespace hvx
