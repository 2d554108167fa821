#pragma once
// The widget-free rules of the print and export dialog: which output forms a hit list is
// offered and which is preselected, what an output form hands to the run, the export
// formats with their default names and extensions, and the answer counts of a node.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx {
class clsFormate;
class clsParam;
class clsResult;
} // namespace hvx

namespace hvx::print {

class PrintTree;

// The export formats in the order of the dialog's choice (entries 0 to 3).
struct Exportformat {
    qint16 code;        // ExportCode
    const char* name;   // default file name
    const char* suffix; // extension word, written in lower case
};
const Exportformat& exportformat(int index);
// The entry for an export code; PDF for any code that is not one of the four.
int exportformatIndex(qint16 code);
// The choice's text in `sprache`, e.g. "Microsoft Excel Datei (*.xlsx)".
QString exportformatText(int index, const QString& sprache);

// The file name with the extension of entry `index`: trailing blanks go, a known ending
// (".HTML", ".XLSX", ".PDF", ".RTF", ".TXT", ".DAT", ".XLS", ".HTM", in any case) is
// replaced, any other ending stays and gets the extension behind it.
QString SetExtension(const QString& fileName, int index);

// The output forms offered for a list of kind of search `recherchetyp`, in order, and the
// entry preselected (-1: none).
struct Ausgabeformliste {
    QStringList entries;
    int selected = -1;
};
Ausgabeformliste FillAusgabeform(const clsFormate& formate, clsParam& param, qint32 recherchetyp,
                                 const QString& sprache);

// What the run gets for the output form `text`: a list or print format of that name
// becomes current (`format` > 0, layout "Volltext", no sections); otherwise the layout
// and sections of a built-in or user output form, and `format` is 0.
struct Ausgabeform {
    qint16 format = 0;
    QString sFormat = QStringLiteral("Volltext");
    QStringList sections;
};
Ausgabeform Ausgabeformauswahl(const clsFormate& formate, clsParam& param, const QString& text,
                               const QString& sprache);

// True when `text` names a list format (in `sprache`) of the format list.
bool istListenformat(const clsFormate& formate, const QString& text, const QString& sprache);

// Marks below a list node (level 1) or a register or group node (level 2), by answer:
// [0] Ja, [1] Nein, [2] Hinweis ("Unsicher"), [3] unanswered. Answers that no answer box
// offers (first and control editing) are not counted, so that every count is what the
// run outputs for that box. Mark addresses come from the mark nodes' keys.
struct Antwortzahlen {
    qint32 ja = 0;
    qint32 nein = 0;
    qint32 unsicher = 0;
    qint32 ohne = 0;
};
Antwortzahlen zaehleAntworten(const PrintTree& tree, clsResult& result, const QString& nodeKey);

} // namespace hvx::print
