#pragma once
// Small shared routines of the search form library.

#include <QString>

namespace hvx::modOCXGlobal {

// The search normal form of a row value: upper case, folded through the search form's fold
// table. With `KeepOperators` the mark-text operators "!" and the brackets of OR groups
// pass unchanged; without, they become blanks. Nothing is trimmed or collapsed.
QString NormalizeText(const QString& Text, bool KeepOperators);

// The rightmost `width` characters of `width` zeros followed by the value: 7 → "007";
// a longer value keeps its rightmost characters; width 0 or less gives "".
QString ZeroPad(const QString& value, int width);
QString ZeroPad(qint64 value, int width);

} // namespace hvx::modOCXGlobal
