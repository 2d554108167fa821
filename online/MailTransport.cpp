/*
 * Sends a mail either straight to an SMTP server through libcurl or by handing it to the desktop's
 * mail program through xdg-email. Both ways start with CheckMailHeaders and report through a
 * MailOutcome. For SMTP the whole MIME message is built in memory before a connection is made,
 * then fed to curl piece by piece while a Watch on a second thread enforces the deadline and the
 * user's cancel. A failure is first sorted by curl's code and then refined from curl's text when
 * the server refused a command.
 */
#include "online/MailTransport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace hvx {

namespace {

// A line break inside a header value would end that header and start another one, so such values
// are refused and not repaired.
bool hasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Encoded words (RFC 2047) of at most 75 characters each, never splitting a character,
// one per folded line: a reader joins adjacent encoded words without the blanks between.
QByteArray encodedWords(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    QByteArray out;
    qsizetype at = 0;
    while (at < utf8.size()) {
        // The loop below steps back while the next word would begin with a UTF-8 continuation
        // byte. With 44 ASCII characters and then "é" in bytes 44 and 45, `end` moves from 45 to
        // 44 and the "é" opens the next word. The `at + 1` limit keeps at least one byte per
        // round, so the outer loop always advances.
        qsizetype end = std::min<qsizetype>(at + 45, utf8.size()); // 45 bytes: 60 in base64, 72 with the frame
        while (end < utf8.size() && end > at + 1 && (uchar(utf8[end]) & 0xc0) == 0x80) --end;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(at, end - at).toBase64() + "?=";
        at = end;
    }
    return out;
}

// The Subject header line without its line end, folded (RFC 5322): plain ASCII breaks
// before blanks so that lines stay within 78 characters where words allow and never
// exceed 998; what cannot be broken that way, or is beyond ASCII, goes as encoded words.
QByteArray subjectHeader(const QString& s) {
    const QByteArray name = "Subject: ";
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) ascii = false;
    // A literal "=?" would look like the start of an encoded word to the reader, so such a subject
    // is encoded although it is ASCII.
    if (ascii && !s.contains(QLatin1String("=?"))) {
        const QByteArray text = s.toLatin1();
        QByteArray out = name;
        qsizetype lineStart = 0, at = 0;
        bool fits = true;
        while (at < text.size()) {
            // The next word with the blanks before it.
            qsizetype end = at;
            while (end < text.size() && text[end] == ' ') ++end;
            while (end < text.size() && text[end] != ' ') ++end;
            // "abc def" gives the pieces "abc" and " def". The blank stays at the head of the
            // folded line, so a reader who removes the line break gets the subject back unchanged.
            const QByteArray piece = text.mid(at, end - at);
            // A fold goes before a blank, and never leaves a line of blanks only.
            if (out.size() - lineStart + piece.size() > 78 && at > 0 && piece.startsWith(' ') &&
                !piece.trimmed().isEmpty()) {
                out += "\r\n";
                lineStart = out.size();
            }
            out += piece;
            // The header name counts too: "Subject: " is 9 characters, so a first word of 989 just
            // fits and one of 990 sends the whole subject to the encoded form.
            fits = fits && out.size() - lineStart <= 998;
            at = end;
        }
        if (fits) return out;
    }
    return name + encodedWords(s);
}

// Ends each line with CRLF, the last one too, so that a boundary line can follow directly. Empty
// data gives no line at all.
QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
    return out;
}

// Everything is brought to "\n" first, so an existing CRLF is not doubled: "a\r\nb\rc" becomes
// "a\nb\nc" and then gets CRLF at both breaks.
QByteArray crlfText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.toUtf8().replace("\n", "\r\n");
}

// A file name as a quoted MIME parameter (RFC 2231 form for anything beyond ASCII).
QByteArray fileNameParameter(const QString& name) {
    // A quote or a backslash would need escaping inside the quotes, so names with them take the
    // percent form as well: a"b.pdf becomes a%22b.pdf.
    bool ascii = true;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'"' || c == u'\\') ascii = false;
    if (ascii) return "filename=\"" + name.toLatin1() + '"';
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
}

