#pragma once
// A machine without a printer is a normal state here: every print command still lays its
// output out and shows it in the preview, export to files stays, and the user is told once
// per program run, the first time a print meets no printer, that none is installed.

#include <QString>

namespace hvx::print {

class PrinterPort;

// True when the port knows at least one printer.
bool druckerEingerichtet(PrinterPort& printers);

// The notice, in the program language ("EN" English, anything else German).
QString keinDruckerText(const QString& sprache);
// Its first words, for a printer box or a disabled print button.
QString keinDruckerKurztext(const QString& sprache);

// Tells the user that no printer is installed, the first time in this program run; later
// calls say nothing. True when it was told now.
bool keinDruckerHinweis(const QString& sprache);

// As if the notice had (true) or had not yet (false) been told in this program run; a
// program starts with false. For tests, which leave it false as they found it.
void setKeinDruckerHinweisGesagt(bool gesagt);

} // namespace hvx::print
