// The search dialog's online steps against vtr-liveserver over the sample edition: the
// calculation run, the runs of a register searched both ways and of one searched online
// only, the payment dialog, the confirmation, the hand-over into the list and the batch
// rule that nothing is bought unattended.

#include "OnlineFixture.h"

#include "main/searchdialog/frmSearchDialog.h"
#include "online/OnlineMessage.h"
#include "tests/support/Screenshot.h"

#include "UpdateSigner.h"
#include "platform/RuntimeError.h"
#include "main/batch/BatchRunner.h"
#include "main/core/clsBatchAuftrag.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <utility>

using namespace onlinetest;

namespace {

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

    // Declined in the calculation run, the whole search stops, says why and offers the
    // local search.
    payment->answers = {{PaymentPresenter::optList, false, true}};
    s->cmdZurueck_Click();
    identical("BLAU*");
    EXPECT_EQ(s->view().rows[1].caption, "Identitätsrecherche - LiveUpdate (Zahlung nicht bestätigt)");
    EXPECT_EQ(s->lError, -1);
    EXPECT_TRUE(s->view().lblSuche.startsWith("Die Zahlung für LiveUpdate wurde nicht bestätigt"))
        << s->view().lblSuche.toStdString();
}

// A logo order whose delivery holds no logo (a word mark) is not confirmed but cancelled:
// the register's row says why, nothing is charged and no order stays open; the local hits
// stay. Read on the server: its record file, its orders and its credit.
TEST_F(OnlineSearch, ALogoOrderThatBringsNoLogoIsRefusedAndChargesNothing) {
    start();
    const QString recordFile = local.file("record.txt");
    server->setRecordFile(recordFile);
    payment->answers = {{PaymentPresenter::optLogo}};
    identical("ROTBLAU");
    const QStringList logoOrders = livetest::recordedLines(recordFile, "LOGO");
    EXPECT_FALSE(logoOrders.isEmpty()) << "the logo order was sent";
    EXPECT_TRUE(livetest::recordedLines(recordFile, "CONFIRM").isEmpty());
    EXPECT_EQ(livetest::recordedLines(recordFile, "CANCEL").size(), logoOrders.size()) << "each refused delivery's order";
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
    EXPECT_NEAR(credit(), 250.0, 0.001);
    EXPECT_TRUE(s->onlineTreffer().empty());
    const QString why = hvx::liveupdate::RefusalMessage(hvx::liveupdate::Refusal::NoLogo, "DE");
    QStringList captions;
    bool said = false;
    for (const auto& row : s->view().rows) {
        captions << row.caption;
        said = said || (row.error && row.caption.contains(why));
    }
    EXPECT_TRUE(said) << captions.join('\n').toStdString();
    EXPECT_EQ(s->view().rows[1].count.section(u' ', 0, 0).toInt(), localHits(15));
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
    s->ctlSearch_ChangeBestand(s->mask().BestandListe());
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

TEST_F(OnlineSearch, ProgramUpdateIsFetchedOnceOnlyWhereTheInstallationCanUpdateItselfAndNeverFailsTheSearch) {
    // The download passes through the temp folder: this test's own, so that a test of the
    // download running beside it finds no file of ours there.
    testsupport::TempDir temp;
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    const auto restore = qScopeGuard([&] { hadTemp ? qputenv("TMPDIR", savedTemp) : qunsetenv("TMPDIR"); });
    QByteArray pub, sec, foreignPub, foreignSec;
    ASSERT_TRUE(hvx::update::makeKeyPair(pub, sec));
    ASSERT_TRUE(hvx::update::makeKeyPair(foreignPub, foreignSec));
    testsupport::TempDir files;
    testsupport::writeAll(files.file("Vantrel"), "#!/bin/sh\necho 99.0.0\n");
    const auto archive = [&](const QByteArray& key) {
        return hvx::update::makeArchive("99.0.0", {{hvx::update::Place::Program, files.file("Vantrel")}}, key, true);
    };
    enum Offer { Signed, ForeignSigner, BrokenConnection };
    struct Case {
        const char* name;
        bool updatable;
        Offer offer;
        bool staged;
    };
    const Case cases[] = {
        {"cannot update itself", false, Signed, false},
        {"signed update", true, Signed, true},
        {"update of a foreign signer", true, ForeignSigner, false},
        {"connection broken in the download", true, BrokenConnection, false},
    };
    const QString updating = "Deutsche Marken - LiveUpdate (Programmupdates suchen)";
    const auto pulls = [this] {
        int n = 0;
        for (const auto& r : server->requests()) n += r.value("Pullversion") == "TRUE";
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.presenter = nullptr;
        s.reset();
        context = std::make_unique<hvx::ProgramContext>(*param); // a fresh program run
        context->IndexPfad = searchtest::sample();
        param->setDownloadPgmVersion(QString());
        view.captions.clear();
        prompts.prompt->clear();
        start();
        ASSERT_FALSE(HasFatalFailure());
        server->setUpdate({}, archive(c.offer == ForeignSigner ? foreignSec : sec));
        testsupport::TempDir staging;
        if (c.updatable) updatableClient(pub, staging.file("update"));
        payment->answers = {{PaymentPresenter::optList}};
        // After the dialog: the count, the search and the confirmation of DE, then the
        // download: never between a paid order and its delivery.
        if (c.offer == BrokenConnection)
            payment->answers.front().also = [this] { server->scriptFault(hvx::LiveServer::Fault::CloseMidBody, 0, 3); };
        identical("ROT*");
        ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
        EXPECT_EQ(pulls(), c.updatable ? 1 : 0);
        EXPECT_EQ(view.captions.contains(updating), c.updatable);
        EXPECT_EQ(QFileInfo::exists(staging.file("update/Vantrel")), c.staged);
        EXPECT_EQ(param->DownloadPgmVersion(), c.staged ? hvx::clsParam::ProgrammVersion() : QString());
        // The search went on: both registers searched, confirmed and shown as done.
        EXPECT_TRUE(s->view().rows[1].ok && s->view().rows[2].ok);
        EXPECT_EQ(pathsWith("CONFIRM"), (QStringList{"DE", "CH"}));
        EXPECT_EQ(prompts.prompt->requests().size(), c.offer == BrokenConnection ? 1 : 0);
        if (c.updatable) {
            // The download came after DE's order was confirmed.
            QStringList order;
            for (const auto& r : server->requests()) {
                if (r.value("Pullversion") == "TRUE") order << "update";
                else if (r.value("CONFIRM") == "TRUE") order << r.value("B");
            }
            EXPECT_EQ(order, (QStringList{"DE", "update", "CH"}));
        }
        // The overview says that the program must be restarted to use what was loaded.
        const QString restart = "Neue Programmupdates wurden geladen. Starten Sie das Programm neu um diese zu verwenden.";
        EXPECT_EQ(s->view().lblSuche.contains(restart), c.staged) << s->view().lblSuche.toStdString();

        // Once per program run: the next search does not ask again.
        server->clearRequests();
        payment->answers = {{PaymentPresenter::optList}};
        s->cmdZurueck_Click();
        identical("BLAU*");
        ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
        EXPECT_EQ(pulls(), 0);
    }
}

TEST_F(OnlineSearch, FormatChosenWhenNothingIsToPay) {
    // Flat-rate registers cost nothing; a negative price: the format is not offered there.
    struct Case {
        const char* name;
        const char* registers;
        const char* prices; // list;short;full;logo
        bool quickLoad;
        qint32 format;      // of the delivered records
        const char* key;    // of the search request
    };
    const Case cases[] = {
        {"online only, quick load, full free", "CH", "0;0;0;0", true, -1, "LIST"},
        {"online only, no quick load", "CH", "0;0;0;0", false, 4, "FULL"},
        {"both ways, quick load", "DE", "0;0;0;0", true, 4, "FULL"},
        {"full format not offered", "CH", "0;0;-1;0", true, 3, "SHORT"},
        {"list format only", "CH", "0;-1;-1;0", true, 2, "LIST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString iso = QString::fromLatin1(c.registers);
        options.flatRate = {iso};
        options.registerPrices = {{iso, QString::fromLatin1(c.prices).replace(';', QStringLiteral(",00;")) + ",00"}};
        start();
        ASSERT_FALSE(HasFatalFailure());
        param->setUseQuickLoad(c.quickLoad);
        s->SetFields("I" + QString(kSep) + "|MAR|=|ROT*", iso, true);
        if (iso == "CH") s->mask().setBestandOnline("CH", true);
        s->ctlSearch_ChangeBestand(s->mask().BestandListe());
        s->Step = 3;
        s->NextStep(1, &bar);
        ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
        EXPECT_TRUE(payment->headers.isEmpty()) << "nothing to pay asks nothing";
        ASSERT_FALSE(s->onlineTreffer().empty());
        EXPECT_EQ(s->onlineTreffer().front().Format, c.format);
        const auto& last = server->requests().at(server->requests().size() - 2); // before the confirmation
        EXPECT_TRUE(last.keys.contains(c.key)) << last.keys.join(',').toStdString();
    }
}

TEST_F(OnlineSearch, ABatchJobRunsWhenNothingIsToPayAndRecordsTheDeclinedPaymentOtherwise) {
    options.flatRate = {"CH"};
    localWithout({55});
    start();
    ASSERT_FALSE(HasFatalFailure());
    struct RunView : hvx::BatchRunView {
        void pump() override { QCoreApplication::processEvents(); }
    } runView;
    testsupport::TempDir results;
    hvx::clsBatch& batch = context->batch;
    batch.Init();
    batch.setName("Wache");
    batch.setPfad(results.file("ergebnisse"));
    batch.setFileName(results.file("wache.vtp"));
    const QString professional = "Professional" + QString(kSep) + "0|MAR|=|ROT*";
    batch.AddAuftrag("CH", true, "MAR = 'ROT*'", "Schweiz", professional);
    batch.AddAuftrag("DE", true, "MAR = 'ROT*'", "Deutschland", professional);
    hvx::BatchRunner runner(*context, runView);
    runner.Ausfuehren(-1);

    const hvx::clsBatchAuftrag* ch = batch.Auftrag(1);
    EXPECT_TRUE(ch->Erfolgreich()) << ch->ErrorDescription().toStdString();
    EXPECT_GT(ch->AnzahlErgebnisse(), 0);
    const hvx::clsBatchAuftrag* de = batch.Auftrag(2);
    EXPECT_FALSE(de->Erfolgreich());
    // The number of a job that filed its local hits: the main window opens them.
    EXPECT_EQ(de->ErrorCode(), hvx::clsBatchAuftrag::kNurLokaleTreffer);
    // Its first message names the declined payment, the last the file it filed into.
    const QStringList said = de->ErrorDescription().split(hvx::clsBatchAuftrag::kMessageBreak);
    EXPECT_TRUE(said.first().endsWith(" - LiveUpdate (Zahlung nicht bestätigt)")) << de->ErrorDescription().toStdString();
    EXPECT_EQ(said.last(), "Was dieser Lauf gefunden hat, ist in der Datei \"Deutschland (Nur lokale Treffer).vtr\" abgelegt.");
    // The declined job still files its local hits, the list naming what is missing, beside
    // the job's own file, which only a complete run writes.
    EXPECT_FALSE(QFile::exists(de->FileName()));
    EXPECT_EQ(de->Teildatei(), "Deutschland (Nur lokale Treffer).vtr");
    ASSERT_TRUE(QFile::exists(de->TeilFileName()));
    hvx::clsResult filed;
    ASSERT_TRUE(filed.LoadFromFile(de->TeilFileName(), "DE"));
    EXPECT_GT(filed.AnzMarken(1), 0);
    EXPECT_EQ(de->AnzahlErgebnisse(), filed.AnzMarken(1));
    EXPECT_EQ(filed.Bestand(1)->OnlineFehler(15), "LiveUpdate (Zahlung nicht bestätigt)");
    EXPECT_EQ(pathsWith("CONFIRM"), QStringList{"CH"}) << "nothing bought unattended";
    EXPECT_NEAR(credit(), 250.0, 0.001);
    EXPECT_TRUE(payment->headers.isEmpty());
}

TEST_F(OnlineSearch, AFailingStepAsksAbortRetryIgnoreAndRetryRunsTheStepAgain) {
    // The payment dialog cannot be shown the first time: the step's error box.
    struct Case {
        const char* name;
        bool details; // error details on (the settings' debug information)
        hvx::PromptAnswer answer;
        bool done;
    };
    const Case cases[] = {
        {"Retry", true, hvx::PromptAnswer::Retry, true},
        {"Abort", true, hvx::PromptAnswer::Abort, false},
        {"details off", false, hvx::PromptAnswer::Retry, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.presenter = nullptr;
        s.reset();
        context->DebugInfoAnzeigen = c.details;
        start();
        ASSERT_FALSE(HasFatalFailure());
        bool failed = false;
        payment->answers = {{PaymentPresenter::optList, false, false, [&failed] {
                                 if (!std::exchange(failed, true)) throw hvx::RuntimeError(5, "Ungültiger Prozeduraufruf");
                             }},
                            {PaymentPresenter::optList}};
        prompts.prompt->clear();
        prompts.prompt->queue(c.answer);
        identical("ROT*");
        const auto& boxes = prompts.prompt->requests();
        ASSERT_EQ(boxes.size(), c.details ? 1u : 0u);
        if (c.details) {
            EXPECT_EQ(boxes.first().buttons, hvx::PromptButtons::AbortRetryIgnore);
            EXPECT_EQ(boxes.first().icon, hvx::PromptIcon::Critical);
            EXPECT_TRUE(boxes.first().text.startsWith("Ein Fehler ist aufgetreten!\r\n\r\nModul:         frmSearch.NextStep\r\nZeile:         "))
                << boxes.first().text.toStdString();
            EXPECT_TRUE(boxes.first().text.endsWith("Fehler:        5\r\nBeschreibung:  Ungültiger Prozeduraufruf\r\n"));
        }
        if (c.done) {
            // The step ran again from its start: one calculation run that went through.
            EXPECT_EQ(s->lError, 0) << s->sError.toStdString();
            EXPECT_TRUE(s->view().rows[1].ok && s->view().rows[2].ok);
            EXPECT_EQ(pathsWith("CONFIRM"), (QStringList{"DE", "CH"}));
            finish();
            EXPECT_EQ(s->lError, 0) << s->sError.toStdString();
            EXPECT_GT(context->result.AnzMarken(s->iListe), 0);
        } else {
            EXPECT_EQ(s->lError, 5);
            EXPECT_EQ(s->sError, "Ungültiger Prozeduraufruf");
            EXPECT_TRUE(pathsWith("CONFIRM").isEmpty()) << "nothing bought after the failure";
        }
    }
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
        p.ctlSearch_ChangeBestand(p.mask().BestandListe());
        p.Step = 3;
        p.NextStep(1);
        ASSERT_EQ(p.lError, 0) << p.sError.toStdString() << "|" << p.search().Indexpath().toStdString() << "|" << p.search().ErrorDescription().toStdString() << "|" << p.runRegisters().join(",").toStdString();
        EXPECT_TRUE(p.view().rows[1].count.contains(" + "));
        testsupport::screenshot(&d, QStringLiteral("frmSearch_online_%1").arg(QString::fromLatin1(language)));
    }
}

TEST_F(OnlineSearch, CountdownShowsOnTheDialogsBar) {
    start();
    double now = 100;
    hvx::TransferMonitor monitor([&now] { return now; });
    s->attachTransferMonitor(monitor);
    monitor.startRequest();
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
