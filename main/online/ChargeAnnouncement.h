#pragma once
// How the online windows tell the main window that the account's credit may have
// changed, so that the credit in its status bar is never one the server no longer has:
// after every confirmed order and every payment dialog. The main window answers by
// asking the server for the credit once no request to it runs (ProgramContext::credit).
// Clients made by MakeLiveUpdate announce their confirmations themselves.

#include "main/online/PaymentPresenter.h"

#include <memory>

namespace hvx {

struct ProgramContext;

// The credit may have changed. Does nothing without a main window (tests of a window
// alone, the batch start).
void AnnounceCharge(ProgramContext& context);

// A payment port that announces a possible charge once the dialog has closed, whatever
// the user chose there (the dialog links to the account page, where the user may top the
// account up).
class ChargeAnnouncingPayment : public PaymentPort {
public:
    // `dialog` (may be null: nothing is shown) and `context` must outlive the port.
    ChargeAnnouncingPayment(ProgramContext& context, PaymentPort* dialog) : m_context(context), m_dialog(dialog) {}
    // The port keeps `dialog` for as long as it lives (a window that makes its own dialog).
    ChargeAnnouncingPayment(ProgramContext& context, std::shared_ptr<PaymentPort> dialog)
        : m_context(context), m_dialog(dialog.get()), m_owned(std::move(dialog)) {}
    void setDialog(PaymentPort* dialog) { m_dialog = dialog; }
    void Show(PaymentPresenter& dialog) override;

private:
    ProgramContext& m_context;
    PaymentPort* m_dialog;
    std::shared_ptr<PaymentPort> m_owned;
};

} // namespace hvx
