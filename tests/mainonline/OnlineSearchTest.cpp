// The search dialog's online steps against vtr-liveserver over the sample edition: the
// calculation run, the runs of a register searched both ways and of one searched online
// only, the payment dialog, the confirmation, the hand-over into the list and the batch
// rule that nothing is bought unattended.

#include "../main/SearchFixture.h"

#include "LiveServer.h"

#include "main/online/PaymentPresenter.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "tests/support/Screenshot.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"

#include <QCoreApplication>
#include <QSet>

using hvx::PaymentPresenter;
using hvx::frmSearch;

namespace {

const QChar kSep(250);
QString certs(const QString& name) { return QStringLiteral(VTR_LIVESERVER_CERTS "/") + name; }

// A window stand-in that lets the server in this thread answer, and remembers every row
// caption and status line it was asked to show.
struct RecordingView : hvx::HeadlessSearchView {
    frmSearch* presenter = nullptr;
    QSet<QString> captions;
    QStringList statusLines;
    void refresh() override {
        if (!presenter) return;
        for (const frmSearch::RunRow& r : presenter->view().rows) captions.insert(r.caption);
        if (statusLines.isEmpty() || statusLines.last() != presenter->view().lblSuche)
            statusLines << presenter->view().lblSuche;
    }
    void pump() override { QCoreApplication::processEvents(); }
};

// The user at the payment dialog: a list of answers, one per showing.
struct ScriptedPayment : hvx::PaymentPort {
    struct Answer {
        PaymentPresenter::Option option = PaymentPresenter::optList;
        bool tickAll = false; // show the dialog again for every register
        bool cancel = false;
        std::function<void()> also;
    };
    std::vector<Answer> answers;
    QStringList headers, lands;
    QList<bool> totals;
    void Show(PaymentPresenter& d) override {
        d.Form_Activate();
        headers << d.view().header;
        lands << d.sLand;
        totals << d.bTotal;
        const Answer a = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        if (a.also) a.also();
        if (a.cancel) return d.cmdCancel_Click();
        d.Click(a.option);
        if (a.tickAll) d.setChkAlle(true);
        ASSERT_TRUE(d.cmdOK_Click());
    }
};

struct OnlineSearch : searchtest::SearchFixture {
    RecordingView view;
    std::unique_ptr<frmSearch> s;
    std::unique_ptr<hvx::LiveServer> server;
    std::shared_ptr<ScriptedPayment> payment = std::make_shared<ScriptedPayment>();
    hvx::LiveServerOptions options;
    hvx::RecordingProgress bar; // the run's overall bar, from step 3 to step 4

    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        options.edition = searchtest::sample();
        options.certificate = certs("server.pem");
        options.privateKey = certs("server.key");
    }
    void start() {
        server = std::make_unique<hvx::LiveServer>(options);
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        param->sethvxserver(server->baseUrl("/live"));
        param->sethvxserver2(server->baseUrl("/ws"));
        param->setCaFile(certs("ca.pem"));
        param->setKontoname("000123Kunde");
        param->setKontocode("code&1");
        param->setTimeout(20);
        s = std::make_unique<frmSearch>(*context, view);
        view.presenter = s.get();
        s->Form_Load();
        hvx::SearchOnlinePorts ports;
        ports.payment = payment;
        ports.product = "https://www.vantrel.de";
        s->setOnlinePorts(ports);
    }
    // DE searched both ways, CH online only (as when the local folder lacks it).
    void identical(const QString& term, bool batch = false) {
        s->bBatch = batch;
        s->SetFields("I" + QString(kSep) + "|MAR|=|" + term, "DE,CH", true);
        s->mask().setBestandOnline("CH", true);
        s->ctlSearch_ChangeBestand(s->mask().Bestaende());
        s->bBatch = batch;
        s->Step = 3;
        s->NextStep(1, &bar);
    }
    void finish() {
        s->Step = 4;
        s->NextStep(1, &bar);
    }
    qint32 localHits(qint16 code) { return s->search().CountBestand(code); }
    QStringList pathsWith(const QString& key) {
        QStringList out;
        for (const auto& r : server->requests())
            if (r.keys.contains(key)) out << r.value("B");
        return out;
    }
    double credit() { return server->credit().replace(',', '.').toDouble(); }
};

