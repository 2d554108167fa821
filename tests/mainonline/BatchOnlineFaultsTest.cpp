// A watch on the local edition with a server configured, run through the real batch
// window against vtr-liveserver: a job without a status condition goes online, and when
// its online part fails (a stopped server, a transfer closed mid-body) or is declined (a
// payable job run unattended) it still files its local hits, the list naming the failure
// on its cover sheet, and its row reports the failure instead of success.

#include "../main/SearchFixture.h"

#include "BatchStopUser.h"
#include "CoverSheetReadings.h"
#include "LiveServerSetup.h"
#include "OrderRecords.h"
#include "OrderStories.h"

#include "main/batch/frmBatch.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "online/OnlineMessage.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsResult.h"
#include "result/render/RtfReader.h"
#include "result/render/modTexte.h"
#include "result/tree/TreeBuild.h"
#include "tests/support/Lookup.h"
#include "tests/support/ResultFileLists.h"
#include "tests/support/SampleResult.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

const char* const kFaultWord = "ROTBLAU";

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
    // The server for a run in `sprache`: a fresh record, and `flatRate` the registers at
    // the flat rate (an unattended run buys nothing else).
    void startServerIn(const QString& sprache, const QStringList& flatRate = {"DE", "IR", "EU"}) {
        param->setPgmSprache(sprache);
        QFile::remove(records.file("record.txt"));
        options.flatRate = flatRate;
        startServer();
    }
    // ... for a run the user stops while it holds a request: a time-out that only the stop
    // ends.
    void startServerForAStop(const QString& sprache) {
        startServerIn(sprache);
        param->setTimeout(300);
    }
    // A watch of one job over DE, IR and EU per word, last run on 5 January 2026, no job's
    // result file on disk yet; returns that date.
    QDate watchOf(const QStringList& words) {
        project();
        for (const QString& word : words) job("DE, IR, EU", word);
        const QDate lastRun(2026, 1, 5);
        batch().setLastRun(lastRun);
        for (qint32 k = 1; k <= qint32(words.size()); ++k) QFile::remove(batch().Auftrag(k)->FileName());
        return lastRun;
    }
    QStringList recorded(const QString& key) { return livetest::recordedLines(records.file("record.txt"), key); }
    // The marks the server delivered under order `nr` for register `iso`, by its record.
    QStringList deliveredTo(const QString& nr, const QString& iso) {
        return orderrecords::delivered(*server, records.file("record.txt"), nr, iso);
    }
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
    // What the job of kFaultWord over DE, IR and EU files without a server: its local hits.
    void localHits(QStringList& local) {
        project();
        job("DE, IR, EU", kFaultWord);
        param->sethvxserver(QString());
        runAll();
        const clsBatchAuftrag* first = batch().Auftrag(1);
        ASSERT_TRUE(first->Erfolgreich()) << first->ErrorDescription().toStdString();
        local = ids(first->FileName());
    }
    // The file `b` filed beside the job's, named `beside` in the job (`lost`: what is gone if
    // it is missing): it holds the local hits and the `delivered` records, each once; `r` is
    // it read back, `filed` its ids.
    static void expectFiledBeside(const clsBatchAuftrag& b, const QString& beside, const QStringList& local,
                                  const QStringList& delivered, const char* lost, clsResult& r, QStringList& filed) {
        EXPECT_EQ(b.Teildatei(), beside);
        ASSERT_TRUE(QFile::exists(b.TeilFileName())) << lost;
        filed = ids(b.TeilFileName(), &r);
        QStringList expected = local + delivered;
        expected.removeDuplicates();
        expected.sort();
        EXPECT_EQ(filed, expected);
    }
    static QStringList ids(const QString& file, clsResult* into = nullptr) {
        clsResult own;
        clsResult& r = into ? *into : own;
        r.Init();
        if (!r.LoadFromFile(file, "DE")) return {"(unreadable)"};
        return sampleresult::markIds(r, 1);
    }
    // The whole text of the pane below the job list is in the pane; what does not fit
    // scrolls.
    static bool paneHoldsItWhole(frmBatch& w) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* label = w.findChild<QLabel*>("lblStatus");
        auto* area = w.findChild<QScrollArea*>("scrStatus");
        if (!label || !area) return false;
        return label->height() >= label->heightForWidth(label->width()) &&
               label->height() - area->viewport()->height() <= area->verticalScrollBar()->maximum();
    }
    static QString coverSheet(clsResult& r, const QString& sprache) {
        QString s = sprache, font = QStringLiteral("Arial");
        QTextDocument doc;
        RtfReader::read(r.BuildRTF(1, s, font, 9, 0, true), doc);
        return doc.toPlainText();
    }
};

