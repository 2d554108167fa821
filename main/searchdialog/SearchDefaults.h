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

// Path of the default file of `letter`: <application data>/h.v.x. - lumitor/<program>/
// hvxSearchform-<letter>.ini, the folders made when missing; the program's folder when
// there is no application-data folder.
QString DefaultINIFileName(const QString& letter);

// Fills `mask` (already given the type's rows) with the rows of type 1, 2 or 3 (0 counts
// as 1; other values change nothing). Errors are passed over: a file that cannot be read
// counts as missing.
void LoadSuchmaske(MaskModel& mask, qint32 typ, const clsParam& param);

// Writes the default file of the tab (1, 2, 3) from the mask's rows, then the type file;
// any other tab writes only the type file's marker lines. Returns false when a file could
// not be written (the caller shows nothing: the original ignored it).
bool SaveAsDefault(const MaskModel& mask, qint32 tab);

// The type recorded in the type file (1, 2, 3), or 0 when there is none or it is unreadable.
qint16 ReadTypeFile();

} // namespace SearchDefaults
} // namespace hvx