// The message and how far curl has read it. It must outlive curl_easy_perform, which is given its
// address.
struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// Copies at most what is left. Once `pos` reaches the end it returns 0, which is curl's sign that
// the upload is complete.
size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), up->data.size() - up->pos);
    memcpy(buffer, up->data.constData() + up->pos, size_t(n));
    up->pos += n;
    return size_t(n);
}

// The field is taken whole as one address; nothing here splits a list.
QByteArray envelope(const QString& address) { return '<' + address.trimmed().toUtf8() + '>'; }

// Holds no state: each call works with its own curl handle or process.
class DefaultMailPort : public MailPort {
public:
    MailOutcome sendSmtp(const MailMessage& message, const SmtpSettings& settings) override;
    MailOutcome handToMailProgram(const MailMessage& message) override;
};

// Ends the exchange once its time is up or the user cancelled. curl's own time-outs do
// not cover everything: after a reply that never came it still says QUIT and waits for
// the answer with a time-out of its own. So a watchdog beside curl_easy_perform shuts the
// connection down at the deadline or at the user's cancel, which ends any wait at once,
// and the progress callback (called at least once a second) makes curl give up.
class Watch {
public:
    Watch(int seconds, const CancelToken* cancel) : m_deadline(std::chrono::seconds(seconds)), m_cancel(cancel) {
        // Started in the body, when the other members are already initialized, since the thread
        // uses them at once. The deadline runs from construction, not from the first connection.
        m_thread = std::thread([this] { watch(); });
    }
    ~Watch() {
        {
            // Set under the lock so that watch() cannot miss it between its test and its wait. The
            // join then makes sure the thread is gone before the members it uses.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // The thread and curl both hold the address of this object, so it must neither be copied nor
    // moved.
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool cancelled() const { return m_cancelled; }
    bool expired() const { return m_expired; }
    // Must run before the transfer: the socket list is complete only when curl opens and closes
    // its sockets through these callbacks.
    void install(CURL* h) {
        curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &Watch::open);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &Watch::close);
        curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Watch::progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_finished) {
            // The wait releases the mutex, so open() and close() can go on meanwhile. A cancel is
            // noticed after about 50 ms.
            m_wake.wait_for(lock, std::chrono::milliseconds(50));
            if (m_finished) break;
            // The flags are never taken back. The shutdown below is therefore repeated in each
            // round and also catches a socket that curl opens after the deadline.
            if (m_cancel && m_cancel->isCancelled()) m_cancelled = true;
            if (m_deadline.hasExpired()) m_expired = true;
            // The sockets stay open (and their numbers ours) until close() below has run.
            if (m_cancelled || m_expired)
                for (curl_socket_t s : m_sockets) ::shutdown(s, SHUT_RDWR);
        }
    }
    static curl_socket_t open(void* user, curlsocktype, curl_sockaddr* a) {
        auto* w = static_cast<Watch*>(user);
        // Close-on-exec keeps child processes, such as the mail program, from inheriting the
        // connection and holding it open.
        const curl_socket_t s = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
        if (s != CURL_SOCKET_BAD) {
            const std::lock_guard<std::mutex> lock(w->m_mutex);
            w->m_sockets.push_back(s);
        }
        return s;
    }
    static int close(void* user, curl_socket_t s) {
        auto* w = static_cast<Watch*>(user);
        const std::lock_guard<std::mutex> lock(w->m_mutex);
        // Removal and ::close share one lock. Otherwise the system could give the freed number to
        // another file in between, and watch() would shut that one down.
        w->m_sockets.erase(std::remove(w->m_sockets.begin(), w->m_sockets.end(), s), w->m_sockets.end());
        return ::close(s);
    }
    static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* w = static_cast<Watch*>(user);
        // Any value but 0 makes curl abort. The token and the deadline are asked directly too, so
        // that curl need not wait for the watchdog's next round.
        return w->m_cancelled || w->m_expired || (w->m_cancel && w->m_cancel->isCancelled()) ||
                       w->m_deadline.hasExpired()
                   ? 1
                   : 0;
    }

    // Never changed after construction, so both threads read it without the lock.
    const QDeadlineTimer m_deadline;
    const CancelToken* const m_cancel;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by `m_mutex`, as is `m_finished`; the two atomic flags are also read without it.
    std::vector<curl_socket_t> m_sockets;
    bool m_finished = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_expired{false};
    std::thread m_thread;
};

