#pragma once
// The SMTP server of the mail tests (tests/support/smtpserver.py) on a free loopback port,
// with the committed test certificate; STARTTLS before AUTH, user "kunde", password
// "geheim". Each mail it accepts is a JSON file in its folder, read back with mail(n). It
// refuses every recipient at the domain refused.example (553).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

class SmtpTestServer {
public:
    // StallAfterData takes the mail and never answers its end; StallOnQuit answers the mail
    // and never QUIT.
    enum class Mode { StartTls, Plain, Untrusted, StallAfterData, StallOnQuit };

    // Starts the server; call ready() to wait until it listens.
    explicit SmtpTestServer(Mode mode = Mode::StartTls) {
        const QString certs = QStringLiteral(VTR_TEST_CERTS);
        const QString name = mode == Mode::Untrusted ? QStringLiteral("untrusted") : QStringLiteral("server");
        QStringList args{QStringLiteral(VTR_SMTP_SERVER_SCRIPT), QStringLiteral("--dir"), m_dir.path(),
                         QStringLiteral("--cert"), certs + u'/' + name + QStringLiteral(".pem"),
                         QStringLiteral("--key"), certs + u'/' + name + QStringLiteral(".key"),
                         QStringLiteral("--user"), user(), QStringLiteral("--password"), password()};
        if (mode == Mode::Plain) args << QStringLiteral("--plain");
        if (mode == Mode::StallAfterData) args << QStringLiteral("--stall") << QStringLiteral("data");
        if (mode == Mode::StallOnQuit) args << QStringLiteral("--stall") << QStringLiteral("quit");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
    }
    ~SmtpTestServer() {
        m_process.closeWriteChannel(); // end of input stops the server
        if (!m_process.waitForFinished(3000)) m_process.kill(), m_process.waitForFinished(1000);
    }
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // True once the server listens (its port known).
    bool ready() {
        QDeadlineTimer deadline(30000);
        while (m_port == 0 && m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            m_process.waitForReadyRead(50); // short waits: data that came in meanwhile is seen too
            while (m_port == 0 && m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("PORT ")) m_port = line.mid(5).toInt();
            }
        }
        return m_port != 0;
    }
    static QString user() { return QStringLiteral("kunde"); }
    static QString password() { return QStringLiteral("geheim"); }
    static QString caFile() { return QStringLiteral(VTR_TEST_CERTS "/ca.pem"); }
    int port() const { return m_port; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    int mailCount() const {
        return int(QDir(m_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
    }
    // The n-th mail accepted (from 1): envelope, headers, decoded subject and text, and the
    // attachments as {filename, data (base64)}.
    QJsonObject mail(int n) const {
        QFile f(m_dir.filePath(QString::number(n) + QStringLiteral(".json")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    // The n-th mail as it arrived (headers and body, CR LF line ends).
    QByteArray raw(int n) const {
        QFile f(m_dir.filePath(QString::number(n) + QStringLiteral(".eml")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
