#pragma once
// The Jet dialect of the search library's statements, rewritten for SQLite. Only text
// outside string literals ('…', with '' inside) and outside [bracketed] names changes:
//   #mm/dd/yyyy#          -> 'yyyy-mm-dd' (the form the databases store dates in)
//   SELECT [DISTINCT] TOP n … -> SELECT [DISTINCT] … LIMIT n, at the end of that SELECT
//                            (also inside a sub-select)
//   Len(                  -> length(
//   "text" literal        -> 'text' (Jet reads double quotes as a text literal)
//   &  (text join)        -> ||
//   an identifier with letters outside ASCII -> the database's spelling of it, when the
//                            lookup knows one (SQLite matches only ASCII without regard
//                            to case: t_ähnlich must become t_Ähnlich)
// Everything else stays as written; a statement the engine cannot read fails there.

#include <QString>
#include <functional>

namespace hvx::jetsql {

// Given an identifier, returns the database's spelling of it (a table or column name
// that equals it without regard to case), or an empty text when there is none.
using IdentifierLookup = std::function<QString(const QString& identifier)>;

QString translate(const QString& jetSql, const IdentifierLookup& lookup = {});

// The ISO text of a Jet date literal's inside "mm/dd/yyyy" (one or two digits for month
// and day); empty when it is not one.
QString isoDate(const QString& monthDayYear);

} // namespace hvx::jetsql
