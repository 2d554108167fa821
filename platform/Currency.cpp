/*
 * Fixed-point money arithmetic on a 64-bit integer that counts ten-thousandths. Values enter
 * through fromDouble or fromText, and the operators then work on the raw integer alone. Whatever
 * does not fit exactly is rounded half to even, and a result outside the 64-bit range throws
 * Overflow instead of wrapping.
 */
#include "platform/Currency.h"

#include "platform/RuntimeError.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace hvx {
namespace {

void throwIf(bool overflowed) {
    if (overflowed) throw RuntimeError(err::Overflow);
}

// a / b rounded half to even, for b > 0.
qint64 divideHalfEven(__int128 a, qint64 b) {
    __int128 q = a / b;
    __int128 r = a % b;
    // Division truncates toward zero, so a negative remainder is shifted to make the tie test
    // below work for both signs. For -25000 / 10000, q goes from -2 to -3 and r becomes 5000; that
    // is a tie with q odd, so the result is -2.
    if (r < 0) { r += b; q -= 1; } // floor division
    const __int128 twice = r * 2;
    if (twice > b || (twice == b && (q & 1))) q += 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw RuntimeError(err::Overflow);
    return qint64(q);
}

} // namespace

Currency Currency::fromDouble(double value) {
    const double scaled = value * double(kScale);
    // The bound is 2^63, which a double holds exactly while the largest qint64 is not
    // representable; hence >= above but < below, where -2^63 itself still fits.
    if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
        throw RuntimeError(err::Overflow);
    return Currency(qint64(std::nearbyint(scaled))); // default rounding mode: half to even
}

// Works on the decimal digits directly, so no binary floating-point error creeps in. Text that is
// not wholly a number throws TypeMismatch.
Currency Currency::fromText(QStringView text, QChar decimalSeparator, QChar groupSeparator) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';

    // The significant digits (no leading zeros) and how many of them stand before the
    // decimal point.
    QByteArray digits;
    qint64 pointAt = 0;
    bool anyDigit = false, afterPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (digits.isEmpty() && c == u'0') {
                // A zero right after the point only moves the point: "0.05" leaves digits "5" and
                // pointAt -1.
                if (afterPoint) --pointAt;
                continue;
            }
            digits.append(char(c.unicode()));
            if (!afterPoint) ++pointAt;
        } else if (c == decimalSeparator && !afterPoint) {
            afterPoint = true;
        } else if (c == groupSeparator) {
            continue; // ignored wherever it stands, as the number reader of the region does
        } else {
            break;
        }
    }
    if (!anyDigit) throw RuntimeError(err::TypeMismatch);
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) expNegative = t[i++] == u'-';
        if (i == t.size() || t[i] < u'0' || t[i] > u'9') throw RuntimeError(err::TypeMismatch);
        qint64 exponent = 0;
        // The exponent saturates, so a long run of digits cannot overflow it.
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            exponent = std::min<qint64>(exponent * 10 + (t[i].unicode() - u'0'), 1'000'000);
        pointAt += expNegative ? -exponent : exponent;
    }
    if (i != t.size()) throw RuntimeError(err::TypeMismatch);
    while (digits.endsWith('0')) digits.chop(1);
    // Zero returns before the range check, so "0e99" is zero and not an overflow.
    if (digits.isEmpty()) return Currency();

    // value = 0.digits × 10^pointAt; raw = value × 10^4, rounded half to even.
    const qint64 wholeDigits = pointAt + 4; // digits of `digits` that land before the raw point
    // The first digit is never zero, so 20 whole digits mean at least 10^19, beyond qint64. The
    // limit also keeps the loop below within 128 bits.
    if (wholeDigits > 19) throw RuntimeError(err::Overflow);
    using Wide = unsigned __int128;
    Wide magnitude = 0;
    // Missing digits count as zeros: "12" has wholeDigits 6 and becomes 120000.
    for (qint64 k = 0; k < std::max<qint64>(wholeDigits, 0); ++k)
        magnitude = magnitude * 10 + (k < digits.size() ? unsigned(digits[k] - '0') : 0u);
    // With a negative wholeDigits the value is below a tenth of a raw unit and stays zero.
    // "0.00015" gives magnitude 1 and rest "5", a tie on an odd number, so raw 2. The tie test
    // relies on the trailing zeros having been removed.
    if (wholeDigits >= 0 && wholeDigits < digits.size()) {
        const QByteArray rest = digits.mid(wholeDigits);
        const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.size() > 1);
        const bool half = rest[0] == '5' && rest.size() == 1;
        if (aboveHalf || (half && (magnitude & 1))) magnitude += 1;
    }
    // The negative range reaches one further; negating in 128 bits lets that lowest value through.
    const Wide limit = Wide(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) throw RuntimeError(err::Overflow);
    return Currency(negative ? qint64(-__int128(magnitude)) : qint64(magnitude));
}

Currency Currency::operator+(Currency o) const {
    qint64 r;
    throwIf(__builtin_add_overflow(m_raw, o.m_raw, &r));
    return Currency(r);
}

Currency Currency::operator-(Currency o) const {
    qint64 r;
    throwIf(__builtin_sub_overflow(m_raw, o.m_raw, &r));
    return Currency(r);
}

// Going through subtraction makes negating the lowest value throw.
Currency Currency::operator-() const { return Currency() - *this; }

Currency Currency::operator*(Currency o) const {
    // The raw product carries the scale twice, so one is divided out: 1.5 × 0.5 is 15000 × 5000 /
    // 10000 = 7500, or 0.75.
    return Currency(divideHalfEven(__int128(m_raw) * o.m_raw, kScale));
}

// A plain integer factor carries no scale, so nothing is divided or rounded.
Currency Currency::operator*(qint64 factor) const {
    qint64 r;
    throwIf(__builtin_mul_overflow(m_raw, factor, &r));
    return Currency(r);
}

} // namespace hvx
