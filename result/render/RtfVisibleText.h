#pragma once
// The characters a reader shows of a raw rich-text body, each with the stretch of the
// body that writes it. Marking terms works on these, so that a term is never found in a
// control word, its number, a \u code or the picture placeholder, and a term that the
// writer escaped ("\{", "\'e4", "\u916G") is still found.

#include <QList>
#include <QString>

namespace hvx::rtfvisible {

struct Char {
    QChar ch;
    qsizetype begin; // 0-based, in the body
    qsizetype end;   // one past the last body character of this one
};

// Text characters, escaped symbols, "\'hh" (Windows-1252) and "\uN" with its fallback
// count as characters; control words (\par and \tab included), braces, line breaks,
// the contents of "{\*...}", font, colour, picture and field-instruction groups and the
// picture placeholder do not.
QList<Char> scan(const QString& body);

} // namespace hvx::rtfvisible
