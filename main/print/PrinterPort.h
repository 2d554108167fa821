#pragma once
// The printers of the machine as the print layer uses them. The dialog opens a device for
// the chosen printer, the user's printer and page set-up change that device, and the run
// prints on it; so every choice reaches the paper. Tests plug in a printer that writes a
// PDF file, or none at all.

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace hvx::print {

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // The installed printers; empty when there is none (a normal state, not an error).
    virtual QStringList printerNames() = 0;
    // The printer a blank name stands for; blank when there is none.
    virtual QString defaultPrinter() = 0;
    // A device for the printer of that name, at high resolution; null when it cannot be
    // used (not installed, or no printer at all).
    virtual std::unique_ptr<QPrinter> open(const QString& name) = 0;
};

// The print system's printers.
PrinterPort& systemPrinters();

// What the user is told when the chosen printer cannot be used or there is none (the same
// German text in both program languages).
QString printerMessage();

} // namespace hvx::print
