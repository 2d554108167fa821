// Connections, requests, scripted faults and the recording of the local live update server.
// The answers themselves are in LiveServerAnswers.cpp.

#include "LiveServer.h"
#include "LiveServerEdition.h"
#include "LiveServerHostile.h"

#include "common/clsBestaende.h"
#include "online/LiveUpdateText.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace hvx {

namespace {

// Accepts TLS connections on the local machine, gathers the bytes of each until a request is
// whole, and sends back one reply per connection. Control runs from onConnection through
// onReadable and handle to send, and handle gets the plain reply from answer before it bends it.
// Scripted faults wait in the queue m_faults, from which a request takes at most one, the front
// one, while a silent fault may be used up by a connection before any request exists. Credit,
// issued numbers and order stories are shared by all connections, so handle undoes or commits them
// according to the fault. Callbacks are set before listen, and port and baseUrl are useful only
// after it.
constexpr qsizetype kMaxRequest = 8 * 1024 * 1024;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The listening socket. A connection that `silent` claims is held open as it came, before
// any TLS handshake, and nothing is ever sent on it; what the client sends is dropped.
class Listener : public QSslServer {
public:
    // Asked once per incoming connection. A true answer uses up the scripted fault, so it must not
    // be called just to look.
    std::function<bool()> silent;
    std::function<void(QAbstractSocket*)> held;

protected:
    // The descriptor goes either to the TLS server or to a plain socket, never to both. A plain
    // socket is not queued as a pending connection, so onConnection never sees it.
    void incomingConnection(qintptr descriptor) override {
        if (!silent || !silent()) {
            QSslServer::incomingConnection(descriptor);
            return;
        }
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            socket->deleteLater();
            return;
        }
        // Reading and discarding keeps the receive buffer from growing for as long as the client
        // goes on sending.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (held) held(socket);
    }
};

// A static inside a function gives one observer for the whole process, shared by every server
// object and usable before any is built.
std::function<void(const QString&)>& faultObserver() {
    static std::function<void(const QString&)> observer;
    return observer;
}

} // namespace

// Replaces the observer set before; an empty function turns the notice off, since protocolFault
// tests it before the call.
void LiveServer::setProtocolFaultObserver(std::function<void(const QString&)> observer) {
    faultObserver() = std::move(observer);
}

// The two lists run in parallel and the first match wins. onReadable puts the keys of the address
// after those of the body, so the body's value counts when both name a key. A missing key and an
// empty value both give an empty string.
QString LiveServer::Request::value(const QString& key) const {
    const qsizetype i = keys.indexOf(key);
    return i < 0 ? QString() : values.at(i);
}

QStringList LiveServer::endOfRun() {
    const QStringList open = m_stories.endOfRun();
    for (const QString& why : open) {
        protocolFault(why);
        // The order number is the second word of the sentence the stories return, so a change of
        // that wording must keep it there.
        const QString nr = why.section(u' ', 1, 1);
        record(QStringLiteral("(end of run)\t\tN=") + nr + QStringLiteral("\tSTEP=\tIDS=\tPROTOCOL-FAULT=") + why);
    }
    return open;
}

// The fault is kept in the list in either case; m_expectFaults only keeps it from the observer,
// for runs that provoke faults on purpose.
void LiveServer::protocolFault(const QString& why) {
    m_protocolFaults << why;
    if (!m_expectFaults && faultObserver()) faultObserver()(why);
}

// The file is opened and closed for each line, so what was recorded so far can be read while the
// server still runs.
void LiveServer::record(const QString& line) {
    if (m_recordFile.isEmpty()) return;
    QFile f(m_recordFile);
    if (f.open(QIODevice::Append)) f.write((line + u'\n').toUtf8());
}

// Starts from the issued numbers and strikes out those a request confirmed or cancelled. It goes
// by the requests received, whatever was answered to them, and not by the order stories.
QStringList LiveServer::openOrders() const {
    QStringList open = m_issued;
    for (const Request& r : m_requests) {
        const QString command = r.value(QStringLiteral("PROGPARM"));
        if (r.value(QStringLiteral("CONFIRM")) == u"TRUE" || r.value(QStringLiteral("CANCEL")) == u"TRUE")
            open.removeAll(r.value(QStringLiteral("AuftragsNr")));
        else if (command.contains(QLatin1String("/CONFIRM")))
            open.removeAll(command.section(QStringLiteral("/A="), 1).section(u' ', 0, 0));
    }
    return open;
}

