#pragma once
// The payment and delivery-format dialog: a thin view over PaymentPresenter. Show() runs
// it modally and returns when the presenter has hidden itself (OK accepted or Cancel);
// PaymentDialogPort is the program's way of showing it to the paid steps.

#include "main/online/PaymentPresenter.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace hvx {

class dlgPayment : public QDialog {
public:
    // `openUrl` opens the top-up page in the user's browser (may be empty).
    dlgPayment(PaymentPresenter& presenter, std::function<void(const QString&)> openUrl, QWidget* parent = nullptr);

    // Activation, then the modal loop until the presenter hides the dialog.
    void Show();
    // Shows the presenter's state (after activation, and after every click).
    void refresh();

    QRadioButton* option(PaymentPresenter::Option o) const { return m_opt[o]; }
    QLabel* total(PaymentPresenter::Option o) const { return m_total[o]; }
    QLabel* unit(PaymentPresenter::Option o) const { return m_unit[o]; }
    QLabel* lblHeader() const { return m_header; }
    QLabel* lblPriceContingent() const { return m_priceContingent; }
    QLabel* lblPriceContingentNeu() const { return m_priceContingentNeu; }
    QLabel* lblPriceRechnung() const { return m_priceRechnung; }
    QLabel* vbwGuthaben() const { return m_link; }
    QCheckBox* chkAlle() const { return m_chkAlle; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

protected:
    void reject() override; // Escape is Cancel

private:
    void buildRow(QFrame* frame, PaymentPresenter::Option o, int top, const char* name);
    void place();
    int placeRows(QFrame* frame);

    PaymentPresenter& m_p;
    std::function<void(const QString&)> m_openUrl;
    QLabel* m_header;
    QFrame *m_fraContingent1, *m_fraIdentisch, *m_fraAehnlich, *m_fraContingent2, *m_fraRechnung;
    QLabel *m_lblContingent, *m_priceContingent, *m_lblContingentNeu, *m_priceContingentNeu, *m_link;
    QLabel *m_lblRechnung, *m_priceRechnung;
    QLabel *m_head2, *m_head3, *m_einzel, *m_einzel2, *m_gesamt, *m_gesamt2;
    QRadioButton* m_opt[PaymentPresenter::kOptions] = {};
    QLabel* m_unit[PaymentPresenter::kOptions] = {};
    QLabel* m_total[PaymentPresenter::kOptions] = {};
    QLabel* m_desc[PaymentPresenter::kOptions] = {};
    int m_rowTop[PaymentPresenter::kOptions] = {}; // twips, in its frame
    QCheckBox* m_chkAlle;
    QPushButton *m_ok, *m_cancel;
};

// The program's payment port: dlgPayment owned by `parent`.
class PaymentDialogPort : public PaymentPort {
public:
    explicit PaymentDialogPort(QWidget* parent, std::function<void(const QString&)> openUrl = {})
        : m_parent(parent), m_openUrl(std::move(openUrl)) {}
    void Show(PaymentPresenter& dialog) override;

private:
    QWidget* m_parent;
    std::function<void(const QString&)> m_openUrl;
};

} // namespace hvx
