#pragma once
// The HTTPS exchange under the vendor server client: one request, its status line and
// body. The client runs exchange() on a worker thread and waits through the event pump;
// the events reach it from that worker thread.
//
// What every implementation keeps true: only https URLs are sent (every request carries
// account values); the peer certificate and host name are always verified; a redirect is
// followed only to the same host and port over https; the body is cut off (and the exchange
// fails) above maxReply bytes; `interrupt` set ends the exchange within a fraction of a second;
// a reply is whole only when its head ended (the blank line after the headers) and its body
// came complete (the length announced, the last chunk, or, with neither announced, the
// connection's end after a whole head): a reply broken off anywhere else fails with the
// connection made, however the connection ended.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace hvx {

// How the connection is made: what the settings give the HTTPS layer before each request.
struct HttpConnectionConfig {
    enum class Firewall { None, Tunnel, Socks4, Socks5 };
    QString userAgent;
    // No proxy of our own: the system's (the environment's https_proxy and no_proxy).
    bool systemProxy = true;
    QString proxyServer;
    qint32 proxyPort = 80;
    QString proxyUser;
    QString proxyPassword;
    QString proxyAuthorization; // a ready "Proxy-Authorization" value, sent when not blank
    Firewall firewall = Firewall::None;
    QString firewallHost;
    qint32 firewallPort = 80;
    QString firewallUser;
    QString firewallPassword;
    int timeoutSeconds = 300;
    // Certificates of the authorities to trust (PEM file), in place of libcurl's default
    // bundle; blank: the system's.
    QString caFile;
    qsizetype maxReply = qsizetype(64) * 1024 * 1024;
};

// The firewall kind of the settings' firewall type: 0 none, 1 SOCKS 4, 2 SOCKS 5, 3 tunnel;
// any other value SOCKS 4.
inline HttpConnectionConfig::Firewall FirewallFromTyp(qint32 typ) {
    using F = HttpConnectionConfig::Firewall;
    switch (typ) {
    case 0: return F::None;
    case 2: return F::Socks5;
    case 3: return F::Tunnel;
    default: return F::Socks4;
    }
}

struct HttpRequest {
    QString url;
    QByteArray body; // form body; posted with contentType
    QString contentType = QStringLiteral("application/x-www-form-urlencoded");
    HttpConnectionConfig config;
};

struct HttpResult {
    QString statusLine;  // blank when no reply arrived
    QByteArray body;
    int error = 0;       // 0, or the failure's code (above 0)
    QString errorText;
    bool connected = false;
};

// The events of one exchange, in this order: connected (code 0, or the failure's code when
// no connection came about, and then nothing else follows), pieces of the body with the
// running byte count, disconnected (0 for a normal end, else the failure's code).
class HttpEvents {
public:
    virtual ~HttpEvents() = default;
    virtual void connected(int code, const QString& description) = 0;
    virtual void transfer(qint64 bytesSoFar, const QByteArray& piece) = 0;
    virtual void disconnected(int code, const QString& description) = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResult exchange(const HttpRequest& request, HttpEvents& events, const std::atomic<bool>& interrupt) = 0;
};

// The libcurl implementation.
std::unique_ptr<HttpTransport> makeCurlTransport();

} // namespace hvx