// The credit and the first number are read from m_options because the parameter has been moved
// from by then. This holds only while m_options is declared before both members in the class.
LiveServer::LiveServer(LiveServerOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_credit(m_options.credit), m_nextOrder(m_options.firstOrder) {
    m_catalogue = std::make_shared<clsBestaende>();
    QString folder = m_options.edition;
    if (!folder.endsWith(u'/')) folder += u'/';
    m_catalogue->LoadFile(folder + QStringLiteral("VTR00.HVX"));
    // The edition shares the catalogue, so the catalogue has to be loaded first.
    m_edition = std::make_unique<Edition>(folder, m_catalogue);
}

LiveServer::~LiveServer() = default;

// Returns false with a text in error, if one is wanted, when the PEM files give no certificate or
// no RSA key, or when the port cannot be taken. Only the loopback address is bound, so other
// machines cannot connect.
bool LiveServer::listen(QString* error) {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readFile(m_options.certificate), QSsl::Pem);
    const QSslKey key(readFile(m_options.privateKey), QSsl::Rsa, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        if (error) *error = QStringLiteral("certificate or key not readable");
        return false;
    }
    conf.setLocalCertificateChain(chain);
    conf.setPrivateKey(key);
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto listener = std::make_unique<Listener>();
    // Claims a connection only when a silent fault is at the front with nothing left to skip. The
    // skip count falls with requests in handle, not with connections. On a claim the fault leaves
    // the queue, so the next connection is served normally.
    listener->silent = [this] {
        if (m_faults.empty() || m_faults.front().fault != Fault::Silent || m_faults.front().skip > 0) return false;
        m_faults.pop_front();
        return true;
    };
    listener->held = [this](QAbstractSocket* connection) { hold(connection); };
    m_server = std::move(listener);
    m_server->setSslConfiguration(conf);
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] { onConnection(); });
    if (!m_server->listen(QHostAddress::LocalHost, m_options.port)) {
        if (error) *error = m_server->errorString();
        return false;
    }
    return true;
}

namespace {

// The pointer turns null when the socket deletes itself after disconnecting, so both tests are
// needed.
bool stillOpen(const QPointer<QAbstractSocket>& c) { return c && c->state() == QAbstractSocket::ConnectedState; }

} // namespace

qsizetype LiveServer::silentlyHeld() const { return std::count_if(m_held.cbegin(), m_held.cend(), stillOpen); }

// Sockets that have closed are dropped before the new one is added, so the list does not grow over
// a long run. It does not own the sockets.
void LiveServer::hold(QAbstractSocket* connection) {
    m_held.removeIf([](const QPointer<QAbstractSocket>& c) { return !stillOpen(c); });
    m_held.append(connection);
}

// Zero until listen has created the server; afterwards the port really bound, which matters when
// the options ask for port 0 and the system picks one.
quint16 LiveServer::port() const { return m_server ? m_server->serverPort() : 0; }

QString LiveServer::baseUrl(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:") + QString::number(port()) + path;
}

// Faults are used in the order they were scripted. skip is the number of requests let through
// first: with 2, the third request to find this fault at the front is hit. delayMs has an effect
// for Delay only.
void LiveServer::scriptFault(Fault fault, int delayMs, int skip) { m_faults.push_back({fault, delayMs, skip, {}, {}}); }

// Waits for a request whose field named by flag is "TRUE" and whose field B equals iso. Faults
// scripted after it wait as well, since only the front of the queue is looked at.
void LiveServer::scriptFaultOn(Fault fault, const QString& flag, const QString& iso) {
    m_faults.push_back({fault, 0, 0, flag, iso});
}

void LiveServer::scriptCut(CutAt at, int skip) { m_faults.push_back({Fault::Cut, 0, skip, {}, {}, at}); }

