// A watch on the local edition with a server configured, run through the real batch
// window against vtr-liveserver: a job without a status condition goes online, and when
// its online part fails (a stopped server, a transfer closed mid-body) or is declined (a
// payable job run unattended) it still files its local hits, the list naming the failure
// on its cover sheet, and its row reports the failure instead of success.

#include "../main/SearchFixture.h"

#include "LiveServerSetup.h"

#include "main/batch/frmBatch.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "result/model/clsBestand.h"
#include "result/model/clsResult.h"
#include "result/render/RtfReader.h"
#include "tests/support/Lookup.h"
#include "tests/support/SampleResult.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

using namespace hvx;

namespace {

const QString kJobSep = QString(QChar(250));
const QDateTime kFaultRun(QDate(2026, 3, 2), QTime(6, 0));

struct BatchLocalOnline : searchtest::SearchFixture {
    testsupport::TempDir results;
    testsupport::TempDir records;
    std::unique_ptr<LiveServer> server;
    LiveServerOptions options = livetest::serverOptions();

    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        param->setSucheDE(false);
        param->setSucheEU(false);
        param->setSucheIRmS(false);
    }
    void startServer() {
        server = livetest::startServer(options, *param);
        ASSERT_NE(server, nullptr);
        server->setRecordFile(records.file("record.txt"));
    }
    QStringList recorded(const QString& key) { return livetest::recordedLines(records.file("record.txt"), key); }
    clsBatch& batch() { return context->batch; }
    void project() {
        batch().Init();
        batch().setName("Wache");
        batch().setPfad(results.file("Wache"));
        batch().setFileName(results.file("Wache.vtp"));
        batch().setUseLastRun("0");
    }
    // A job as the import writes it: professional rows, not marked for LiveUpdate.
    void job(const QString& bestand, const QString& wert) {
        batch().AddAuftrag(bestand, false, QStringLiteral("MAR = '%1'").arg(wert), wert,
                           "Professional" + kJobSep + QStringLiteral("0|MAR|=|%1").arg(wert));
    }
    // Runs every active job through the batch window's own tool; `look` sees the window
    // after the run.
    void runAll(const std::function<void(frmBatch&)>& look = {}) {
        frmBatch w(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [] { return kFaultRun; });
        w.show();
        ASSERT_TRUE(w.tool("ID_Batchstarten")->isEnabled());
        w.tool("ID_Batchstarten")->trigger();
        ASSERT_FALSE(w.presenter().BatchRunning());
        if (look) look(w);
        w.close();
    }
    static QStringList ids(const QString& file, clsResult* into = nullptr) {
        clsResult own;
        clsResult& r = into ? *into : own;
        r.Init();
        if (!r.LoadFromFile(file, "DE")) return {"(unreadable)"};
        return sampleresult::markIds(r, 1);
    }
    static QString coverSheet(clsResult& r, const QString& sprache) {
        QString s = sprache, font = QStringLiteral("Arial");
        QTextDocument doc;
        RtfReader::read(r.BuildRTF(1, s, font, 9, 0, true), doc);
        return doc.toPlainText();
    }
};

const char* const kFaultWord = "ROTBLAU";

