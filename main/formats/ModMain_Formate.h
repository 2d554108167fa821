#pragma once
// The built-in print and list formats and how a start keeps them in the format list: the
// seven list formats on a first start, "Excel Export Format" when it is missing, and the
// upgrade of stored copies that still have an earlier layout.

#include <QString>
#include <QStringList>

namespace hvx {

class clsFormate;

namespace ModMain {

// Appends the seven built-in list formats and writes the list into its file.
bool CreateDefaultFormats(clsFormate& formate);
// Appends "Excel Export Format" and writes the file anew.
bool CreateExcelExportFormat(clsFormate& formate);
// Brings stored built-ins of an earlier layout up to date, recognising them by their
// name in `sprache` ("DE" or "EN"); writes the file only when something changed.
// True when a change was made.
bool UpgradeDefaultFormats(clsFormate& formate, const QString& sprache);

// What a start of the main program does with the formats file `pfad`: read it, then
// create the built-ins (empty list) or upgrade them and add a missing "Excel Export
// Format". `nurListen` is the report-viewer edition: built-in list formats only, no upgrade.
void LadeFormate(clsFormate& formate, const QString& pfad, const QString& sprache, bool nurListen = false);

// The start's reading of the program's format list (clsFormate::Instance) from the formats
// file beside the settings file `iniFileName`, as LadeFormate; gives the file's load
// warnings.
QStringList LadeFormateBeimStart(const QString& iniFileName, const QString& sprache, bool nurListen);

// The path of the formats file beside the settings file `iniFileName`.
QString FormatePfad(const QString& iniFileName);

} // namespace ModMain
} // namespace hvx
