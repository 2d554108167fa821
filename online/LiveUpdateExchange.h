#pragma once
// The client's view of one exchange, shared by its request methods (not a public header).

#include "online/clsLiveUpdate.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"

namespace hvx {

struct clsLiveUpdate::SendOptions {
    bool transferProgress = false;
    bool localFile = false;   // the reply goes to the request's own buffer, not the transfer text
    int timeout = 0;          // the method's own time-out in seconds; 0: the settings'
    QString url;              // new style: where the keys are posted; blank: the base URL
    bool keepAbbruch = false; // a cancel of the request before stays visible to the caller
};

struct clsLiveUpdate::Reply {
    QString statusLine;
    QByteArray body;
    double seconds = 0;
    int timeout = 0;
    int error = 0;
    QString errorText; // the transport's words for `error`
    bool sent = false;
    bool connected = false; // a connection was made (what then failed broke it off)
    // The monitor's abort flag ended the exchange before its time-out: the user's stop (a
    // connection that fails ends its transfer on its own).
    bool stopped = false;

    QString text() const { return fromAnsi(body); }
    bool timedOut() const { return sent && seconds > timeout; }
    bool blank() const { return vb::Trim(text()).isEmpty(); }
};

namespace liveupdate {
// Sets the program-wide request number (0 for an old-style request, which carries none).
void setPid(qint32 pid);
inline const QString kServlet = QStringLiteral("/servlet/de.quorvel.hvx.cur.servlet.");
} // namespace liveupdate

} // namespace hvx
