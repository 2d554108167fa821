#pragma once
// One print, preview or export job as the print and export dialog hands it over: the
// twenty arguments of frmPreview.Drucken, by name, and the printer device the dialog set up.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QPrinter;

namespace hvx::print {

// Export format codes of a job.
enum ExportCode : qint16 { ExportNone = 0, ExportHTML = 1, ExportRTF = 4, ExportPDF = 9, ExportExcel = 10 };

struct PrintJob {
    QString sFormat;         // "Volltext", "Liste2.0", "Liste3.0", "ListeInhaber"
    QStringList colFelder;   // record sections for full records, in print order
    bool Vorschau = false;
    QString FirstNode;       // key of the result-tree node the run starts from
    bool Ja = false;
    bool Unsicher = false;
    bool Nein = false;
    bool Unbeantwortete = false;
    QString Drucker;
    QString ExportFile;
    qint16 ExportFormat = ExportNone;
    bool Fortlaufend = false;
    QString DruckSprache;    // "Englisch" or "English" mean English, anything else German
    QString Schriftart;
    QString DruckGroesse;    // as typed; its leading number counts
    bool Deckblatt = false;
    bool Datum = false;
    bool Seitenzahl = false;
    qint32 AnzPrint = 0;
    qint16 AnzCopies = 1;
    // The device of the chosen printer with what the user set in the printer and page
    // set-up (paper, orientation, margins); shared with the dialog that set it up. Null:
    // the printer named in Drucker, with the page of the settings.
    std::shared_ptr<QPrinter> Printer;
};

} // namespace hvx::print
