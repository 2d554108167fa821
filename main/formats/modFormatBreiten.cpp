/*
 * Rescales the column widths of a format to a total of 100 and turns a typed width into the whole
 * percent to store.
 */
#include "main/formats/modFormatBreiten.h"

#include "main/formats/clsFormatFields.h"
#include "platform/Vb.h"

#include <cmath>

namespace hvx {

void BreitenVerteilen(clsFormatFields& felder) {
    const qint16 n = felder.Anzahl();
    if (n < 1)
        return;
    qint64 s = 0;
    for (qint16 i = 1; i <= n; ++i)
        s += felder.Breite(i);
    if (s == 100)
        return;
    // Sums the rounded shares so the last column can absorb the rounding: 30, 30, 30 becomes 33,
    // 33, 34.
    qint64 acc = 0;
    for (qint16 i = 1; i <= n; ++i) {
        qint64 w;
        if (i == n)
            w = 100 - acc;
        else if (s == 0)
            w = 0;
        else
            w = qint64(vb::roundHalfEven(double(felder.Breite(i)) * 100.0 / double(s)));
        felder.setBreite(i, qint32(w));
        acc += w;
    }
}

double NormalisiereBreite(const QString& text, QChar dezimalzeichen) {
    const double v = vb::Val(text);
    // "000.0" keeps one decimal; read back under a comma only the whole part survives.
    const double gerundet = std::round(v * 10.0) / 10.0;
    return dezimalzeichen == QLatin1Char(',') ? std::trunc(gerundet) : gerundet;
}

// Rounds twice under a point: "13.46" becomes 13.5, then 14. Under a comma it is already cut to
// 13.
qint32 GespeicherteBreite(const QString& text, QChar dezimalzeichen) {
    return qint32(vb::roundHalfEven(NormalisiereBreite(text, dezimalzeichen)));
}

} // namespace hvx
