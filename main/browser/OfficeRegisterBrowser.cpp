/*
 * Builds the register browser and the news view on WebEngineView, and hands the register browser a
 * callback through which it gets a printer the user has confirmed.
 */
#include "main/browser/OfficeRegisterBrowser.h"

#include "common/ProgrammName.h"
#include "main/core/ProgramData.h"
#include "main/core/clsParam.h"
#include "main/print/PrinterPort.h"
#include "platform/ErrorPrompt.h"
#include "registerbrowser/TMBrowser.h"
#include "registerbrowser/WebEngineView.h"

#include <QPrintDialog>
#include <QPrinter>

namespace hvx::browser {

std::shared_ptr<QPrinter> AskPrinter(print::PrinterPort& printers, const QString& wanted, QWidget* parent) {
    // A wanted name that is not installed falls back to the default printer. An empty name is not
    // opened and ends in the message below, just like a failed open.
    const QString name = printers.printerNames().contains(wanted) ? wanted : printers.defaultPrinter();
    std::shared_ptr<QPrinter> printer = name.isEmpty() ? nullptr : printers.open(name);
    if (!printer) {
        errorPrompt().ask(ProgrammName(), print::printerMessage(), PromptButtons::OK, PromptIcon::Critical);
        return nullptr;
    }
    QPrintDialog dialog(printer.get(), parent);
    // The dialog works on this same printer object, so the choices made in it are in the printer
    // returned.
    return dialog.exec() == QDialog::Accepted ? printer : nullptr;
}

std::shared_ptr<OfficeRegisterView> MakeOfficeRegisterView(const clsParam& param) {
    // The callback keeps this pointer and reads AppPrinter at each call, so `param` must outlive
    // the view.
    const clsParam* settings = &param;
    return std::make_shared<TMBrowser>(std::make_unique<WebEngineView>(),
                                       OfficeSites::load(programDataFolder() + QStringLiteral("/registerbrowser")),
                                       [settings](QWidget* parent) {
                                           return AskPrinter(print::systemPrinters(), settings->AppPrinter(), parent);
                                       });
}

std::unique_ptr<WebView> MakeNewsView() { return std::make_unique<WebEngineView>(); }

} // namespace hvx::browser
