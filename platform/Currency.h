#pragma once
// The Currency type of the original: a 64-bit integer counting ten-thousandths.
// Arithmetic on it is exact; conversions from double round half to even at the fourth
// decimal, as the Basic run time does.

#include <QString>
#include <QtGlobal>
#include <compare>

namespace hvx {

class Currency {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw) { return Currency(raw); }
    static constexpr Currency fromUnits(qint64 units) { return Currency(units * kScale); }
    // Rounds half to even at four decimals; raises RuntimeError(Overflow) out of range.
    static Currency fromDouble(double value);
    // Reads a decimal text straight into ten-thousandths, never through a double, so
    // every amount the type holds reads back exactly. Form: optional sign, digits with
    // `decimalSeparator` and any `groupSeparator`s, optional exponent ("E-3"), blanks
    // around it. Digits beyond the fourth decimal round half to even. Raises
    // RuntimeError(TypeMismatch) for text of another form and RuntimeError(Overflow)
    // only when the value lies outside the type's range.
    static Currency fromText(QStringView text, QChar decimalSeparator, QChar groupSeparator);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / kScale; }

    // Overflow raises RuntimeError(Overflow).
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    // Product rounded half to even at four decimals.
    Currency operator*(Currency o) const;
    Currency operator*(qint64 factor) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }

    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

} // namespace hvx
