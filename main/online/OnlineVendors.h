#pragma once
// The vendor server as the result browser and the print run see it: full records, the
// update of a flat-rate hit and the free logo, each call through modUpdateRecherche with a
// client of its own.

#include "main/browser/BrowserPorts.h"
#include "main/online/modUpdateRecherche.h"
#include "main/print/PrintPorts.h"

namespace hvx {

// The mark view's downloads; `umgebung` must outlive it.
class OnlineMarkVendor : public browser::MarkVendor {
public:
    explicit OnlineMarkVendor(modUpdateRecherche::Umgebung& umgebung) : m_u(umgebung) {}
    bool DownloadVollformat(qint16 ldx, qint16 bdx, qint32 mdx) override;
    // Hits of a similarity search get the full view directly.
    bool UpdateMarke(qint16 ldx, qint16 bdx, qint32 mdx, bool aehnlich) override;
    QByteArray GetLogo4Free(const QString& id) override;

private:
    modUpdateRecherche::Umgebung& m_u;
};

// The print run's downloads: failures go back to the run, which reports them once.
class OnlineVendorPort : public print::VendorPort {
public:
    explicit OnlineVendorPort(modUpdateRecherche::Umgebung& umgebung) : m_u(umgebung) {}
    bool DownloadVollformat(qint16 ldx, qint16 bdx, qint32 mdx, QString* error) override;
    QByteArray GetLogo4Free(const QString& id, QString* error) override;
    // Ends the transfer that is running at the countdown's next tick.
    void interrupt() override;

private:
    modUpdateRecherche::Umgebung& m_u;
    QString m_lastError; // where a reason goes that the run did not ask for
};

} // namespace hvx
