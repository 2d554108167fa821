/*
 * Passes a possible credit change to an optional hook, and does so after each payment dialog has
 * returned.
 */
#include "main/online/ChargeAnnouncement.h"

#include "main/core/ProgramContext.h"

namespace hvx {

void AnnounceCharge(ProgramContext& context) {
    if (context.credit.charged) context.credit.charged();
}

void ChargeAnnouncingPayment::Show(PaymentPresenter& dialog) {
    if (m_dialog) m_dialog->Show(dialog);
    AnnounceCharge(m_context);
}

} // namespace hvx
