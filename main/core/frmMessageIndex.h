#pragma once
// The dialog that says the data edition's database files were not found: retry, open the
// options to choose another data source, or end the program.

#include "main/core/StartupSequence.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace hvx {

class clsParam;

class frmMessageIndex : public QDialog {
public:
    // `openOptions` shows the options dialog on its paths tab; empty while the program has
    // no options dialog, and the Options button is then disabled.
    frmMessageIndex(clsParam& param, std::function<void()> openOptions, QWidget* parent = nullptr);

    // The message for the data source in `param`, in its program language.
    static QString MessageText(clsParam& param);

    // Shows the dialog modal and returns the button the user chose (closing it: Retry).
    DataNotFoundAnswer ask();

    QLabel* lblMessage() const { return m_lblMessage; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdParameter() const { return m_cmdParameter; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    clsParam& m_param;
    std::function<void()> m_openOptions;
    DataNotFoundAnswer m_answer = DataNotFoundAnswer::Retry;
    QLabel* m_lblMessage;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdParameter;
    QPushButton* m_cmdCancel;
};

} // namespace hvx
