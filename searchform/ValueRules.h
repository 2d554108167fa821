#pragma once
// The checks of a search row's value by kind. They read no regional settings: classes are
// the numbers 1 to 45, dates German short dates, image and Vienna classes digit groups
// joined by ".".

#include <QDate>
#include <QString>

namespace hvx::ValueRules {

// Every piece between blanks, "," and "-" a class number 1 to 45 in decimal digits;
// a text without pieces passes.
bool KlassenOk(const QString& text);

// The date a date value names (German short date, see FormatService), or invalid.
QDate DateOf(const QString& text);
// A date value passes as a date, blank, or date placeholder (blanks removed, upper case).
bool DateOk(const QString& text);

// A vowel value passes without "?", "*" and blanks.
bool VokaleOk(const QString& trimmed);

// Image and Vienna classes: blank, or one to three groups of digits joined by ".".
bool ClassCodeOk(const QString& trimmed);

// Two-letter country codes between blanks and commas; no wildcards.
bool LandOk(const QString& trimmed);

// The OR-group form of a mark text that the mark picker writes: groups of words in
// brackets joined by " OR " ("(A B) OR (C)"), each group holding something searchable,
// no nesting. A text without brackets passes too.
bool OrGroupOk(const QString& value);

// The vowels A, E, I, O, U and Y of the value, upper-cased, in order; others dropped.
QString Vokale(const QString& value);

} // namespace hvx::ValueRules
