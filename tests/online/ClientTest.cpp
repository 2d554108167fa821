// The client over a scripted transport: request keys, replies taken apart, the
// confirmation's credit, refused and failed exchanges, and the countdown.

#include "online/OnlineMessage.h"
#include "online/HttpTransport.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"

#include "common/ZlibString.h"
#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "online/LiveUpdateText.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Keys of a form body in their order, decoded.
QList<std::pair<QString, QString>> keysOf(const QByteArray& body) {
    QList<std::pair<QString, QString>> keys;
    for (const QByteArray& part : body.split('&')) {
        // The cut is at the first '=' alone, because a value may hold further ones:
        // "Password=geheim%26=1" gives the key "Password" and, decoded, the value "geheim&=1". A
        // part without '=' becomes a key with an empty value.
        const qsizetype eq = part.indexOf('=');
        keys.append({QString::fromLatin1(eq < 0 ? part : part.left(eq)),
                     eq < 0 ? QString() : liveupdate::DecodeValue(part.mid(eq + 1))});
    }
    return keys;
}

// Gives the first match. An absent key and a key sent empty read the same here, so a check for
// presence by size() means "sent with a value".
QString value(const QList<std::pair<QString, QString>>& keys, const QString& key) {
    for (const auto& [k, v] : keys)
        if (k == key) return v;
    return {};
}

// Stands in for the network: it keeps the requests in the order they came and lets the test's
// `answer` decide each reply, then raises the events a real exchange would raise.
class ScriptedTransport : public HttpTransport {
public:
    // Must be set before a client sends anything: calling an empty std::function throws. A test
    // may replace it between two calls of the same client.
    std::function<HttpResult(const HttpRequest&)> answer;
    QList<HttpRequest> requests;
    HttpResult exchange(const HttpRequest& request, HttpEvents& events, const std::atomic<bool>&) override {
        // Recorded before the answer is worked out, so a request that ends in an error is counted
        // too.
        requests.append(request);
        HttpResult r = answer(request);
        // A failed exchange reports its error through the connect event and ends there, with
        // neither a transfer nor a disconnect event. The client gets the same error once more in
        // the result.
        if (r.error) {
            events.connected(r.error, r.errorText);
            return r;
        }
        // The order is connect, transfer, disconnect, with the whole body arriving in a single
        // transfer whose byte count is the body's size.
        events.connected(0, {});
        events.transfer(r.body.size(), r.body);
        events.disconnected(0, {});
        return r;
    }
};

// A reply without error. The last field tells whether the request went out: the tests set it to
// true for a line that broke afterwards and to false for a refused connection.
HttpResult ok(const QByteArray& body) { return HttpResult{QStringLiteral("HTTP/1.1 200 OK"), body, 0, {}, true}; }

// Holds what a client needs: settings, transport and prompt. A test changes `settings` and
// `answer`, calls the client, and then reads the recorded requests, the prompt's boxes and the
// caption.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prompt is installed for the whole process, not for one client, which is why TearDown
        // has to take it out again.
        setErrorPrompt(prompt);
        auto cat = std::make_shared<clsBestaende>();
        // The catalogue ties register numbers to letter codes: replies and searches speak of "DE",
        // "EU" and "CH", while the tests ask for 15, 35 and 55.
        cat->LoadString(QStringLiteral("15|DE|Deutschland|Germany\r\n35|EU|Gemeinschaft|Community\r\n"
                                       "55|CH|Schweiz|Switzerland"));
        settings.catalogue = cat;
        settings.hvxserver = QStringLiteral("https://live.example/vtr");
        // The leading digits are expected back alone as USERID "000123"; the umlaut and the '&'
        // make the name one that has to be encoded.
        settings.Kontoname = QStringLiteral("000123 Müller&Co");
        // Holds both characters that structure a form body, so a password sent unencoded would
        // fall apart into two keys.
        settings.Kontocode = QStringLiteral("geheim&=1");
        // Month and year show up in two forms: "03/2009" under Version and "032009" under STAND.
        // The one-digit month proves the leading zero.
        settings.lStandMonat = 3;
        settings.lStandJahr = 2009;
        settings.showGuthaben = [this](const QString& c, bool v) {
            caption = c;
            captionVisible = v;
        };
    }
    void TearDown() override { setErrorPrompt(nullptr); }
    // The client gets a function, not the settings themselves. It returns a copy of the fixture's
    // current settings at each call, so a test can change them while the client lives. The
    // function holds `this`, so the client must not outlive the fixture.
    std::unique_ptr<clsLiveUpdate> client() {
        return std::make_unique<clsLiveUpdate>([this] { return settings; }, transport);
    }
    // The request number a reply has to repeat in its first line to be accepted. Without a PID key
    // the result is 0.
    qint32 pidOf(const HttpRequest& r) { return value(keysOf(r.body), QStringLiteral("PID")).toInt(); }

    // Prompt and transport are shared with the code under test, and the fixture keeps its own hold
    // on them to read what was recorded.
    std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>();
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    LiveUpdateSettings settings;
    QString caption;
    bool captionVisible = false;
};

} // namespace

