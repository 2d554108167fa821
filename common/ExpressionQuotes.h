#pragma once
// The quoted values of a search expression, as every reader of the expression finds them:
// the parser, the cuts into OR groups and AND terms (term by term, joined, the presearch,
// the check before a search) and the cover sheet that shows the expression. A quoted value
// is a text of the user's, never tokens of the expression: its brackets, its ") OR (" and
// its " AND " are characters of the value, so no reader may cut or break a line inside it.
//
// Quotes are read as the parser reads them: an apostrophe opens a value and the next
// apostrophe closes it, unless another follows at once (a doubled apostrophe is one of the
// value); a double quote opens a value that ends at the next double quote, with no
// doubling rule, so an apostrophe inside it ("L'Arbre") is a character like any other. A
// quote that nothing closes leaves the rest of the expression quoted.
//
// A value of a "==" term is a whole text, compared with the register's text as it stands
// ("Müller (GmbH & Co.) KG", "(Tag) or (Nacht)"): the parser leaves its brackets unspaced.
// Any other value written with brackets ("(ROT WEISS) OR (BLAU)") is a mark row's list of
// word groups, where ") OR (" and ") (" mean the same.

#include <QList>
#include <QString>
#include <QStringList>

namespace hvx::expressionquotes {

struct Quoted {
    qsizetype open = 0;  // index of the opening quote
    qsizetype close = 0; // index of the closing quote; the expression's size when none closes it
    bool exact = false;  // the value of a "==" term
};

// Every quoted value of the expression, in order.
QList<Quoted> quotedTexts(const QString& expression);

// Which quoted values a cut leaves alone.
enum class Keep {
    Exact,    // the values of "==" terms only
    AllQuoted // every quoted value
};

// `expression` cut at each `separator` that does not stand inside a kept value (as
// QString::split with Qt::KeepEmptyParts).
QStringList splitOutside(const QString& expression, const QString& separator, Qt::CaseSensitivity cs, Keep keep);

// `expression` with each `separator` outside every quoted value replaced by `replacement`.
QString replaceOutside(const QString& expression, const QString& separator, const QString& replacement,
                       Qt::CaseSensitivity cs);

// `expression` with every ") OR (" (in any letter case) inside a quoted value other than a
// whole text written ") (": a group list then stays one value for every cut at ") OR (".
QString withGroupListsJoined(const QString& expression);

} // namespace hvx::expressionquotes
