#pragma once
// The office register browser as the mark view uses it: shows a mark's page on its
// office's public register site and prints it. TMBrowser is the program's one.

#include <QString>

class QWidget;

namespace hvx {

class OfficeRegisterView {
public:
    virtual ~OfficeRegisterView() = default;
    // The widget the mark view shows in place of the rich text; the view takes it over.
    virtual QWidget* widget() = 0;
    // The folder for temporary files, with its closing "/".
    virtual QString WindowsTempPath() = 0;
    // Starts showing the page of the mark `strID` (office prefix and number) with the
    // control's texts in `strSprache` ("DE" or "EN") and returns at once.
    virtual void ShowTrademark(const QString& strID, const QString& strSprache) = 0;
    // Prints the page shown, after the user confirmed the print dialog. Never fails
    // towards the caller; without a page it does nothing.
    virtual void PrintBrowser() = 0;
};

} // namespace hvx
