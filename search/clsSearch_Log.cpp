// The monthly protocol of the search library and the run-log name. Several search
// objects, also in several processes, append to the same monthly file: each line is its
// own open, append and close, and a line that cannot be written is lost without notice.

#include "search/clsSearch.h"

#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/ProtocolLine.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace hvx {

namespace {

// The library's release; the protocol and callers read it as "major.minor.revision".
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;

const QString kProtocolOff = QStringLiteral("<#>");

// Where the protocol and run logs go when no folder is set: the per-user data folder of
// the product (the library's own folder is not writable on a Linux installation).
QString defaultLogFolder() { return appDataFolder() + QStringLiteral("/h.v.x. - lumitor/Vantrel"); }

bool isProtocolOff(const QString& logPfad) {
    return logPfad == kProtocolOff || logPfad == kProtocolOff + u'/' || logPfad == kProtocolOff + u'\\';
}

QString timestamp(const QDateTime& now) {
    return FormatService::german().formatDate(now.date()) + u' ' + now.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString clsSearch::Version() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

void clsSearch::setLogPfad(const QString& value) {
    const QString v = vb::Trim(value);
    m_LogPfad = v == kProtocolOff ? v : withSeparator(v);
}

QString clsSearch::protocolFolder() const {
    if (!m_LogPfad.isEmpty()) return m_LogPfad;
    return defaultLogFolder() + u'/';
}

void clsSearch::setLog(bool value) {
    m_Log = value;
    if (value && m_LogFile.isEmpty())
        m_LogFile = defaultLogFolder() + QStringLiteral("/Log Search ") +
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".log");
}

void clsSearch::PrintLog(const QString& text) const {
    if (!m_Log && !m_ServerDB) return;
    if (isProtocolOff(m_LogPfad)) return;
    try {
        const QDateTime now = QDateTime::currentDateTime();
        if (m_LogPfad.isEmpty()) QDir().mkpath(defaultLogFolder());
        const QString path = protocolFolder() + QStringLiteral("Protokoll Search ") +
                             now.toString(QStringLiteral("yyyy-MM")) + QStringLiteral(".txt");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QString line = timestamp(now) + u' ' + Version() + u' ' +
                             QString::number(m_PID).rightJustified(10, u' ') + u' ' + protocolLine(text) +
                             QStringLiteral("\r\n");
        file.write(toAnsi(line));
    } catch (...) {
        // The protocol never stops the operation that writes it.
    }
}

} // namespace hvx
