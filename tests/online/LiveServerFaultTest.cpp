// Each scripted fault of vtr-liveserver gives the message the client is to give, loses
// nothing of the client's state and leaves the client usable for the next request.

#include "LiveServerFixture.h"

#include "common/modSprache.h"
#include "online/OnlineMessage.h"

#include <QDir>

#include <QTcpServer>

using namespace livetest;
using hvx::LiveServer;
using hvx::modSprache::GetText;
using hvx::liveupdate::Failure;
using hvx::liveupdate::FailureMessage;

namespace {

enum class Step { Order, Count, Credit, ById, Confirm };

struct FaultCase {
    const char* name;
    LiveServer::Fault fault;
    Step step;
    QString expected;       // ErrorDescription afterwards
    const char* box = "";   // the start of the one message box shown, if any
    bool prefix = false;    // ErrorDescription starts with `expected` (the transport's words follow)
};

class Faults : public LiveServerFixture, public ::testing::WithParamInterface<FaultCase> {};

const QString k34 = GetText(13, 34);
// What the user reads of a server that failed, with its words as detail.
QString serverError(const char* detail) { return FailureMessage(Failure::ServerError, QString::fromUtf8(detail), "DE"); }
const QString kInterrupted = FailureMessage(Failure::Interrupted, {}, "DE") + QStringLiteral("\r\n\r\nFehler: ");

} // namespace

TEST_P(Faults, GiveTheirMessageLoseNothingAndLeaveTheClientUsable) {
    const FaultCase& f = GetParam();
    if (f.fault == LiveServer::Fault::Delay) settings.Timeout = 1;
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString()));
    const QString order = c->AuftragsNr();
    const QString expression = QStringLiteral("MAR = 'KREIS'");
    ASSERT_TRUE(c->Search(QString(), expression, {}, QStringLiteral("DE"), nullptr, false, 1, true));
    const qint32 count = c->AnzMarken();
    const QString credit = c->ContingentText();
    ASSERT_GT(count, 0);

    // Marks fetched by id are an order of their own: the order above counted others.
    QString byIdOrder = order;
    if (f.step == Step::ById) {
        ASSERT_TRUE(c->GetAuftragsNr(QString()));
        byIdOrder = c->AuftragsNr();
    }

    server->scriptFault(f.fault, 2500);
    bool ok = true;
    switch (f.step) {
    case Step::Order: ok = c->GetAuftragsNr(QString()); break;
    case Step::Count: ok = c->Search(QString(), expression, {}, QStringLiteral("DE"), nullptr, false, 1, true); break;
    case Step::Credit: ok = c->GetContingent(); break;
    case Step::ById: ok = c->GetTrademarkById(QStringLiteral("DE3020000000"), byIdOrder, true, true, nullptr); break;
    case Step::Confirm: ok = c->SetSuccess(order, false, QString()); break;
    }
    EXPECT_FALSE(ok);
    if (f.step != Step::Confirm && f.prefix) {
        EXPECT_TRUE(c->ErrorDescription().startsWith(f.expected)) << c->ErrorDescription().toStdString();
        EXPECT_GT(c->ErrorDescription().size(), f.expected.size()) << "the transport's words are missing";
    } else if (f.step != Step::Confirm) {
        EXPECT_EQ(c->ErrorDescription(), f.expected);
    }
    if (*f.box) {
        ASSERT_EQ(prompt->requests().size(), 1);
        EXPECT_TRUE(prompt->requests().first().text.startsWith(QString::fromUtf8(f.box)))
            << prompt->requests().first().text.toStdString();
        if (f.step == Step::Confirm) {
            EXPECT_EQ(prompt->requests().first().text,
                      hvx::liveupdate::ConfirmationRefusedMessage(order, "HTTP/1.1 500 Internal Server Error", "DE"));
            EXPECT_EQ(c->ErrorDescription(), prompt->requests().first().text);
        }
    } else {
        EXPECT_TRUE(prompt->requests().isEmpty()) << prompt->requests().first().text.toStdString();
    }
    if (f.step == Step::Count) {
        EXPECT_EQ(c->AnzMarken(), count);
        EXPECT_TRUE(c->Eof());
    }
    if (f.step == Step::Confirm || f.step == Step::Credit) {
        EXPECT_EQ(c->ContingentText(), credit);
    }

    // The next requests go through.
    settings.Timeout = 20;
    ASSERT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
    ASSERT_TRUE(c->Search(QString(), expression, {}, QStringLiteral("DE"), nullptr, false, 1, true));
    EXPECT_EQ(c->AnzMarken(), count);
}