void LiveServer::scriptCutOn(CutAt at, const QString& flag, const QString& iso) {
    m_faults.push_back({Fault::Cut, 0, 0, flag, iso, at});
}

// Gives the number of bytes of head plus body to send before the connection ends. The head must
// include its closing blank line. For "HTTP/1.1 200 OK" the status line is 15 characters long, so
// InStatusLine gives 7 and sends "HTTP/1.".
qsizetype LiveServer::cutLength(const CutAt& at, const QByteArray& head, const QByteArray& body) {
    const qsizetype statusEnd = head.indexOf("\r\n") + 2;
    qsizetype n = 0;
    switch (at.place) {
    case CutPlace::Bytes: n = at.bytes; break;
    case CutPlace::InStatusLine: n = (statusEnd - 2) / 2; break;
    case CutPlace::InHead: n = statusEnd + (head.size() - 2 - statusEnd) / 2; break;
    // One byte short of the full head: the CR of the blank line goes out and its LF does not.
    case CutPlace::InBlankLine: n = head.size() - 1; break;
    case CutPlace::AfterHead: n = head.size(); break;
    // At least one byte of the body is asked for; with an empty body the bound below brings that
    // back to the end of the head.
    case CutPlace::InBody: n = head.size() + qMax<qsizetype>(1, body.size() / 2); break;
    }
    // Keeps a freely chosen byte count within the reply. A count equal to the full size sends
    // everything, which send treats as a reply that arrived whole.
    return qBound<qsizetype>(0, n, head.size() + body.size());
}

// Leaves fault untouched when the name is unknown. Cut has no name here because it also needs a
// place, which scriptCut and scriptCutOn take.
bool LiveServer::faultFromName(const QString& name, Fault& fault) {
    static const QHash<QString, Fault> names = {
        {QStringLiteral("wrong-number"), Fault::WrongNumber},   {QStringLiteral("missing-number"), Fault::MissingNumber},
        {QStringLiteral("404"), Fault::Status404},             {QStringLiteral("500"), Fault::Status500},
        {QStringLiteral("html-page"), Fault::HtmlPage},         {QStringLiteral("blank"), Fault::BlankBody},
        {QStringLiteral("short-count"), Fault::ShortCount},     {QStringLiteral("delay"), Fault::Delay},
        {QStringLiteral("close-mid-body"), Fault::CloseMidBody}, {QStringLiteral("redirect-off-host"), Fault::RedirectOffHost},
        {QStringLiteral("redirect-http"), Fault::RedirectHttp}, {QStringLiteral("oversize"), Fault::Oversize},
        {QStringLiteral("bad-compressed"), Fault::BadCompressed}, {QStringLiteral("short-archive"), Fault::ShortArchive},
        {QStringLiteral("other-id"), Fault::OtherId},           {QStringLiteral("not-image"), Fault::NotImage},
        {QStringLiteral("pipe-translation"), Fault::PipeTranslation},
        {QStringLiteral("tab-translation"), Fault::TabTranslation}, {QStringLiteral("no-records"), Fault::NoRecords},
        {QStringLiteral("silent"), Fault::Silent},              {QStringLiteral("silent-reply"), Fault::SilentReply},
        {QStringLiteral("stall-mid-body"), Fault::StallMidBody},
    };
    const auto it = names.find(name);
    if (it == names.end()) return false;
    fault = *it;
    return true;
}

void LiveServer::onConnection() {
    while (m_server->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(m_server->nextPendingConnection());
        if (!socket) continue;
        QObject::connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadable(socket); });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Data that came before readyRead was connected may raise no further signal, so it is read
        // at once.
        if (socket->bytesAvailable() > 0) onReadable(socket);
    }
}

