#include "platform/OleDate.h"

#include <cmath>

namespace hvx {
namespace {
constexpr double kMinOle = -657434.0;   // 01.01.100
constexpr double kMaxOle = 2958465.99999; // 31.12.9999 23:59:59
constexpr qint64 kSecondsPerDay = 86400;
} // namespace

QDate oleEpoch() { return QDate(1899, 12, 30); }

OleDate toOleDate(const QDate& date) {
    if (!date.isValid()) return 0.0;
    return double(oleEpoch().daysTo(date));
}

OleDate toOleDate(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return 0.0;
    const double days = toOleDate(dateTime.date());
    const double frac = double(dateTime.time().msecsSinceStartOfDay()) / (kSecondsPerDay * 1000.0);
    // Before the epoch the fraction still runs forward from midnight, so it is subtracted
    // from the (negative) day number.
    return days < 0 ? days - frac : days + frac;
}

bool isValidOleDate(OleDate value) { return std::isfinite(value) && value >= kMinOle && value <= kMaxOle; }

QDateTime oleToDateTime(OleDate value) {
    if (!isValidOleDate(value)) return {};
    const double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    qint64 seconds = qint64(std::llround(frac * kSecondsPerDay));
    qint64 days = qint64(whole);
    if (seconds >= kSecondsPerDay) { // rounding reached midnight of the following day
        seconds -= kSecondsPerDay;
        days += 1; // the time of day always runs forward, also before the epoch
    }
    const QDate date = oleEpoch().addDays(days);
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

QDate oleToDate(OleDate value) {
    if (!isValidOleDate(value)) return {};
    return oleEpoch().addDays(qint64(std::trunc(value)));
}

} // namespace hvx
