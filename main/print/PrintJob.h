#pragma once
// One print, preview or export job as the print and export dialog hands it over: the
// twenty arguments of frmPreview.Drucken, by name.

#include <QString>
#include <QStringList>
#include <QtGlobal>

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
};

} // namespace hvx::print
