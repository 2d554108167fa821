/*
 * Writes and reads dates and numbers by explicit patterns chosen from the region. Both date
 * parsers share dateParts, which checks the shape and widens the year, and leave it to QDate to
 * reject days that do not exist. The number functions work on Qt's locale-independent text and
 * swap in the region's separators. A failed parse gives an invalid date or 0 rather than an
 * exception.
 */
#include "platform/FormatService.h"

#include <QRegularExpression>
#include <cmath>

namespace hvx {

const FormatService& FormatService::german() {
    static const FormatService s(Region::German);
    return s;
}

const FormatService& FormatService::english() {
    static const FormatService s(Region::English);
    return s;
}

const FormatService& FormatService::of(const QString& sprache) {
    // The comparison is exact, so "en" in lower case selects German.
    return sprache == QLatin1String("EN") ? english() : german();
}

QString FormatService::formatTime(const QTime& time) const {
    if (!time.isValid()) return {};
    // One clock in both languages: the 24-hour form every other time of the program has.
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString FormatService::formatDateTime(const QDateTime& when, bool dropMidnight) const {
    if (!when.isValid()) return {};
    if (dropMidnight && when.time() == QTime(0, 0)) return formatDate(when.date());
    return formatDate(when.date()) + u' ' + formatTime(when.time());
}

QString FormatService::formatDate(const QDate& date) const {
    if (!date.isValid()) return {};
    return date.toString(m_region == Region::German ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd/MM/yyyy"));
}

namespace {

// The three numbers of a short date with `separator` between them, the year widened to
// four digits; false when the text is no such date.
bool dateParts(const QString& text, QChar separator, int& first, int& second, int& year) {
    static const QRegularExpression dotted(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})\\s*$"));
    static const QRegularExpression slashed(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    // The order of the first two numbers is the caller's business: parseDate passes day then
    // month, parseMonthFirstDate the reverse.
    const auto m = (separator == u'.' ? dotted : slashed).match(text);
    if (!m.hasMatch()) return false;
    first = m.captured(1).toInt();
    second = m.captured(2).toInt();
    year = m.captured(3).toInt();
    // Tests the length of the text, not the number, so "0029" stays year 29 while "29" becomes
    // 2029 and "30" becomes 1930.
    if (m.captured(3).size() == 2) year += (year < 30 ? 2000 : 1900);
    return true;
}

} // namespace

QDate FormatService::parseDate(const QString& text) const {
    int day = 0, month = 0, year = 0;
    if (!dateParts(text, m_region == Region::German ? u'.' : u'/', day, month, year)) return {};
    // The pattern lets 31.02.2005 through; QDate then yields an invalid date, which is the failure
    // result.
    return QDate(year, month, day);
}

QDate FormatService::parseMonthFirstDate(const QString& text) {
    int month = 0, day = 0, year = 0;
    if (!dateParts(text, u'/', month, day, year)) return {};
    return QDate(year, month, day);
}

QString FormatService::fromGermanDate(const QString& value) const {
    static const QRegularExpression one(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"));
    if (m_region == Region::German) return value;
    const QString trimmed = value.trimmed();
    if (!one.match(trimmed).hasMatch()) return value;
    const QString local = fromGermanDates(trimmed);
    // Equal text means the date does not exist, as with 31.2.2005; the value then goes back with
    // its own blanks. Otherwise " 5.11.2026 " becomes "05/11/2026".
    return local == trimmed ? value : local;
}

QString FormatService::fromGermanDates(const QString& text) const {
    static const QRegularExpression date(QStringLiteral("\\b(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\b"));
    QString result;
    qsizetype from = 0;
    // Copies the text between matches unchanged and replaces each match; `from` marks the end of
    // what has been copied. The German region rewrites too, so "7.10.2007" comes back as
    // "07.10.2007".
    for (auto it = date.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        result += text.mid(from, m.capturedStart() - from);
        result += d.isValid() ? formatDate(d) : m.captured();
        from = m.capturedEnd();
    }
    return result + text.mid(from);
}

QString FormatService::formatNumber(double value, int decimals, bool grouping) const {
    if (!std::isfinite(value)) return {};
    const double factor = std::pow(10.0, decimals);
    // Format rounds half away from zero; a tiny nudge keeps 2.675 from printing 2.67.
    const double rounded = std::round(value * factor * (1 + 1e-15)) / factor;
    // The sign is left off until the end, because grouping counts characters: with it, "-123456"
    // would get a separator right after the minus.
    QString s = QString::number(std::fabs(rounded), 'f', decimals);
    QString intPart = s.section(u'.', 0, 0);
    const QString frac = decimals > 0 ? s.section(u'.', 1, 1) : QString();
    if (grouping) {
        // Runs from right to left so that an insertion does not shift the positions still to come:
        // 1234567 becomes "1234.567", then "1.234.567" in German form.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, groupSeparator());
    }
    QString out = intPart;
    if (decimals > 0) out += decimalSeparator() + frac;
    // Tests the rounded value, so -0.001 with two places prints as zero without a minus.
    if (rounded < 0) out.prepend(u'-');
    return out;
}

double FormatService::parseNumber(const QString& text, bool* ok) const {
    QString t = text.trimmed();
    // Group separators must go before the decimal sign becomes a point; in German form the later
    // removal would delete that point as well. "1.234,50" becomes "1234,50", then "1234.50". Their
    // position is not checked, so German "1.5" reads as 15.
    t.remove(groupSeparator());
    t.replace(decimalSeparator(), u'.');
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok) *ok = good;
    return good ? v : 0.0;
}

QString FormatService::formatGeneral(double value) const {
    // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0,3" in German form. Large values switch
    // to an exponent, 1e20 giving "1E+20".
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Basic writes exponents as E+nn
        s.replace(u'e', u'E');
    }
    s.replace(u'.', decimalSeparator());
    return s;
}

} // namespace hvx