// A job whose online part fails — the server gone, the records cut mid-body, the reply to
// the German count or delivery cut anywhere (inside its head too) — or is declined files its
// local hits and reports the failure: a broken line in the connection's words, never as an
// answer of the server's; nothing confirmed or charged, its order cancelled.
TEST_F(BatchLocalOnline, AJobWhoseOnlinePartFailsOrIsDeclinedFilesItsLocalHitsAndReportsTheFailure) {
    QStringList local;
    ASSERT_NO_FATAL_FAILURE(localHits(local));
    ASSERT_GT(local.size(), 0);
    ASSERT_FALSE(local.contains("(unreadable)"));

    // Cut: the reply to the German count (skip 2) or delivery (skip 3) breaks off at `cut`.
    enum Fault { Stopped, ClosedMidBody, Declined, Cut };
    using Place = LiveServer::CutPlace;
    struct Case {
        const char* name;
        Fault fault;
        const char* language;
        LiveServer::CutAt cut = {};
        int skip = 0; // the requests answered before the one cut: order number, count, (German count)
    };
    const Case cases[] = {
        {"server stopped", Stopped, "DE"},       {"closed mid-body", ClosedMidBody, "DE"},
        {"closed mid-body", ClosedMidBody, "EN"}, {"payment declined", Declined, "DE"},
        {"payment declined", Declined, "EN"},
        // Cut inside the head, after the status line: a broken line, not an answer.
        {"German count cut", Cut, "DE", {Place::Bytes, 30}, 2},
        {"German count cut", Cut, "EN", {Place::InHead}, 2},
        {"German count cut", Cut, "DE", {Place::InBlankLine}, 2},
        {"German delivery cut", Cut, "EN", {Place::Bytes, 30}, 3},
        {"German delivery cut", Cut, "DE", {Place::InHead}, 3},
        {"German delivery cut", Cut, "EN", {Place::InBlankLine}, 3},
        // ... and before its first byte, inside its body.
        {"German count cut", Cut, "DE", {Place::Bytes, 0}, 2},
        {"German delivery cut", Cut, "EN", {Place::InBody}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language +
                     (c.fault == Cut ? " " + livetest::cutName(c.cut) : ""));
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        // Unattended, only the flat rate goes through: a payable job is declined.
        startServerIn(sprache, c.fault == Declined ? QStringList{} : QStringList{"DE", "IR", "EU"});
        ASSERT_FALSE(HasFatalFailure());
        if (c.fault == Stopped) server.reset(); // configured, not listening
        if (c.fault == ClosedMidBody) {
            // The order number and the counts arrive; the records of DE break off.
            server->scriptFault(LiveServer::Fault::CloseMidBody, 0, 3);
        }
        if (c.fault == Cut) server->scriptCut(c.cut, c.skip);
        project();
        job("DE, IR, EU", kFaultWord);
        const QDate lastRun(2026, 1, 5);
        batch().setLastRun(lastRun);
        QFile::remove(batch().Auftrag(1)->FileName());
        for (const QString& earlier : QDir(results.file("Wache")).entryList({"*.vtr"}, QDir::Files))
            QFile::remove(QDir(results.file("Wache")).filePath(earlier));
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
            ASSERT_NE(label, nullptr);
            detail = label->text();
            scrolls = paneHoldsItWhole(w);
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
        } else if (c.fault == Cut) {
            // The connection's own words (German in either language): the line broke.
            EXPECT_TRUE(b->ErrorDescription().startsWith(
                failed + QStringLiteral("Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!")))
                << b->ErrorDescription().toStdString();
        }
        for (const char* wrong :
             {"leere Antwort", "sent an empty reply", "Antwort des Servers", "Server reply"})
            EXPECT_FALSE(b->ErrorDescription().contains(QLatin1String(wrong)))
                << b->ErrorDescription().toStdString();
        // The row says the job failed; the pane below it says why.
        EXPECT_TRUE(rowStatus.contains(de ? " - Fehler " : " - Error ")) << rowStatus.toStdString();
        EXPECT_FALSE(rowStatus.contains(de ? "Erfolgreich" : "Successful")) << rowStatus.toStdString();
        // Each of its messages on a line of its own: the failure, then the file it filed into.
        EXPECT_TRUE(detail.contains(clsBatchAuftrag::ErrorLines(b->ErrorDescription()).replace("\r\n", "\n")))
            << detail.toStdString();
        EXPECT_TRUE(scrolls);
        EXPECT_EQ(batch().LastRun(), lastRun) << "a failed job keeps the watch's last run";

        // The local hits are filed in a file of their own, never as the job's file; the list
        // names the failure, and the job's text names the file.
        EXPECT_FALSE(QFile::exists(b->FileName())) << "an incomplete run wrote the job's file";
        const QString beside = (de ? QStringLiteral("%1 (Nur lokale Treffer).vtr") : QStringLiteral("%1 (Local hits only).vtr"))
                                   .arg(kFaultWord);
        EXPECT_EQ(b->Teildatei(), beside);
        ASSERT_TRUE(QFile::exists(b->TeilFileName()));
        EXPECT_TRUE(b->ErrorDescription().endsWith(
            clsBatchAuftrag::kMessageBreak +
            (de ? QStringLiteral("Was dieser Lauf gefunden hat, ist in der Datei \"%1\" abgelegt.")
                : QStringLiteral("What this run found is filed in the file \"%1\"."))
                .arg(b->Teildatei())))
            << b->ErrorDescription().toStdString();
        clsResult r;
        EXPECT_EQ(ids(b->TeilFileName(), &r), local);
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
        // The order the cut request was sent under is cancelled: counted, perhaps delivered,
        // never bought.
        if (c.fault == Cut) {
            const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
            EXPECT_EQ(stories.told,
                      QStringList{c.skip == 2 ? "A: COUNT COUNT CANCEL" : "A: COUNT COUNT DELIVERY CANCEL"});
            EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
            EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
            EXPECT_TRUE(server->endOfRun().isEmpty());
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
// A 500 reply is one message, in the program language; the German register alone failed, so
// the international and Community parts were bought, and the pane names their order.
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
        startServerIn(sprache);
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
        // Only the local hits were saved where nothing was bought.
        const QString failed =
            c.fault == Status500
                ? QStringLiteral("The LiveUpdate search failed: German trademarks - ")
                : de ? QStringLiteral("Die LiveUpdate Recherche ist fehlgeschlagen, gespeichert wurden nur die Treffer der "
                                      "lokalen Daten: Deutsche Marken - ")
                     : QStringLiteral("The LiveUpdate search failed, only the hits of the local data were saved: German "
                                      "trademarks - ");
        EXPECT_TRUE(lines[1].startsWith(failed)) << pane.toStdString();
        const QString broken = QStringLiteral("Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!");
        // The last line names the file the local hits went into.
        const QString beside = de ? QStringLiteral("Was dieser Lauf gefunden hat, ist in der Datei \"%1\" abgelegt.")
                                  : QStringLiteral("What this run found is filed in the file \"%1\".");
        EXPECT_EQ(lines.last(), beside.arg(b->Teildatei())) << pane.toStdString();
        if (c.fault == StoppedWhileWaiting) {
            ASSERT_EQ(lines.size(), 4) << pane.toStdString();
            // The register's reply was cut short: it says so, not what the cancel after it met.
            EXPECT_TRUE(lines[1].startsWith(failed + broken)) << pane.toStdString();
            EXPECT_TRUE(lines[1].contains("Fehler: ")) << pane.toStdString();
            // The broken line ended the online part: the registers after it were not asked.
            EXPECT_EQ(lines[2], de ? "Nicht durchsucht: Internationale Marken - LiveUpdate, Gemeinschaftsmarken - LiveUpdate"
                                   : "Not searched: International trademarks - LiveUpdate, Community trademarks - LiveUpdate")
                << pane.toStdString();
        } else {
            ASSERT_EQ(lines.size(), 4) << pane.toStdString();
            EXPECT_TRUE(lines[1].startsWith(failed + "The Vantrel LiveUpdate server could not process the request."))
                << pane.toStdString();
            // What the other registers bought, under the order they were bought under.
            const QStringList confirmed = livetest::ordersWith(*server, "CONFIRM");
            ASSERT_EQ(confirmed.size(), 2);
            const QString order = confirmed.first();
            EXPECT_EQ(confirmed.last(), order);
            EXPECT_EQ(lines[2], QStringLiteral("Order %1 bought and filed in the result file: International trademarks (%2, "
                                               "0.00 €), Community trademarks (%3, 0.00 €)")
                                    .arg(order, orderrecords::records(deliveredTo(order, "IR").size(), false),
                                         orderrecords::records(deliveredTo(order, "EU").size(), false)))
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
// searched, the later jobs read as not run, and the window is ready for the next run. The
// stopped job reads as stopped, not as an error: its row, its icon and the pane below the
// list say so, also when the project is opened again.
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
        const batchstop::Stop user = batchstop::runAndStopWhenHeld(w, *server, *context->transfer, [&] {
            testsupport::screenshot(&w, QStringLiteral("frmBatch_stop_%1").arg(sprache));
        });
        ASSERT_TRUE(user.stopped) << "no countdown showed while the job waited";
        EXPECT_FALSE(user.held) << "the stop did not end the wait";
        EXPECT_LT(user.msAfterStop, 10000) << "the run ended soon after the stop";
        EXPECT_TRUE(user.offered);
        EXPECT_EQ(stop->text().remove(u'&'), de ? "Abbrechen" : "Cancel");
        EXPECT_TRUE(user.countdown.startsWith(de ? "Timeout in " : "Timeout expired in ")) << user.countdown.toStdString();
        EXPECT_EQ(user.onBar, user.countdown) << "the countdown stands on the job's bar";
        EXPECT_TRUE(bar->toolTip().isEmpty()) << "the countdown is gone with the wait";
        EXPECT_FALSE(bar->isTextVisible()) << "the countdown is gone from the bar with the wait";

        // The running job ends as stopped and files nothing; the others did not run.
        const clsBatchAuftrag* first = batch().Auftrag(1);
        EXPECT_FALSE(first->Erfolgreich());
        const QString stoppedText =
            de ? QStringLiteral("Suche abgebrochen - der Lauf wurde angehalten") : QStringLiteral("Search stopped - the run was stopped");
        EXPECT_EQ(first->ErrorDescription(), stoppedText);
        EXPECT_EQ(first->ErrorCode(), clsBatchAuftrag::kAngehalten);
        EXPECT_FALSE(QFile::exists(first->FileName()));
        EXPECT_TRUE(first->Teildatei().isEmpty());
        EXPECT_TRUE(QDir(results.file("Wache")).entryList({"*.vtr"}, QDir::Files).isEmpty()) << "nothing filed";
        QTreeWidget* list = w.lwSuche();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        for (int k = 2; k <= 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(batch().Auftrag(k)->ErrorCode(), 0);
            EXPECT_FALSE(QFile::exists(batch().Auftrag(k)->FileName()));
            const QString row = list->topLevelItem(k - 1)->text(5);
            EXPECT_TRUE(row.contains(de ? "Nicht ausgeführt" : "Not run")) << row.toStdString();
        }
        // The stopped job reads as stopped: its own text and icon, no error number, and the
        // pane says that the search was stopped, not that an error occurred.
        const QString stamp = w.presenter().RunTime(kFaultRun);
        EXPECT_TRUE(stamp.contains("2026") && stamp.contains("06:00")) << stamp.toStdString();
        const auto looksStopped = [&](frmBatch& shown, const char* where) {
            SCOPED_TRACE(where);
            QTreeWidget* rows = shown.lwSuche();
            ASSERT_GE(rows->topLevelItemCount(), 1);
            QTreeWidgetItem* item = rows->topLevelItem(0);
            EXPECT_EQ(item->text(5), stamp + (de ? " - Angehalten" : " - Stopped"));
            EXPECT_EQ(item->data(0, Qt::UserRole).toString(), "Stopped");
            rows->setCurrentItem(item);
            QCoreApplication::processEvents();
            auto* pane = testsupport::child<QLabel>(shown, "lblStatus");
            ASSERT_TRUE(pane);
            EXPECT_EQ(pane->text().split(u'\n'),
                      (QStringList{(de ? "Die Recherche wurde angehalten. " : "This search was stopped. ") + stamp,
                                   stoppedText}));
            for (const QString& error : {QStringLiteral("Fehler"), QStringLiteral("Error"), QStringLiteral("-4")}) {
                EXPECT_FALSE(item->text(5).contains(error)) << item->text(5).toStdString();
                EXPECT_FALSE(pane->text().contains(error)) << pane->text().toStdString();
            }
        };
        looksStopped(w, "after the run");
        testsupport::screenshot(&w, QStringLiteral("frmBatch_stopped_%1").arg(sprache));
        // The server heard nothing after the stop but the cancellation of the job's order.
        for (qsizetype i = user.atStop; i < server->requests().size(); ++i)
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
        // Opened again, the project still says that the job was stopped.
        batch().Load(batch().FileName());
        {
            frmBatch again(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [] { return kFaultRun; });
            again.show();
            looksStopped(again, "opened again");
            again.close();
        }
        server.reset();
        prompts.prompt->clear();
    }
}

// The marks the server delivered, by the order step of the record file: each DELIVERY
// line's ids.
QStringList deliveredIds(const QString& recordFile) {
    QStringList out;
    for (const QHash<QString, QString>& field : livetest::recordedFields(recordFile))
        if (field.value("STEP") == u"DELIVERY") out += field.value("IDS").split(u',', Qt::SkipEmptyParts);
    out.removeDuplicates();
    out.sort();
    return out;
}

// The batch window's stop while the German part's confirmation waits for a server that
// read it and never answers (the time-out is five minutes): the vendor may have taken it,
// so the order may have been charged. What that order delivered is filed as a stop files
// what it bought: beside the job's file, with the local hits it searched through, the job's
// own file not written; the job reads as stopped and filed, and where the run reports — the
// row, the pane below the job list, whole — it says that the order may have been charged,
// with its number and price, and where its records are, in the program language. The
// server heard the confirmation once and nothing after the stop (a cancellation would
// contradict it); every number it handed out ended; nothing charged.
TEST_F(BatchLocalOnline, AStopWhileAConfirmationWaitsFilesWhatItDeliveredAndSaysItMayHaveBeenCharged) {
    QStringList local;
    ASSERT_NO_FATAL_FAILURE(localHits(local));

    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        const QString sprache = QString::fromLatin1(language);
        const bool de = sprache == u"DE";
        startServerForAStop(sprache);
        ASSERT_FALSE(HasFatalFailure());
        server->scriptFaultOn(LiveServer::Fault::SilentReply, "CONFIRM", "DE");
        const QDate lastRun = watchOf({kFaultWord});
        frmBatch w(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [] { return kFaultRun; });
        w.show();
        const batchstop::Stop user = batchstop::runAndStopWhenHeld(w, *server, *context->transfer);
        ASSERT_TRUE(user.stopped) << "the German confirmation was never held";
        EXPECT_FALSE(user.held) << "the stop did not end the wait";

        // What the server heard: the held request was the German confirmation, and nothing
        // came after the stop.
        ASSERT_GE(user.atStop, 1);
        const LiveServer::Request held = server->requests().at(user.atStop - 1);
        EXPECT_EQ(held.value("CONFIRM"), "TRUE");
        EXPECT_EQ(held.value("B"), "DE");
        const QString order = held.value("AuftragsNr");
        ASSERT_FALSE(order.isEmpty());
        EXPECT_EQ(server->requests().size(), user.atStop) << "a request after the stop";
        EXPECT_EQ(livetest::ordersWith(*server, "CONFIRM"), QStringList{order});
        EXPECT_TRUE(livetest::ordersWith(*server, "CANCEL").isEmpty());
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_NEAR(livetest::amountOf(server->credit()), 250.0, 0.001);

        // What the German order delivered is filed beside the job's file, with the local
        // hits; the job's own file is not written.
        const QStringList delivered = deliveredIds(records.file("record.txt"));
        ASSERT_FALSE(delivered.isEmpty());
        const clsBatchAuftrag* b = batch().Auftrag(1);
        EXPECT_FALSE(QFile::exists(b->FileName()));
        const QString beside = QStringLiteral("%1 (%2).vtr").arg(QString::fromLatin1(kFaultWord), de ? "Angehalten" : "Stopped");
        clsResult r;
        QStringList filed;
        ASSERT_NO_FATAL_FAILURE(
            expectFiledBeside(*b, beside, local, delivered, "what may have been paid for was thrown away", r, filed));
        QStringList online;
        const auto marken = r.Bestand(1)->Marken(15);
        for (qint32 m = 1; m <= marken->AnzMarken(); ++m)
            if (marken->OnlineUpdate(m)) online << marken->Id(m);
        online.sort();
        EXPECT_EQ(online, delivered) << "the records are filed as delivered online";
        EXPECT_TRUE(r.Bestand(1)->OnlineFehler(15).isEmpty());
        EXPECT_FALSE(b->Erfolgreich());
        EXPECT_EQ(b->ErrorCode(), clsBatchAuftrag::kAngehaltenAbgelegt);
        const QString stoppedText = de ? QStringLiteral("Suche abgebrochen - der Lauf wurde angehalten")
                                       : QStringLiteral("Search stopped - the run was stopped");
        const bool one = delivered.size() == 1;
        const QString filedIn =
            de ? (one ? QStringLiteral("Der Datensatz, den er geliefert hat, wurde in \"%1\" abgelegt.").arg(beside)
                      : QStringLiteral("Die %1 Datensätze, die er geliefert hat, wurden in \"%2\" abgelegt.")
                            .arg(delivered.size())
                            .arg(beside))
               : (one ? QStringLiteral("The record it delivered was filed in \"%1\".").arg(beside)
                      : QStringLiteral("The %1 records it delivered were filed in \"%2\".").arg(delivered.size()).arg(beside));
        const QString mayBeCharged =
            (de ? QStringLiteral("Die Bestätigung des Auftrags %1 wurde gesendet, aber vom Server nicht beantwortet. Der "
                                 "Auftrag wurde möglicherweise bestätigt und berechnet (0,00\u00A0€). ")
                : QStringLiteral("The confirmation of order %1 was sent, but the server did not answer it. The order may "
                                 "have been confirmed and charged (0.00\u00A0€). "))
                .arg(order) +
            filedIn;
        EXPECT_EQ(mayBeCharged, hvx::liveupdate::PossiblyChargedMessage(order, de ? "0,00 €" : "0.00 €",
                                                                        qint32(delivered.size()),
                                                                        hvx::liveupdate::PossiblyCharged::Filed, sprache,
                                                                        beside));
        const QStringList said =
            de ? QStringList{stoppedText, "Nicht durchsucht: Internationale Marken - LiveUpdate, Gemeinschaftsmarken - LiveUpdate",
                             mayBeCharged,
                             QStringLiteral("Was dieser Lauf gefunden hat, ist in der Datei \"%1\" abgelegt.").arg(beside)}
               : QStringList{stoppedText,
                             "Not searched: International trademarks - LiveUpdate, Community trademarks - LiveUpdate",
                             mayBeCharged, QStringLiteral("What this run found is filed in the file \"%1\".").arg(beside)};
        EXPECT_EQ(b->ErrorDescription(), clsBatchAuftrag::JoinMessages(said)) << b->ErrorDescription().toStdString();
        EXPECT_FALSE(b->ErrorDescription().contains(de ? "Gekauft" : "Bought")) << "nothing was known to be bought";
        QTreeWidget* list = w.lwSuche();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        QTreeWidgetItem* item = list->topLevelItem(0);
        // The row names the order and its amount, as the pane does.
        EXPECT_EQ(item->text(5), w.presenter().RunTime(kFaultRun) + (de ? " - Angehalten" : " - Stopped") +
                                     (de ? QStringLiteral(", Auftrag %1: %2 (DE) möglicherweise für 0,00 € berechnet")
                                         : QStringLiteral(", order %1: %2 (DE) possibly charged at 0.00 €"))
                                         .arg(order, orderrecords::records(delivered.size(), de)) +
                                     QString::fromUtf8(de ? ", abgelegt in \"%1\"" : ", filed in \"%1\"").arg(beside))
            << item->text(5).toStdString();
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), "Stopped");
        list->setCurrentItem(item);
        QCoreApplication::processEvents();
        auto* pane = testsupport::child<QLabel>(w, "lblStatus");
        ASSERT_TRUE(pane);
        const QString found = de ? QStringLiteral("Es wurden %1 Ergebnisse gefunden.") : QStringLiteral("%1 hits are found.");
        EXPECT_EQ(pane->text().split(u'\n'),
                  QStringList{(de ? "Die Recherche wurde angehalten. " : "This search was stopped. ") +
                              w.presenter().RunTime(kFaultRun)} +
                      said + QStringList{found.arg(filed.size())});
        EXPECT_TRUE(paneHoldsItWhole(w));
        // The picture shows the pane's last line, as the user scrolls to it.
        if (auto* area = w.findChild<QScrollArea*>("scrStatus"))
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        testsupport::screenshot(&w, QStringLiteral("frmBatch_stopped_unanswered_%1").arg(sprache));
        EXPECT_EQ(batch().LastRun(), lastRun);
        w.close();
        server.reset();
        prompts.prompt->clear();
    }
}

