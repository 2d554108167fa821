#pragma once
// Behaviours of the Basic run time that the system's rules are written against.
// Written once here so that every caller converts, rounds and overflows alike.

#include <QString>
#include <QtGlobal>

namespace hvx::vb {

// Val: the number at the start of a text. Blanks, tabs and line feeds are skipped
// anywhere before the number ends ("1 2 3" is 123); "." is the only decimal sign;
// "&H" and "&O" prefixes read hexadecimal and octal integers (as 16-bit when they fit,
// like the run time); an exponent "E" or "D" is read; anything else ends the number.
// A text without a leading number gives 0.
double Val(const QString& text);

// Rounding of CInt/CLng/CCur: half to even ("banker's rounding").
double roundHalfEven(double value);

// CInt / CLng: rounds half to even; out of range raises RuntimeError(Overflow).
qint16 CInt(double value);
qint32 CLng(double value);

// Integer arithmetic of 16-bit counters and indices: overflow raises RuntimeError(Overflow).
qint16 addInt(qint16 a, qint16 b);
qint16 toInt(qint64 value);
qint32 toLng(qint64 value);

// CBool/CInt of a Boolean: true is -1.
constexpr qint16 fromBool(bool b) { return b ? -1 : 0; }

// Basic's Left/Mid/Right with 1-based start; never read past the end.
QString Left(const QString& s, qsizetype n);
QString Right(const QString& s, qsizetype n);
QString Mid(const QString& s, qsizetype start1, qsizetype n = -1);
// InStr with a 1-based start; 0 when not found.
qsizetype InStr(qsizetype start1, const QString& s, const QString& find,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline qsizetype InStr(const QString& s, const QString& find) { return InStr(1, s, find); }
// Trim blanks only (not tabs or line breaks), as Basic's Trim/LTrim/RTrim do.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

} // namespace hvx::vb
