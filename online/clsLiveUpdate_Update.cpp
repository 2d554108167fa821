// The program update: the check for a newer version and the download of a signed update,
// staged for the loader.

#include "common/InstallationTree.h"
#include "common/UpdatePackage.h"
#include "online/LiveUpdateExchange.h"
#include "online/LiveUpdateText.h"
#include "online/LogoArchive.h"
#include "online/TransferMonitor.h"
#include "online/UpdateArchive.h"
#include "platform/Progress.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace hvx {

using liveupdate::kServlet;
using liveupdate::UrlEncode;

namespace {

// The shortest download that is tested as an archive.
constexpr qsizetype kMinArchive = 11;

} // namespace

QString clsLiveUpdate::progUpdateRequest(bool pull, qint32 pid) const {
    const QString restricted = m_settings.RestrictedUser ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    const QString version = UrlEncode(m_settings.ProgrammVersion);
    const QString lang = QStringLiteral("&LANG=") + UrlEncode(m_settings.PgmSprache);
    if (!pull)
        return base() + account() + QStringLiteral("&CheckProgUpdate=TRUE&APP=") + version +
               QStringLiteral("&RESTRICTEDUSER=") + restricted + lang;
    if (!neuerStil())
        return base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() +
               QStringLiteral("&PROGNAME=PULLVERSION.EXE&PROGPARM=") +
               UrlEncode(m_settings.ProgrammVersion + u' ' + m_auftragsNr) + QStringLiteral("&AuftragsNr=") +
               UrlEncode(m_auftragsNr) + QStringLiteral("&ReturnResult") + lang;
    return base() + account() + QStringLiteral("&AuftragsNr=") + UrlEncode(m_auftragsNr) +
           QStringLiteral("&Pullversion=TRUE&APP=") + version + QStringLiteral("&PID=") + QString::number(pid) +
           QStringLiteral("&RESTRICTEDUSER=") + restricted + lang;
}

QString clsLiveUpdate::CheckProgUpdate() {
    SendOptions o;
    o.timeout = 10; // the start does not wait longer, in either request style
    const Reply r = exchange(progUpdateRequest(false, 0), o);
    m_monitor->sTransferText.clear();
    if (!r.sent || r.error != 0) return {};
    const QString reply = r.text();
    if (liveupdate::IsServerError(r.statusLine, reply)) {
        m_errorDescription = liveupdate::HtmlToText(r.statusLine, reply);
        return {};
    }
    qsizetype a = 0, b = reply.size();
    while (a < b && reply.at(a) == u' ') ++a;
    while (b > a && reply.at(b - 1) == u' ') --b;
    return reply.mid(a, b - a);
}

// Unpacks into a fresh folder beside the staged update, checks what arrived and only then
// puts it in place of the update staged before; a refusal leaves that one as it was.
bool clsLiveUpdate::stageUpdate(const QByteArray& archive) {
    const QString target = m_settings.UpdatePfad.isEmpty() ? updateStagingFolder() : m_settings.UpdatePfad;
    auto refuse = [this](update::Fault f) {
        m_errorDescription = update::faultText(f, m_settings.PgmSprache);
        return false;
    };
    if (target.isEmpty()) return refuse(update::Fault::WriteFailed);
    const QFileInfo targetInfo(target);
    QTemporaryDir staging(targetInfo.absolutePath() + QStringLiteral("/update-XXXXXX"));
    if (!staging.isValid()) return refuse(update::Fault::WriteFailed);
    if (const update::Fault f = UpdateArchive::Unpack(archive, staging.path(), m_settings.maxUpdateBytes);
        f != update::Fault::None)
        return refuse(f);
    update::Manifest manifest;
    if (const update::Fault f =
            update::checkFolder(staging.path(), m_settings.updateKey, m_settings.ProgrammVersion, manifest);
        f != update::Fault::None)
        return refuse(f);
    // Files the manifest does not name are not installed; they do not travel on either.
    QStringList keep{update::kManifestName, update::kSignatureName};
    for (const update::FileEntry& e : manifest.files) keep << e.name;
    for (const QString& name : QDir(staging.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!keep.contains(name)) QFile::remove(QDir(staging.path()).filePath(name));
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        if (targetInfo.isDir() && !targetInfo.isSymLink()) QDir(target).removeRecursively();
        else QFile::remove(target);
    }
    if (!QDir().rename(staging.path(), target)) return refuse(update::Fault::WriteFailed);
    staging.setAutoRemove(false);
    return true;
}

bool clsLiveUpdate::Pullversion() {
    m_settings = m_source ? m_source() : m_settings;
    m_progUpdate = false;
    if (!CanUpdateItself()) {
        m_errorDescription = update::faultText(update::Fault::NoKey, m_settings.PgmSprache);
        return false;
    }
    const bool neu = neuerStil();
    const qint32 pid = neu ? drawPid() : 0;
    if (!neu) liveupdate::setPid(0);
    TransferMonitor& mon = *m_monitor;
    const QString downloadFile = uniqueTempFile(QStringLiteral(".tmp"));
    mon.sDownloadFile = downloadFile;
    mon.lDownloadSize = 0;

    SendOptions o;
    o.transferProgress = true;
    o.localFile = true;
    const Reply r = exchange(progUpdateRequest(true, pid), o);
    QByteArray body = r.body;
    bool ok = false;
    update::Fault fault = update::Fault::None;
    if (!r.sent || r.error != 0 || body.isEmpty()) {
        fault = update::Fault::BadArchive;
    } else if (neu) {
        // Line 1 echoes the request number, line 2 announces the size.
        const qsizetype first = body.indexOf("\r\n");
        const qsizetype second = first < 0 ? -1 : body.indexOf("\r\n", first + 2);
        if (first < 0 || second < 0 || qint64(liveupdate::Val(QString::fromLatin1(body.left(first)))) != pid) {
            fault = update::Fault::WrongReply;
        } else {
            const QByteArray sizeLine = body.mid(first + 2, second - first - 2);
            mon.lDownloadSize = qint32(liveupdate::Val(QString::fromLatin1(sizeLine)));
            body = body.mid(second + 2);
            // What arrived must be what was announced: an archive cut short can still
            // hold a readable manifest and files of an update that is not whole.
            bool sized = false;
            const qint64 announced = sizeLine.trimmed().toLongLong(&sized);
            if (!sized || announced != qint64(body.size())) fault = update::Fault::ShortDownload;
        }
    }
    if (fault == update::Fault::None) {
        // The download file is written as it arrived, so that a look at the temp folder
        // during the check sees it; it never outlives the call.
        if (downloadFile.isEmpty() || !writeFileAtomically(downloadFile, body)) fault = update::Fault::WriteFailed;
        else if (body.size() < kMinArchive) fault = update::Fault::ShortDownload;
    }
    if (fault == update::Fault::None) {
        const int check = LogoArchive::CheckNewZipVerification(body);
        if (check == 0) body.chop(6);
        if (check != 0 && check != 2) fault = update::Fault::BadChecksum;
    }
    if (fault == update::Fault::None && qint64(body.size()) > m_settings.maxUpdateBytes) fault = update::Fault::TooLarge;
    if (fault == update::Fault::None) ok = stageUpdate(body);
    else m_errorDescription = update::faultText(fault, m_settings.PgmSprache);
    if (ok) m_progUpdate = true;
    if (!downloadFile.isEmpty()) QFile::remove(downloadFile);
    if (m_pump) m_pump->pump();
    mon.lDownloadSize = 0;
    mon.sTransferText.clear();
    mon.sDownloadFile.clear();
    return ok;
}

} // namespace hvx
