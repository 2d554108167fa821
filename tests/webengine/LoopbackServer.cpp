/*
 * Accepts loopback connections, collects each request until its header and body are complete, logs
 * it and answers with the page routed for its exact target. Everything runs through signals and
 * timers on the event loop, so a delayed answer does not block the test or other connections.
 */
#include "LoopbackServer.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace webtest {

namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

} // namespace

LoopbackServer::LoopbackServer() {
    // Port 0 lets the system pick a free port, which base() then reports.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (hasPendingConnections()) onConnection();
    });
}

QString LoopbackServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

QByteArray LoopbackServer::fixture(const QString& name) {
    QFile file(QStringLiteral(VANTREL_FIXTURES "/registerbrowser/") + name);
    // A missing file yields a readable page body instead of an error, so the name turns up in what
    // the browser shows.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing fixture " + name.toUtf8());
}

int LoopbackServer::count(const QString& target) const {
    int n = 0;
    for (const Request& r : log) n += r.target == target;
    return n;
}

void LoopbackServer::onConnection() {
    QPointer<QTcpSocket> socket = nextPendingConnection();
    // Shared by the calls of the lambda below, since one request may arrive in several pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        qsizetype length = 0;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // With the blank line at 80 and a content length of 12, the request is complete at 80 + 4
        // + 12 = 96 bytes; until then the next readyRead continues.
        if (buffer->size() < end + 4 + length) return;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request{QString::fromLatin1(first.value(0)), QString::fromLatin1(first.value(1)),
                        buffer->mid(end + 4, length)};
        buffer->clear();
        if (!request.target.startsWith(u"/favicon")) log.append(request);
        // Looked up now, before the delay, so a later route() does not change an answer already
        // waiting.
        const Page page = m_pages.value(request.target, Page{404, "<html><body>not here</body></html>"});
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + reason(page.status) + "\r\n";
        if (!page.location.isEmpty()) answer += "Location: " + page.location.toUtf8() + "\r\n";
        answer += "Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(page.body.size()) + "\r\n\r\n" + page.body;
        // The socket is the timer's context: if the browser drops the connection and the socket is
        // deleted, the answer is dropped too.
        QTimer::singleShot(page.delayMs, socket, [socket, answer] {
            if (!socket) return;
            socket->write(answer);
            socket->disconnectFromHost();
        });
    });
}

} // namespace webtest