TEST_F(BatchLocalOnline, AJobWhoseOnlinePartFailsOrIsDeclinedFilesItsLocalHitsAndReportsTheFailure) {
    // What the same job files without a server: the local hits.
    project();
    job("DE, IR, EU", kFaultWord);
    param->sethvxserver(QString());
    runAll();
    const clsBatchAuftrag* first = batch().Auftrag(1);
    ASSERT_TRUE(first->Erfolgreich()) << first->ErrorDescription().toStdString();
    const QStringList local = ids(first->FileName());
    ASSERT_GT(local.size(), 0);
    ASSERT_FALSE(local.contains("(unreadable)"));

    enum Fault { Stopped, ClosedMidBody, Declined };
    struct Case {
        const char* name;
        Fault fault;
        const char* language;
    };
    const Case cases[] = {
        {"server stopped", Stopped, "DE"},       {"closed mid-body", ClosedMidBody, "DE"},
        {"closed mid-body", ClosedMidBody, "EN"}, {"payment declined", Declined, "DE"},
        {"payment declined", Declined, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language);
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        param->setPgmSprache(sprache);
        QFile::remove(records.file("record.txt"));
        // Unattended, only the flat rate goes through: a payable job is declined.
        options.flatRate = c.fault == Declined ? QStringList{} : QStringList{"DE", "IR", "EU"};
        startServer();
        ASSERT_FALSE(HasFatalFailure());
        if (c.fault == Stopped) server.reset(); // configured, not listening
        if (c.fault == ClosedMidBody) {
            // The order number and the counts arrive; the records of DE break off.
            server->scriptFault(LiveServer::Fault::CloseMidBody, 0, 3);
        }
        project();
        job("DE, IR, EU", kFaultWord);
        const QDate lastRun(2026, 1, 5);
        batch().setLastRun(lastRun);
        QFile::remove(batch().Auftrag(1)->FileName());
        QString rowStatus, detail;
        bool scrolls = false;
        runAll([&](frmBatch& w) {
            QTreeWidget* list = w.lwSuche();
            ASSERT_GE(list->topLevelItemCount(), 1);
            QTreeWidgetItem* item = list->topLevelItem(0);
            for (int col = 0; col < list->columnCount(); ++col) rowStatus += item->text(col) + u'|';
            list->setCurrentItem(item);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            auto* label = w.findChild<QLabel*>("lblStatus");
            auto* area = w.findChild<QScrollArea*>("scrStatus");
            ASSERT_NE(label, nullptr);
            ASSERT_NE(area, nullptr);
            detail = label->text();
            // The whole message is in the pane; what does not fit scrolls.
            scrolls = label->height() >= label->heightForWidth(label->width()) &&
                      label->height() - area->viewport()->height() <= area->verticalScrollBar()->maximum();
            if (c.fault == ClosedMidBody)
                testsupport::screenshot(&w, QStringLiteral("frmBatch_online_failed_%1").arg(sprache));
        });
        const clsBatchAuftrag* b = batch().Auftrag(1);
        EXPECT_FALSE(b->Erfolgreich());
        // The number says that the file holds the local hits, so the main window opens it.
        EXPECT_EQ(b->ErrorCode(), clsBatchAuftrag::kNurLokaleTreffer);
        EXPECT_TRUE(b->NurLokaleTreffer());
        // The text names the first row that says what is missing: a register whose
        // transfer failed, or the price query of the whole search that was declined.
        const QString failed =
            (de ? QStringLiteral("Die LiveUpdate Recherche ist fehlgeschlagen, gespeichert wurden nur die Treffer der "
                                 "lokalen Daten: ")
                : QStringLiteral("The LiveUpdate search failed, only the hits of the local data were saved: ")) +
            (c.fault == Declined ? (de ? "Identitätsrecherche - " : "Identical search - ")
                                 : (de ? "Deutsche Marken - " : "German trademarks - "));
        EXPECT_TRUE(b->ErrorDescription().startsWith(failed)) << b->ErrorDescription().toStdString();
        if (c.fault == Declined) {
            EXPECT_TRUE(b->ErrorDescription().contains(de ? "Zahlung nicht bestätigt" : "payment not confirmed"))
                << b->ErrorDescription().toStdString();
        } else if (c.fault == ClosedMidBody) {
            EXPECT_TRUE(b->ErrorDescription().contains("transfer closed")) << b->ErrorDescription().toStdString();
        }
        // The row says the job failed; the pane below it says why.
        EXPECT_TRUE(rowStatus.contains(de ? " - Fehler " : " - Error ")) << rowStatus.toStdString();
        EXPECT_FALSE(rowStatus.contains(de ? "Erfolgreich" : "Successful")) << rowStatus.toStdString();
        EXPECT_TRUE(detail.contains(b->ErrorDescription())) << detail.toStdString();
        EXPECT_TRUE(scrolls);
        EXPECT_EQ(batch().LastRun(), lastRun) << "a failed job keeps the watch's last run";

        // The local hits are filed; the list names the failure.
        ASSERT_TRUE(QFile::exists(b->FileName()));
        clsResult r;
        EXPECT_EQ(ids(b->FileName(), &r), local);
        EXPECT_EQ(b->AnzahlErgebnisse(), local.size());
        QStringList failedRegisters;
        for (qint16 code : {15, 35, 45})
            if (!r.Bestand(1)->OnlineFehler(code).isEmpty()) failedRegisters << QString::number(code);
        EXPECT_EQ(failedRegisters, (QStringList{"15", "35", "45"}));
        const QString cover = coverSheet(r, sprache);
        EXPECT_TRUE(cover.contains(de ? "ist fehlgeschlagen: " : "failed: ")) << cover.toStdString();
        EXPECT_FALSE(cover.contains(de ? "Es wurde keine LiveUpdate Recherche durchgeführt"
                                       : "No LiveUpdate search was conducted"))
            << cover.toStdString();

        // Nothing was confirmed or charged.
        EXPECT_TRUE(recorded("CONFIRM").isEmpty()) << recorded("CONFIRM").join('\n').toStdString();
        if (c.fault != Stopped) {
            EXPECT_FALSE(recorded("COUNT").isEmpty()) << "the job went online";
        }
        if (server) {
            EXPECT_NEAR(server->credit().replace(',', '.').toDouble(), 250.0, 0.001);
        }
        server.reset();
        prompts.prompt->clear();
    }
}

