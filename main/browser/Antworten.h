#pragma once
// Answering one hit by a typed character or by the answer pop-up, without the widgets.
// A hit is addressed by its tree node key "L" ldx "B" bdx "M" mdx.
//
// By key the answer is always written, but the result counts as changed only when the
// answer differs; the pop-up writes nothing when the answer is already the one chosen.

#include "result/model/clsDefinitionen.h"

#include <QString>
#include <optional>

namespace hvx {

class clsResult;

namespace Antworten {

// The answer of a typed character, in either case: "J" or "Y" Ja, "N" Nein, "U"
// Hinweis, " " Unbeantwortet; none for every other text.
std::optional<hvx_Antwort> AntwortOfText(const QString& text);

// What shows an answer: the grid's picture key and sort text, the tree picture after a
// key (empty: no picture) and after the pop-up.
struct Bild {
    QString grid;
    QString gridText;
    QString treeByKey;
    QString treeByMenu;
};
Bild BildOf(hvx_Antwort antwort);

// Answers the mark of `key` by key: writes the answer and sets Geaendert when it
// differs from the stored one. Raises RuntimeError(SubscriptOutOfRange) for a key that
// names no mark (nothing changed then); a key of another form raises InvalidProcedureCall.
void SetByKey(clsResult& result, const QString& key, hvx_Antwort antwort);

// Answers the mark of `key` from the pop-up: nothing happens when the mark already has
// that answer (returns false). Raises like SetByKey.
bool SetByMenu(clsResult& result, const QString& key, hvx_Antwort antwort);

} // namespace Antworten
} // namespace hvx
