#pragma once
// The ANSI code page of the original (Windows-1252) and the Basic run time's text
// helpers that depend on it. Byte data travels through texts one character per byte;
// these are the only conversions at file and network boundaries.

#include <QByteArray>
#include <QString>

namespace hvx {

// Windows-1252 bytes to UTF-16. Every byte maps to one character; the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the
// same value, as Windows does, so that any byte string round-trips.
QString fromAnsi(const QByteArray& bytes);
QString fromAnsi(const char* data, qsizetype size);

// UTF-16 to Windows-1252. A character the code page cannot hold becomes "?".
QByteArray toAnsi(const QString& text);

// The byte for one character, or '?' when the code page has none.
char toAnsiChar(QChar c);
QChar fromAnsiChar(unsigned char b);

// Byte strings carried in texts one character per byte (the original's "binary strings"):
// each character's low byte. Characters above U+00FF do not occur in such texts.
QByteArray latin1Bytes(const QString& text);
QString latin1Text(const QByteArray& bytes);

// Upper and lower case as the original's UCase/LCase: one character for one character,
// so lengths never change; characters without a single-character counterpart (ß) stay.
QString UCase(const QString& text);
QString LCase(const QString& text);

} // namespace hvx
