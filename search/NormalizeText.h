#pragma once
// The normal form of a mark text for the single-mark check: every character mapped to
// digits, capital letters, a blank or nothing by its Windows-1252 code, blanks collapsed,
// and, with `join`, runs of one-letter words joined ("A.B.C. Shoes" gives "ABC SHOES").

#include <QString>

namespace hvx::modUmwandlung {

QString NormalizeText(const QString& text, bool join);

} // namespace hvx::modUmwandlung