TEST_F(ClientTest, OrderNumberRequestEncodesEveryValueAndReadsFlatRates) {
    transport->answer = [this](const HttpRequest& r) {
        // The reply is the request number, the order number, then one line for each register with
        // 1 or 0 for its flat rate. "EU=0" must come out as false for register 35.
        return ok(QByteArray::number(pidOf(r)) + "\r\n4711\r\nDE=1\r\nEU=0\r\nCH=1");
    };
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString()));
    EXPECT_EQ(c->AuftragsNr(), u"4711");
    EXPECT_TRUE(c->Pauschal(15));
    EXPECT_FALSE(c->Pauschal(35));
    EXPECT_TRUE(c->Pauschal(55));
    const HttpRequest& r = transport->requests.at(0);
    EXPECT_EQ(r.url, u"https://live.example/vtr");
    EXPECT_FALSE(r.url.contains(QStringLiteral("geheim"))); // account values travel in the body, encoded
    // Only the '&' of the password is escaped, as %26; its '=' stays as it is, which the reader of
    // the body must allow for.
    EXPECT_TRUE(r.body.contains("Password=geheim%26=1&"));
    QStringList names;
    for (const auto& [k, v] : keysOf(r.body)) names << k;
    // Pins names and order exactly: a key added, dropped or moved fails here, even if its value is
    // right.
    EXPECT_EQ(names.join(u','), u"Username,Password,Version,GetAuftragsNr,PID,LANG,USER,COMPUTER,DOMAIN,DNS,OS,MAC");
    EXPECT_EQ(value(keysOf(r.body), QStringLiteral("Password")), u"geheim&=1");
    EXPECT_EQ(value(keysOf(r.body), QStringLiteral("Version")), u"03/2009");
}

TEST_F(ClientTest, WrongRequestNumberFailsWithText55) {
    // One more than the number sent, so the reply is well formed and carries an order number, yet
    // belongs to another request.
    transport->answer = [this](const HttpRequest& r) { return ok(QByteArray::number(pidOf(r) + 1) + "\r\n4711"); };
    auto c = client();
    EXPECT_FALSE(c->GetAuftragsNr(QString()));
    EXPECT_EQ(c->ErrorDescription(), modSprache::GetText(13, 55));
    // The same check guards the search, and a search refused this way leaves no record to read:
    // Eof is true at once.
    EXPECT_FALSE(c->Search(QString(), QStringLiteral("MAR = 'X'"), {}, QStringLiteral("DE"), nullptr, false, 1, true));
    EXPECT_EQ(c->ErrorDescription(), modSprache::GetText(13, 55));
    EXPECT_TRUE(c->Eof());
}

TEST_F(ClientTest, CountReplyGivesCountsPricesAndStands) {
    transport->answer = [this](const HttpRequest& r) {
        // The lines are request number, stands, marks found, marks to pay for and three prices.
        // The stands are parted by the byte BA. The literal is split after it because the E of
        // "EU" is a hexadecimal digit and would otherwise be read as part of the escape.
        return ok(QByteArray::number(pidOf(r)) + "\r\nDE|KW 12/2009\xBA" "EU|04.2009|x\r\n17\r\n5\r\n10,00\r\n20,00\r\n30,00");
    };
    auto c = client();
    ASSERT_TRUE(c->Search(QString(), QStringLiteral("MAR = 'ä'"), {}, QStringLiteral("DE,EU"), nullptr, false, 1, false))
        << c->ErrorDescription().toStdString();
    EXPECT_EQ(c->AnzMarken(), 17);
    EXPECT_EQ(c->AnzPay(), 5);
    EXPECT_EQ(c->PreisFull(), Currency::fromUnits(30));
    // The reply ends after the third price, so the fourth one, for the logo, reads -1 instead of
    // 0: a missing price must not look like a free one.
    EXPECT_EQ(c->PreisLogo(), Currency::fromUnits(-1));
    // The text each delivery format takes into Preis.
    const std::pair<qint32, const char16_t*> texts[] = {{2, u"10,00"}, {3, u"20,00"}, {4, u"30,00"}, {-1, u"30,00"},
                                                        {5, u"-1"},    {1, u""},      {7, u""}};
    // Formats 2, 3 and 4 take the three prices in reply order, -1 takes the full price as 4 does,
    // 5 gives the missing logo price as "-1", and 1 and 7 have no price text.
    for (const auto& [format, text] : texts) EXPECT_EQ(c->PreisTextFor(format), QString::fromUtf16(text)) << format;
    // Each stand is cut at its first '|' only: "EU|04.2009|x" belongs to register 35 and keeps
    // "04.2009|x", including the second bar.
    EXPECT_EQ(c->Stand(15), u"KW 12/2009");
    EXPECT_EQ(c->Stand(35), u"04.2009|x");
    EXPECT_TRUE(c->Eof());
    const auto keys = keysOf(transport->requests.at(0).body);
    EXPECT_EQ(value(keys, QStringLiteral("S")), u"MAR = 'ä'");
    EXPECT_EQ(value(keys, QStringLiteral("STAND")), u"032009");
    EXPECT_EQ(value(keys, QStringLiteral("USERID")), u"000123");
    // Shows the encoding on the wire: a blank becomes %20, the quote %27, and the letter ä its
    // Latin-1 code between hash signs, #E4#, while '=' stays. The '&' on both sides proves that
    // the value is complete.
    EXPECT_TRUE(transport->requests.at(0).body.contains("&S=MAR%20=%20%27#E4#%27&"));
}