// The pane below the job list shows a failed job's error text with each of its messages on
// a line of its own: what failed (the register and why), then what a box of the run said
// beside it. The server stops while the German records are on their way: the register's
// row names the broken transfer, as the transfer's box did, so the box is not told twice
// (the cancel that follows finds no server, and says nothing). Connection messages are told
// in German in either program language; the error text itself stays one line of the project.
// A 500 reply is one message, in the program language.
TEST_F(BatchLocalOnline, ThePaneShowsEachMessageOnALineOfItsOwn) {
    enum Fault { StoppedWhileWaiting, Status500 };
    struct Case {
        const char* language;
        Fault fault;
    };
    for (const Case& c : {Case{"DE", StoppedWhileWaiting}, Case{"EN", StoppedWhileWaiting}, Case{"EN", Status500}}) {
        SCOPED_TRACE(std::string(c.language) + (c.fault == Status500 ? " 500" : " stopped while waiting"));
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        param->setPgmSprache(sprache);
        options.flatRate = {"DE", "IR", "EU"};
        startServer();
        ASSERT_FALSE(HasFatalFailure());
        // The order number and the counts arrive; the German records do not.
        QTimer stop;
        if (c.fault == StoppedWhileWaiting) {
            server->scriptFault(LiveServer::Fault::Delay, 600000, 3);
            livetest::stopAfter(stop, server, 4);
        } else {
            server->scriptFault(LiveServer::Fault::Status500, 0, 3);
        }
        project();
        job("DE, IR, EU", kFaultWord);
        QString pane;
        runAll([&](frmBatch& w) {
            w.lwSuche()->setCurrentItem(w.lwSuche()->topLevelItem(0));
            QCoreApplication::processEvents();
            auto* status = testsupport::child<QLabel>(w, "lblStatus");
            ASSERT_TRUE(status);
            pane = status->text();
            testsupport::screenshot(&w, QStringLiteral("frmBatch_pane_%1_%2")
                                            .arg(c.fault == Status500 ? "500" : "stopped", sprache));
        });
        const clsBatchAuftrag* b = batch().Auftrag(1);
        EXPECT_EQ(b->ErrorCode(), clsBatchAuftrag::kNurLokaleTreffer);
        EXPECT_FALSE(b->ErrorDescription().contains(u'\r') || b->ErrorDescription().contains(u'\n'));
        const QStringList lines = pane.split(u'\n');
        ASSERT_GE(lines.size(), 2) << pane.toStdString();
        EXPECT_EQ(lines[0], de ? "Es ist ein Fehler aufgetreten!" : "An Error has occurred!");
        const QString failed =
            de ? QStringLiteral("Die LiveUpdate Recherche ist fehlgeschlagen, gespeichert wurden nur die Treffer der "
                                "lokalen Daten: Deutsche Marken - ")
               : QStringLiteral("The LiveUpdate search failed, only the hits of the local data were saved: German "
                                "trademarks - ");
        EXPECT_TRUE(lines[1].startsWith(failed)) << pane.toStdString();
        const QString broken = QStringLiteral("Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!");
        if (c.fault == StoppedWhileWaiting) {
            ASSERT_EQ(lines.size(), 2) << pane.toStdString();
            // The register's reply was cut short: it says so, not what the cancel after it met.
            EXPECT_TRUE(lines[1].startsWith(failed + broken)) << pane.toStdString();
            EXPECT_TRUE(lines[1].contains("Fehler: ")) << pane.toStdString();
        } else {
            EXPECT_EQ(lines.size(), 2) << pane.toStdString();
            EXPECT_TRUE(lines[1].startsWith(failed + "The Vantrel LiveUpdate server could not process the request."))
                << pane.toStdString();
        }
        // Each message is whole on its line: none begins inside another.
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_FALSE((i == 1 ? lines[i].mid(failed.size()) : lines[i]).indexOf(broken) > 0) << pane.toStdString();
        server.reset();
        prompts.prompt->clear();
    }
}

