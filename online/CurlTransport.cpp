// The HTTPS exchange over libcurl. Redirects are followed here, not by libcurl, so that
// each target can be checked (same host and port, https) before anything is sent to it.

#include "online/HttpTransport.h"

#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace hvx {

namespace {

constexpr int kMaxRedirects = 5;
// Our own failure codes, beyond libcurl's.
constexpr int kRefusedUrl = 1001;
constexpr int kTooLarge = 1002;
constexpr int kCutReply = 1003;

struct Call {
    HttpEvents* events = nullptr;
    const std::atomic<bool>* interrupt = nullptr;
    QByteArray body;
    QString statusLine;
    qsizetype maxReply = 0;
    bool tooLarge = false;
    bool cut = false; // the reply broke off where libcurl saw no failure
    bool connected = false;
    // What the head of the reply (the last one, after interim replies, a proxy's tunnel and
    // redirects) announced, and whether it ended: libcurl ends a transfer whose connection
    // closed inside the head without an error, with the status line alone.
    bool headEnded = false;
    qint64 contentLength = -1; // -1: not announced
    void newReply() {
        statusLine.clear();
        body.clear(); // a redirect's or an interim reply's body is not the reply
        headEnded = false;
        contentLength = -1;
    }
    // A reply counts as whole only once its head ended and its body came to the length
    // announced; without a length (or chunked, whose last chunk libcurl checks) the body
    // may end with the connection.
    bool whole() const {
        if (statusLine.isEmpty() || !headEnded) return false;
        return contentLength < 0 || body.size() >= contentLength;
    }
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* call = static_cast<Call*>(user);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        call->newReply();
        call->statusLine = QString::fromLatin1(line);
    } else if (line.isEmpty()) {
        if (!call->statusLine.isEmpty()) call->headEnded = true;
    } else if (line.toLower().startsWith("content-length:")) {
        bool ok = false;
        const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
        call->contentLength = ok && length >= 0 ? length : -1;
    } else if (line.toLower().startsWith("transfer-encoding:")) {
        call->contentLength = -1; // chunked: the length header, if any, does not count
    }
    return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* call = static_cast<Call*>(user);
    const size_t n = size * count;
    if (call->body.size() + qsizetype(n) > call->maxReply) {
        call->tooLarge = true;
        return 0;
    }
    const QByteArray piece(data, qsizetype(n));
    call->body += piece;
    call->events->transfer(call->body.size(), piece);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* call = static_cast<Call*>(user);
    return call->interrupt->load() ? 1 : 0;
}

int onConnected(void* user, char*, char*, int, int) {
    auto* call = static_cast<Call*>(user);
    if (!call->connected) {
        call->connected = true;
        call->events->connected(0, QString());
    }
    return CURL_PREREQFUNC_OK;
}

QByteArray proxyUrl(const char* scheme, const QString& host, qint32 port) {
    return QByteArray(scheme) + "://" + host.toUtf8() + ':' + QByteArray::number(port);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return b.scheme() == u"https" && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

// Runs the transfer of `h`, looking at `interrupt` at least every tenth of a second, in
// every phase: libcurl calls its progress function only about once a second while a
// connection is quiet, which would keep a stopped request (and the window) waiting.
CURLcode perform(CURL* h, const std::atomic<bool>& interrupt) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, h);
    CURLcode rc = CURLE_OK;
    for (int running = 1;;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_RECV_ERROR;
            break;
        }
        if (!running) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) rc = msg->data.result;
            break;
        }
        if (interrupt.load()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_remove_handle(multi, h);
    curl_multi_cleanup(multi);
    return rc;
}

class CurlTransport : public HttpTransport {
public:
    HttpResult exchange(const HttpRequest& request, HttpEvents& events, const std::atomic<bool>& interrupt) override;

private:
    static void configure(CURL* h, const HttpRequest& request, Call& call, curl_slist*& headers,
                          curl_slist*& proxyHeaders);
};

