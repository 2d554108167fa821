#include "platform/Currency.h"

#include "platform/RuntimeError.h"

#include <cmath>

namespace hvx {
namespace {

void throwIf(bool overflowed) {
    if (overflowed) throw RuntimeError(err::Overflow);
}

// a / b rounded half to even, for b > 0.
qint64 divideHalfEven(__int128 a, qint64 b) {
    __int128 q = a / b;
    __int128 r = a % b;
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
    if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
        throw RuntimeError(err::Overflow);
    return Currency(qint64(std::nearbyint(scaled))); // default rounding mode: half to even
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

Currency Currency::operator-() const { return Currency() - *this; }

Currency Currency::operator*(Currency o) const {
    return Currency(divideHalfEven(__int128(m_raw) * o.m_raw, kScale));
}

Currency Currency::operator*(qint64 factor) const {
    qint64 r;
    throwIf(__builtin_mul_overflow(m_raw, factor, &r));
    return Currency(r);
}

} // namespace hvx
