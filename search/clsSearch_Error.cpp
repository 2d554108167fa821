/*
 * Turns a failed step into a stored error code and text and an answer for the caller. ReportError
 * lets the user choose, while StoppedByGuard asks nobody and logs the cancels, timeouts and
 * refusals it accepts.
 */
#include "search/clsSearch.h"

#include "platform/Database.h"

namespace hvx {

clsSearch::TrapAnswer clsSearch::ReportError(const QString& procedure, qint32 number, const QString& description) {
    m_ErrorCode = number;
    m_ErrorText = description;
    const QString text = QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\n") +
                         QStringLiteral("Modul:         clsSearch.") + procedure + QStringLiteral("\r\n") +
                         QStringLiteral("Fehler:        ") + QString::number(number) + QStringLiteral("\r\n") +
                         QStringLiteral("Beschreibung:  ") + description;
    switch (errorPrompt().ask(QStringLiteral(".dll"), text, PromptButtons::AbortRetryIgnore, PromptIcon::Critical)) {
    case PromptAnswer::Retry: return TrapAnswer::Retry;
    case PromptAnswer::Ignore: return TrapAnswer::Ignore;
    default: return TrapAnswer::Abort;
    }
}

bool clsSearch::StoppedByGuard(const QString& procedure, const RuntimeError& e) {
    const int n = e.number();
    if (n != db::err::Cancelled && n != db::err::Timeout && n != db::err::NotAllowed && n != db::err::PermissionDenied)
        return false;
    // A cancel error counts as a stop only if a cancel was requested; otherwise it is left to the
    // caller as an ordinary error.
    if (n == db::err::Cancelled && !m_Abbruch.isCancelled()) return false;
    m_ErrorCode = n;
    m_ErrorText = e.description();
    // Makes the loops in Execute that test isCancelled end too; its stop step then keeps the
    // Timeout code.
    if (n == db::err::Timeout) m_Abbruch.requestCancel();
    PrintLog(QStringLiteral("clsSearch.") + procedure + QStringLiteral(": ") + QString::number(n) +
             QStringLiteral(" ") + e.description());
    return true;
}

} // namespace hvx