INSTANTIATE_TEST_SUITE_P(
    Scripted, Faults,
    ::testing::Values(
        FaultCase{"WrongNumber", LiveServer::Fault::WrongNumber, Step::Order, GetText(13, 55)},
        FaultCase{"MissingNumber", LiveServer::Fault::MissingNumber, Step::Count, GetText(13, 55)},
        FaultCase{"Status404", LiveServer::Fault::Status404, Step::Credit, serverError("HTTP/1.1 404 Not Found")},
        FaultCase{"Status500", LiveServer::Fault::Status500, Step::Count, serverError("HTTP/1.1 500 Internal Server Error")},
        FaultCase{"HtmlPage", LiveServer::Fault::HtmlPage, Step::Count, serverError("Service Unavailable")},
        FaultCase{"HtmlPageOrder", LiveServer::Fault::HtmlPage, Step::Order, serverError("Service Unavailable")},
        FaultCase{"BlankBody", LiveServer::Fault::BlankBody, Step::Order,
                  FailureMessage(Failure::BlankReply, "HTTP/1.1 200 OK", "DE")},
        FaultCase{"ShortCount", LiveServer::Fault::ShortCount, Step::Count, k34},
        FaultCase{"Delay", LiveServer::Fault::Delay, Step::Count, QStringLiteral("Timeout abgelaufen\r\n") + kInterrupted, "",
                  true},
        FaultCase{"CloseMidBody", LiveServer::Fault::CloseMidBody, Step::Order, kInterrupted,
                  "Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen! Bitte versuchen Sie es erneut.\r\n\r\n"
                  "Fehler: ",
                  true},
        FaultCase{"RedirectOffHost", LiveServer::Fault::RedirectOffHost, Step::Credit, serverError("HTTP/1.1 302 Found")},
        FaultCase{"RedirectHttp", LiveServer::Fault::RedirectHttp, Step::Credit, serverError("HTTP/1.1 302 Found")},
        FaultCase{"Oversize", LiveServer::Fault::Oversize, Step::Order, kInterrupted,
                  "Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!", true},
        FaultCase{"BadCompressed", LiveServer::Fault::BadCompressed, Step::ById, k34},
        // A refused confirmation names its order and that nothing was charged; it asks for
        // nothing to be tried again (the order is closed, not confirmed a second time).
        FaultCase{"ConfirmRefused", LiveServer::Fault::Status500, Step::Confirm, QString(),
                  "Der Zahlungsvorgang konnte nicht abgeschlossen werden: Der Server hat die Bestätigung des Auftrags "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveServerFixture, RefusedPortAndUntrustedCertificateAreConnectionErrors) {
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    hvx::LiveServerOptions o;
    o.edition = sampleFolder();
    o.certificate = certs(QStringLiteral("untrusted.pem"));
    o.privateKey = certs(QStringLiteral("untrusted.key"));
    hvx::LiveServer untrusted(o);
    ASSERT_TRUE(untrusted.listen());
    const QString good = settings.hvxserver;
    for (const QString& url : {QStringLiteral("https://127.0.0.1:%1/live").arg(closed), untrusted.baseUrl(QStringLiteral("/live"))}) {
        SCOPED_TRACE(url.toStdString());
        prompt->clear();
        settings.hvxserver = url;
        auto c = client();
        EXPECT_FALSE(c->GetAuftragsNr(QString()));
        EXPECT_TRUE(c->ErrorDescription().startsWith(FailureMessage(Failure::NoConnection, {}, "DE") + "\r\n\r\nFehler: "))
            << c->ErrorDescription().toStdString();
        ASSERT_EQ(prompt->requests().size(), 1);
        EXPECT_TRUE(prompt->requests().first().text.startsWith(QStringLiteral("Fehler beim Verbinden mit dem Vantrel LiveUpdate Server!")));
        settings.hvxserver = good;
        EXPECT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
    }
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

TEST_F(LiveServerFixture, LogoOrderIsConfirmedOnlyAfterAGoodArchiveAndSucceedsOnlyWhenConfirmed) {
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString()));
    const QString order = c->AuftragsNr();
    ASSERT_TRUE(c->Search(QString(), QStringLiteral("MAR = 'KREIS'"), {}, QStringLiteral("DE,IR"), nullptr, true, 4, true));
    QString iso, regNr;
    for (; !c->Eof() && regNr.isEmpty(); c->ReadNext()) {
        if (c->ImageData().isEmpty() || regNrOf(c->Id()).isEmpty()) continue;
        iso = c->Id().left(2);
        regNr = regNrOf(c->Id());
    }
    ASSERT_FALSE(regNr.isEmpty());

    server->clearRequests();
    server->scriptFault(LiveServer::Fault::BadCompressed); // the trailer no longer matches
    EXPECT_FALSE(c->GetLogo(iso, regNr, order));
    EXPECT_EQ(c->ErrorDescription(), GetText(13, 34));
    EXPECT_EQ(server->requests().size(), 1); // no confirmation
    EXPECT_TRUE(QDir(logoDir.path()).entryList(QDir::Files).isEmpty());

    server->scriptFault(LiveServer::Fault::Status500, 0, 1); // the confirmation fails
    EXPECT_FALSE(c->GetLogo(iso, regNr, order));
    EXPECT_EQ(c->ErrorDescription(), GetText(13, 34));
    ASSERT_EQ(prompt->requests().size(), 1);
    EXPECT_EQ(prompt->requests().first().title, GetText(13, 33));

    EXPECT_TRUE(c->GetLogo(iso, regNr, order));
    EXPECT_FALSE(c->ImageData().isEmpty());
}
