#include "main/options/ProgramOptions.h"

#include "main/core/ModMain_Schriften.h"
#include "main/core/ProgramData.h"
#include "main/core/WebAddresses.h"
#include "main/formats/clsFormate.h"
#include "main/options/frmParameter.h"
#include "main/print/frmPrint.h"

namespace hvx::options {

OptionsPorts ProgramOptionsPorts() {
    // Opened from the data-not-found message the start has not reached its printer and
    // font step yet; an empty printer list would make OK forget the stored printer.
    if (ModMain::colFonts().isEmpty()) {
        ModMain::colPrinters().clear();
        ModMain::FillPrinters();
        ModMain::colFonts() = ModMain::FillFonts(false);
    }
    OptionsPorts ports;
    ports.printers = ModMain::colPrinters();
    ports.fonts = ModMain::colFonts();
    ports.formate = &clsFormate::Instance();
    ports.server = LoadServerPaare(programDataFile(QStringLiteral("Adressen.ini")));
    return ports;
}

bool ShowOptions(ProgramContext& context, QWidget* parent, int tab) {
    const WebAddresses web = LoadWebAddresses(programDataFile(QStringLiteral("Adressen.ini")));
    const bool saved = frmParameter::Show(context, ProgramOptionsPorts(), web.maker, parent, tab);
    // The export folder and format saved here are the ones the next export starts from.
    if (saved) print::OptionenUebernehmen(context.param);
    return saved;
}

} // namespace hvx::options
