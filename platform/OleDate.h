#pragma once
// The Date type of the original: days since 30.12.1899 as a double, the time of day as
// the fraction. Before the epoch the integer part counts days back and the fraction is
// still the time of day forward from midnight (-1.25 is 29.12.1899 06:00), as the
// Basic run time defines it.

#include <QDate>
#include <QDateTime>

namespace hvx {

using OleDate = double;

// Day 0 of the scale.
QDate oleEpoch();

OleDate toOleDate(const QDate& date);
OleDate toOleDate(const QDateTime& dateTime);
// The calendar date of an OLE date (its time of day dropped). Invalid for NaN or values
// outside the years 100 to 9999.
QDate oleToDate(OleDate value);
// Date and time to the nearest second, free of any time zone (a Date carries none, so
// it is given as UTC).
QDateTime oleToDateTime(OleDate value);

// True when the value lies in the range the run time accepts (years 100 to 9999).
bool isValidOleDate(OleDate value);

} // namespace hvx