// The batch window's stop after a watch bought the German part of its first job: its count,
// its delivery and its confirmation went through (at 0,00 under the flat rate), then the
// user stops while the Community register's count is held. Nothing more is asked or sent
// (the order has a confirmation, so it is not cancelled), and nothing that was bought is
// thrown away: the job's result file holds what it searched through, the bought records
// marked as delivered online, the register not searched named in its list; the job reads as
// stopped, and the pane says which registers were bought and which were not searched. The
// project's last run stays, so the next run searches the register again.
TEST_F(BatchLocalOnline, AStopAfterARegisterWasBoughtFilesWhatWasBoughtAndSaysSo) {
    QStringList local;
    ASSERT_NO_FATAL_FAILURE(localHits(local));
    ASSERT_GT(local.size(), 0);

    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        const QString sprache = QString::fromLatin1(language);
        const bool de = sprache == u"DE";
        startServerForAStop(sprache);
        ASSERT_FALSE(HasFatalFailure());
        server->scriptFaultOn(LiveServer::Fault::SilentReply, "COUNT", "EU");
        const QDate lastRun = watchOf({kFaultWord, "SONNE"});
        frmBatch w(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [] { return kFaultRun; });
        w.show();
        const batchstop::Stop user = batchstop::runAndStopWhenHeld(w, *server, *context->transfer);
        ASSERT_TRUE(user.stopped) << "the Community count was never held";
        EXPECT_FALSE(user.held) << "the stop did not end the wait";

        // What the server heard: the German part confirmed, nothing after the stop, nothing
        // cancelled under the confirmed number, nothing open, nothing charged.
        EXPECT_EQ(server->requests().size(), user.atStop) << "a request after the stop";
        const QStringList confirmed = livetest::ordersWith(*server, "CONFIRM");
        ASSERT_FALSE(confirmed.isEmpty()) << "the German part was bought";
        EXPECT_TRUE(livetest::ordersWith(*server, "CANCEL").isEmpty());
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_NEAR(livetest::amountOf(server->credit()), 250.0, 0.001);
        const QStringList delivered = deliveredIds(records.file("record.txt"));
        ASSERT_FALSE(delivered.isEmpty());

        // A file beside the job's holds every hit the job searched through and every record it
        // bought; the job's own file is not written by a run that did not complete.
        const clsBatchAuftrag* b = batch().Auftrag(1);
        EXPECT_FALSE(QFile::exists(b->FileName()));
        const QString beside = QStringLiteral("%1 (%2).vtr").arg(QString::fromLatin1(kFaultWord), QString::fromLatin1(de ? "Angehalten" : "Stopped"));
        clsResult r;
        QStringList filed;
        ASSERT_NO_FATAL_FAILURE(expectFiledBeside(*b, beside, local, delivered, "what was bought was thrown away", r, filed));
        EXPECT_EQ(b->AnzahlErgebnisse(), filed.size());
        QStringList online;
        for (qint16 code : {15, 35, 45}) {
            const auto marken = r.Bestand(1)->Marken(code);
            for (qint32 m = 1; m <= marken->AnzMarken(); ++m)
                if (marken->OnlineUpdate(m)) online << marken->Id(m);
        }
        online.sort();
        EXPECT_EQ(online, delivered) << "the bought records are filed as delivered online";
        EXPECT_TRUE(r.Bestand(1)->OnlineFehler(15).isEmpty());
        EXPECT_TRUE(r.Bestand(1)->OnlineFehler(35).isEmpty());
        const QString stoppedText =
            de ? QStringLiteral("Suche abgebrochen - der Lauf wurde angehalten") : QStringLiteral("Search stopped - the run was stopped");
        EXPECT_EQ(r.Bestand(1)->OnlineFehler(45), stoppedText) << "the register not searched says so in its list";
        const QString cover = coverSheet(r, sprache);
        EXPECT_TRUE(cover.contains(stoppedText)) << cover.toStdString();

        // The job reads as stopped and says what was bought and what was not searched.
        EXPECT_FALSE(b->Erfolgreich());
        EXPECT_EQ(b->ErrorCode(), clsBatchAuftrag::kAngehaltenAbgelegt);
        // The order both registers were bought under, with what each delivered.
        const QString order = confirmed.first();
        EXPECT_EQ(confirmed, (QStringList{order, order}));
        const QString german = orderrecords::records(deliveredTo(order, "DE").size(), de);
        const QString international = orderrecords::records(deliveredTo(order, "IR").size(), de);
        const QStringList said =
            de ? QStringList{stoppedText,
                             QStringLiteral("Auftrag %1 gekauft und in der Ergebnisdatei abgelegt: Deutsche Marken (%2, "
                                            "0,00 €), Internationale Marken (%3, 0,00 €)")
                                 .arg(order, german, international),
                             "Nicht durchsucht: Gemeinschaftsmarken - LiveUpdate",
                             QStringLiteral("Was dieser Lauf gefunden hat, ist in der Datei \"%1\" abgelegt.").arg(beside)}
               : QStringList{stoppedText,
                             QStringLiteral("Order %1 bought and filed in the result file: German trademarks (%2, 0.00 €), "
                                            "International trademarks (%3, 0.00 €)")
                                 .arg(order, german, international),
                             "Not searched: Community trademarks - LiveUpdate",
                             QStringLiteral("What this run found is filed in the file \"%1\".").arg(beside)};
        EXPECT_EQ(b->ErrorDescription(), clsBatchAuftrag::JoinMessages(said)) << b->ErrorDescription().toStdString();
        QTreeWidget* list = w.lwSuche();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        QTreeWidgetItem* item = list->topLevelItem(0);
        EXPECT_EQ(item->text(5),
                  w.presenter().RunTime(kFaultRun) + (de ? " - Angehalten" : " - Stopped") +
                      (de ? QStringLiteral(", Auftrag %1: %2 (DE, IR) gekauft für 0,00 €")
                          : QStringLiteral(", order %1: %2 (DE, IR) bought for 0.00 €"))
                          .arg(order, orderrecords::records(deliveredTo(order, "DE").size() + deliveredTo(order, "IR").size(), de)) +
                      QString::fromUtf8(de ? ", abgelegt in \"%1\"" : ", filed in \"%1\"").arg(beside))
            << item->text(5).toStdString();
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), "Stopped");
        EXPECT_TRUE(list->topLevelItem(1)->text(5).contains(de ? "Nicht ausgeführt" : "Not run"));
        EXPECT_FALSE(QFile::exists(batch().Auftrag(2)->FileName()));
        list->setCurrentItem(item);
        QCoreApplication::processEvents();
        auto* pane = testsupport::child<QLabel>(w, "lblStatus");
        ASSERT_TRUE(pane);
        const QString found = de ? QStringLiteral("Es wurden %1 Ergebnisse gefunden.") : QStringLiteral("%1 hits are found.");
        EXPECT_EQ(pane->text().split(u'\n'),
                  QStringList{(de ? "Die Recherche wurde angehalten. " : "This search was stopped. ") +
                              w.presenter().RunTime(kFaultRun)} +
                      said + QStringList{found.arg(filed.size())});
        EXPECT_TRUE(paneHoldsItWhole(w));
        testsupport::screenshot(&w, QStringLiteral("frmBatch_stopped_bought_%1").arg(sprache));
        EXPECT_EQ(batch().LastRun(), lastRun) << "the register not searched is searched by the next run";
        // The take-over offers the filed hits.
        EXPECT_TRUE(w.tool("ID_VANTREL")->isEnabled());
        w.close();
        server.reset();
        prompts.prompt->clear();
    }
}

