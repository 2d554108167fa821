#pragma once
// The quoted values of whole-text terms ("==") in a search expression. A whole text is
// compared with the register's text as it stands, so its brackets and its words "AND" and
// "OR" are characters of the text ("Müller (GmbH & Co.) KG", "(Tag) or (Nacht)"), never
// tokens of the expression: the parser leaves its brackets unspaced, and the readers that
// cut an expression into OR groups and AND terms never cut inside it.
//
// Quotes are read as every reader of the expression reads them: an apostrophe opens a
// quoted text and the next apostrophe closes it, unless another follows at once (a doubled
// apostrophe is one of the text); a double quote opens a quoted text only as the value of
// a "==" term and ends at the next double quote. A quote that nothing closes leaves the
// rest of the expression quoted.

#include <QList>
#include <QString>
#include <QStringList>

namespace hvx::exactvalues {

struct Quoted {
    qsizetype open = 0;  // index of the opening quote
    qsizetype close = 0; // index of the closing quote; the expression's size when none closes it
    bool exact = false;  // the value of a "==" term
};

// Every single-quoted text, and every double-quoted value of a "==" term, in order.
QList<Quoted> quotedTexts(const QString& expression);

// `expression` cut at each `separator` that does not stand inside the value of a "==" term
// (as QString::split with Qt::KeepEmptyParts).
QStringList splitOutsideExact(const QString& expression, const QString& separator, Qt::CaseSensitivity cs);

} // namespace hvx::exactvalues
