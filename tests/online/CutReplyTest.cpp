// A reply that breaks off anywhere after the request left — before its first byte, inside
// its status line, inside its head, inside the blank line that ends the head, right after
// the head, inside its body — is a broken line, never an answer of the server's. First the
// HTTPS exchange itself, against a server in this process that writes exactly the bytes a
// case gives and closes; then every request of the client against vtr-liveserver with its
// reply cut at each of those places: each fails as a broken line, and a confirmation so cut
// may have been charged, is told so once with its number and amount, and is never cancelled.

#include "LiveServerFixture.h"

#include "online/HttpTransport.h"
#include "online/OnlineMessage.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <thread>

using namespace livetest;
using hvx::clsLiveUpdate;
using hvx::LiveServer;
using hvx::liveupdate::Failure;
using hvx::liveupdate::FailureMessage;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A TLS server that answers every request with `reply`, then ends the connection: with
// TLS's closing message as a server that is done does (`abort` false), or at once.
class RawServer {
public:
    RawServer() {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificateChain(QSslCertificate::fromData(readAll(certs("server.pem")), QSsl::Pem));
        conf.setPrivateKey(QSslKey(readAll(certs("server.key")), QSsl::Rsa, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(conf);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (auto* s = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
                QObject::connect(s, &QSslSocket::readyRead, s, [this, s] { onData(s); });
                QObject::connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/live").arg(m_server.serverPort()); }
    QByteArray reply;
    bool abort = false;

private:
    void onData(QSslSocket* s) {
        QByteArray buf = s->property("buf").toByteArray() + s->readAll();
        s->setProperty("buf", buf);
        const qsizetype head = buf.indexOf("\r\n\r\n");
        if (head < 0) return;
        qsizetype length = 0;
        for (const QByteArray& line : buf.left(head).split('\n'))
            if (line.trimmed().toLower().startsWith("content-length:")) length = line.trimmed().mid(15).trimmed().toLongLong();
        if (buf.size() < head + 4 + length) return;
        s->write(reply);
        s->flush();
        if (abort)
            s->abort();
        else
            s->disconnectFromHost();
    }
    QSslServer m_server;
};

// What the transport's events told.
struct Events : hvx::HttpEvents {
    void connected(int code, const QString&) override { connectedCode = code; }
    void transfer(qint64, const QByteArray&) override {}
    void disconnected(int code, const QString&) override { disconnectedCode = code; }
    std::atomic<int> connectedCode{-1}, disconnectedCode{-1};
};

hvx::HttpResult exchange(RawServer& raw) {
    hvx::HttpRequest request;
    request.url = raw.url();
    request.body = "Username=x&Password=y&PID=12345";
    request.config.caFile = certs(QStringLiteral("ca.pem"));
    request.config.timeoutSeconds = 10;
    auto transport = hvx::makeCurlTransport();
    Events events;
    std::atomic<bool> interrupt{false}, done{false};
    hvx::HttpResult result;
    std::thread worker([&] {
        result = transport->exchange(request, events, interrupt);
        done.store(true);
    });
    QElapsedTimer guard;
    guard.start();
    while (!done.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (guard.elapsed() > 20000) interrupt.store(true); // the test fails below, it does not hang
    }
    worker.join();
    EXPECT_LT(guard.elapsed(), 20000) << "the exchange did not end on its own";
    if (result.error != 0) {
        EXPECT_EQ(events.disconnectedCode.load(), result.error) << "the broken line is told as one";
    }
    return result;
}

const QByteArray kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=windows-1252\r\nConnection: close\r\n";
const QByteArray kBody = "12345\r\n4711\r\n12,50";

QByteArray withLength(const QByteArray& body) {
    return kHead + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray chunked(const QByteArray& body, bool lastChunk) {
    QByteArray out = kHead + "Transfer-Encoding: chunked\r\n\r\n";
    out += QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
    if (lastChunk) out += "0\r\n\r\n";
    return out;
}

} // namespace

// Each place a reply can break off, with a clean close and with the connection dropped: the
// exchange fails as a broken line (a code above 0, a connection made, no body), and only a
// whole reply is one: its announced length arrived, its last chunk came, or, announcing no
// length, its body ended with the connection after a whole head.
TEST(ReplyCut, TheExchangeTakesOnlyAWholeReplyForOne) {
    const QByteArray whole = withLength(kBody);
    const qsizetype headEnd = whole.indexOf("\r\n\r\n") + 4;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool isWhole;
    };
    const Case cases[] = {
        {"no byte", {}, false},
        {"inside the status line", whole.left(5), false},
        {"the status line without its line end", whole.left(15), false},
        {"the status line alone", whole.left(17), false},
        {"inside the head", whole.left(30), false},
        {"inside a header line", whole.left(56), false},
        {"the head without its blank line", whole.left(headEnd - 2), false},
        {"inside the blank line", whole.left(headEnd - 1), false},
        {"the head without the body", whole.left(headEnd), false},
        {"inside the body", whole.left(headEnd + 5), false},
        {"a byte short", whole.left(whole.size() - 1), false},
        {"an interim reply, then a cut head", "HTTP/1.1 100 Continue\r\n\r\n" + whole.left(30), false},
        {"chunked without the last chunk", chunked(kBody, false), false},
        {"a head without length, cut", (kHead + "\r\n" + kBody).left(40), false},
        {"whole", whole, true},
        {"whole, chunked", chunked(kBody, true), true},
        {"whole, its body ending with the connection", kHead + "\r\n" + kBody, true},
        {"an interim reply, then a whole one", "HTTP/1.1 100 Continue\r\n\r\n" + whole, true},
    };
    RawServer raw;
    for (bool abort : {false, true}) {
        raw.abort = abort;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (abort ? ", dropped" : ", closed"));
            raw.reply = c.bytes;
            const hvx::HttpResult r = exchange(raw);
            EXPECT_TRUE(r.connected);
            if (c.isWhole) {
                EXPECT_EQ(r.error, 0) << r.errorText.toStdString();
                EXPECT_EQ(r.statusLine, u"HTTP/1.1 200 OK");
                EXPECT_EQ(r.body, kBody);
            } else {
                EXPECT_GT(r.error, 0) << "a cut reply was taken for a whole one: status \"" << r.statusLine.toStdString()
                                      << "\", body \"" << r.body.toStdString() << '"';
                EXPECT_FALSE(r.errorText.isEmpty());
            }
        }
    }
}

namespace {

using Place = LiveServer::CutPlace;

struct Kind {
    const char* name;
    int skip; // requests of the kind answered before the one cut
    // Sends the request on `c`, whose order `nr` was counted and delivered; true when it succeeded.
    std::function<bool(clsLiveUpdate& c, const QString& nr)> send;
    bool says = true; // the request says why it failed (the update check and a cancellation do not)
};

struct Case {
    Kind kind;
    LiveServer::CutAt at;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* places[] = {"Byte", "InStatusLine", "InHead", "InBlankLine", "AfterHead", "InBody"};
    std::string place = places[int(info.param.at.place)];
    if (info.param.at.place == Place::Bytes) place += std::to_string(info.param.at.bytes);
    return std::string(info.param.kind.name) + "_" + place;
}

void PrintTo(const Case& c, std::ostream* os) { *os << caseName({c, 0}); }

class CutReply : public GermanLiveServerFixture, public ::testing::WithParamInterface<Case> {};

const QString kCutExpression = QStringLiteral("MAR = 'KREIS'");
const QString kBrokenLine = FailureMessage(Failure::Interrupted, {}, "DE");

} // namespace

TEST_P(CutReply, IsABrokenLineOnEveryRequestAndAConfirmationSoCutMayHaveBeenCharged) {
    const Case& c = GetParam();
    const std::string kindName = c.kind.name;
    const bool confirmation = kindName == "Confirmation";
    int creditQuestions = 0; // the credit label asked to look again
    settings.creditMayHaveChanged = [&creditQuestions] { ++creditQuestions; };
    auto client = this->client();
    ASSERT_TRUE(client->GetContingent());
    ASSERT_TRUE(client->GetAuftragsNr(QString()));
    const QString nr = client->AuftragsNr();
    ASSERT_TRUE(client->Search(QString(), kCutExpression, {}, QStringLiteral("DE"), nullptr, false, 1, true));
    ASSERT_TRUE(client->Search(QString(), kCutExpression, {}, QStringLiteral("DE"), nullptr, false, 2, true));
    const QString amount = client->PreisAnzeige();
    const QString credit = client->ContingentText();

    server->scriptCut(c.at, c.kind.skip);
    const qsizetype requestsBefore = server->requests().size();
    const bool ok = c.kind.send(*client, nr);

    // A search that a broken line ends is stopped as the connection's box stops it: the
    // caller reads the monitor's abort flag, and the search's order is cancelled.
    const bool stopped = client->monitor().bAbbruch;
    EXPECT_TRUE(!ok || stopped);
    const QString said = client->ErrorDescription();
    // Never the server's answer: the line broke, the server said nothing.
    EXPECT_FALSE(said.contains(QStringLiteral("leere Antwort"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Antwort des Servers"))) << said.toStdString();
    for (const auto& box : prompt->requests()) {
        EXPECT_FALSE(box.text.contains(QStringLiteral("leere Antwort"))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("Antwort des Servers"))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("nicht angenommen"))) << box.text.toStdString();
    }
    if (stopped && !confirmation) {
        ASSERT_FALSE(prompt->requests().isEmpty()) << "the broken line was told";
        EXPECT_TRUE(prompt->requests().first().text.startsWith(kBrokenLine)) << prompt->requests().first().text.toStdString();
    }
    if (confirmation) {
        // The server took it: it may have been charged. One box says so with number and
        // amount; nothing is cancelled, and the order is ended for the client.
        const QString told = hvx::liveupdate::ConfirmationUnansweredMessage(nr, amount, "DE");
        EXPECT_EQ(said, told);
        ASSERT_EQ(prompt->requests().size(), 1);
        EXPECT_EQ(prompt->requests().first().text, told);
        EXPECT_TRUE(client->ConfirmUnanswered(nr));
        EXPECT_FALSE(client->Cancelled(nr));
        EXPECT_FALSE(client->OpenOrders().contains(nr));
        EXPECT_EQ(server->requests().size(), requestsBefore + 1) << "nothing follows the confirmation";
        EXPECT_NE(server->credit(), credit) << "the server charged it";
        EXPECT_EQ(creditQuestions, 1) << "the credit shown may no longer be the account's";
    } else {
        EXPECT_EQ(creditQuestions, 0);
    }
    if (!confirmation && c.kind.says && !stopped) {
        EXPECT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.startsWith(kBrokenLine) || said.startsWith(hvx::modSprache::GetText(13, 34)))
            << said.toStdString();
    }
    if (confirmation) {
        for (qsizetype i = requestsBefore; i < server->requests().size(); ++i) {
            EXPECT_NE(server->requests().at(i).value(QStringLiteral("CANCEL")), u"TRUE") << "a cancellation went out";
        }
    }

    // The client goes on; what it drew is ended (the counted order is cancelled, as its
    // delivery was never bought, unless it was confirmed).
    prompt->clear();
    ASSERT_TRUE(client->GetAuftragsNr(QString())) << client->ErrorDescription().toStdString();
    EXPECT_TRUE(client->Search(QString(), kCutExpression, {}, QStringLiteral("DE"), nullptr, false, 1, true));
    client->EndOrders();
    EXPECT_TRUE(server->endOfRun().isEmpty()) << server->protocolFaults().join('\n').toStdString();
}

namespace {

const Kind kOrder{"OrderNumber", 0, [](clsLiveUpdate& c, const QString&) { return c.GetAuftragsNr(QString()); }};
const Kind kPrice{"PriceInfo", 0, [](clsLiveUpdate& c, const QString&) {
                      QString klassen;
                      return c.GetPriceInfo(1, QStringLiteral("Liste"), QStringLiteral("DE"), klassen, QString());
                  }};
const Kind kCount{"Count", 0, [](clsLiveUpdate& c, const QString&) {
                      return c.Search(QString(), kCutExpression, {}, QStringLiteral("DE"), nullptr, false, 1, true);
                  }};
const Kind kDelivery{"Delivery", 0, [](clsLiveUpdate& c, const QString&) {
                         return c.Search(QString(), kCutExpression, {}, QStringLiteral("DE"), nullptr, false, 2, true);
                     }};
const Kind kConfirm{"Confirmation", 0, [](clsLiveUpdate& c, const QString& nr) { return c.SetSuccess(nr, false, {}); }};
const Kind kCancel{"Cancellation", 0, [](clsLiveUpdate& c, const QString& nr) { return c.CancelOrder(nr); }, false};
const Kind kCredit{"Credit", 0, [](clsLiveUpdate& c, const QString&) { return c.GetContingent(); }, false};
const Kind kRecord{"Record", 0, [](clsLiveUpdate& c, const QString&) { return c.GetTrademark("DE3020000000"); }};
const Kind kById{"RecordsById", 1, [](clsLiveUpdate& c, const QString&) {
                     if (!c.GetAuftragsNr(QString())) return false;
                     const QString own = c.AuftragsNr();
                     // Its own order is cut: it stays open for EndOrders, or closes on success.
                     return c.GetTrademarkById("DE3020000000", own, true, true, nullptr);
                 }};
const Kind kTranslation{"Translation", 0,
                        [](clsLiveUpdate& c, const QString&) { return !c.Translate("Seife").isEmpty() || c.Status(); }};
const Kind kFreeLogo{"FreeLogo", 0,
                     [](clsLiveUpdate& c, const QString&) { return !c.GetLogo4Free("DE3020000000").isEmpty() || c.Status(); }};
const Kind kUpdateCheck{"UpdateCheck", 0, [](clsLiveUpdate& c, const QString&) { return !c.CheckProgUpdate().isEmpty(); },
                        false};

std::vector<Case> cases() {
    std::vector<Case> out;
    const LiveServer::CutAt places[] = {{Place::Bytes, 0},    {Place::InStatusLine}, {Place::Bytes, 30},
                                        {Place::InHead},      {Place::InBlankLine},  {Place::AfterHead},
                                        {Place::InBody}};
    for (const Kind& k : {kOrder, kPrice, kCount, kDelivery, kConfirm, kCancel, kCredit, kRecord, kById, kTranslation,
                          kFreeLogo, kUpdateCheck})
        for (const LiveServer::CutAt& at : places) out.push_back({k, at});
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryRequest, CutReply, ::testing::ValuesIn(cases()), caseName);
