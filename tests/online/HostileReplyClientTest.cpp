// Replies of the local server that look right but answer another request: the client
// refuses them before a caller can write or confirm anything.

#include "LiveServerFixture.h"
#include "LiveServerHostile.h"

#include "common/modSprache.h"

using namespace livetest;
using Fault = hvx::LiveServer::Fault;

namespace {

class HostileReply : public LiveServerFixture {
protected:
    const QString refused = hvx::liveupdate::RefusalMessage(hvx::liveupdate::Refusal::NotRequested, "DE");
    const QStringList ids = {QStringLiteral("DE3020000000"), QStringLiteral("DE3020000010"), QStringLiteral("IR800000")};
    // An order number the server handed out: it takes no request under any other.
    QString order() {
        auto c = client();
        EXPECT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
        return c->AuftragsNr();
    }
};

TEST_F(HostileReply, SingleRecordOfAnotherMarkIsRefused) {
    auto c = client();
    ASSERT_TRUE(c->GetTrademark(ids.first().toLower())) << c->ErrorDescription().toStdString();
    EXPECT_EQ(c->Id(), ids.first()) << "the id is matched without regard to case";
    server->scriptFault(Fault::OtherId);
    EXPECT_FALSE(c->GetTrademark(ids.first()));
    EXPECT_EQ(c->ErrorDescription(), refused);
    EXPECT_TRUE(c->Eof());
    EXPECT_TRUE(c->StringFix().isEmpty());
    EXPECT_TRUE(c->StringVar().isEmpty());
}

TEST_F(HostileReply, DeliveredIdsLookAheadWithoutMovingTheReader) {
    auto c = client();
    ASSERT_TRUE(c->GetTrademarkById(ids.join(u','), order(), true, false, nullptr));
    EXPECT_EQ(c->DeliveredIds(), ids);
    EXPECT_EQ(c->Id(), ids.at(0));
    ASSERT_TRUE(c->ReadNext());
    EXPECT_EQ(c->Id(), ids.at(1));
    EXPECT_EQ(c->DeliveredIds(), ids.mid(1));

    server->scriptFault(Fault::OtherId);
    ASSERT_TRUE(c->GetTrademarkById(ids.join(u','), order(), true, false, nullptr));
    QStringList other;
    for (const QString& id : ids) other << hvx::liveserverhostile::otherId(id);
    EXPECT_EQ(c->DeliveredIds(), other);
    EXPECT_FALSE(c->RefuseReply());
    EXPECT_TRUE(c->Eof());
    EXPECT_TRUE(c->DeliveredIds().isEmpty());
    EXPECT_EQ(c->ErrorDescription(), refused);
}

// A refused paid delivery gives its orders up at the vendor: one cancellation per order
// number (a repeated or blank one is sent once or not at all), no confirmation, and the
// refusal's own message and flag stay for the caller, whatever the cancellations answered.
TEST_F(HostileReply, ARefusedDeliveryCancelsItsOrders) {
    struct Case {
        const char* name;
        QList<int> orders; // the first or second number the server handed out for the case; 0: blank
        QList<int> cancelled;
        std::optional<Fault> cancelFault; // the first cancellation's reply
    } cases[] = {
        {"one order", {1}, {1}, std::nullopt},
        {"data and logo orders", {1, 2}, {1, 2}, std::nullopt},
        {"the same order twice and a blank one", {1, 0, 1}, {1}, std::nullopt},
        {"a cancellation that fails", {1, 2}, {1, 2}, Fault::Status500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList issued{QString(), order(), order()};
        const auto numbers = [&](const QList<int>& which) {
            QStringList out;
            for (int i : which) out << issued.at(i);
            return out;
        };
        auto c = client();
        ASSERT_TRUE(c->GetTrademarkById(ids.join(u','), issued.at(k.orders.first()), true, false, nullptr));
        server->clearRequests();
        if (k.cancelFault) server->scriptFault(*k.cancelFault);
        EXPECT_FALSE(c->RefuseDelivery(numbers(k.orders), hvx::liveupdate::Refusal::NoLogo));
        QStringList cancelled;
        for (const auto& r : server->requests()) {
            EXPECT_EQ(r.value("CANCEL"), "TRUE") << r.keys.join(',').toStdString();
            cancelled << r.value("AuftragsNr");
        }
        EXPECT_EQ(cancelled, numbers(k.cancelled));
        EXPECT_TRUE(c->Refused());
        EXPECT_FALSE(c->Status());
        EXPECT_TRUE(c->Eof());
        EXPECT_EQ(c->ErrorDescription(), hvx::liveupdate::RefusalMessage(hvx::liveupdate::Refusal::NoLogo, "DE"));
    }
}

// The empty delivery waits past the count request, which still counts and prices the
// marks, and spoils the delivery that follows: it arrives whole and holds no record.
TEST_F(HostileReply, AnEmptyDeliveryFollowsAPricedCount) {
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString()));
    server->scriptFault(Fault::NoRecords);
    const QString query = QStringLiteral("ID = '") + ids.join(u',') + u'\'';
    ASSERT_TRUE(c->Search(QString(), query, {}, QStringLiteral("DE,IR"), nullptr, true, 1, true))
        << c->ErrorDescription().toStdString();
    EXPECT_EQ(c->AnzMarken(), ids.size());
    EXPECT_GT(c->PreisList(), hvx::Currency());
    ASSERT_TRUE(c->Search(QString(), query, {}, QStringLiteral("DE,IR"), nullptr, true, 2, true))
        << c->ErrorDescription().toStdString();
    EXPECT_TRUE(c->Eof());
    EXPECT_EQ(c->Preis(), c->PreisList());
    // The next delivery is whole again.
    ASSERT_TRUE(c->Search(QString(), query, {}, QStringLiteral("DE,IR"), nullptr, true, 2, true));
    EXPECT_EQ(c->DeliveredIds(), ids);
}

TEST_F(HostileReply, TranslationThatWouldSplitTheRecordIsRefused) {
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        bool taken;
    } cases[] = {{"plain", std::nullopt, true}, {"holding |", Fault::PipeTranslation, false},
                 {"holding TAB", Fault::TabTranslation, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = client();
        ASSERT_TRUE(c->GetAuftragsNr(QString()));
        if (k.fault) server->scriptFault(*k.fault);
        const QString t = c->Translate(QStringLiteral("Seife"));
        EXPECT_EQ(c->Status(), k.taken);
        EXPECT_EQ(t, k.taken ? QStringLiteral("[EN] SEIFE") : QString());
        if (!k.taken) {
            EXPECT_EQ(c->ErrorDescription(), refused);
        }
    }
}

} // namespace

// The names vtr-liveserver's --fault takes for them.
TEST(HostileReplyNames, CommandLineNames) {
    const std::pair<const char*, Fault> names[] = {{"other-id", Fault::OtherId},
                                                   {"not-image", Fault::NotImage},
                                                   {"pipe-translation", Fault::PipeTranslation},
                                                   {"tab-translation", Fault::TabTranslation},
                                                   {"no-records", Fault::NoRecords}};
    for (const auto& [name, fault] : names) {
        Fault parsed = Fault::Delay;
        EXPECT_TRUE(hvx::LiveServer::faultFromName(QString::fromLatin1(name), parsed)) << name;
        EXPECT_EQ(parsed, fault) << name;
        EXPECT_TRUE(hvx::liveserverhostile::isHostile(fault));
    }
    EXPECT_EQ(hvx::liveserverhostile::otherId(QStringLiteral("DE3020000030")), QStringLiteral("DE3020000035"));
}