// Called for every piece that arrives. The bytes so far are kept as a property of the socket, so
// connections do not mix, and nothing is handled until head and body are both complete.
void LiveServer::onReadable(QSslSocket* socket) {
    QByteArray buffer = socket->property("vtrBuffer").toByteArray() + socket->readAll();
    // Here the limit covers head and body together, and it also stops a client that never ends its
    // head.
    if (buffer.size() > kMaxRequest) {
        socket->abort();
        return;
    }
    socket->setProperty("vtrBuffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    qsizetype length = 0;
    // Splitting at LF leaves a CR on each line, which trimmed removes. Without a Content-Length
    // line, or with one that is no number, the length stays 0 and the request counts as having no
    // body.
    for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
    }
    // Checked before the length enters the sum below, so neither a negative nor a huge value can
    // upset it.
    if (length < 0 || length > kMaxRequest) {
        socket->abort();
        return;
    }
    if (buffer.size() < headerEnd + 4 + length) return;
    const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    QByteArray path = parts.size() > 1 ? parts.at(1) : QByteArray("/");
    QByteArray body = buffer.mid(headerEnd + 4, length);
    const qsizetype q = path.indexOf('?');
    if (q >= 0) { // keys in the address are read too, after those of the body
        body = body.isEmpty() ? path.mid(q + 1) : body + '&' + path.mid(q + 1);
        path.truncate(q);
    }
    // Emptied before handling, so that bytes arriving later are not joined to a request already
    // answered. Bytes beyond the stated length are dropped.
    socket->setProperty("vtrBuffer", QByteArray());
    handle(socket, path, body);
}

