#pragma once
// Rich-text markup that a record carries (the history entries of some registers are
// stored as rich text) comes from outside and is pasted into our documents. Only a small
// set of formatting control words may pass: paragraphs, tabs, line breaks, bold, italic,
// underline, indents, alignment, font size, \u characters and escaped symbols. Groups
// that are destinations ("{\*...}", objects, pictures, field instructions, tables of
// fonts, colours and styles, document information) are dropped with everything in them,
// and so are \bin data and every other control word; groups nested deeper than a small
// bound are cut off. The pasted markup can neither embed nor run anything.

#include <QString>

namespace hvx::rtfmarkup {

// `markup` reduced to the safe set. Plain text, the safe control words and the braces
// of ordinary groups stay as they stand.
QString safeSubset(const QString& markup);

} // namespace hvx::rtfmarkup