// The first sorting by curl's code alone. A refused command can arrive here as CURLE_SEND_ERROR
// and count as Broken until refusal() corrects it.
MailFault faultOf(CURLcode rc) {
    switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return MailFault::BadServer;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return MailFault::Unreachable;
    // Comes up when the server offers no encryption, since sendSmtp demands it.
    case CURLE_USE_SSL_FAILED: return MailFault::NoTls;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return MailFault::Certificate;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR: return MailFault::Login;
    case CURLE_OPERATION_TIMEDOUT: return MailFault::TimedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE: return MailFault::Broken;
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED: return MailFault::Rejected;
    default: return MailFault::Other;
    }
}

// A command the server refused, read from curl's text ("RCPT failed: 553", "MAIL failed:
// 550", "DATA failed: 554"): the fault and the server's code. With one recipient the
// refused address is known.
void refusal(MailOutcome& out, const MailMessage& m) {
    static const QRegularExpression failed(QStringLiteral("^(RCPT|MAIL|DATA) failed: (\\d+)"));
    const QRegularExpressionMatch match = failed.match(out.errorText);
    // Without a match the outcome keeps the fault that faultOf gave it.
    if (!match.hasMatch()) return;
    out.serverCode = match.captured(2).toInt();
    // From "RCPT failed: 553" the groups are "RCPT" and "553". Only RCPT concerns a recipient;
    // MAIL and DATA mean that the mail as such was refused.
    if (match.captured(1) != u"RCPT") {
        out.fault = MailFault::Rejected;
        return;
    }
    out.fault = MailFault::RecipientRefused;
    QStringList recipients;
    for (const QString& a : {m.to, m.cc, m.bcc})
        if (!a.trimmed().isEmpty()) recipients << a.trimmed();
    // With several recipients the text does not say which one was meant, so the address stays
    // blank.
    if (recipients.size() == 1) out.refusedAddress = recipients.first();
}

