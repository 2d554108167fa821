// The preselection order from the search dialog: a similarity search over more than 10,000
// local hits offers it, and the order goes out for the counted search against
// vtr-liveserver and the SMTP server of the tests; the main window's result stays as it was.

#include "../main/SearchFixture.h"

#include "LiveServerSetup.h"

#include "main/online/PreselectionOrder.h"
#include "main/online/SendMail.h"
#include "online/clsLiveUpdate.h"
#include "search/clsSearch.h"
#include "tests/support/SmtpTestServer.h"
#include "tools/editionmaker/EditionMaker.h"

#include <QCoreApplication>
#include <QJsonArray>

using namespace hvx;
using testsupport::SmtpTestServer;

namespace {

using livetest::certs;

// Stands in for the dialog window: `unload` only sets a flag, so the test can tell a dialog that
// closed from one that stayed open.
struct DialogView : HeadlessSearchView {
    bool unloaded = false;
    void unload() override { unloaded = true; }
    void pump() override { QCoreApplication::processEvents(); }
};

// The user at the order form: enters the contact data and sends.
struct FormUser : PreselectionOrderView {
    // One entry for each time the form was run, so an empty list proves the form never opened.
    QStringList prices;
    RecordingProgress bar;
    Progress* progress() override { return &bar; }
    bool runForm(const QString& price) override {
        prices << price;
        preselection::SaveContact({"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte."});
        return true;
    }
    void pump() override { QCoreApplication::processEvents(); }
};

struct NullStatus : SendMailStatus {
    void setBusyCursor(bool) override {}
    void setVersionVisible(bool) override {}
    QString creditCaption() const override { return {}; }
    bool creditVisible() const override { return false; }
    void setCredit(const QString&, bool) override {}
};

// The limit is exclusive: 10,001 hits offer the order, 10,000 do not. 50,000 hits without a `~`
// term do not either, while one `~` term within an OR is enough.
TEST(PreselectionOffer, OnlyManyHitsOfASimilarityTermOfferTheOrder) {
    struct Case {
        qint32 hits;
        const char* expression;
        bool offered;
    } cases[] = {{10001, "MAR ~ 'SONNE'", true},
                 {10000, "MAR ~ 'SONNE'", false},
                 {50000, "MAR = 'SONNE'", false},
                 {20000, "(MAR = 'A') OR (MAR ~ 'B')", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(frmSearch::VorauswahlAngeboten(c.hits, QString::fromUtf8(c.expression)), c.offered);
    }
}

struct PreselectionSearch : searchtest::SearchFixture {
    testsupport::TempDir big, tmp;
    // Read while the fixture is constructed, before `SetUp` redirects TMPDIR, so that `TearDown`
    // can put the old value back.
    QByteArray savedTmp = qgetenv("TMPDIR");
    SmtpTestServer smtp;
    std::unique_ptr<LiveServer> server;

    void SetUp() override {
        SearchFixture::SetUp();
        // A skip in the base `SetUp` returns only from that function, so it has to be checked
        // again here.
        if (IsSkipped()) return;
        qputenv("TMPDIR", tmp.path().toUtf8());
        // A German register of more marks than a search may load.
        edition::EditionOptions options;
        options.folder = big.path();
        // Register 15 gets 10,200 marks, 200 above the limit that the offer must exceed; the other
        // four get five each.
        options.counts = {{15, 10200}, {35, 5}, {45, 5}, {55, 5}, {65, 5}};
        QString error;
        ASSERT_TRUE(edition::writeEdition(options, &error)) << error.toStdString();
        // Only the local search reads the large edition; the server runs on the sample. The two
        // counts may differ because the server's price is fixed.
        context->IndexPfad = big.path() + u'/';

        ASSERT_TRUE(smtp.ready());
        LiveServerOptions o = livetest::serverOptions(searchtest::sample());
        o.preselectionPrice = QStringLiteral("1234,50");
        o.mailServer = smtp.server();
        o.mailUser = SmtpTestServer::user();
        o.mailPassword = SmtpTestServer::password();
        o.orderAddress = QStringLiteral("auftrag@vantrel.example");
        server = livetest::startServer(o, *param);
        ASSERT_NE(server, nullptr);
    }
    void TearDown() override {
        livetest::endOfRun(server);
        qputenv("TMPDIR", savedTmp);
        SearchFixture::TearDown();
    }
};

TEST_F(PreselectionSearch, OrderGoesOutForTheCountedSearchAndTheDialogClosesLeavingTheResult) {
    DialogView view;
    frmSearch s(*context, view);
    s.Form_Load();
    auto port = makeMailPort();
    NullStatus status;
    SendMail mail(*port, status, *prompts.prompt);
    SendMailSettings settings;
    settings.CaFile = certs("ca.pem");
    settings.sender = QStringLiteral("vorauswahl@vantrel.de");
    mail.setSettings(settings);
    FormUser user;
    SearchOnlinePorts ports;
    // `hvx::` is needed: inside this test the bare name `PreselectionSearch` finds the fixture it
    // derives from.
    ports.preselection = [&](const hvx::PreselectionSearch& search, clsLiveUpdate& client, Progress*) {
        return PreselectionOrder(*context, mail).OrderFromSearchDialog(client, search, user);
    };
    s.setOnlinePorts(ports);

    // The main window's result: one list of its own, saved.
    context->result.setName(1, QStringLiteral("Vorher"));
    // Starts with the change flag cleared, so an order that marks the result as changed shows up
    // in `state`.
    context->result.setGeaendert(false);
    const auto state = [this] {
        return QStringList{QString::number(context->result.AnzListen()), context->result.Name(1),
                           QString::number(context->result.Geaendert())};
    };
    const QStringList before = state();
    const QString expression = QStringLiteral("(MAR ~ 'SONNE') OR (ADA > 01.01.1800)");
    s.SetFields(QStringLiteral("S") + QChar(250) + QStringLiteral("|MAR|~|SONNE"), "DE", false);
    // This expression is wider than the row set above, adding the ADA term. It must come back
    // unchanged in the server request and in the mailed file.
    s.ctlSearch_Change(expression); // as the professional form reports it
    s.Step = 3;
    RecordingProgress bar;
    s.NextStep(2, &bar);
    // Precondition for the rest: with 10,000 hits or fewer there would be no order to click.
    EXPECT_GT(s.search().CountBestand(15), 10000);
    // The first 20 characters are exactly this sentence; whatever text follows it is left open.
    EXPECT_EQ(s.view().lblSuche.left(20), QStringLiteral("Zu viele Ergebnisse.")) << s.view().lblSuche.toStdString();
    ASSERT_TRUE(s.view().cmdVorauswahl);
    EXPECT_TRUE(s.view().cmdVorauswahlGreen);

    // The preselection request's reply breaks off: the connection's one box, no form,
    // nothing mailed or confirmed, the number drawn for it cancelled, the dialog stays.
    server->scriptFault(LiveServer::Fault::CloseMidBody, 0, 1);
    s.cmdVorauswahl_Click();
    EXPECT_FALSE(view.unloaded);
    EXPECT_TRUE(user.prices.isEmpty()) << "no order form";
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_TRUE(prompts.prompt->requests().first().text.startsWith(
        "Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!"))
        << prompts.prompt->requests().first().text.toStdString();
    EXPECT_EQ(smtp.mailCount(), 0);
    EXPECT_TRUE(livetest::ordersWith(*server, "CONFIRM").isEmpty());
    // Compares whole lists: each number issued so far must have been cancelled, with no other
    // number among them.
    EXPECT_EQ(livetest::ordersWith(*server, "CANCEL"), server->issuedOrders());
    EXPECT_TRUE(server->endOfRun().isEmpty());
    ASSERT_TRUE(s.view().cmdVorauswahl) << "the order can be tried again";

    // The same button again, now with no fault scripted, so the order runs to its end.
    s.cmdVorauswahl_Click();
    EXPECT_TRUE(view.unloaded);
    const LiveServer::Request* request = nullptr;
    // There is no `break`, so the last match wins: the request of this second click, not the one
    // that broke off.
    for (const LiveServer::Request& r : server->requests())
        if (r.value("PRESELECTION") == QLatin1String("TRUE")) request = &r;
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->value("S"), expression);
    EXPECT_EQ(request->value("B"), "DE");
    // A single entry over both clicks: the form opened only for the second, with the server's
    // 1234,50 formatted for display.
    EXPECT_EQ(user.prices, QStringList{"1.234,50 €"});
    // The order mail comes first and the customer's confirmation second; `mail` counts from 1.
    ASSERT_EQ(smtp.mailCount(), 2);
    const QJsonObject m = smtp.mail(1);
    EXPECT_EQ(m["to"].toString(), "auftrag@vantrel.example");
    const QJsonArray parts = m["attachments"].toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0]["filename"].toString(), "SONNE.vtr");
    const QString file = tmp.file("order.vtr");
    // Writes the decoded attachment to disk so that it is read back through the program's own
    // loader.
    testsupport::writeAll(file, QByteArray::fromBase64(parts[0]["data"].toString().toLatin1()));
    clsResult back;
    ASSERT_TRUE(back.LoadFromFile(file, "DE"));
    ASSERT_EQ(back.AnzListen(), 1);
    // The main window's result also holds one list, so the count alone proves little; the
    // expression and search type identify the list as the dialog's search.
    EXPECT_EQ(back.Suchstring(1), expression);
    EXPECT_EQ(back.Recherchetyp(1), hvx_recherche_Aehnlich);
    EXPECT_EQ(smtp.mail(2)["subject"].toString(), "VANTREL - Auftragsbestätigung");
    ASSERT_FALSE(server->requests().isEmpty());
    // Being the last request, the confirmation was not followed by a cancellation.
    EXPECT_EQ(server->requests().last().value("CONFIRM"), "TRUE");
    ASSERT_FALSE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(prompts.prompt->requests().last().title, "Manuelle Vorauswahl");

    s.Form_Unload();
    // Compared only after the dialog has unloaded, so a change made while closing would be caught
    // too.
    EXPECT_EQ(state(), before);
}

} // namespace
