/*
 * Passes the record requests of the mark view and the print run on to modUpdateRecherche, and
 * fetches free logos through a client made for that one call. The print port hands a failure's
 * reason back to its caller; the mark vendor asks for none.
 */
#include "main/online/OnlineVendors.h"

#include "main/core/ProgramContext.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"

#include <QImage>

namespace hvx {

namespace {

QByteArray freeLogo(modUpdateRecherche::Umgebung& u, const QString& id, QString* error) {
    const std::unique_ptr<clsLiveUpdate> lu = u.makeClient();
    const QByteArray logo = lu->GetLogo4Free(id);
    // Whatever the server sends is stored as the mark's logo: only a picture may be.
    if (!logo.isEmpty() && QImage::fromData(logo).isNull()) {
        // The refusal comes first so that ErrorDescription can give the reason for it.
        lu->RefuseReply(liveupdate::Refusal::NoPicture);
        if (error) *error = lu->ErrorDescription();
        return {};
    }
    // An empty logo with a good Status() is no error, so the text is cleared.
    if (error) *error = lu->Status() ? QString() : lu->ErrorDescription();
    return logo;
}

} // namespace

bool OnlineMarkVendor::DownloadVollformat(qint16 ldx, qint16 bdx, qint32 mdx) {
    return modUpdateRecherche::DownloadVollformat(m_u, ldx, bdx, mdx);
}

bool OnlineMarkVendor::UpdateMarke(qint16 ldx, qint16 bdx, qint32 mdx, bool aehnlich) {
    return modUpdateRecherche::UpdateMarke(m_u, ldx, bdx, mdx, aehnlich);
}

QByteArray OnlineMarkVendor::GetLogo4Free(const QString& id) { return freeLogo(m_u, id, nullptr); }

bool OnlineVendorPort::DownloadVollformat(qint16 ldx, qint16 bdx, qint32 mdx, QString* error) {
    // Without a caller's string the reason goes to m_lastError, so the callee is not handed a null
    // pointer.
    return modUpdateRecherche::DownloadVollformat(m_u, ldx, bdx, mdx, error ? error : &m_lastError);
}

QByteArray OnlineVendorPort::GetLogo4Free(const QString& id, QString* error) { return freeLogo(m_u, id, error); }

void OnlineVendorPort::interrupt() {
    m_u.context.transfer->bAbbruch = true;
    m_u.context.transfer->setTimerEnabled(false);
}

} // namespace hvx