// A watch whose German confirmation goes out and is never answered, with no one stopping
// it: the server reads it and stays silent until the time-out, or answers it and the line
// breaks mid-reply or anywhere in the reply (before its first byte, inside its head after
// the status line, inside the blank line that ends the head, inside its body). The vendor
// may have taken it, so the records that order delivered may have been paid for: they are
// filed, with the local hits and what the other registers bought, beside the job's file,
// whose earlier complete run stays byte for byte; the file reads back as one whole list, and
// its tree counts them. The job is no success (the next run searches again); its row, also
// in the project opened again, and its text, shown whole in the pane, name the order with
// what the other registers bought under it, the German records as possibly charged (never as
// bought), the amount and the file, as does the cover sheet of the file. The server heard
// each confirmation once and no cancellation; every number it handed out ended.
TEST_F(BatchLocalOnline, AConfirmationLeftUnansweredWithoutAStopFilesWhatItDeliveredBesideTheJobsFile) {
    QStringList local;
    ASSERT_NO_FATAL_FAILURE(localHits(local));
    const QString jobFile = batch().Auftrag(1)->FileName();
    testsupport::TempDir covers;
    QFile complete(jobFile);
    ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
    const QByteArray before = complete.readAll();
    complete.close();
    ASSERT_FALSE(before.isEmpty());

    // The time-out passes at once while the server holds a request.
    struct Clock {
        QElapsedTimer real;
        double extra = 0;
    };
    auto clock = std::make_shared<Clock>();
    clock->real.start();
    context->transfer = std::make_shared<TransferMonitor>([this, clock] {
        if (server && server->silentlyHeld() > 0) clock->extra += 0.1;
        return clock->real.elapsed() / 1000.0 + clock->extra;
    });

    using Place = LiveServer::CutPlace;
    struct Case {
        const char* name;
        LiveServer::Fault fault;
        const char* language;
        LiveServer::CutAt cut = {}; // where Fault::Cut breaks the reply off
    };
    const Case cases[] = {
        {"never answered", LiveServer::Fault::SilentReply, "DE"},
        {"never answered", LiveServer::Fault::SilentReply, "EN"},
        {"line broken mid-reply", LiveServer::Fault::CloseMidBody, "DE"},
        {"reply cut", LiveServer::Fault::Cut, "DE", {Place::Bytes, 30}},
        {"reply cut", LiveServer::Fault::Cut, "EN", {Place::InHead}},
        {"reply cut", LiveServer::Fault::Cut, "DE", {Place::InBlankLine}},
        {"reply cut", LiveServer::Fault::Cut, "EN", {Place::Bytes, 0}},
        {"reply cut", LiveServer::Fault::Cut, "DE", {Place::InBody}},
    };
    for (const Case& c : cases) {
        const bool cut = c.fault == LiveServer::Fault::Cut;
        SCOPED_TRACE(std::string(c.name) + " " + c.language + (cut ? " " + livetest::cutName(c.cut) : ""));
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        startServerIn(sprache);
        ASSERT_FALSE(HasFatalFailure());
        if (cut)
            server->scriptCutOn(c.cut, "CONFIRM", "DE");
        else
            server->scriptFaultOn(c.fault, "CONFIRM", "DE");
        project();
        job("DE, IR, EU", kFaultWord);
        const QDate lastRun(2026, 1, 5);
        batch().setLastRun(lastRun);
        for (const QString& earlier : QDir(results.file("Wache")).entryList({"* (*).vtr"}, QDir::Files))
            QFile::remove(QDir(results.file("Wache")).filePath(earlier));
        QString row, runTime, pane;
        bool whole = false;
        QTimer guard;
        guard.setSingleShot(true);
        bool held = false;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            held = true;
            context->transfer->bAbbruch = true;
        });
        guard.start(30000);
        runAll([&](frmBatch& w) {
            QTreeWidget* list = w.lwSuche();
            ASSERT_EQ(list->topLevelItemCount(), 1);
            row = list->topLevelItem(0)->text(5);
            runTime = w.presenter().RunTime(kFaultRun);
            list->setCurrentItem(list->topLevelItem(0));
            QCoreApplication::processEvents();
            auto* label = testsupport::child<QLabel>(w, "lblStatus");
            ASSERT_TRUE(label);
            pane = label->text();
            whole = paneHoldsItWhole(w);
            if (!cut) {
                const char* how = c.fault == LiveServer::Fault::SilentReply ? "timeout" : "broken";
                testsupport::screenshot(&w, QStringLiteral("frmBatch_unanswered_%1_%2").arg(how, sprache));
            }
        });
        guard.stop();
        ASSERT_FALSE(held) << "the time-out did not end the wait";

        // What the server heard: each register's confirmation once, the German one held or
        // broken off; nothing cancelled, nothing left open, nothing charged (the flat rate).
        QString order;
        QStringList confirmedRegisters;
        QHash<QString, QStringList> deliveredBy;
        const QList<QHash<QString, QString>> fields = livetest::recordedFields(records.file("record.txt"));
        ASSERT_GE(fields.size(), server->requests().size());
        for (qsizetype i = 0; i < server->requests().size(); ++i) {
            const LiveServer::Request& r = server->requests().at(i);
            if (r.value("CONFIRM") == u"TRUE") {
                confirmedRegisters << r.value("B");
                if (r.value("B") == u"DE") order = r.value("AuftragsNr");
            }
            if (fields.at(i).value("STEP") == u"DELIVERY")
                deliveredBy[r.value("B")] += fields.at(i).value("IDS").split(u',', Qt::SkipEmptyParts);
        }
        ASSERT_FALSE(order.isEmpty()) << "the German confirmation never went out";
        EXPECT_EQ(confirmedRegisters, (QStringList{"DE", "IR", "EU"}));
        const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
        EXPECT_EQ(stories.told, QStringList{"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY CONFIRM "
                                            "COUNT DELIVERY CONFIRM"});
        EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
        EXPECT_TRUE(livetest::ordersWith(*server, "CANCEL").isEmpty());
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_NEAR(livetest::amountOf(server->credit()), 250.0, 0.001);
        QStringList german = deliveredBy.value("DE");
        german.sort();
        ASSERT_FALSE(german.isEmpty());

        // The job's file is the earlier complete run's, byte for byte.
        ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
        EXPECT_TRUE(complete.readAll() == before) << "the job's own file was written";
        complete.close();

        // Beside it: the local hits, the German records as delivered online, and what the
        // other registers bought.
        const clsBatchAuftrag* b = batch().Auftrag(1);
        const QString beside =
            QStringLiteral("%1 (%2).vtr").arg(QString::fromLatin1(kFaultWord), de ? "Unbestätigt" : "Unconfirmed");
        QStringList deliveredOnline;
        for (const QStringList& delivered : std::as_const(deliveredBy)) deliveredOnline += delivered;
        clsResult r;
        QStringList filed;
        ASSERT_NO_FATAL_FAILURE(expectFiledBeside(*b, beside, local, deliveredOnline,
                                                  "what may have been paid for was thrown away", r, filed));
        EXPECT_EQ(b->AnzahlErgebnisse(), filed.size());
        // Read back list by list: one list, stating the marks that follow it.
        const QList<testsupport::FileList> lists = testsupport::fileLists(b->TeilFileName());
        ASSERT_EQ(lists.size(), 1);
        QStringList listed = lists[0].ids;
        listed.sort();
        EXPECT_EQ(listed, filed);
        EXPECT_EQ(lists[0].stated, lists[0].ids.size());
        EXPECT_EQ(lists[0].registers, lists[0].ids.size());
        QStringList online;
        const auto marken = r.Bestand(1)->Marken(15);
        for (qint32 m = 1; m <= marken->AnzMarken(); ++m)
            if (marken->OnlineUpdate(m)) online << marken->Id(m);
        online.sort();
        EXPECT_EQ(online, german) << "the German records are filed as delivered online";
        for (qint16 code : {15, 35, 45}) EXPECT_TRUE(r.Bestand(1)->OnlineFehler(code).isEmpty()) << code;

        // The job filed, did not succeed, and says what may have been charged and where.
        EXPECT_FALSE(b->Erfolgreich());
        EXPECT_TRUE(b->TrefferAbgelegt());
        EXPECT_FALSE(b->Angehalten()) << "no one stopped it";
        const QString mayBeCharged = hvx::liveupdate::PossiblyChargedMessage(
            order, de ? "0,00 €" : "0.00 €", qint32(german.size()), hvx::liveupdate::PossiblyCharged::Filed, sprache,
            beside);
        EXPECT_TRUE(mayBeCharged.contains(order) && mayBeCharged.contains(de ? "0,00\u00A0€" : "0.00\u00A0€"));
        const QString filedIn =
            (de ? QStringLiteral("Was dieser Lauf gefunden hat, ist in der Datei \"%1\" abgelegt. Die bisherige "
                                 "Ergebnisdatei \"%2\" bleibt unverändert.")
                : QStringLiteral("What this run found is filed in the file \"%1\". The earlier result file \"%2\" stays "
                                 "unchanged."))
                .arg(beside, QFileInfo(jobFile).fileName());
        // The international and Community parts were bought under the same order, and are
        // named as bought; the German part only as possibly charged.
        ASSERT_EQ(livetest::ordersWith(*server, "CONFIRM"), (QStringList{order, order, order}));
        const QString international = orderrecords::records(deliveredBy.value("IR").size(), de);
        const QString community = orderrecords::records(deliveredBy.value("EU").size(), de);
        const QString boughtLine =
            (de ? QStringLiteral("Auftrag %1 gekauft und in der Ergebnisdatei abgelegt: Internationale Marken (%2, 0,00 €), "
                                 "Gemeinschaftsmarken (%3, 0,00 €)")
                : QStringLiteral("Order %1 bought and filed in the result file: International trademarks (%2, 0.00 €), "
                                 "Community trademarks (%3, 0.00 €)"))
                .arg(order, international, community);
        const QStringList said{boughtLine, mayBeCharged, filedIn};
        EXPECT_EQ(b->ErrorDescription(), clsBatchAuftrag::JoinMessages(said)) << b->ErrorDescription().toStdString();
        for (const char* bought : {"Gekauft", "Bought", "nur die Treffer der lokalen Daten", "only the hits of the local data"})
            EXPECT_FALSE(b->ErrorDescription().contains(QString::fromUtf8(bought))) << bought;
        // The row says the job failed, names the order with what it bought and what may have
        // been charged, and its amount, as the pane does, and where it filed.
        const QString expectedRow =
            QStringLiteral("%1 - %2 -3, %3, %4")
                .arg(runTime, de ? "Fehler" : "Error",
                     (de ? QStringLiteral("Auftrag %1: %2 (IR, EU) gekauft für 0,00 €; %3 (DE) möglicherweise für 0,00 € "
                                          "berechnet")
                         : QStringLiteral("order %1: %2 (IR, EU) bought for 0.00 €; %3 (DE) possibly charged at 0.00 €"))
                         .arg(order,
                              orderrecords::records(deliveredBy.value("IR").size() + deliveredBy.value("EU").size(), de),
                              orderrecords::records(german.size(), de)),
                     QString::fromUtf8(de ? "abgelegt in \"%1\"" : "filed in \"%1\"").arg(beside));
        EXPECT_EQ(row, expectedRow) << row.toStdString();
        EXPECT_EQ(pane.split(u'\n'), QStringList{de ? "Es ist ein Fehler aufgetreten!" : "An Error has occurred!"} + said);
        EXPECT_TRUE(whole);
        EXPECT_EQ(batch().LastRun(), lastRun) << "the next run searches again";

        // Opened in the program, the file beside the job's names the German order as possibly
        // charged, at the amount the pane names, on screen, printed, exported and saved again.
        context->result.Init();
        ASSERT_TRUE(context->result.LoadFromFile(b->TeilFileName(), sprache));
        // Its tree counts the German records with the local hits under their register.
        hvx::MemoryTreeSink sink;
        context->result.BuildTree(sink, sprache);
        const auto* list = sink.node(hvx::TreeBuild::listKey(1));
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->children.isEmpty());
        EXPECT_EQ(sink.node(list->children.first())->text,
                  QStringLiteral("%1 - %2").arg(marken->AnzMarken()).arg(modTexte::BestandText(15, sprache)));
        EXPECT_GE(marken->AnzMarken(), german.size());
        const QString shown = coversheettest::shownCoverSheet(*context, 1);
        coversheettest::expectNamedAsPossiblyCharged(context->result, 1, {order, de ? "0,00 €" : "0.00 €", 15}, sprache,
                                                     shown, covers.path());
        // The project opened again: the row still names the order.
        ASSERT_TRUE(batch().Load(batch().FileName()));
        {
            frmBatch again(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [] { return kFaultRun; });
            again.show();
            ASSERT_GE(again.lwSuche()->topLevelItemCount(), 1);
            EXPECT_EQ(again.lwSuche()->topLevelItem(0)->text(5), expectedRow);
            again.close();
        }
        server.reset();
        prompts.prompt->clear();
    }
}

} // namespace
