#pragma once
// Column widths of a list format as the format dialog edits them.

#include <QChar>
#include <QString>

namespace hvx {

class clsFormatFields;

// Scales the widths so that they add up to 100; the last column takes what the rounded
// shares of the others leave. Widths that already add up to 100 stay; all 0 gives the
// last column 100.
void BreitenVerteilen(clsFormatFields& felder);

// A typed width as the dialog takes it: the leading number (point as decimal sign),
// kept to one decimal where the user's decimal separator is a point, cut to a whole
// number where it is a comma.
double NormalisiereBreite(const QString& text, QChar dezimalzeichen);
// The whole percent stored for a typed width (half to even).
qint32 GespeicherteBreite(const QString& text, QChar dezimalzeichen);

} // namespace hvx