// The batch window's stop while the first job of a watch waits for the German delivery (a
// reply that never comes; the time-out is five minutes): the job's bar shows the countdown,
// and the stop reaches the wait at once. The job ends as stopped with nothing filed and
// nothing confirmed, its order cancelled; no other register of it and no further job is
// searched, the later jobs read as not run, and the window is ready for the next run.
TEST_F(BatchLocalOnline, TheStopEndsTheWaitOfTheRunningJobAndTheRun) {
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        const QString sprache = QString::fromLatin1(language);
        const bool de = sprache == u"DE";
        param->setPgmSprache(sprache);
        options.flatRate = {"DE", "IR", "EU"};
        startServer();
        ASSERT_FALSE(HasFatalFailure());
        param->setTimeout(300); // only the stop ends the wait
        // The order number and the counts arrive; the German records do not.
        server->scriptFault(LiveServer::Fault::SilentReply, 0, 3);
        project();
        for (const char* word : {kFaultWord, "SONNE", "MOND"}) job("DE, IR, EU", QString::fromLatin1(word));
        for (qint32 k = 1; k <= 3; ++k) QFile::remove(batch().Auftrag(k)->FileName());
        frmBatch w(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [] { return kFaultRun; });
        w.show();
        auto* stop = testsupport::child<QPushButton>(w, "cmdCancel");
        auto* bar = testsupport::child<QProgressBar>(w, "pbSuche");
        ASSERT_TRUE(stop && bar);
        // The user who waits until the countdown shows, looks, and clicks the stop.
        bool stopped = false, offered = false;
        QString countdown, onBar;
        qsizetype atStop = 0;
        QElapsedTimer sinceStop;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (stopped || server->silentlyHeld() == 0 || bar->toolTip().isEmpty()) return;
            stopped = true;
            offered = stop->isEnabled() && stop->isVisible();
            countdown = bar->toolTip();
            if (bar->isTextVisible()) onBar = bar->text();
            testsupport::screenshot(&w, QStringLiteral("frmBatch_stop_%1").arg(sprache));
            atStop = server->requests().size();
            sinceStop.start();
            QTest::mouseClick(stop, Qt::LeftButton);
        });
        // A wait the stop does not end is let go after a while: the test then fails, not hangs.
        bool held = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            held = true;
            context->transfer->bAbbruch = true;
        });
        guard.start(30000);
        user.start();
        w.tool("ID_Batchstarten")->trigger();
        user.stop();
        guard.stop();
        ASSERT_TRUE(stopped) << "no countdown showed while the job waited";
        EXPECT_FALSE(held) << "the stop did not end the wait";
        EXPECT_LT(sinceStop.elapsed(), 10000) << "the run ended soon after the stop";
        EXPECT_TRUE(offered);
        EXPECT_EQ(stop->text().remove(u'&'), de ? "Abbrechen" : "Cancel");
        EXPECT_TRUE(countdown.startsWith(de ? "Timeout in " : "Timeout expired in ")) << countdown.toStdString();
        EXPECT_EQ(onBar, countdown) << "the countdown stands on the job's bar";
        EXPECT_TRUE(bar->toolTip().isEmpty()) << "the countdown is gone with the wait";
        EXPECT_FALSE(bar->isTextVisible()) << "the countdown is gone from the bar with the wait";

        // The running job ends as stopped and files nothing; the others did not run.
        const clsBatchAuftrag* first = batch().Auftrag(1);
        EXPECT_FALSE(first->Erfolgreich());
        EXPECT_EQ(first->ErrorDescription(), de ? "Suche abgebrochen - der Lauf wurde angehalten"
                                                : "Search stopped - the run was stopped");
        EXPECT_FALSE(QFile::exists(first->FileName()));
        QTreeWidget* list = w.lwSuche();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        for (int k = 2; k <= 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(batch().Auftrag(k)->ErrorCode(), 0);
            EXPECT_FALSE(QFile::exists(batch().Auftrag(k)->FileName()));
            const QString row = list->topLevelItem(k - 1)->text(5);
            EXPECT_TRUE(row.contains(de ? "Nicht ausgeführt" : "Not run")) << row.toStdString();
        }
        // The server heard nothing after the stop but the cancellation of the job's order.
        for (qsizetype i = atStop; i < server->requests().size(); ++i)
            EXPECT_EQ(server->requests().at(i).value("CANCEL"), "TRUE") << server->requests().at(i).keys.join(',').toStdString();
        EXPECT_FALSE(livetest::ordersWith(*server, "CANCEL").isEmpty());
        EXPECT_TRUE(livetest::ordersWith(*server, "CONFIRM").isEmpty());
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_NEAR(livetest::amountOf(server->credit()), 250.0, 0.001);
        // Ready for the next run.
        EXPECT_FALSE(w.presenter().BatchRunning());
        EXPECT_TRUE(w.tool("ID_Batchstarten")->isEnabled());
        EXPECT_FALSE(stop->isEnabled());
        w.close();
        server.reset();
        prompts.prompt->clear();
    }
}

} // namespace
