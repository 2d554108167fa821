// A server that takes the connection and then says nothing, at each point where it can fall
// silent: every request of the client ends at its own time-out, with its usual failure
// text, and the client goes on. Time is the test's: it runs fast while the server holds a
// connection silent, and a guard on the real clock ends a request that would wait for the
// transport's own time-outs (the test then fails, it does not hang).

#include "LiveServerFixture.h"

#include "common/modSprache.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace livetest;
using hvx::clsLiveUpdate;
using hvx::LiveServer;
using hvx::modSprache::GetText;

namespace {

// How long a request may keep the test waiting on the real clock.
constexpr int kGuardMs = 8000;

enum class Way { Silent, SilentReply, StallMidBody, SilentProxy };

struct Kind {
    const char* name;
    int timeout; // seconds the request waits, with the settings' time-out of 20
    // Sends the request on `c`, whose order `nr` was counted; true when it succeeded.
    std::function<bool(clsLiveUpdate& c, const QString& nr)> send;
    // The start of what ErrorDescription says afterwards; blank: only that it says something.
    QString text = {};
    bool says = true;  // the request says why it failed (the update check and a cancellation do not)
    int boxes = 0;     // boxes the request shows of its own (a refused confirmation)
};

struct Case {
    Way way;
    Kind kind;
};

void PrintTo(const Case& c, std::ostream* os) { *os << int(c.way) << '/' << c.kind.name; }

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* ways[] = {"Silent", "SilentReply", "StallMidBody", "SilentProxy"};
    return std::string(ways[int(info.param.way)]) + "_" + info.param.kind.name;
}

class SilentServer : public GermanLiveServerFixture, public ::testing::WithParamInterface<Case> {
protected:
    // The test's clock: the real one, and a tenth of a second more at every reading while
    // the server holds a connection silent.
    std::shared_ptr<hvx::TransferMonitor> fastWhileSilent() {
        real.start();
        return std::make_shared<hvx::TransferMonitor>([this] {
            if (server && server->silentlyHeld() > 0) extra += 0.1;
            return real.elapsed() / 1000.0 + extra;
        });
    }
    QElapsedTimer real;
    double extra = 0;
};

const QString kExpression = QStringLiteral("MAR = 'KREIS'");
const QString kTimeout = hvx::liveupdate::TimeoutMessage("DE", false);

} // namespace

TEST_P(SilentServer, EveryRequestEndsAtItsTimeOutAndTheClientGoesOn) {
    const Case& c = GetParam();
    settings.Timeout = 20;
    auto monitor = fastWhileSilent();
    auto client = std::make_unique<clsLiveUpdate>([this] { return settings; }, nullptr, monitor, pump);
    ASSERT_TRUE(client->GetAuftragsNr(QString())) << client->ErrorDescription().toStdString();
    const QString nr = client->AuftragsNr();
    ASSERT_TRUE(client->Search(QString(), kExpression, {}, QStringLiteral("DE"), nullptr, false, 1, true));

    const LiveServer::Fault fault = c.way == Way::SilentReply    ? LiveServer::Fault::SilentReply
                                    : c.way == Way::StallMidBody ? LiveServer::Fault::StallMidBody
                                                                 : LiveServer::Fault::Silent;
    const hvx::LiveUpdateSettings direct = settings;
    if (c.way == Way::SilentProxy) {
        // A proxy that takes the connection and never answers its CONNECT.
        settings.WebProxy = true;
        settings.WebProxyUseWinINet = false;
        settings.WebProxyServer = QStringLiteral("127.0.0.1");
        settings.WebProxyPort = server->port();
    }
    server->scriptFault(fault);
    const qsizetype promptsBefore = prompt->requests().size();
    bool held = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        held = true;
        monitor->bAbbruch = true; // lets the request go: the test ends either way
    });
    guard.start(kGuardMs);
    const double start = monitor->now();
    const bool ok = c.kind.send(*client, nr);
    const double waited = monitor->now() - start;
    guard.stop();

    EXPECT_FALSE(held) << "the request held the client past its time-out, until the transport gave up";
    EXPECT_FALSE(ok);
    // Its own time-out, not another (the settings', for a request that has one of its own).
    EXPECT_GE(waited, c.kind.timeout);
    EXPECT_LT(waited, c.kind.timeout + 10);
    if (!c.kind.text.isEmpty())
        EXPECT_TRUE(client->ErrorDescription().startsWith(c.kind.text)) << client->ErrorDescription().toStdString();
    else
        EXPECT_EQ(client->ErrorDescription().isEmpty(), !c.kind.says) << client->ErrorDescription().toStdString();
    // A request the countdown ended is no broken connection to report in a box of its own.
    EXPECT_EQ(prompt->requests().size(), promptsBefore + c.kind.boxes)
        << (prompt->requests().isEmpty() ? std::string() : prompt->requests().last().text.toStdString());
    QElapsedTimer closing;
    closing.start();
    while (server->silentlyHeld() > 0 && closing.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(server->silentlyHeld(), 0) << "the client gave the connection up";

    // The next requests go through.
    settings = direct;
    ASSERT_TRUE(client->GetAuftragsNr(QString())) << client->ErrorDescription().toStdString();
    EXPECT_TRUE(client->Search(QString(), kExpression, {}, QStringLiteral("DE"), nullptr, false, 1, true));
}

