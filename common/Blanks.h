#pragma once
// Which characters a user means as a blank. A value copied from our own exports or from a
// web page looks exactly like the typed one but may hold the no-break space (the list
// exports keep "DE 302000812" on one line with it), another Unicode space, a tab or the
// line end a spreadsheet cell brings along, or an invisible joiner. Every place where a
// user's value enters (the search rows, their pickers, the search dialog, the batch job
// editor and the batch import) reads it through asTyped, so that it searches as typed.

#include <QChar>
#include <QString>

namespace hvx::blanks {

// The blank itself, tab, line feed, vertical tab, form feed, carriage return, next line,
// the no-break space and every other Unicode space, line and paragraph separator.
bool isBlank(QChar c);

// Characters that show nothing and mean nothing in a search value: the zero-width space,
// the word joiner and the zero-width no-break space (byte order mark). The zero-width
// joiner and non-joiner are left alone; they shape the letters of some scripts.
bool isInvisible(QChar c);

// The text with every blank of isBlank as " " and every invisible character dropped;
// nothing else changes, so blanks at the ends stay for the caller's own trimming.
QString asTyped(const QString& text);

} // namespace hvx::blanks
