#pragma once
// The search library's Jet dialect rewritten for the database server (PostgreSQL), the
// server-mode counterpart of platform/JetSql.h. Only text outside string literals
// ('…', with '' inside) changes, except the patterns of LIKE:
//   [name]                -> name, lower case; in double quotes when it is no plain word
//   every other name      -> lower case, umlauts included (the server folds only ASCII
//                            letters of unquoted names, and our tables are created with
//                            lower-case names)
//   SELECT [DISTINCT] TOP n … -> SELECT [DISTINCT] … LIMIT n, at the end of that SELECT
//   catalog.dbo.table     -> catalog.table (the catalog is a schema)
//   Len(                  -> length(
//   #mm/dd/yyyy#          -> 'dd.mm.yyyy' (the session reads dates day first)
//   "text" literal        -> 'text'
//   &  (text join)        -> ||
//   LIKE 'pattern'        -> the pattern with Jet's bracket escapes ([%] [_] [#] [[])
//                            written with the server's escape character "\"
// Case-insensitive comparison comes from the tables (citext columns), not from here.

#include <QString>

namespace hvx::serversql {

QString translate(const QString& jetSql);

// A LIKE pattern in Jet's form (inside of the literal, quotes still doubled) in the
// server's form.
QString likePattern(const QString& jetPattern);

} // namespace hvx::serversql
