#include "search/clsSearch.h"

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

} // namespace hvx
