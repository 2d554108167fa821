#pragma once
// Record texts as HTML, for the writers of result tables in a database: line breaks as
// "<BR>", bold and italic stretches of our own short rich texts as "<B>"/"<i>" tags, and
// every special character as an HTML 4.01 entity.

#include <QString>

namespace hvx::modHTML {

// The HTML form of a record text. Plain text marks line breaks with "^" (or CR LF);
// a text that contains "\par " or is enclosed in "{" … "}" counts as rich text and loses
// its indent and font-size codes and braces, and gets its \b, \b0, \i, \i0 codes turned
// into tags. Runs of more than two line breaks become two, leading and trailing breaks
// go. Characters without an entity and outside 32–126 (TAB, LF, controls, 128–159, any
// letter HTML 4.01 names no entity for) are dropped. Never fails.
QString TextToHTML(const QString& text);

// The text that stands for one UTF-16 code unit in the output ("" = dropped).
// Exposed so that callers and tests can see the table the conversion uses.
const QString& entityOf(char16_t code);

} // namespace hvx::modHTML
