#pragma once
// The program's office register browser and news page: both in Qt WebEngine, the office
// sites and step scripts from the program data, prints through the print layer's printer
// after the user's print dialog.

#include "registerbrowser/OfficeRegisterView.h"

#include <memory>

class QPrinter;
class QWidget;

namespace hvx {

class clsParam;
class WebView;

namespace print {
class PrinterPort;
}

namespace browser {

// The register browser control of the mark view.
std::shared_ptr<OfficeRegisterView> MakeOfficeRegisterView(const clsParam& param);

// The printer of the settings (the default one when it is blank or gone), confirmed by
// the user in the print dialog; null on Cancel or without a printer (then the print
// layer's message is shown).
std::shared_ptr<QPrinter> AskPrinter(print::PrinterPort& printers, const QString& wanted, QWidget* parent);

// A browser for the news page.
std::unique_ptr<WebView> MakeNewsView();

} // namespace browser
} // namespace hvx
