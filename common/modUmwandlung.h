#pragma once
// Small conversions shared by the search object and the record classes: fixed-width
// numbers and texts, the vowel sequence of a word, and a 4-byte big-endian number held in
// a text (one character per byte).

#include "platform/Currency.h"

#include <QString>

namespace hvx::modUmwandlung {

// The value with `length` characters "0" in front, cut to its last `length` characters:
// 7 with 3 gives "007", 12345 with 3 gives "345". A negative length raises
// RuntimeError(InvalidProcedureCall).
QString ZeroPad(const QString& value, qint32 length);
QString ZeroPad(qint64 value, qint32 length);

// The text with `length` blanks appended, cut to its first `length` characters. A
// negative length raises RuntimeError(InvalidProcedureCall).
QString PadRight(const QString& text, qint32 length);

// The vowels A, E, I, O, U and Y of the trimmed, upper-cased text, in their order;
// umlauts and every other character are dropped.
QString VokalFolge(const QString& text);

// b1·2^24 + b2·2^16 + b3·2^8 + b4 of the first four character codes (Windows-1252 bytes).
// A text shorter than four characters is first replaced by itself with NUL characters in
// front, four in all. A first byte of 128 or more raises RuntimeError(Overflow).
qint32 BytesToLong(QString& text);

// 1 for the Basic true (-1), 0 for every other value.
qint16 BoolToInt(qint16 flag);

// The folder part of a path: everything before its last "/" (or "\"), without it. A path
// without a separator raises RuntimeError(InvalidProcedureCall).
QString GetFolder(const QString& path);

// An amount written with a point or a comma as decimal separator ("12.50", "12,50"), as
// prices come from the vendor's server. Anything that is no amount gives 0.
Currency StrToCur(const QString& text);

} // namespace hvx::modUmwandlung