void CurlTransport::configure(CURL* h, const HttpRequest& request, Call& call, curl_slist*& headers,
                              curl_slist*& proxyHeaders) {
    const HttpConnectionConfig& c = request.config;
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (!c.caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, c.caFile.toLocal8Bit().constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, c.userAgent.toUtf8().constData());
    // Backstops only: the client's countdown interrupts first, in every phase (the
    // connection, the proxy's tunnel and the TLS handshake included).
    const long timeout = c.timeoutSeconds > 0 ? c.timeoutSeconds : 300;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeout + 5);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout + 5);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(c.maxReply));

    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.constData());
    headers = curl_slist_append(headers, ("Content-Type: " + request.contentType.toLatin1()).constData());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    // Proxy and firewall. Without a proxy of our own libcurl takes the environment's.
    QByteArray proxy;
    if (!c.systemProxy && !c.proxyServer.isEmpty()) {
        proxy = proxyUrl("http", c.proxyServer, c.proxyPort);
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, c.proxyUser.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, c.proxyPassword.toUtf8().constData());
        if (!c.proxyAuthorization.isEmpty()) {
            proxyHeaders =
                curl_slist_append(proxyHeaders, ("Proxy-Authorization: " + c.proxyAuthorization.toUtf8()).constData());
            curl_easy_setopt(h, CURLOPT_PROXYHEADER, proxyHeaders);
            curl_easy_setopt(h, CURLOPT_HEADEROPT, long(CURLHEADER_SEPARATE));
        }
    } else if (!c.systemProxy) {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    }
    QByteArray firewall;
    if (c.firewall != HttpConnectionConfig::Firewall::None && !c.firewallHost.isEmpty()) {
        const char* scheme = c.firewall == HttpConnectionConfig::Firewall::Socks4   ? "socks4a"
                             : c.firewall == HttpConnectionConfig::Firewall::Socks5 ? "socks5h"
                                                                                   : "http";
        firewall = proxyUrl(scheme, c.firewallHost, c.firewallPort);
    }
    if (!proxy.isEmpty() && !firewall.isEmpty() && c.firewall != HttpConnectionConfig::Firewall::Tunnel) {
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(h, CURLOPT_PRE_PROXY, firewall.constData());
    } else if (!firewall.isEmpty()) {
        // The firewall alone, or a tunnelling firewall (an HTTP CONNECT proxy) in place of the proxy.
        curl_easy_setopt(h, CURLOPT_PROXY, firewall.constData());
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, c.firewallUser.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, c.firewallPassword.toUtf8().constData());
        if (c.firewall == HttpConnectionConfig::Firewall::Tunnel) curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
    } else if (!proxy.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    }

    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &call);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &call);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &call);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &call);
}

HttpResult CurlTransport::exchange(const HttpRequest& request, HttpEvents& events, const std::atomic<bool>& interrupt) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpResult result;
    QUrl url(request.url);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        result.error = kRefusedUrl;
        result.errorText = QStringLiteral("Nur https-Adressen werden angesprochen: ") +
                           url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        events.connected(result.error, result.errorText);
        return result;
    }
    Call call;
    call.events = &events;
    call.interrupt = &interrupt;
    call.maxReply = request.config.maxReply;
    CURLcode rc = CURLE_OK;
    for (int hop = 0;; ++hop) {
        CURL* h = curl_easy_init();
        curl_slist* headers = nullptr;
        curl_slist* proxyHeaders = nullptr;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        configure(h, request, call, headers, proxyHeaders);
        curl_easy_setopt(h, CURLOPT_URL, url.toEncoded().constData());
        call.newReply();
        rc = perform(h, interrupt);
        // The connection closed before the reply was whole, where libcurl saw no failure.
        if (rc == CURLE_OK && !call.whole()) {
            rc = CURLE_PARTIAL_FILE;
            call.cut = true;
        }
        long code = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        char* location = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        const QUrl next = location ? QUrl(QString::fromUtf8(location)) : QUrl();
        if (rc != CURLE_OK) {
            result.errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
            if (call.tooLarge) result.errorText = QStringLiteral("Die Antwort des Servers ist zu groß.");
            if (call.cut)
                result.errorText = QStringLiteral("Die Verbindung brach ab, bevor die Antwort vollständig übertragen "
                                                  "war.");
        }
        curl_slist_free_all(headers);
        curl_slist_free_all(proxyHeaders);
        curl_easy_cleanup(h);
        if (rc == CURLE_OK && code >= 300 && code < 400 && next.isValid() && hop < kMaxRedirects &&
            sameOrigin(url, next) && !interrupt.load()) {
            url = next;
            continue;
        }
        break;
    }
    result.statusLine = call.statusLine;
    result.connected = call.connected;
    if (rc == CURLE_OK) {
        result.body = call.body;
        events.disconnected(0, QString());
        return result;
    }
    result.error = call.tooLarge ? kTooLarge : call.cut ? kCutReply : int(rc);
    result.body = call.body;
    if (interrupt.load())
        events.disconnected(0, result.errorText); // our own interruption is no failure to report
    else if (!call.connected)
        events.connected(result.error, result.errorText);
    else
        events.disconnected(result.error, result.errorText);
    return result;
}

} // namespace

std::unique_ptr<HttpTransport> makeCurlTransport() { return std::make_unique<CurlTransport>(); }

} // namespace hvx
