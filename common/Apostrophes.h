#pragma once
// The apostrophe as a user types it and as the search expression writes it. Word
// processors, mail programs and web pages turn the apostrophe of "L'Arbre" into a
// typographic one ("L’Arbre"); the editions store the plain apostrophe, so a value typed
// or pasted with either must search alike. Inside a single-quoted value of the search
// expression an apostrophe is written twice ("MAR == 'L''Arbre'"), so that the quotes
// around values still pair up for every reader that skips quoted text.

#include <QString>

namespace hvx::apostrophes {

// True for the characters a user means as an apostrophe: "'" itself, the typographic
// right and left single quotation marks and the modifier letter apostrophe.
bool isApostrophe(QChar c);

// The text with every character of isApostrophe written as "'"; nothing else changes.
QString asTyped(const QString& text);

// The value as the search expression quotes it: between apostrophes, every apostrophe
// inside doubled ("L'Arbre" gives 'L''Arbre').
QString quoted(const QString& value);

} // namespace hvx::apostrophes
