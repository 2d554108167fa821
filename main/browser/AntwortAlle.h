#pragma once
// Answering every hit of one list whose hit word matches a text, without the widgets: the
// search text made of the bar's text, the match against a hit word, and the walk over the
// list's register lists. The main window hides its tree, runs this, recolours the tree
// nodes and grid rows it reports, and marks the result changed.
//
// A hit word matches as a whole word: without "*" the text must stand between blanks or
// the ends of the hit word; "*" in front lets it end a word, "*" behind lets it begin one.
// Both sides are compared in the search form (common/SearchFold.h), in which the hit words
// come from the word tables: a word typed as the mark shows it ("Aufschlüsse", "L'Arbre")
// meets its hit word (AUFSCHLUESSE, LARBRE), and a hit word of an older result that still
// has its umlauts meets the word typed spelled out. Runs of blanks count as one.

#include "result/model/clsDefinitionen.h"

#include <QString>
#include <functional>
#include <optional>

namespace hvx {

class clsResult;

namespace AntwortAlle {

// What a key stands for: the answer, the tree image key (empty: no image), the grid
// picture key and the grid cell text.
struct Taste {
    hvx_Antwort antwort = hvx_antwort_Unbeantwortet;
    QString treeImage;
    QString gridPicture;
    QString gridText;
};
// "J", "N", "U" or " "; none for any other key.
std::optional<Taste> TasteOf(const QString& key);

// The search text of the bar's text: in search form, outer blanks removed, then one "*" at
// either end removed or else a blank put there ("abc" gives " ABC ", "*ABC*" gives "ABC",
// "Straße*" gives " STRASSE").
QString Suchtext(const QString& text);

// True when the search text occurs in the hit word in search form, framed by blanks.
bool Passt(const QString& suchtext, const QString& treffer);

// Gives every hit of list `ldx` whose hit word passes `answer`, and calls `matched` with
// the hit's tree node key ("L1B15M3") after each; `pump` (may be empty) runs after every
// hit. A failing step is skipped and the walk goes on. Does not touch Geaendert.
// Returns the number of hits answered.
int SetAntwortAlle(clsResult& result, qint16 ldx, const QString& suchtext, hvx_Antwort answer,
                   const std::function<void(const QString& key)>& matched = {},
                   const std::function<void()>& pump = {});

} // namespace AntwortAlle
} // namespace hvx
