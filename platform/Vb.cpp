/*
 * Gives text parsing, rounding, range checks and 1-based string access one set of rules. Val tries
 * plainDigits first, then hands a radix prefix to radixValue, and otherwise gathers a cleaned
 * number for strtod. CInt and CLng round before they check the range, while toInt and toLng only
 * check it. Mid and InStr raise an error for a start below 1 and shift the other starts to Qt's
 * 0-based index.
 */
#include "platform/Vb.h"

#include "platform/PlainDigits.h"
#include "platform/RuntimeError.h"

#include <cmath>
#include <limits>

namespace hvx::vb {
namespace {

bool skippable(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Reads digits from i up to the first character that is neither a blank nor a digit of the radix.
// The result is signed by width: hexadecimal FFFF gives -1 and 8000 gives -32768.
double radixValue(const QString& t, qsizetype i, int radix) {
    qint64 v = 0;
    bool any = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (skippable(c)) continue;
        const int d = c.isDigit() ? c.digitValue()
                      : (radix == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F') ? c.toUpper().unicode() - 'A' + 10
                                                                                     : -1;
        if (d < 0 || d >= radix) break;
        v = v * radix + d;
        any = true;
        // Checked after each digit, so v stays far from the limit of qint64.
        if (v > 0xFFFFFFFFLL) return 0.0; // the run time overflows; no caller relies on that
    }
    if (!any) return 0.0;
    // Like the run time: a value that fits 16 bits is read as a signed Integer, else as a Long.
    if (v <= 0xFFFF) return double(qint16(quint16(v)));
    // Hexadecimal 10000 stays 65536, but FFFFFFFF has the top bit of 32 set and gives -1.
    return double(qint32(quint32(v)));
}

} // namespace

bool plainDigits(const QString& text, qint64* value) {
    const qsizetype n = text.size();
    // Fifteen digits fit a qint64 and are also exact in a double, so Val loses nothing. On failure
    // *value is left alone.
    if (n < 1 || n > 15) return false;
    qint64 v = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') return false;
        v = v * 10 + (u - u'0');
    }
    *value = v;
    return true;
}

double Val(const QString& text) {
    qint64 whole = 0;
    if (plainDigits(text, &whole)) return double(whole);
    // Gather the characters of the number, dropping blanks as the run time does.
    qsizetype i = 0;
    while (i < text.size() && skippable(text.at(i))) ++i;
    // A character must follow the "&"; a lone "&" falls through to the loop, ends it at once and
    // gives 0.
    if (i + 1 < text.size() && text.at(i) == u'&') {
        const QChar p = text.at(i + 1).toUpper();
        if (p == u'H') return radixValue(text, i + 2, 16);
        if (p == u'O') return radixValue(text, i + 2, 8);
    }
    std::string num;
    bool digits = false, dot = false, exp = false, expDigits = false;
    // "1 2e 3x" gathers "12e3" and gives 12000.
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (skippable(c)) continue;
        if (c >= u'0' && c <= u'9') {
            num += char(c.unicode());
            (exp ? expDigits : digits) = true;
        } else if ((c == u'+' || c == u'-') && (num.empty() || (exp && (num.back() == 'e')))) {
            // A sign counts only at the very start or right after the exponent letter, so "1-2"
            // ends at 1.
            num += char(c.unicode());
        } else if (c == u'.' && !dot && !exp) {
            num += '.';
            dot = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exp) {
            // "D" is stored as "e" too, since strtod knows no "D" exponent.
            num += 'e';
            exp = true;
        } else {
            break;
        }
    }
    // Digits on either side of the point count: ".5" is a number, "." and "-" are not.
    if (!digits) return 0.0;
    // An exponent that got no digits is cut off again: "12e+" becomes "12".
    if (exp && !expDigits) {
        while (!num.empty() && (num.back() == 'e' || num.back() == '+' || num.back() == '-')) num.pop_back();
    }
    return std::strtod(num.c_str(), nullptr);
}

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value) { return std::nearbyint(value); }

qint16 CInt(double value) {
    const double r = roundHalfEven(value);
    // The range applies to the rounded value: 32767.4 passes, 32767.5 becomes 32768 and raises.
    // Written as a negation so that NaN, which fails both comparisons, raises as well.
    if (!(r >= -32768.0 && r <= 32767.0)) throw RuntimeError(err::Overflow);
    return qint16(r);
}

qint32 CLng(double value) {
    const double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RuntimeError(err::Overflow);
    return qint32(r);
}

qint16 toInt(qint64 value) {
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw RuntimeError(err::Overflow);
    return qint16(value);
}

qint32 toLng(qint64 value) {
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw RuntimeError(err::Overflow);
    return qint32(value);
}

// The sum is formed in 64 bits, so 32767 + 1 reaches the check as 32768 instead of wrapping.
qint16 addInt(qint16 a, qint16 b) { return toInt(qint64(a) + b); }

// Qt's left answers the whole text for a negative length, hence the guard.
QString Left(const QString& s, qsizetype n) { return n <= 0 ? QString() : s.left(n); }
QString Right(const QString& s, qsizetype n) { return n <= 0 ? QString() : s.right(n); }

QString Mid(const QString& s, qsizetype start1, qsizetype n) {
    if (start1 < 1) throw RuntimeError(err::InvalidProcedureCall);
    if (start1 > s.size()) return {};
    // Mid("abcdef", 2, 3) gives "bcd"; a negative n takes the rest.
    return n < 0 ? s.mid(start1 - 1) : s.mid(start1 - 1, n);
}

qsizetype InStr(qsizetype start1, const QString& s, const QString& find, Qt::CaseSensitivity cs) {
    if (start1 < 1) throw RuntimeError(err::InvalidProcedureCall);
    if (start1 > s.size()) return 0;
    // An empty search text is found at the start itself, but in an empty s the line above has
    // already answered 0.
    if (find.isEmpty()) return start1;
    const qsizetype at = s.indexOf(find, start1 - 1, cs);
    return at < 0 ? 0 : at + 1;
}

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ') ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

} // namespace hvx::vb
