#pragma once
// The exact-text conditions ("==") of mark texts, owner and representative names for a
// value written without any apostrophe. Until the search form kept apostrophes, it wrote
// "L'Arbre" as MAR == 'LArbre'; such expressions are still stored (imported batch jobs,
// orders of the server mode) and mean the text with its apostrophes. So a value without
// an apostrophe also finds a text that equals it once its apostrophes are removed; a value
// that carries one finds exactly that text.
//
// No index holds a text without its apostrophes. The exact mark text is found through the
// index of t_Marke.Marke, and the extra condition must not lose that: a text whose first
// apostrophe follows the value's first k characters lies in one range of that index, so the
// condition reads one small range per k. Names are compared by LIKE, which reads every
// name already, so there the extra test rides along.

#include <QString>

namespace hvx::sqlbuild {

enum class ExactText { Marke, Inhaber, Vertreter };

// " OR …" to append inside the brackets of the exact condition of `text`, or an empty text
// when the value carries an apostrophe or a wildcard. `value` as the parser leaves it.
// `server`: the statement runs on the database server, whose text order is not the local
// one; the mark text is then narrowed by the word table `markWords` (t_Identisch, or t_Wort
// in the older layout), whose words hold no apostrophes.
QString apostropheFreeMatch(ExactText text, const QString& value, bool server,
                            const QString& markWords = QStringLiteral("t_Identisch"));

// The joined statements' whole condition for an owner's or representative's whole name
// (`text` Inhaber or Vertreter): the name's column LIKE the value, with the match of
// apostropheFreeMatch beside it, in brackets.
QString exactNameCondition(ExactText text, const QString& value, bool server);

} // namespace hvx::sqlbuild
