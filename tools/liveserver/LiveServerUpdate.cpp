// The program update check and the update download of the local live update server.

#include "LiveServer.h"

#include "platform/Ansi.h"

namespace hvx {

bool LiveServer::answerUpdate(const Request& r, const QByteArray& head, Reply& reply, bool& compressed) const {
    if (r.value(QStringLiteral("CheckProgUpdate")) == u"TRUE") {
        reply = {200, toAnsi(m_options.updatePage), {}};
        return true;
    }
    const QByteArray& archive = m_options.updateArchive;
    if (r.value(QStringLiteral("Pullversion")) == u"TRUE") {
        // The new style: the request number, the size, then the archive's bytes.
        compressed = true;
        reply = {200, head + QByteArray::number(archive.size()) + "\r\n" + archive, {}};
        return true;
    }
    if (r.value(QStringLiteral("PROGNAME")).toUpper() == u"PULLVERSION.EXE") {
        compressed = true;
        reply = {200, archive, {}};
        return true;
    }
    return false;
}

} // namespace hvx