MailOutcome DefaultMailPort::sendSmtp(const MailMessage& message, const SmtpSettings& s) {
    static std::once_flag once;
    // curl's global set-up has to happen once before the first handle, even when two threads send
    // at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    MailOutcome out;
    out.errorText = CheckMailHeaders(message);
    if (!out.errorText.isEmpty()) {
        out.fault = MailFault::BadHeader;
        return out;
    }
    Upload upload;
    upload.data = BuildMimeMessage(message, &out.errorText);
    // A built message starts with its Date line and so is never empty; empty means that the
    // attachment could not be opened.
    if (upload.data.isEmpty()) {
        out.fault = MailFault::Attachment;
        return out;
    }

    QString server = s.server.trimmed();
    const bool smtps = server.startsWith(QStringLiteral("smtps://"), Qt::CaseInsensitive);
    if (smtps) server = server.mid(8);
    else if (server.startsWith(QStringLiteral("smtp://"), Qt::CaseInsensitive)) server = server.mid(7);
    const QUrl url((smtps ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + server);
    // curl would take a path in an SMTP address as the name to greet the server with, so even a
    // single "/" after the host is refused.
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || hasLineBreak(server)) {
        out.fault = MailFault::BadServer;
        out.errorText = s.server;
        return out;
    }

    // Zero or less must not reach curl, which would take 0 as no limit for the whole transfer.
    const long timeout = s.timeoutSeconds > 0 ? s.timeoutSeconds : 60;

    CURL* h = curl_easy_init();
    // Zeroed, so that an empty buffer after a failure shows that curl left no text. It has to
    // exist as long as the handle uses it.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // curl copies string options, so these temporaries may end with the statement. It does not
    // copy `upload`, `errorBuffer` or the recipient list, which therefore must last through the
    // transfer.
    curl_easy_setopt(h, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Encryption is required, not just tried: on a plain smtp connection that cannot switch to
    // TLS, curl stops before login and mail go out.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate carry the name of the host we connect to.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.toLocal8Bit().constData());
    // Keeps curl from using signals for its time-outs, which do not go together with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Every phase within the one time-out: connecting, each reply (also to QUIT), any
    // stretch without a byte moving, and the whole. The connection is closed before
    // curl_easy_perform returns, so that no QUIT waits in the clean-up, outside the watch.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    // Created after the handle and destroyed at the return, thus after curl_easy_cleanup, which
    // may still call its close callback.
    Watch watch(int(timeout), s.cancel);
    watch.install(h);
    // Without a user name no login is attempted.
    if (!s.user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, s.user.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, s.password.toUtf8().constData());
    }
    if (s.firewall != HttpConnectionConfig::Firewall::None && !s.firewallHost.isEmpty()) {
        using F = HttpConnectionConfig::Firewall;
        // The "a" and "h" forms leave resolving the mail server's name to the proxy, since a
        // machine behind the firewall may not be able to do it.
        const QByteArray scheme = s.firewall == F::Socks4 ? "socks4a" : s.firewall == F::Socks5 ? "socks5h" : "http";
        const QByteArray proxy = scheme + "://" + s.firewallHost.toUtf8() + ':' + QByteArray::number(s.firewallPort);
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, s.firewallUser.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, s.firewallPassword.toUtf8().constData());
        // CONNECT makes the HTTP proxy pass the bytes through, as SMTP needs.
        if (s.firewall == F::Tunnel) curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, ""); // no proxy from the environment for mail
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, envelope(message.from).constData());
    // The Bcc address appears in this envelope list only; BuildMimeMessage writes no header for
    // it, so the other recipients do not see it.
    curl_slist* rcpt = nullptr;
    for (const QString& a : {message.to, message.cc, message.bcc})
        if (!a.trimmed().isEmpty()) rcpt = curl_slist_append(rcpt, envelope(a).constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));

    const CURLcode rc = curl_easy_perform(h);
    // Success comes first: a mail that went out counts as sent even if the deadline or a cancel
    // fell in the last moment. A cancel goes before the time-out because both flags can be set.
    if (rc == CURLE_OK) {
        out.sent = true;
    } else if (watch.cancelled()) {
        out.cancelled = true;
    } else {
        out.fault = watch.expired() ? MailFault::TimedOut : faultOf(rc);
        out.errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        // curl reports a refused command as a failed send ("RCPT failed: 553"), which reads
        // as a broken connection: the server's own refusal is what the user has to know.
        if (!watch.expired()) refusal(out, message);
    }
    // Freed only after the transfer, because curl works with our list and not with a copy.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(h);
    return out;
}

MailOutcome DefaultMailPort::handToMailProgram(const MailMessage& message) {
    MailOutcome out;
    out.errorText = CheckMailHeaders(message);
    if (!out.errorText.isEmpty()) {
        out.fault = MailFault::BadHeader;
        return out;
    }
    // Set in advance so that each early return below carries it; only an exit code of 0 takes it
    // back.
    out.fault = MailFault::MailProgram;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        out.errorText = QStringLiteral("xdg-email: -");
        return out;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // The arguments go as a list without a shell, so blanks and quotes in the subject or text need
    // no escaping.
    p.start(program, MailProgramArguments(message));
    // -1 means no time limit: the calling thread waits until xdg-email ends.
    if (!p.waitForStarted() || !p.waitForFinished(-1)) {
        out.errorText = p.errorString();
        return out;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        // Here "sent" means that xdg-email reported success, not that the mail has left the
        // machine.
        out.sent = true;
        out.fault = MailFault::None;
    } else {
        // A crash has no exit code of its own and is shown as -1.
        out.errorText = QStringLiteral("xdg-email: %1").arg(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1);
    }
    return out;
}

} // namespace

