#pragma once
// How values of a search expression enter the SQL text of the search statements. Every
// value comes from outside (the user, a batch import, a result file, a server order), so
// none is ever written as it stands: a literal doubles its apostrophes, a LIKE pattern
// also makes the engine's pattern characters literal. Values quoted with apostrophes in
// the expression reach the builders with their apostrophes already doubled (the parser
// keeps them so); both helpers fold such a pair back first, so that an apostrophe is
// doubled exactly once whichever quotes the user wrote.

#include <QString>

namespace hvx::sqltext {

// The inside of a '…' literal for the value: "O''NEIL" and "O'NEIL" both give "O''NEIL".
QString literal(const QString& value);

// The inside of a '…' LIKE pattern for a value of the expression language: "*" becomes
// "%" and "?" becomes "_"; the engine's own pattern characters "%", "_", "#" and "["
// stand for themselves (written as the one-character sets "[%]", "[_]", "[#]", "[[]");
// apostrophes as in literal().
QString likePattern(const QString& value);

// True when the value holds a wildcard of the expression language ("*" or "?").
bool hasWildcard(const QString& value);

// The value with its characters in reverse order (for the reversed-word columns), after
// folding doubled apostrophes, so that "''" never turns into an unpaired quote.
QString reversed(const QString& value);

// The whole number at the front of the text as Basic's Val reads it, written as plain
// decimal text ("0" when there is none). Never fails, never overflows.
QString numberText(const QString& value);

} // namespace hvx::sqltext