TEST_F(OnlineSearch, RegistersBothWaysAndOnlineOnlyArePaidConfirmedAndHandedOver) {
    start();
    payment->answers = {{PaymentPresenter::optList}};
    identical("ROT*");
    ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
    // One dialog: the calculation run's, for the whole search; the choice holds for all.
    ASSERT_EQ(payment->headers.size(), 1);
    EXPECT_TRUE(payment->totals.first());
    EXPECT_TRUE(payment->headers.first().startsWith("Identitätsrecherche - ")) << payment->headers.first().toStdString();
    EXPECT_TRUE(view.statusLines.contains("LiveUpdate wird ausgeführt..."));
    EXPECT_TRUE(view.captions.contains("Identitätsrecherche - LiveUpdate (Berechnung wird durchgeführt)"));
    EXPECT_TRUE(view.captions.contains("Identitätsrecherche - LiveUpdate (Zahlungsbestätigung)"));
    EXPECT_TRUE(view.captions.contains("Deutsche Marken - LiveUpdate (Recherche wird durchgeführt)"));

    const qint32 de = localHits(15);
    ASSERT_GT(de, 0);
    const auto& rows = s->view().rows;
    EXPECT_EQ(rows[1].count, QStringLiteral("%1 + %2").arg(de).arg(de)) << "the server holds the same edition";
    const qint32 ch = rows[2].count.toInt();
    EXPECT_GT(ch, 0);
    EXPECT_EQ(rows[2].count, QString::number(ch));
    EXPECT_TRUE(rows[1].ok && rows[2].ok);
    EXPECT_EQ(s->view().lblAnzGesamt, QStringLiteral("%1 + %2").arg(de).arg(de + ch));
    // Counted in the list format, searched in it, and confirmed with its price.
    EXPECT_EQ(pathsWith("COUNT"), (QStringList{"DE;CH", "DE", "CH"}));
    EXPECT_EQ(pathsWith("LIST"), (QStringList{"DE", "CH"}));
    EXPECT_EQ(pathsWith("CONFIRM"), (QStringList{"DE", "CH"}));
    const double paid = (de + ch) * 0.10;
    EXPECT_NEAR(credit(), 250.0 - paid, 0.001);

    finish();
    ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
    const qint16 l = s->iListe;
    auto b = context->result.Bestand(l);
    EXPECT_EQ(b->Marken(15)->AnzMarken(), de) << "online hits of a local register update its marks";
    EXPECT_EQ(b->Marken(55)->AnzMarken(), ch);
    EXPECT_EQ(context->result.AnzMarken(l), de + ch);
    EXPECT_TRUE(b->Marken(55)->OnlineUpdate(1));
    EXPECT_EQ(b->Marken(55)->Format(1), hvx::Search_Format_ListView);
    EXPECT_TRUE(context->result.OnlineRecherche(l));
    EXPECT_EQ(context->result.OnlineRechercheAnzahl(l), de + ch);
    EXPECT_EQ(context->result.OnlineRechercheKosten(l), hvx::Currency::fromDouble(paid));
    EXPECT_EQ(b->Preis(55), hvx::Currency::fromDouble(ch * 0.10));
}

TEST_F(OnlineSearch, CancelledPaymentsAndAFailedConfirmation) {
    start();
    // The calculation run asks for every register; DE is declined, and CH's confirmation fails.
    payment->answers = {{PaymentPresenter::optShort, true},
                        {PaymentPresenter::optShort, true, true},
                        {PaymentPresenter::optShort, true, false,
                         [this] { server->scriptFault(hvx::LiveServer::Fault::Status500, 0, 1); }}};
    identical("ROT*");
    ASSERT_EQ(payment->headers.size(), 3);
    EXPECT_EQ(payment->lands.at(1), "Deutsche Marken");
    const auto& rows = s->view().rows;
    EXPECT_EQ(rows[1].caption, "Deutsche Marken - LiveUpdate (Zahlung nicht bestätigt)");
    EXPECT_EQ(rows[1].count, QStringLiteral("%1 + 0").arg(localHits(15)));
    EXPECT_TRUE(rows[2].error);
    EXPECT_TRUE(rows[2].caption.startsWith("Schweizer Marken - ")) << rows[2].caption.toStdString();
    EXPECT_TRUE(view.statusLines.contains("Suche mit Fehlern abgeschlossen."));
    EXPECT_NEAR(credit(), 250.0, 0.001) << "nothing was confirmed";
    EXPECT_TRUE(s->onlineTreffer().empty()) << "the records of the failed confirmation are left out";
    EXPECT_EQ(s->OnlineKosten(), hvx::Currency());

    // Declined in the calculation run, the whole search stops.
    payment->answers = {{PaymentPresenter::optList, false, true}};
    s->cmdZurueck_Click();
    identical("BLAU*");
    EXPECT_EQ(s->view().rows[1].caption, "Identitätsrecherche - LiveUpdate (Zahlung nicht bestätigt)");
    EXPECT_EQ(s->lError, -1);
    EXPECT_TRUE(s->view().lblSuche.startsWith("Suche abgebrochen")) << s->view().lblSuche.toStdString();
}

