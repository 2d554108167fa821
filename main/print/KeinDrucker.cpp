/*
 * Decides from a printer port's list of names whether printing is possible and words the notice
 * for when it is not, with one process-wide flag limiting how often the message box opens.
 */
#include "main/print/KeinDrucker.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/print/PrinterPort.h"
#include "platform/ErrorPrompt.h"

#include <atomic>

namespace hvx::print {

namespace {

std::atomic_bool g_gesagt{false};

// The menu path of the export command as the menu shows it.
QString exportBefehl(const QString& sprache) {
    // Every trailing full stop goes, so a caption like "Export..." would stand in the quoted menu
    // path as "Export"; the single character "…" would stay.
    QString befehl = modSprache::GetText(1, 105, sprache);
    while (befehl.endsWith(u'.')) befehl.chop(1);
    return modSprache::GetText(1, 100, sprache) + QStringLiteral(" ▸ ") + befehl;
}

} // namespace

// Nothing is remembered here, so each call goes by the names the port gives at that moment.
bool druckerEingerichtet(PrinterPort& printers) {
    return !printers.printerNames().isEmpty();
}

QString keinDruckerText(const QString& sprache) {
    if (sprache == u"EN")
        return QStringLiteral("No printer is installed on this computer.\r\n\r\n"
                              "The preview shows what would be printed. With \"%1\" you save the output as a PDF, "
                              "RTF, HTML or Excel file.")
            .arg(exportBefehl(sprache));
    return QStringLiteral("Auf diesem Rechner ist kein Drucker eingerichtet.\r\n\r\n"
                          "Die Vorschau zeigt, was gedruckt würde. Mit „%1“ speichern Sie die Ausgabe als PDF-, "
                          "RTF-, HTML- oder Excel-Datei.")
        .arg(exportBefehl(sprache));
}

QString keinDruckerKurztext(const QString& sprache) {
    return sprache == u"EN" ? QStringLiteral("No printer installed") : QStringLiteral("Kein Drucker eingerichtet");
}

bool keinDruckerHinweis(const QString& sprache) {
    // Reads and sets the flag in one step, before the box opens: a second print arriving while it
    // is still showing gets false and no second box.
    if (g_gesagt.exchange(true)) return false;
    errorPrompt().ask(ProgrammName(), keinDruckerText(sprache), PromptButtons::OK, PromptIcon::Information);
    return true;
}

void setKeinDruckerHinweisGesagt(bool gesagt) {
    g_gesagt = gesagt;
}

} // namespace hvx::print
