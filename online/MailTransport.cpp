#include "online/MailTransport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <mutex>

namespace hvx {

namespace {

bool hasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// A header value: plain ASCII as it is, anything else as one RFC 2047 encoded word.
QByteArray headerText(const QString& s) {
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) ascii = false;
    if (ascii) return s.toLatin1();
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray crlfText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.toUtf8().replace("\n", "\r\n");
}

// A file name as a quoted MIME parameter (RFC 2231 form for anything beyond ASCII).
QByteArray fileNameParameter(const QString& name) {
    bool ascii = true;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'"' || c == u'\\') ascii = false;
    if (ascii) return "filename=\"" + name.toLatin1() + '"';
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), up->data.size() - up->pos);
    memcpy(buffer, up->data.constData() + up->pos, size_t(n));
    up->pos += n;
    return size_t(n);
}

QByteArray envelope(const QString& address) { return '<' + address.trimmed().toUtf8() + '>'; }

class DefaultMailPort : public MailPort {
public:
    MailOutcome sendSmtp(const MailMessage& message, const SmtpSettings& settings) override;
    MailOutcome handToMailProgram(const MailMessage& message) override;
};

MailOutcome DefaultMailPort::sendSmtp(const MailMessage& message, const SmtpSettings& s) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    MailOutcome out;
    out.errorText = CheckMailHeaders(message);
    if (!out.errorText.isEmpty()) return out;
    Upload upload;
    upload.data = BuildMimeMessage(message, &out.errorText);
    if (upload.data.isEmpty()) return out;

    QString server = s.server.trimmed();
    const bool smtps = server.startsWith(QStringLiteral("smtps://"), Qt::CaseInsensitive);
    if (smtps) server = server.mid(8);
    else if (server.startsWith(QStringLiteral("smtp://"), Qt::CaseInsensitive)) server = server.mid(7);
    const QUrl url((smtps ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + server);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || hasLineBreak(server)) {
        out.errorText = QStringLiteral("Ungültiger Mailserver: ") + s.server;
        return out;
    }

    CURL* h = curl_easy_init();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.toLocal8Bit().constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    const long timeout = s.timeoutSeconds > 0 ? s.timeoutSeconds : 60;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout * 2);
    if (!s.user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, s.user.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, s.password.toUtf8().constData());
    }
    if (s.firewall != HttpConnectionConfig::Firewall::None && !s.firewallHost.isEmpty()) {
        using F = HttpConnectionConfig::Firewall;
        const QByteArray scheme = s.firewall == F::Socks4 ? "socks4a" : s.firewall == F::Socks5 ? "socks5h" : "http";
        const QByteArray proxy = scheme + "://" + s.firewallHost.toUtf8() + ':' + QByteArray::number(s.firewallPort);
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, s.firewallUser.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, s.firewallPassword.toUtf8().constData());
        if (s.firewall == F::Tunnel) curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, ""); // no proxy from the environment for mail
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, envelope(message.from).constData());
    curl_slist* rcpt = nullptr;
    for (const QString& a : {message.to, message.cc, message.bcc})
        if (!a.trimmed().isEmpty()) rcpt = curl_slist_append(rcpt, envelope(a).constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) {
        out.sent = true;
    } else if (rc == CURLE_USE_SSL_FAILED) {
        out.errorText = QStringLiteral("Der Mailserver bietet keine verschlüsselte Verbindung (STARTTLS) an; "
                                       "die Nachricht wurde nicht gesendet.");
    } else {
        out.errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    }
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(h);
    return out;
}

MailOutcome DefaultMailPort::handToMailProgram(const MailMessage& message) {
    MailOutcome out;
    out.errorText = CheckMailHeaders(message);
    if (!out.errorText.isEmpty()) return out;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        out.errorText = QStringLiteral("Kein Mailprogramm gefunden (xdg-email fehlt).");
        return out;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, MailProgramArguments(message));
    if (!p.waitForStarted() || !p.waitForFinished(-1)) {
        out.errorText = p.errorString();
        return out;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        out.sent = true;
    } else {
        out.errorText = QStringLiteral("Das Mailprogramm hat die Nachricht nicht übernommen (xdg-email: %1).")
                            .arg(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1);
    }
    return out;
}

} // namespace

QString CheckMailHeaders(const MailMessage& m) {
    if (m.to.trimmed().isEmpty()) return QStringLiteral("Kein Empfänger angegeben.");
    for (const QString& a : {m.from, m.to, m.cc, m.bcc}) {
        if (hasLineBreak(a)) return QStringLiteral("Ungültige E-Mail-Adresse (Zeilenumbruch): ") + a.simplified();
        if (a.trimmed().startsWith(u'-')) return QStringLiteral("Ungültige E-Mail-Adresse: ") + a;
    }
    if (hasLineBreak(m.subject)) return QStringLiteral("Ungültiger Betreff (Zeilenumbruch): ") + m.subject.simplified();
    return QString();
}

QByteArray BuildMimeMessage(const MailMessage& m, QString* error) {
    QByteArray attachment;
    if (!m.attachment.isEmpty()) {
        QFile f(m.attachment);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("Der Anhang kann nicht gelesen werden: ") + m.attachment;
            return QByteArray();
        }
        attachment = f.readAll();
    }
    QByteArray out;
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: " + m.from.trimmed().toUtf8() + "\r\n";
    out += "To: " + m.to.trimmed().toUtf8() + "\r\n";
    if (!m.cc.trimmed().isEmpty()) out += "Cc: " + m.cc.trimmed().toUtf8() + "\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    const QByteArray host = m.from.section(u'@', -1).trimmed().toUtf8();
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
           (host.isEmpty() ? QByteArray("localhost") : host) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(crlfText(m.text));
    if (m.attachment.isEmpty()) return out + textPart;
    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    const QString name = QFileInfo(m.attachment).fileName();
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + fileNameParameter(name) + "\r\n\r\n";
    out += base64Lines(attachment);
    out += "--" + boundary + "--\r\n";
    return out;
}

QStringList MailProgramArguments(const MailMessage& m) {
    QStringList args{QStringLiteral("--utf8")};
    if (!m.cc.trimmed().isEmpty()) args << QStringLiteral("--cc") << m.cc.trimmed();
    if (!m.bcc.trimmed().isEmpty()) args << QStringLiteral("--bcc") << m.bcc.trimmed();
    args << QStringLiteral("--subject") << m.subject;
    args << QStringLiteral("--body") << QString::fromUtf8(crlfText(m.text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!m.attachment.isEmpty()) args << QStringLiteral("--attach") << m.attachment;
    args << m.to.trimmed();
    return args;
}

std::unique_ptr<MailPort> makeMailPort() { return std::make_unique<DefaultMailPort>(); }

} // namespace hvx