// Works in a fixed order: store the request, pick a fault, build the true reply, undo what a
// failed request changed, check and extend the order story, record, spoil the reply, send it. The
// story is judged on the true reply, before the spoiling changes status or body.
void LiveServer::handle(QSslSocket* socket, const QByteArray& path, const QByteArray& body) {
    Request r;
    r.path = QString::fromLatin1(path);
    r.raw = body;
    // Splitting an empty body would give one empty part and so a key without a name. A part
    // without "=" becomes a key with an empty value.
    if (!body.isEmpty()) {
        for (const QByteArray& part : body.split('&')) {
            const qsizetype eq = part.indexOf('=');
            r.keys.append(liveupdate::DecodeValue(eq < 0 ? part : part.left(eq)));
            r.values.append(eq < 0 ? QString() : liveupdate::DecodeValue(part.mid(eq + 1)));
        }
    }
    m_requests.append(r);

    std::optional<Scripted> fault;
    if (!m_faults.empty()) {
        const Scripted& next = m_faults.front();
        if (!next.flag.isEmpty()) {
            if (r.value(next.flag) == u"TRUE" && r.value(QStringLiteral("B")) == next.iso) {
                fault = next;
                m_faults.pop_front();
            }
        } else if (next.skip > 0) {
            // This request is only counted and passes unharmed, even when the count reaches 0 with
            // it.
            --m_faults.front().skip;
        } else if (liveserverhostile::isHostile(next.fault) && !liveserverhostile::spoils(next.fault, r)) {
            // A hostile reply waits for a request it can spoil.
        } else {
            fault = m_faults.front();
            m_faults.pop_front();
        }
    }
    bool hasNumber = false, compressed = false;
    // A request that fails on the server's side changes nothing there: no credit is taken.
    const QString creditBefore = m_credit;
    const qsizetype issuedBefore = m_issued.size();
    // Hostile faults act while answer builds the reply, so the fault is set just before the call
    // and cleared right after it, or the next request would be spoilt too.
    if (fault && liveserverhostile::isHostile(fault->fault)) m_hostile = fault->fault;
    // Cleared so that a request that concerns no order does not carry the event of the one before.
    m_event = OrderEvent();
    Reply reply = answer(r, hasNumber, compressed);
    m_hostile.reset();
    // Nor does one whose reply never comes whole: the client never learns of it.
    const bool silent = fault && (fault->fault == Fault::Silent || fault->fault == Fault::SilentReply ||
                                  fault->fault == Fault::StallMidBody);
    // Faults that count as if the server had done nothing. CloseMidBody and Cut are not among
    // them: there the credit taken and the number issued stand.
    const bool failedHere = silent || (fault && (fault->fault == Fault::Status404 || fault->fault == Fault::Status500 ||
                                                 fault->fault == Fault::HtmlPage || fault->fault == Fault::BlankBody));
    if (failedHere) {
        m_credit = creditBefore;
        // Cuts off the numbers added since the count was taken, which openOrders would otherwise
        // report as open.
        m_issued.resize(issuedBefore);
        // A number that was not handed out begins no story, nor does the record name it.
        if (m_event.kind == OrderEvent::Issue) m_event = OrderEvent();
    }
    // The story is held whatever the reply: a request that breaks it is the client's fault.
    // Only what the server did (answered without an error) joins the story.
    const QString broken = m_stories.check(m_event);
    // A confirmation or cancellation read and never answered was sent all the same: the
    // client cannot tell whether the vendor took it, and must neither send it again nor
    // contradict it. It ends its number, charging nothing.
    const bool endedUnanswered = silent && fault->fault != Fault::Silent &&
                                 (m_event.kind == OrderEvent::Confirm || m_event.kind == OrderEvent::Cancel);
    // A confirmation met by a 500 fault does not join the story and may be sent again, while one
    // met by SilentReply does join and ends its number.
    if ((!failedHere && reply.status >= 200 && reply.status <= 299) || (endedUnanswered && broken.isEmpty()))
        m_stories.apply(m_event);
    if (!broken.isEmpty()) protocolFault(broken);
    if (!m_recordFile.isEmpty()) {
        // Only the names of the keys are recorded, not their values; the order number and the ids
        // come from the event.
        QString line = r.path + u'\t' + r.keys.join(u',') + QStringLiteral("\tN=") + m_event.nr +
                       QStringLiteral("\tSTEP=") + OrderStories::stepName(m_event.kind) +
                       QStringLiteral("\tIDS=") + m_event.ids.join(u',');
        if (!broken.isEmpty()) line += QStringLiteral("\tPROTOCOL-FAULT=") + broken;
        record(line);
    }
    if (fault) {
        const qsizetype firstLine = reply.body.indexOf("\r\n");
        switch (fault->fault) {
        case Fault::WrongNumber:
            // Raises the number on the first line by one and keeps the rest: "12345" becomes
            // "12346".
            if (hasNumber && firstLine >= 0)
                reply.body = QByteArray::number(reply.body.left(firstLine).toLongLong() + 1) + reply.body.mid(firstLine);
            break;
        case Fault::MissingNumber:
            if (hasNumber) reply.body = firstLine < 0 ? QByteArray() : reply.body.mid(firstLine + 2);
            break;
        case Fault::Status404: reply = {404, "<html><body><h1>Not Found</h1></body></html>", {}}; break;
        case Fault::Status500: reply = {500, "<html><body><h1>Internal Server Error</h1></body></html>", {}}; break;
        case Fault::HtmlPage: reply = {200, "<h1>Service Unavailable</h1>", {}}; break;
        case Fault::BlankBody: reply = {200, {}, {}}; break;
        case Fault::ShortCount: {
            // Keeps the first four lines. The fourth also loses its CR, so the body ends without a
            // line break.
            const QList<QByteArray> lines = reply.body.split('\n');
            reply.body = lines.mid(0, 4).join('\n');
            if (reply.body.endsWith('\r')) reply.body.chop(1);
            break;
        }
        case Fault::RedirectOffHost:
            reply = {302, {}, "https://localhost:" + QByteArray::number(port()) + path};
            break;
        case Fault::RedirectHttp: reply = {302, {}, "http://127.0.0.1:" + QByteArray::number(port()) + path}; break;
        case Fault::Oversize: reply = {200, QByteArray(m_options.oversizeBytes, 'x'), {}}; break;
        case Fault::BadCompressed:
            if (compressed && reply.body.startsWith("MQ"))
                reply.body = "MQ100," + QByteArray(40, '\x5a');
            else if (compressed && !reply.body.isEmpty())
                reply.body.back() = char(reply.body.back() ^ 0x55); // an archive whose trailer no longer matches
            break;
        case Fault::ShortArchive:
            // The second line holds the size of the data. It is raised by 4096, so a line of
            // "1000" becomes "5096" and promises more than the body holds.
            if (compressed && hasNumber && firstLine >= 0) {
                const qsizetype sizeEnd = reply.body.indexOf("\r\n", firstLine + 2);
                if (sizeEnd > 0)
                    reply.body.replace(firstLine + 2, sizeEnd - firstLine - 2,
                                       QByteArray::number(reply.body.mid(firstLine + 2, sizeEnd - firstLine - 2).toLongLong() + 4096));
            }
            break;
        case Fault::PipeTranslation:
        case Fault::TabTranslation:
            if (reply.status == 200) liveserverhostile::spoilTranslation(fault->fault, reply.body);
            break;
        case Fault::OtherId:
        // Nothing is left to change in the body for this group: some acted in answer, the others
        // act below or in send.
        case Fault::NotImage: // spoilt while the reply was built
        case Fault::NoRecords:
        case Fault::Delay:
        case Fault::CloseMidBody:
        case Fault::Cut:
        case Fault::Silent: // on a connection that came before it was scripted: the request goes unanswered
        case Fault::SilentReply:
        case Fault::StallMidBody: break;
        }
    }
    // The connection stays open with nothing (more) on it until the client closes it.
    if (fault && (fault->fault == Fault::Silent || fault->fault == Fault::SilentReply)) {
        hold(socket);
        return;
    }
    // The number a reply hands out is the client's once the whole reply has gone to it,
    // unless the reply no longer answers the request (the client then refuses it).
    const bool refusedByClient =
        fault && hasNumber && (fault->fault == Fault::WrongNumber || fault->fault == Fault::MissingNumber);
    // Stays empty unless this reply hands out a number the client can accept; send reports a
    // number as heard only when it is not empty.
    const QString issued = m_event.kind == OrderEvent::Issue && !refusedByClient ? m_event.nr : QString();
    if (fault && fault->fault == Fault::Delay) {
        // The client may close during the wait and the socket then deletes itself, hence the
        // guarded pointer. Reply and fault are captured as copies because the locals are gone when
        // the timer fires.
        QPointer<QSslSocket> guard(socket);
        const Scripted f = *fault;
        QTimer::singleShot(fault->delayMs, this, [this, guard, reply, f, issued] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState) send(guard, reply, &f, issued);
        });
        return;
    }
    send(socket, reply, fault ? &*fault : nullptr, issued);
}

