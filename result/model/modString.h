#pragma once
// Text routines of the result library: trimming a chosen character, fields of delimited
// records, Null-safe text, fixed-width padding, the four-byte big-endian length that
// precedes every compressed record of a result file, and the folding of a text into a
// sort key. All are free functions without state.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace hvx::modString {

// Removes every repetition of Char from the left ("L"), the right ("T") or both sides
// ("B", also for an empty Mode) of Text; Mode is read without regard to case. Another
// Mode, or a Char of more than one character, returns Text unchanged; an empty Char
// means a blank.
QString TrimChar(const QString& Text, const QString& Mode = QStringLiteral("B"),
                 const QString& Char = QStringLiteral(" "));

// Field Nr (from 1; 0 means 1) of a record delimited by Trenner ("|" when empty). Any
// field that does not exist gives an empty text.
QString GetFeld(const QString& Text, qint16 Nr, const QString& Trenner = QStringLiteral("|"));

// Text with field Nr (from 1; 0 means 1) replaced by Wert, delimiters appended as needed;
// every trailing "|" of the result is removed (always "|", whatever Trenner is).
// A negative Nr acts as 1.
QString SetFeld(const QString& Wert, const QString& Text, qint16 Nr,
                const QString& Trenner = QStringLiteral("|"));

// An empty text for a null or invalid value, else the value as text without outer blanks.
QString NullTrim(const QVariant& Value);

// The value as text right-aligned in Len characters, filled with "0" (ZeroPad) or blanks
// (PadLeft); a longer value keeps only its last Len characters. A negative Len raises
// InvalidProcedureCall.
QString ZeroPad(const QVariant& Value, qint32 Len);
QString PadLeft(const QVariant& Value, qint32 Len);

// The number four bytes spell, most significant first; shorter input counts as filled
// with zero bytes on the left, bytes after the fourth are ignored. A first byte of 128
// or more raises Overflow. The text form takes each character's Windows-1252 byte.
qint32 BytesToLong(const QByteArray& bytes);
qint32 BytesToLong(const QString& Text);
// The four bytes of N, most significant first (the inverse of BytesToLong for N >= 0).
QByteArray LongToBytesRaw(qint32 N);
QString LongToBytes(qint32 N);

// Text with accented letters and special characters folded into capitals, digits and
// blanks for sorting and grouping ("Müller & Söhne" -> "MUELLER   SOEHNE").
QString SortKey(const QString& Text);

} // namespace hvx::modString