TEST_F(OnlineSearch, NothingToPayTakesTheQuickLoadFormatAndABatchBuysNothing) {
    options.flatRate = {"CH"};
    options.registerPrices.insert("CH", "0,00;0,00;0,00;0,00");
    start();
    param->setUseQuickLoad(true);
    // CH alone, online only, on the flat rate: no dialog, delivered as list, fetched in full on demand.
    s->bBatch = true;
    s->SetFields("I" + QString(kSep) + "|MAR|=|ROT*", "CH", true);
    s->mask().setBestandOnline("CH", true);
    s->ctlSearch_ChangeBestand(s->mask().Bestaende());
    s->bBatch = true;
    s->Step = 3;
    s->NextStep(1, &bar);
    ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
    EXPECT_TRUE(payment->headers.isEmpty());
    EXPECT_EQ(s->lFormat(), 0);
    ASSERT_FALSE(s->onlineTreffer().empty());
    EXPECT_EQ(s->onlineTreffer().front().Format, -1);
    EXPECT_EQ(pathsWith("LIST").last(), "CH");

    // DE costs something: the batch declines it and records why.
    identical("ROT*", true);
    EXPECT_TRUE(payment->headers.isEmpty());
    EXPECT_EQ(s->lError, -1);
    EXPECT_TRUE(s->sError.endsWith("LiveUpdate (Zahlung nicht bestätigt)")) << s->sError.toStdString();
}

TEST_F(OnlineSearch, SelfTestSendsEveryOrderCycleAndReturnsAtOnceWithoutAServer) {
    const QStringList queries = frmSearch::TestQueries();
    ASSERT_EQ(queries.size(), 180);
    EXPECT_EQ(QSet<QString>(queries.begin(), queries.end()).size(), 161);
    for (const QString& q : queries) {
        EXPECT_TRUE(q.startsWith("MAR = '")) << q.toStdString();
        EXPECT_GE(q.size(), 15);
        EXPECT_LE(q.size(), 133) << q.toStdString();
        EXPECT_FALSE(q.contains(" OR ") || q.contains('"'));
    }
    start();
    EXPECT_EQ(s->test(), 180);
    const auto& requests = server->requests();
    ASSERT_EQ(requests.size(), 540);
    for (int i = 0; i < 180; ++i) {
        EXPECT_EQ(requests[3 * i].value("GetAuftragsNr"), "TRUE");
        EXPECT_EQ(requests[3 * i + 1].value("COUNT"), "TRUE");
        EXPECT_EQ(requests[3 * i + 1].value("B"), "DE");
        EXPECT_EQ(requests[3 * i + 2].value("CONFIRM"), "TRUE");
    }
    // With the port closed every order number fails at once.
    const quint16 port = server->port();
    server.reset();
    param->sethvxserver(QStringLiteral("https://127.0.0.1:%1/live").arg(port));
    s->setOnlinePorts({});
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(s->test(), 0);
    EXPECT_LT(t.elapsed(), 20000);
}

TEST_F(OnlineSearch, TheDialogShowsTheOnlineRows) {
    start();
    for (const char* language : {"DE", "EN"}) {
        param->setPgmSprache(language);
        hvx::frmSearchDialog d(*context);
        hvx::SearchOnlinePorts ports;
        ports.payment = payment;
        d.presenter().setOnlinePorts(ports);
        d.show();
        frmSearch& p = d.presenter();
        p.SetFields("I" + QString(kSep) + "|MAR|=|ROT*", "DE,CH", true);
        p.mask().setBestandOnline("CH", true);
        p.ctlSearch_ChangeBestand(p.mask().Bestaende());
        p.Step = 3;
        p.NextStep(1);
        ASSERT_EQ(p.lError, 0) << p.sError.toStdString();
        EXPECT_TRUE(p.view().rows[1].count.contains(" + "));
        testsupport::screenshot(&d, QStringLiteral("frmSearch_online_%1").arg(QString::fromLatin1(language)));
    }
}

TEST_F(OnlineSearch, CountdownShowsOnTheDialogsBar) {
    start();
    double now = 100;
    hvx::TransferMonitor monitor([&now] { return now; });
    s->attachTransferMonitor(monitor);
    monitor.startRequest(true);
    now = 108;
    EXPECT_FALSE(monitor.Tick(20));
    EXPECT_EQ(s->view().pbToolTip, "Timeout in 12 Sekunden erreicht");
    EXPECT_TRUE(s->view().pbVisible);
    monitor.PgmSprache = "EN";
    EXPECT_FALSE(monitor.Tick(20));
    EXPECT_EQ(s->view().pbToolTip, "Timeout expired in 12 seconds");
    now = 121;
    EXPECT_TRUE(monitor.Tick(20)) << "the time-out interrupts the request";
    s->Form_Unload();
    EXPECT_EQ(monitor.pbSearch, nullptr);
    EXPECT_FALSE(monitor.bSuchdialogAktiv);
}

} // namespace
