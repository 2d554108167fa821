#pragma once
// The rows each search type starts with: the rows of the last search of the type in this
// program run, else the user's saved default file of the type, else the built-in presets.
// Also the type file that says which type the dialog opens with.
//
// Default file of a type (letter I, S or P), Windows-1252 text, lines ending CR LF:
//   000Vantrel | 001Search | 002<row-0 save string> | 0031 | 011<row 1> ... (row + 10)
// Type file (letter T): 000Vantrel | 001SearchTab | 002<I, S or P>

#include <QString>
#include <QStringList>

namespace hvx {

class MaskModel;
class clsParam;

// What the search dialog keeps for the program's run, across its openings.
struct SearchMemory {
    QStringList colSucheI, colSucheS, colSucheP; // item 0: row 0, then rows 1..n
    qint16 iSuchTyp = 0;                          // type of the last search, 0 before the first
    bool bSucheOffen = false;
    bool bOnlineAbbruch = false;

    QStringList* liste(qint32 typ);
};
// The program's one memory (tests reset it with `searchMemory() = {}`).
SearchMemory& searchMemory();

namespace SearchDefaults {

// Path of the file `name` in the program's configuration folder: <application data>/
// h.v.x. - lumitor/<program>/<name>, the folders made when missing; the program's folder
// when there is no application-data folder.
QString ConfigFileName(const QString& name);
// Path of the default file of `letter`: ConfigFileName("hvxSearchform-<letter>.ini").
QString DefaultINIFileName(const QString& letter);

// The built-in rows of type 1, 2 or 3 (save strings of rows 1 and up; other types give 1's).
const QStringList& Presets(qint32 typ);

// The catalogue string the mask's register list is loaded from (SetBestaende).
QString CatalogueString();

// The first of two sources that has rows of type 1, 2 or 3: the rows of the last search
// of that type in this run, else the default file `file` of the type's layout. Fills
// `mask` (already given the type's rows) from it and returns true; false, with the mask
// unchanged, when neither has any. The caller brackets the call with Begin/EndUpdate. A
// file that is missing, too large or unreadable counts as none.
bool LoadRemembered(MaskModel& mask, qint32 typ, const QString& file);

// Fills `mask` (already given the type's rows) with the rows of type 1, 2 or 3 (0 counts
// as 1; other values change nothing). Errors are passed over: a file that cannot be read
// counts as missing.
void LoadSuchmaske(MaskModel& mask, qint32 typ, const clsParam& param);

// Clear all: every row's value goes; and/or, field and operator stay, and status rows keep
// their selection.
void ClearValues(MaskModel& mask);

// Writes the default file of the tab (1, 2, 3) from the mask's rows, then the type file;
// any other tab writes only the type file's marker lines. Returns false when a file could
// not be written (the caller shows nothing: the original ignored it).
bool SaveAsDefault(const MaskModel& mask, qint32 tab);

// The type recorded in the type file (1, 2, 3), or 0 when there is none or it is unreadable;
// the last "002" line with a type letter counts. `file` blank: the search dialog's own.
qint16 ReadTypeFile(const QString& file = {});

} // namespace SearchDefaults
} // namespace hvx