// Writes head and body and ends the connection as the fault demands. Content-Length gives the full
// body size even when less is sent, so the client can tell that a reply was cut short.
void LiveServer::send(QSslSocket* socket, const Reply& reply, const Scripted* fault, const QString& issued) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
                      "\r\nContent-Type: text/plain; charset=windows-1252\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.location.isEmpty()) head += "Location: " + reply.location + "\r\n";
    head += "\r\n";
    if (fault && fault->fault == Fault::Cut) {
        const QByteArray whole = head + reply.body;
        const qsizetype n = cutLength(fault->cut, head, reply.body);
        socket->write(whole.left(n));
        // Closes only after the bytes already written have gone out, so the client gets exactly
        // the first n.
        socket->disconnectFromHost();
        // The number counts as heard only if nothing was cut off and the body still contains it; a
        // fault may have replaced the body since the number was issued.
        if (n == whole.size() && !issued.isEmpty() && reply.status == 200 && reply.body.contains(issued.toLatin1()))
            m_stories.heard(issued);
        return;
    }
    if (fault && (fault->fault == Fault::CloseMidBody || fault->fault == Fault::StallMidBody)) {
        socket->write(head + reply.body.left(qMax<qsizetype>(1, reply.body.size() / 2)));
        // Pushes the first half out now, because the abort below throws away whatever is still
        // waiting to be written.
        socket->flush();
        if (fault->fault == Fault::StallMidBody) {
            hold(socket);
            return;
        }
        QPointer<QSslSocket> guard(socket);
        // The short wait gives the client time to receive the first half before the connection
        // breaks. The guard covers a client that closes sooner.
        QTimer::singleShot(100, this, [guard] {
            if (guard) guard->abort();
        });
        return;
    }
    socket->write(head + reply.body);
    socket->disconnectFromHost();
    if (!issued.isEmpty() && reply.status == 200 && reply.body.contains(issued.toLatin1()))
        m_stories.heard(issued);
}

} // namespace hvx