TEST_F(ClientTest, ConfirmationLowersTheCreditAndShowsIt) {
    qint32 pid = 0;
    transport->answer = [&](const HttpRequest& r) {
        const auto keys = keysOf(r.body);
        // One script serves three kinds of request, told apart by their keys: the credit query
        // gets 100, the price query an order number and a price, and whatever is left, the
        // confirmation, its own request number.
        if (value(keys, QStringLiteral("GetContingent")) == u"TRUE") return ok(QByteArray::number(pidOf(r)) + "\r\n100");
        // This reply starts with the order number, not with the request number; the price query is
        // expected to accept that.
        if (value(keys, QStringLiteral("Auftragstext")).size() || value(keys, QStringLiteral("Searchtyp")).size())
            return ok("4711\r\n12,50");
        pid = pidOf(r);
        return ok(QByteArray::number(pid));
    };
    auto c = client();
    ASSERT_TRUE(c->GetContingent());
    EXPECT_EQ(c->ContingentText(), u"100");
    QString klassen;
    // `klassen` goes in empty and is filled by the call: with no classes given, the whole range
    // "1-45" comes back.
    ASSERT_TRUE(c->GetPriceInfo(1, QStringLiteral("Liste"), QStringLiteral("DE"), klassen, QString()));
    EXPECT_EQ(klassen, u"1-45");
    EXPECT_EQ(c->AuftragsNr(), u"4711");
    // GetPriceInfo starts from a clean state, but the credit stays.
    EXPECT_TRUE(c->SetSuccess(c->AuftragsNr(), false, QString()));
    // 100 less the 12,50 of the price query is 87,50. The stored text drops the trailing zero,
    // while the caption shows two decimals and the currency sign.
    EXPECT_EQ(c->ContingentText(), u"87,5");
    EXPECT_EQ(caption, QStringLiteral("Aktuelles Guthaben: 87,50 €"));
    EXPECT_TRUE(captionVisible);
    EXPECT_FALSE(transport->requests.last().body.contains("AKZ"));
}

// A confirmation whose connection never came about is a failure that charged nothing: the
// one box says so and asks for no second try. The old style has no cancellation to send.
TEST_F(ClientTest, ConfirmationThatNeverArrivedIsAFailure) {
    settings.hvxserver = settings.oldServletServer; // old style: a blank reply is an acceptance
    // The false at the end says that the request never went out, which is what sets this failure
    // apart from an unanswered one.
    transport->answer = [](const HttpRequest&) {
        return HttpResult{QString(), QByteArray(), 7, QStringLiteral("Connection refused"), false};
    };
    auto c = client();
    EXPECT_FALSE(c->SetSuccess(QStringLiteral("4711"), false, QString()));
    ASSERT_EQ(prompt->requests().size(), 1);
    EXPECT_EQ(prompt->requests().last().text,
              liveupdate::ConfirmationNotSentMessage("4711", liveupdate::UnconfirmedOrder::NotCancelled, "DE"));
    // Text 45 is ruled out by name, so that the box for a confirmation that was not sent cannot
    // fall back to it.
    EXPECT_NE(prompt->requests().last().text, modSprache::GetText(13, 45));
    EXPECT_EQ(c->ErrorDescription(), prompt->requests().last().text);
    EXPECT_FALSE(c->ConfirmUnanswered(QStringLiteral("4711")));
    // Cancelled is true here although just one request went out and the message is the one for
    // NotCancelled. It must therefore not be read as proof that a cancellation reached the server.
    EXPECT_TRUE(c->Cancelled(QStringLiteral("4711")));
    // The old style posts to the servlet; its keys are in the body, not the address.
    ASSERT_EQ(transport->requests.size(), 1);
    EXPECT_TRUE(transport->requests.at(0).url.endsWith(QStringLiteral("UpdateSearchServlet")));
}