// Returns the first offending header with its value, or an empty string when the message may go
// on. The value is put on one line with simplified(), since it may be refused for its line breaks.
QString CheckMailHeaders(const MailMessage& m) {
    if (m.to.trimmed().isEmpty()) return QStringLiteral("To: <>");
    // A leading "-" is refused because MailProgramArguments passes addresses on the command line,
    // where xdg-email would read one as an option.
    const std::pair<const char*, const QString*> addresses[] = {{"From: ", &m.from}, {"To: ", &m.to}, {"Cc: ", &m.cc},
                                                                {"Bcc: ", &m.bcc}};
    for (const auto& [name, a] : addresses)
        if (hasLineBreak(*a) || a->trimmed().startsWith(u'-')) return QLatin1String(name) + a->simplified();
    if (hasLineBreak(m.subject)) return QStringLiteral("Subject: ") + m.subject.simplified();
    return QString();
}

QByteArray BuildMimeMessage(const MailMessage& m, QString* error) {
    QByteArray attachment;
    if (!m.attachment.isEmpty()) {
        QFile f(m.attachment);
        // Opened before the first header is written, so a failure returns an empty array and the
        // path in `error`.
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = m.attachment;
            return QByteArray();
        }
        attachment = f.readAll();
    }
    QByteArray out;
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: " + m.from.trimmed().toUtf8() + "\r\n";
    out += "To: " + m.to.trimmed().toUtf8() + "\r\n";
    if (!m.cc.trimmed().isEmpty()) out += "Cc: " + m.cc.trimmed().toUtf8() + "\r\n";
    out += subjectHeader(m.subject) + "\r\n";
    // The part after the last "@" makes the right side of the Message-ID: "info@host" gives
    // "host". A blank From falls back to "localhost".
    const QByteArray host = m.from.section(u'@', -1).trimmed().toUtf8();
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
           (host.isEmpty() ? QByteArray("localhost") : host) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Base64 keeps the lines short and plain ASCII however long the text's own lines are. The part
    // brings its own headers and the blank line that ends them.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(crlfText(m.text));
    // Without an attachment the part's headers simply complete those of the message.
    if (m.attachment.isEmpty()) return out + textPart;
    // "_" is not in the base64 alphabet, so the boundary cannot occur inside the encoded parts.
    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    const QString name = QFileInfo(m.attachment).fileName();
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + fileNameParameter(name) + "\r\n\r\n";
    out += base64Lines(attachment);
    // The two dashes at the end mark the last boundary; without them a reader would expect another
    // part.
    out += "--" + boundary + "--\r\n";
    return out;
}

QStringList MailProgramArguments(const MailMessage& m) {
    QStringList args{QStringLiteral("--utf8")};
    if (!m.cc.trimmed().isEmpty()) args << QStringLiteral("--cc") << m.cc.trimmed();
    if (!m.bcc.trimmed().isEmpty()) args << QStringLiteral("--bcc") << m.bcc.trimmed();
    args << QStringLiteral("--subject") << m.subject;
    // Goes through crlfText just to unify the line ends, then back to "\n" for the command line.
    args << QStringLiteral("--body") << QString::fromUtf8(crlfText(m.text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!m.attachment.isEmpty()) args << QStringLiteral("--attach") << m.attachment;
    // The recipient follows the options as the one argument without a name.
    args << m.to.trimmed();
    return args;
}

// The class is local to this source, so callers get it only through this function and own the
// result.
std::unique_ptr<MailPort> makeMailPort() { return std::make_unique<DefaultMailPort>(); }

} // namespace hvx