namespace {

const Kind kOrder{"OrderNumber", 20, [](clsLiveUpdate& c, const QString&) { return c.GetAuftragsNr(QString()); },
                  hvx::liveupdate::TimeoutMessage("DE", true)};
const Kind kCount{"Count", 20,
                  [](clsLiveUpdate& c, const QString&) {
                      return c.Search(QString(), kExpression, {}, QStringLiteral("DE"), nullptr, false, 1, true);
                  },
                  kTimeout};
const Kind kDelivery{"Delivery", 20,
                     [](clsLiveUpdate& c, const QString&) {
                         return c.Search(QString(), kExpression, {}, QStringLiteral("DE"), nullptr, false, 4, true);
                     },
                     kTimeout};
// A confirmation that never reached the server charged nothing: its order is cancelled at
// once (the server answers that), and the one box says so.
const Kind kConfirm{"Confirmation", 20, [](clsLiveUpdate& c, const QString& nr) { return c.SetSuccess(nr, true, {}); },
                    hvx::liveupdate::ConfirmationNotSentMessage(QStringLiteral("4711"),
                                                                hvx::liveupdate::UnconfirmedOrder::Cancelled, "DE"),
                    true, 1};
const Kind kCancel{"Cancellation", clsLiveUpdate::kCancelWait,
                   [](clsLiveUpdate& c, const QString& nr) { return c.CancelOrder(nr); }, {}, false};
// The credit is the program's own question: without a reply it stays as it was, unsaid.
const Kind kCredit{"Credit", 20, [](clsLiveUpdate& c, const QString&) { return c.GetContingent(); }, {}, false};
const Kind kRecord{"Record", 20, [](clsLiveUpdate& c, const QString&) { return c.GetTrademark("DE3020000000"); }};
const Kind kById{"RecordsById", 20, [](clsLiveUpdate& c, const QString& nr) {
                     return c.GetTrademarkById("DE3020000000", nr, true, true, nullptr);
                 }};
const Kind kTranslation{"Translation", clsLiveUpdate::kTranslateWait,
                        [](clsLiveUpdate& c, const QString&) { return !c.Translate("Seife").isEmpty() || c.Status(); }};
const Kind kFreeLogo{"FreeLogo", 20,
                     [](clsLiveUpdate& c, const QString&) { return !c.GetLogo4Free("DE3020000000").isEmpty() || c.Status(); }};
const Kind kLogoOrder{"LogoOrder", 20, [](clsLiveUpdate& c, const QString& nr) { return c.GetLogo("DE", "3020000000", nr); },
                      GetText(13, 34, "DE")};
// No page is all a failed check gives: the start goes on without a word.
const Kind kUpdateCheck{"UpdateCheck", 10, [](clsLiveUpdate& c, const QString&) { return !c.CheckProgUpdate().isEmpty(); },
                        {}, false};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Kind& k : {kOrder, kCount, kDelivery, kConfirm, kCancel, kCredit, kRecord, kById, kTranslation, kFreeLogo,
                          kLogoOrder, kUpdateCheck})
        out.push_back({Way::Silent, k});
    for (Way w : {Way::SilentReply, Way::StallMidBody, Way::SilentProxy})
        for (const Kind& k : {kOrder, kCount, kTranslation}) out.push_back({w, k});
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, SilentServer, ::testing::ValuesIn(cases()), caseName);
