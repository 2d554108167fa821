#pragma once
// The Nice class headings the class picker shows: the text catalogue's group 10, entries
// 101 to 145, except where the search form holds a later wording of a heading.

#include <QString>

namespace hvx::Klassentexte {

// The heading of entry `nr` (100 + class number) in German ("DE") or English ("EN"); a
// text of length zero for any other language and for numbers without a class.
QString KlassenText(int nr, const QString& Sprache);

} // namespace hvx::Klassentexte
