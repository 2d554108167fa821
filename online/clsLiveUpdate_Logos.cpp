// Paid logo orders: one mark's logo, or the logos of several marks, as a zip archive.

#include "common/modSprache.h"
#include "online/LiveUpdateExchange.h"
#include "online/LiveUpdateText.h"
#include "online/LogoArchive.h"
#include "online/TransferMonitor.h"
#include "platform/Progress.h"

#include <QFile>

#include <algorithm>

namespace hvx {

using liveupdate::kServlet;
using liveupdate::UrlEncode;

// Downloads the archive of `serverParameter`, tests and unpacks it, then confirms the order.
// The archive stays in memory: no download file is left behind in any case.
bool clsLiveUpdate::logoOrder(const QString& serverParameter, const QString& auftragsNr, int ordered, int* files) {
    const QString text = base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() +
                         QStringLiteral("&PROGNAME=QRL.EXE&PROGPARM=") + UrlEncode(serverParameter) +
                         QStringLiteral("&AuftragsNr=") + UrlEncode(auftragsNr) + QStringLiteral("&ReturnResult");
    SendOptions o;
    o.transferProgress = true;
    o.localFile = true;
    const Reply r = exchange(text, o);
    const int check = LogoArchive::CheckNewZipVerification(r.body);
    // The && chain fixes the order of steps: SetSuccess confirms, and so charges, only once the
    // archive has been unpacked. An empty reply, a check result other than 0 or 2, a blank
    // LogoPfad or a failed unpacking ends the chain before any confirmation goes out.
    const bool ok = !r.body.isEmpty() && (check == 0 || check == 2) && !m_settings.LogoPfad.isEmpty() &&
                    LogoArchive::ZipUncompress(r.body, m_settings.LogoPfad, files, qint64(64) * 1024 * 1024, ordered) &&
                    SetSuccess(auftragsNr, false, QString());
    // This replaces the text SetSuccess may have left; how a confirmation ended stays readable in
    // m_lastConfirmation.
    if (!ok) m_errorDescription = modSprache::GetText(13, 34);
    return ok;
}

bool clsLiveUpdate::GetLogo(const QString& bestand, const QString& regNr, const QString& auftragsNr) {
    // Spaces are taken from the key alone, and the one added after it divides it from the order
    // number: "DE", "30 123" and order "77" give "DE30123 77".
    const QString parameter = QString(bestand + regNr).remove(u' ') + u' ' + auftragsNr;
    if (!logoOrder(parameter, auftragsNr, 1, nullptr)) return false;
    m_anzLogos = 1;
    QString folder = m_settings.LogoPfad;
    if (!folder.endsWith(u'/')) folder += u'/';
    QFile file(folder + bestand + regNr + QStringLiteral(".hvx"));
    // The order is confirmed by now, so a file that does not open still ends in success, with
    // ImageData empty.
    m_reader.ImageData = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    file.remove();
    if (m_pump) m_pump->pump();
    m_monitor->sTransferText.clear();
    return true;
}

// The order number is taken from m_auftragsNr, so it has to be set before this call.
bool clsLiveUpdate::GetLogos(const QStringList& keys) {
    const QString parameter = keys.join(u'|').remove(u' ') + u' ' + m_auftragsNr;
    int files = 0;
    const bool ok = logoOrder(parameter, m_auftragsNr, int(std::min<qsizetype>(keys.size(), LogoArchive::kMaxEntries)), &files);
    if (ok) m_anzLogos = files;
    if (m_pump) m_pump->pump();
    m_monitor->sTransferText.clear();
    return ok;
}

} // namespace hvx
