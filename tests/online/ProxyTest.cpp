// The client reaches the server through an HTTP proxy, a tunnelling firewall and a SOCKS 5
// firewall: a tiny relay in this process stands for each and notes where it was asked to go.

#include "LiveServerFixture.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace livetest;

namespace {

// Takes connections on a local port, reads from each where it should lead, notes that in targets
// and then passes bytes both ways. What is known of a connection is kept in properties of its
// socket: buf gathers the opening bytes, greeted marks a finished SOCKS greeting and out is the
// onward socket. The test points the client's settings at a new relay for each way and expects one
// order-number request to arrive through it.
class TinyRelay {
public:
    explicit TinyRelay(bool socks) : m_socks(socks) {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* in = m_server.nextPendingConnection()) {
                QObject::connect(in, &QTcpSocket::readyRead, in, [this, in] { onData(in); });
                QObject::connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList targets;

private:
    void onData(QTcpSocket* in) {
        // As soon as there is an onward socket, the opening is over and data is passed on unread.
        auto* out = in->property("out").value<QTcpSocket*>();
        if (out) {
            out->write(in->readAll());
            return;
        }
        // The opening may arrive in pieces, so it is gathered until it is complete; each early
        // return below waits for more data.
        QByteArray buf = in->property("buf").toByteArray() + in->readAll();
        in->setProperty("buf", buf);
        QString host;
        quint16 port = 0;
        QByteArray answer;
        if (!m_socks) {
            if (!buf.contains("\r\n\r\n")) return;
            const QByteArray target = buf.split(' ').value(1);
            host = QString::fromLatin1(target.left(target.lastIndexOf(':')));
            port = quint16(target.mid(target.lastIndexOf(':') + 1).toUInt());
            answer = "HTTP/1.1 200 Connection established\r\n\r\n";
        } else {
            if (!in->property("greeted").toBool()) {
                // The greeting is a version byte, a count and that many methods, so 05 01 00 is
                // complete with three bytes.
                if (buf.size() < 2 || buf.size() < 2 + quint8(buf.at(1))) return;
                in->write(QByteArray("\x05\x00", 2));
                in->setProperty("greeted", true);
                in->setProperty("buf", buf.mid(2 + quint8(buf.at(1))));
                return;
            }
            if (buf.size() < 5) return;
            qsizetype at = 4;
            // Type 1 is an IPv4 address in bytes 4 to 7 with the port in 8 and 9, ten bytes in
            // all. Otherwise byte 4 gives the length of a host name, and the port follows the
            // name.
            if (buf.at(3) == 1) {
                if (buf.size() < 10) return;
                host = QStringLiteral("%1.%2.%3.%4").arg(quint8(buf.at(4))).arg(quint8(buf.at(5))).arg(quint8(buf.at(6))).arg(quint8(buf.at(7)));
                at = 8;
            } else {
                const int n = quint8(buf.at(4));
                if (buf.size() < 5 + n + 2) return;
                host = QString::fromLatin1(buf.mid(5, n));
                at = 5 + n;
            }
            // The high byte comes first: 1F 90 is 31 * 256 + 144 = 8080.
            port = quint16(quint8(buf.at(at)) << 8 | quint8(buf.at(at + 1)));
            answer = QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
        }
        targets << host + u':' + QString::number(port);
        // As a child of the incoming socket, the onward one is deleted with it.
        auto* o = new QTcpSocket(in);
        in->setProperty("out", QVariant::fromValue(o));
        // The client hears of success only once the onward connection stands, so its request
        // cannot arrive before there is somewhere to send it.
        QObject::connect(o, &QTcpSocket::connected, in, [in, answer] { in->write(answer); });
        QObject::connect(o, &QTcpSocket::readyRead, in, [in, o] { in->write(o->readAll()); });
        QObject::connect(o, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
        o->connectToHost(host, port);
    }
    bool m_socks;
    QTcpServer m_server;
};

} // namespace

TEST_F(LiveServerFixture, RequestsGoThroughProxyTunnelAndSocks) {
    const QString target = QStringLiteral("127.0.0.1:") + QString::number(server->port());
    struct Way {
        const char* name;
        bool socks;
        bool proxy;
        qint32 firewallTyp;
    };
    for (const Way& way : {Way{"proxy", false, true, 0}, Way{"tunnel", false, false, 3}, Way{"socks5", true, false, 2}}) {
        SCOPED_TRACE(way.name);
        TinyRelay relay(way.socks);
        settings.WebProxy = way.proxy;
        settings.WebProxyUseWinINet = false;
        settings.WebProxyServer = way.proxy ? QStringLiteral("127.0.0.1") : QString();
        settings.WebProxyPort = relay.port();
        settings.WebFirewall = !way.proxy;
        settings.WebFirewallTyp = way.firewallTyp;
        settings.WebFirewallServer = QStringLiteral("127.0.0.1");
        settings.WebFirewallPort = relay.port();
        auto c = client();
        EXPECT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
        // Exactly one entry: the request went through the relay, and on a single connection.
        EXPECT_EQ(relay.targets, QStringList{target});
    }
    EXPECT_TRUE(prompt->requests().isEmpty()) << prompt->requests().first().text.toStdString();
}
