/*
 * Answers the print layer's questions about printers from Qt's printer list and opens a device
 * only when the name matches an installed printer exactly.
 */
#include "main/print/PrinterPort.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace hvx::print {

namespace {

class SystemPrinters : public PrinterPort {
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }
    std::unique_ptr<QPrinter> open(const QString& name) override {
        // Qt would silently take the default printer for an unknown name.
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        // A blank name gives null as well, so a caller that means the default must ask
        // defaultPrinter() first.
        if (info.isNull() || info.printerName() != name) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
};

} // namespace

QString printerMessage() {
    return QStringLiteral("Fehler beim Initialisieren des ausgewählen Druckers.\r\nBitte wählen Sie einen anderen Drucker.");
}

PrinterPort& systemPrinters() {
    // Built on the first call and shared by all callers, who must not delete it.
    static SystemPrinters printers;
    return printers;
}

} // namespace hvx::print
