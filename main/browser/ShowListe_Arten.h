#pragma once
// The hit-list grid of lists of firms, titles and slogans, without the grid: the seven
// columns of a kind ("pic", "id", "hit", "col1", "col2", "col3", "key") with captions and
// widths, the width split of "col1" and "col3", and the cells of one row. The hit-list
// view puts them into its grid; the row and column order is what answering from the grid
// relies on (column 3 the hit word, column 7 the node key).
//
// Domain lists (kind 9) have no columns and no rows of their own.

#include "result/model/clsDefinitionen.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace hvx {

class clsMarken;

namespace ShowListe {

enum class Art { Firmen, Titel, Slogans };

// The kind of grid for a list's kind of search; none for marks and domains.
std::optional<Art> ArtOf(hvxRecherchetyp typ);

struct Spalte {
    QString key;
    QString caption;
    int width = 0;   // at creation; "col1" takes the grid's default until the split
    bool shown = true;
};

// The seven columns in order. `trefferVorhanden`: the register list has more than one
// hit word, which shows "hit" with width 150. Captions in `sprache` ("DE" or "EN",
// anything else gives blank captions).
QList<Spalte> Spalten(Art art, bool trefferVorhanden, const QString& sprache);

// The widths of "col1" and "col3" for a viewport width: half each of what "pic", "id",
// "hit" and "col2" leave, but 250 each while that rest is 500 or less.
int SplitWidth(int viewportWidth, int picWidth, int idWidth, int hitWidth, int col2Width);

struct Zeile {
    QString pictureKey;  // "green", "yellow", "red" or "white"
    QStringList cells;   // seven cells; the first is the answer's sort text
    // The row as the grid takes it: the cells joined by tabs.
    QString text() const { return cells.join(QLatin1Char('\t')); }
};

// The picture key and sort text of an answer: Ja "green" " ", Hinweis "yellow" "  ",
// Nein "red" "   ", any other "white" "    ".
std::pair<QString, QString> AnswerPicture(hvx_Antwort antwort);

// The row of entry `mdx` of `marken` under the tree node `key` ("L1B75M3"). Reads raise
// like the accessors (a bad mdx RuntimeError 9).
Zeile ZeileFor(Art art, clsMarken& marken, qint32 mdx, const QString& key);

// The list, register-list and entry index of a node key "L" ldx "B" bdx "M" mdx; false
// when the key has not that form.
bool ParseKey(const QString& key, qint16& ldx, qint16& bdx, qint32& mdx);

} // namespace ShowListe
} // namespace hvx