// A confirmation whose line broke after it went out may have been taken: its one box says
// so, unless the caller tells it itself (with its question about the order's records); the
// text and the order's state are the same either way. A confirmation the server refused
// shows its box whoever tells of unanswered ones. A caller that tells every failed
// confirmation itself gets no box for any: not for one that broke off, one that was
// refused, nor one that found no server, and not for its cancellation that found none
// either; the text says what happened.
TEST_F(ClientTest, AConfirmationLeftUnansweredShowsItsBoxUnlessTheCallerTellsIt) {
    // How the exchange ends, against what the caller has undertaken to tell: nothing, unanswered
    // confirmations, or failures of every kind. Together the two decide whether a box appears, but
    // not the text or the order's state.
    enum class How { Broken, Refused, NoServer };
    enum class Tells { Nothing, Unanswered, Failures };
    const struct {
        const char* name;
        Tells tells;
        How how;
    } cases[] = {
        {"broken, the client tells", Tells::Nothing, How::Broken},
        {"broken, the caller tells", Tells::Unanswered, How::Broken},
        {"refused, the caller tells of unanswered ones", Tells::Unanswered, How::Refused},
        {"broken, the caller tells every failure", Tells::Failures, How::Broken},
        {"refused, the caller tells every failure", Tells::Failures, How::Refused},
        {"no server for it nor its cancellation, the caller tells every failure", Tells::Failures, How::NoServer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompt and transport outlive a single case, so both are emptied for the counts below.
        // The client is made anew instead, since it remembers what became of order 4711.
        prompt->clear();
        transport->requests.clear();
        transport->answer = [&c](const HttpRequest&) {
            // Broken and NoServer both come back with an error and no body; they differ in the
            // last field, true for a request that went out. Refused has no error at all but a
            // status line other than 200.
            if (c.how == How::Broken)
                return HttpResult{QString(), QByteArray(), 56, QStringLiteral("Recv failure"), true};
            if (c.how == How::NoServer)
                return HttpResult{QString(), QByteArray(), 7, QStringLiteral("Connection refused"), false};
            return HttpResult{QStringLiteral("HTTP/1.1 500 Internal Server Error"), QByteArray("<h1>Error</h1>"), 0, {},
                              true};
        };
        auto cl = client();
        cl->setPreisText(QStringLiteral("12,50"));
        // Both switches are set in every case, and at most one of them is on, before the
        // confirmation that they govern.
        cl->setCallerTellsUnanswered(c.tells == Tells::Unanswered);
        cl->setCallerTellsFailures(c.tells == Tells::Failures);
        EXPECT_FALSE(cl->SetSuccess(QStringLiteral("4711"), false, QString()));
        // Only the broken line leaves the order open. A refusal is an answer, and a request that
        // found no server cannot have been charged.
        EXPECT_EQ(cl->ConfirmUnanswered(QStringLiteral("4711")), c.how == How::Broken);
        EXPECT_EQ(cl->Cancelled(QStringLiteral("4711")), c.how == How::NoServer);
        const QString refusal = QStringLiteral("HTTP/1.1 500 Internal Server Error");
        using liveupdate::UnconfirmedOrder;
        // The expected text depends on how the exchange ended and not on who tells it, so it is
        // compared in the cases without a box as well.
        const QString text = c.how == How::Broken    ? liveupdate::ConfirmationUnansweredMessage("4711", "12,50 €", "DE")
                             : c.how == How::Refused ? liveupdate::ConfirmationRefusedMessage("4711", refusal, "DE")
                             : liveupdate::ConfirmationNotSentMessage("4711", UnconfirmedOrder::NotCancelled, "DE");
        EXPECT_EQ(cl->ErrorDescription(), text);
        // The confirmation, and after one that found no server its cancellation.
        EXPECT_EQ(transport->requests.size(), c.how == How::NoServer ? 2 : 1);
        // A box appears if the client tells everything, or if the caller tells only unanswered
        // confirmations and this one was answered. So "refused" with Tells::Unanswered shows one,
        // "broken" with it shows none, and Tells::Failures shows none for any ending.
        const bool box = c.tells == Tells::Nothing || (c.tells == Tells::Unanswered && c.how != How::Broken);
        EXPECT_EQ(prompt->requests().size(), box ? 1 : 0) << prompt->requests().value(0).text.toStdString();
        // EXPECT_EQ does not stop the test, so the list may still be empty here, and first() needs
        // an element.
        if (box && !prompt->requests().isEmpty()) {
            EXPECT_EQ(prompt->requests().first().text, text);
        }
    }
}

// A confirmation that finds no server charged nothing, and its order is cancelled only
// when nothing was confirmed under it before: a cancellation after a confirmation would
// contradict it. The one box says what became of the order (only a cancellation that
// reached the server is called one; an order with a charge, or one that may have been
// charged, is never told as uncharged) and never asks for a second try: a cancellation
// that finds no server either has no box of its own.
TEST_F(ClientTest, AConfirmationThatFindsNoServerTellsWhatBecameOfItsOrderInOneBox) {
    using liveupdate::UnconfirmedOrder;
    // What happened under the same order earlier: nothing, a confirmation the server accepted, or
    // one whose line broke after it went out.
    enum class Before { Nothing, Confirmed, Unanswered };
    const struct {
        const char* name;
        Before before;
        // Whether the cancellation finds the server. It matters only where nothing came before;
        // the other two cases must not send a cancellation at all.
        bool cancelReaches;
        UnconfirmedOrder left;
    } cases[] = {
        {"nothing before, cancelled", Before::Nothing, true, UnconfirmedOrder::Cancelled},
        {"nothing before, no server for the cancellation", Before::Nothing, false, UnconfirmedOrder::NotCancelled},
        {"confirmed before", Before::Confirmed, true, UnconfirmedOrder::ConfirmedBefore},
        {"confirmed before, unanswered", Before::Unanswered, true, UnconfirmedOrder::PossiblyConfirmed},
    };
    const HttpResult refused{QString(), QByteArray(), 7, QStringLiteral("Connection refused"), false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One client carries both confirmations of a case, because the second is judged by what it
        // remembers of the first.
        auto cl = client();
        cl->setPreisText(QStringLiteral("12,50"));
        if (c.before != Before::Nothing) {
            transport->answer = [&](const HttpRequest& r) {
                if (c.before == Before::Confirmed) return ok(QByteArray::number(pidOf(r)));
                return HttpResult{QString(), QByteArray(), 56, QStringLiteral("Recv failure"), true};
            };
            // Only the accepted first confirmation returns true; the broken one returns false but
            // must still count as possibly charged.
            EXPECT_EQ(cl->SetSuccess(QStringLiteral("4711"), false, QString()), c.before == Before::Confirmed);
        }
        // Drops the box and the request of the first confirmation, so that the counts below speak
        // of the second alone.
        prompt->clear();
        transport->requests.clear();
        transport->answer = [&](const HttpRequest& r) {
            const bool cancel = value(keysOf(r.body), QStringLiteral("CANCEL")) == u"TRUE";
            // An empty body is enough for the cancellation to count as having reached the server.
            // The confirmation itself is refused in every case.
            return cancel && c.cancelReaches ? ok(QByteArray()) : refused;
        };
        EXPECT_FALSE(cl->SetSuccess(QStringLiteral("4711"), false, QString()));
        EXPECT_EQ(cl->LastConfirmation(), clsLiveUpdate::ConfirmationEnd::NotSent);
        EXPECT_EQ(cl->Unconfirmed(QStringLiteral("4711")), c.left);
        // The confirmation, and its cancellation where nothing was confirmed before.
        ASSERT_EQ(transport->requests.size(), c.before == Before::Nothing ? 2 : 1);
        if (c.before == Before::Nothing) {
            EXPECT_EQ(value(keysOf(transport->requests.at(1).body), QStringLiteral("CANCEL")), "TRUE");
        }
        const QString text = liveupdate::ConfirmationNotSentMessage("4711", c.left, "DE");
        EXPECT_EQ(cl->ErrorDescription(), text);
        ASSERT_EQ(prompt->requests().size(), 1);
        EXPECT_EQ(prompt->requests().first().text, text);
        // The search is case-sensitive: the NotCancelled text speaks of "keine Stornierung", which
        // does not match "storniert", so only an order that was really cancelled passes as one.
        EXPECT_EQ(text.contains(QStringLiteral("storniert")), c.left == UnconfirmedOrder::Cancelled);
        // "No charges" may be said only where no earlier confirmation exists. The other two texts
        // limit themselves to this confirmation.
        EXPECT_EQ(text.contains(QStringLiteral("keine Gebühren")),
                  c.left == UnconfirmedOrder::Cancelled || c.left == UnconfirmedOrder::NotCancelled);
        for (const char* again : {"erneut", "noch einmal"})
            EXPECT_FALSE(text.contains(QLatin1String(again))) << again;
    }
    // The words, as the user reads them.
    const struct {
        // Each order state is spelled out once, in one language, for both ways a confirmation can
        // fail to reach the server: no connection, or stopped before it arrived.
        UnconfirmedOrder left;
        const char* language;
        const char* notSent;
        const char* stopped;
    } words[] = {
        {UnconfirmedOrder::Cancelled, "EN",
         "The confirmation of order 4711 could not be sent: no connection to the server came about. Nothing was "
         "charged, and the order was cancelled.",
         "The confirmation of order 4711 was stopped before it reached the server: nothing was charged, and the order "
         "was cancelled."},
        {UnconfirmedOrder::NotCancelled, "DE",
         "Die Bestätigung des Auftrags 4711 konnte nicht gesendet werden: Die Verbindung zum Server kam nicht "
         "zustande. Es wurden keine Gebühren berechnet: Der Auftrag wurde nicht bestätigt, und keine Stornierung "
         "erreichte den Server.",
         "Die Bestätigung des Auftrags 4711 wurde angehalten, bevor sie den Server erreichte: Es wurden keine Gebühren "
         "berechnet; der Auftrag wurde nicht bestätigt, und keine Stornierung erreichte den Server."},
        {UnconfirmedOrder::ConfirmedBefore, "DE",
         "Die Bestätigung des Auftrags 4711 konnte nicht gesendet werden: Die Verbindung zum Server kam nicht "
         "zustande. Diese Bestätigung wurde nicht berechnet; was unter dem Auftrag zuvor bestätigt wurde, bleibt "
         "berechnet.",
         "Die Bestätigung des Auftrags 4711 wurde angehalten, bevor sie den Server erreichte: Diese Bestätigung wurde "
         "nicht berechnet; was unter dem Auftrag zuvor bestätigt wurde, bleibt berechnet."},
        {UnconfirmedOrder::PossiblyConfirmed, "EN",
         "The confirmation of order 4711 could not be sent: no connection to the server came about. This confirmation "
         "was not charged; an earlier confirmation under the order went unanswered and may have been charged.",
         "The confirmation of order 4711 was stopped before it reached the server: this confirmation was not charged; "
         "an earlier confirmation under the order went unanswered and may have been charged."},
    };
    for (const auto& w : words) {
        EXPECT_EQ(liveupdate::ConfirmationNotSentMessage("4711", w.left, w.language), QString::fromUtf8(w.notSent));
        EXPECT_EQ(liveupdate::ConfirmationStoppedMessage("4711", w.left, w.language), QString::fromUtf8(w.stopped));
    }
}

TEST_F(ClientTest, NoServerConfiguredSendsNothing) {
    settings.hvxserver.clear();
    // Would answer if asked, so the empty request list below shows that the client itself held
    // back.
    transport->answer = [](const HttpRequest&) { return ok("x"); };
    auto c = client();
    EXPECT_FALSE(c->GetAuftragsNr(QString()));
    EXPECT_TRUE(transport->requests.isEmpty());
    EXPECT_FALSE(clsLiveUpdate::IsConfigured(settings));
}

TEST_F(ClientTest, AbsentTimeOutMeansFiveMinutes) {
    // 0 stands for "not set" and becomes 300 seconds instead of a request that times out at once.
    settings.Timeout = 0;
    EXPECT_EQ(clsLiveUpdate::SetProxy(settings).timeoutSeconds, 300);
    settings.WebFirewall = true;
    // The stored firewall number is mapped to a kind of proxy, 3 to Tunnel and 7 to Socks4;
    // WebFirewall has to be on for both checks.
    settings.WebFirewallTyp = 3;
    EXPECT_EQ(clsLiveUpdate::SetProxy(settings).firewall, HttpConnectionConfig::Firewall::Tunnel);
    settings.WebFirewallTyp = 7;
    EXPECT_EQ(clsLiveUpdate::SetProxy(settings).firewall, HttpConnectionConfig::Firewall::Socks4);
}

TEST_F(ClientTest, ARequestStartedWhileOneWaitsIsRefused) {
    // Starts a second client's request from inside the first one's wait, as a user's click handled
    // by the event loop could.
    class NestingPump : public EventPump {
    public:
        clsLiveUpdate* other = nullptr;
        // Starts as true, so the test also fails if the nested request was never made.
        bool nestedResult = true;
        void pump() override {
            if (other) {
                clsLiveUpdate* o = other;
                // Cleared before the nested call, since the pump may run many times during one
                // wait: the request is made once and its result is not overwritten.
                other = nullptr;
                nestedResult = o->GetAuftragsNr(QString());
            }
        }
    };
    auto pump = std::make_shared<NestingPump>();
    transport->answer = [this](const HttpRequest& r) {
        // Keeps the exchange open for a moment, so that there is a wait in which the pump can run.
        QThread::msleep(30);
        return ok(QByteArray::number(pidOf(r)) + "\r\n4711");
    };
    // Both clients share the transport, but only the outer one is given the nesting pump.
    clsLiveUpdate outer([this] { return settings; }, transport, nullptr, pump);
    clsLiveUpdate inner([this] { return settings; }, transport);
    // A plain run first: `other` is still null, so the pump does nothing and the request must
    // succeed. The next line arms it.
    EXPECT_TRUE(outer.GetAuftragsNr(QString()));
    pump->other = &inner;
    EXPECT_TRUE(outer.GetAuftragsNr(QString()));
    EXPECT_FALSE(pump->nestedResult);
    // Nothing went out: what the user reads is the failed connection, without detail.
    EXPECT_EQ(inner.ErrorDescription(),
              liveupdate::FailureMessage(liveupdate::Failure::NoConnection, {}, settings.PgmSprache));
    EXPECT_TRUE(outer.GetAuftragsNr(QString())); // and the client stays usable
}

TEST(TransferMonitor, CountdownFromTheRequestsOwnStartOnTheInjectedClock) {
    // The clock is a variable in seconds, so the countdown can be checked without waiting.
    double now = 1000;
    TransferMonitor m([&] { return now; });
    RecordingProgress bar;
    m.Progressbar = &bar;
    m.ProgressbarVisible = true;
    now = 2000; // a previous connection long ago does not count
    m.startRequest();
    now += 3.2;
    // 3.2 of 10 seconds count as 3 whole ones: the bar stands at 30 and 7 seconds are left. False
    // means that the request may go on.
    EXPECT_FALSE(m.Tick(10));
    EXPECT_EQ(bar.value, 30);
    EXPECT_EQ(bar.toolTip, u"Timeout in 7 Sekunden erreicht");
    m.PgmSprache = QStringLiteral("EN");
    now += 6.8;
    // At exactly 10 seconds the text already says 0, but the limit has not been passed; half a
    // second later Tick returns true.
    EXPECT_FALSE(m.Tick(10));
    EXPECT_EQ(bar.toolTip, u"Timeout expired in 0 seconds");
    now += 0.5;
    EXPECT_TRUE(m.Tick(10));
    m.startRequest();
    // The abort flag ends the wait by itself: the request has just been restarted and no time has
    // gone by.
    m.bAbbruch = true;
    EXPECT_TRUE(m.Tick(10));
}

// A window that waits outside the main window and the search dialog gets the countdown
// while the display lives, even while the search dialog's flag is up, and the monitor shows
// where it showed before once it ends; the countdown it showed is gone.
TEST(TransferMonitor, CountdownDisplayTakesTheCountdownForItsScope) {
    double now = 0;
    TransferMonitor m([&] { return now; });
    RecordingProgress statusBar, search, window;
    m.Progressbar = &statusBar;
    // Set to the opposite of what a visible countdown needs, so the check after the scope shows
    // that the old value came back.
    m.ProgressbarVisible = false;
    m.pbSearch = &search;
    m.bSuchdialogAktiv = true;
    {
        // Needs a name: an unnamed object would be destroyed at the end of its statement and give
        // the countdown back before the first tick.
        const CountdownDisplay shown(m, window);
        m.startRequest();
        now += 2;
        EXPECT_FALSE(m.Tick(10));
        EXPECT_EQ(window.value, 20);
        EXPECT_EQ(window.toolTip, u"Timeout in 8 Sekunden erreicht");
        EXPECT_TRUE(search.toolTip.isEmpty());
        EXPECT_TRUE(statusBar.toolTip.isEmpty());
    }
    EXPECT_TRUE(window.toolTip.isEmpty());
    EXPECT_EQ(m.Progressbar, &statusBar);
    EXPECT_FALSE(m.ProgressbarVisible);
    EXPECT_TRUE(m.bSuchdialogAktiv);
    // The request goes on after the display has ended: 3 seconds since its start leave 7, now
    // shown by the search dialog's bar because its flag is still up.
    now += 1;
    EXPECT_FALSE(m.Tick(10));
    EXPECT_EQ(search.toolTip, u"Timeout in 7 Sekunden erreicht");
}

TEST(TransferMonitor, ConnectionFailureIsReportedOnce) {
    auto prompt = std::make_shared<ScriptedPrompt>();
    setErrorPrompt(prompt);
    TransferMonitor m;
    m.Connected(7, QStringLiteral("Connection refused"));
    // Comes after the failed connect with the same error number and must not open a second box.
    m.Disconnected(7, QStringLiteral("again"));
    ASSERT_EQ(prompt->requests().size(), 1);
    EXPECT_TRUE(prompt->requests().at(0).text.startsWith(QStringLiteral("Fehler beim Verbinden mit dem Vantrel LiveUpdate Server!")));
    EXPECT_TRUE(m.bAbbruch);
    // After the abort, arriving data is dropped, so nothing of a failed connection can be taken
    // for a reply.
    m.Transfer(3, "abc");
    EXPECT_TRUE(m.sTransferText.isEmpty());
    // This test does not use the fixture, so it has to take its prompt out itself.
    setErrorPrompt(nullptr);
}

TEST_F(ClientTest, OldStyleSearchIsCutBackAtAnIdAndCarriesItsCommandLine) {
    settings.hvxserver = settings.oldServletServer;
    transport->answer = [](const HttpRequest&) { return ok("DE|x\r\n"); };
    auto c = client();
    QString ignore;
    // Each id is 12 characters and a comma, so 300 of them make 3900, well beyond the 2100 allowed
    // for the whole request and enough to force the cut.
    for (int i = 0; i < 300; ++i) ignore += QStringLiteral("DE30200%1,").arg(i, 5, 10, QLatin1Char('0'));
    ASSERT_TRUE(c->Search(QStringLiteral("ZORBIN.EXE"), QStringLiteral("MAR = 'X'"), ignore, QStringLiteral("DE"), nullptr,
                          false, 6, true));
    const HttpRequest& r = transport->requests.at(0);
    // Address and body are measured together, with one character for the joint between them.
    EXPECT_LE(r.url.size() + 1 + r.body.size(), 2100);
    EXPECT_FALSE(r.body.contains("00299")); // the last ids are left out, each one whole
    // %2C is an encoded comma: the shortened list must end with an id and not with a separator.
    EXPECT_FALSE(r.body.endsWith("%2C"));
    const QString command = value(keysOf(r.body), QStringLiteral("PROGPARM"));
    // The old style packs the search into one command line, in which the blanks of the search text
    // turn into bars: MAR = 'X' becomes MAR|=|'X'. The ids to leave out follow /A=.
    EXPECT_TRUE(command.startsWith(QStringLiteral("/P /NEW /S=MAR|=|'X' /B=DE /A=")));
    EXPECT_FALSE(command.contains(QStringLiteral("USERID"))); // format 6 has no old-style switch
    EXPECT_FALSE(command.contains(QStringLiteral("STAND")));
    // The request number is 0 after an old-style search, whose scripted reply does not start with
    // one either.
    EXPECT_EQ(clsLiveUpdate::lPID(), 0);
    // A register number outside the range is an error to be thrown, not an empty stand.
    EXPECT_THROW(c->Stand(501), RuntimeError);
}

TEST_F(ClientTest, CountRequestsAreLoggedWhenAskedWithoutReplyText) {
    testsupport::TempDir tmp;
    settings.ShowDebugInfo = true;
    settings.PfadTemp = tmp.path();
    // Just over a million bytes, to make the log start anew: what is left afterwards is the new
    // entry alone, under 100 bytes, rather than the old content with a line added.
    testsupport::writeAll(tmp.file(QStringLiteral("LiveUpdate.log")), QByteArray(1000001, 'x'));
    transport->answer = [this](const HttpRequest& r) {
        return ok(QByteArray::number(pidOf(r)) + "\r\ns\r\n1\r\n1\r\n1\r\n1\r\n1");
    };
    auto c = client();
    ASSERT_TRUE(c->Search(QString(), QStringLiteral("MAR = 'X'"), {}, QStringLiteral("DE"), nullptr, false, 1, true));
    const QByteArray log = testsupport::readAll(tmp.file(QStringLiteral("LiveUpdate.log")));
    EXPECT_LT(log.size(), 100);
    // The entry ends with a blank and the line end: the place for the reply's text stays empty.
    EXPECT_TRUE(log.endsWith(" \r\n"));
}

// The bytes received in the request's language: its label and its digit grouping.
TEST(TransferMonitor, DownloadShowsBytesWithTheAnnouncedSize) {
    const struct {
        const char* language;
        const char* before; // the bytes before the size line
        const char* after;  // bytes and size after it
    } cases[] = {
        {"DE", "LiveUpdate Download - Empfangen (Bytes): 7", "LiveUpdate Download - Empfangen (Bytes): 5.000 / 1.234.567"},
        {"EN", "LiveUpdate Download - Received (Bytes): 7", "LiveUpdate Download - Received (Bytes): 5,000 / 1,234,567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TransferMonitor m;
        m.PgmSprache = QString::fromLatin1(c.language);
        RecordingProgress bar;
        m.pbSearch = &bar;
        // This flag sends the progress to pbSearch, the bar the test reads.
        m.bSuchdialogAktiv = true;
        m.bTransferProgress = true;
        m.sDownloadFile = QStringLiteral("update.zip");
        // The first argument is the running total of bytes, not the size of this piece. The first
        // line alone, 12345, must not be taken for the download's size.
        m.Transfer(7, "12345\r\n");
        EXPECT_EQ(m.lDownloadSize, 0);
        EXPECT_EQ(bar.text, QString::fromUtf8(c.before));
        // The size is the second line of what has been collected so far. 5000 of 1234567 bytes is
        // under one percent, so the bar stays at 0.
        m.Transfer(5000, "1234567\r\nPK");
        EXPECT_EQ(m.lDownloadSize, 1234567);
        EXPECT_EQ(bar.value, 0);
        EXPECT_EQ(bar.text, QString::fromUtf8(c.after));
        // 617300 of 1234567 is just over half, which gives 50.
        m.Transfer(617300, "more");
        EXPECT_EQ(bar.value, 50);
        // Once the data goes to a local file, it is no longer gathered in the transfer text,
        // although the bytes keep counting.
        m.LocalFile = true;
        m.Transfer(700000, "local");
        EXPECT_FALSE(m.sTransferText.contains("local"));
    }
}

TEST_F(ClientTest, RequestAddressesChunksAndEncodings) {
    QList<QByteArray> replies;
    transport->answer = [&](const HttpRequest& r) {
        const auto keys = keysOf(r.body);
        // The translation gets a number one too high, to be refused further down; the logo request
        // gets the right one.
        if (value(keys, QStringLiteral("TRANS")).size()) return ok(QByteArray::number(pidOf(r) + 1) + "\r\nx");
        if (value(keys, QStringLiteral("FREELOGO")) == u"TRUE")
            return ok(QByteArray::number(pidOf(r)) + "\r\n1\r\nLOGO|15X|0|");
        // Every other request gets a compressed record: a fixed part of 100 characters, then the
        // id up to the bar. Id() must therefore read "15A" from behind the filler.
        return ok(hvx::mq::compress(QByteArray(100, 'F') + "15A|v\r\n"));
    };
    auto c = client();

    // The trademark web service: with a slash, without, and blank.
    for (const auto& [service, url] : {std::pair{QStringLiteral("https://ws.example/a/"), QStringLiteral("https://ws.example/a/")},
                                       std::pair{QStringLiteral("https://ws.example/a"), QStringLiteral("https://ws.example/a/SingleRequest.aspx")},
                                       std::pair{QString(), settings.defaultWebService + u'/'}}) {
        // Changed while the client lives, and each pass expects the new address, so the client
        // must ask for its settings again. An address ending in a slash is used as it stands; one
        // without gets the page name added. The id goes out in capitals.
        settings.hvxserver2 = service;
        c->GetTrademark(QStringLiteral("de12"));
        EXPECT_EQ(transport->requests.last().url, url);
        EXPECT_EQ(value(keysOf(transport->requests.last().body), QStringLiteral("ID")), u"DE12");
    }

    // Ids in chunks cut at the first comma from the 1000th character on.
    QStringList ids;
    // Nine characters and a comma each, so about a hundred ids fill a chunk, and 250 need three
    // requests.
    for (int i = 0; i < 250; ++i) ids << QStringLiteral("15%1").arg(i, 7, 10, QLatin1Char('0'));
    // The web service calls above are already in the list, so the chunks are counted from here.
    const int before = transport->requests.size();
    ASSERT_TRUE(c->GetTrademarkById(ids.join(u','), QStringLiteral("4711"), false, false, nullptr));
    ASSERT_EQ(transport->requests.size(), before + 3);
    QStringList sent;
    for (int k = before; k < transport->requests.size(); ++k) {
        const QString command = value(keysOf(transport->requests.at(k).body), QStringLiteral("PROGPARM"));
        EXPECT_TRUE(command.startsWith(QStringLiteral("/A=4711 /T=B /ID="))) << command.toStdString();
        // Joined again in sending order, the pieces must equal the full list: no id lost, doubled
        // or split at a cut.
        sent += command.section(QStringLiteral("/ID="), 1).split(u',');
    }
    EXPECT_EQ(sent, ids);
    EXPECT_EQ(c->Id(), u"15A");

    // A translation whose first line is not the request number.
    EXPECT_TRUE(c->Translate(QStringLiteral("Waren")).isEmpty());
    EXPECT_FALSE(c->Status());
    EXPECT_EQ(c->ErrorDescription(), modSprache::GetText(13, 55));

    // The free logo: the register code as sent, the id trimmed in the search text.
    EXPECT_TRUE(c->GetLogo4Free(QStringLiteral("15X ")).isEmpty());
    EXPECT_TRUE(c->Status());
    const auto keys = keysOf(transport->requests.last().body);
    EXPECT_EQ(value(keys, QStringLiteral("B")), u"15");
    EXPECT_EQ(value(keys, QStringLiteral("S")), u"ID = '15X'");

    // A search text beyond Latin-1 goes as hexadecimal digits.
    c->Search(QString(), QStringLiteral("Жa"), {}, QStringLiteral("DE"), nullptr, false, 1, true);
    // One letter outside Latin-1 turns the whole text into four digits a character, the plain "a"
    // included: 0416 and 0061. The search's own result does not matter here, only what was sent.
    EXPECT_EQ(value(keysOf(transport->requests.last().body), QStringLiteral("S")), u"04160061");
}
