// A watch on the online edition, run through the real batch window against vtr-liveserver:
// the run sends the searches and files the hits the interactive search finds, a payable
// job is declined and says so, a failed online step fails its job, in the mode "neue
// Marken" a second run reports only the marks the server gained since the first, and a run
// whose online part fails after it bought files what it bought, names every order and says
// which registers were not searched.

#include "../main/SearchFixture.h"

#include "BatchStopUser.h"
#include "CoverSheetReadings.h"
#include "LiveServerSetup.h"
#include "OrderRecords.h"
#include "OrderStories.h"

#include "common/StopReason.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/batch/frmBatch.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "platform/Database.h"
#include "platform/RuntimeError.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/modTexte.h"
#include "result/tree/TreeBuild.h"
#include "searchform/MaskModel.h"
#include "tests/support/ResultFileLists.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

using namespace hvx;

namespace {

const QString U = QString(QChar(250));
const QDateTime kErsterLauf(QDate(2026, 3, 2), QTime(6, 0));
const QDateTime kZweiterLauf(QDate(2026, 3, 9), QTime(6, 0));

// The headless stand-in of the interactive search dialog, letting the server answer.
struct PumpingView : HeadlessSearchView {
    void pump() override { QCoreApplication::processEvents(); }
};

struct BatchOnline : searchtest::SearchFixture {
    testsupport::TempDir results;
    testsupport::TempDir served; // the server's edition: the sample, its index parts copied
    testsupport::TempDir local;  // the program's data folder: the edition without index data
    testsupport::TempDir covers; // cover sheets exported and result files saved again
    std::unique_ptr<LiveServer> server;
    LiveServerOptions options;
    QDateTime now = kErsterLauf;

    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        // The online edition: the edition's own files without its index data, the searches
        // go to the server.
        param->setIndexQuelle("3");
        // The online edition's start reads no edition file.
        hvx::datenstand() = {};
        const QDir from(searchtest::sample());
        for (const QString& name : from.entryList(QDir::Files))
            if (!name.startsWith(QLatin1String("IDX"), Qt::CaseInsensitive)) {
                ASSERT_TRUE(QFile::link(from.filePath(name), local.file(name))) << name.toStdString();
            }
        param->setPfadIndex(local.path() + "/");
        context->IndexPfad = local.path() + "/";
        for (const QString& name : from.entryList(QDir::Files)) {
            // The German index parts are the server's own copies, so that a test can add marks.
            const bool own = QRegularExpression("^IDX\\d+I\\d\\.HVX$", QRegularExpression::CaseInsensitiveOption)
                                 .match(name)
                                 .hasMatch();
            const bool done = own ? QFile::copy(from.filePath(name), served.file(name))
                                  : QFile::link(from.filePath(name), served.file(name));
            ASSERT_TRUE(done) << name.toStdString();
        }
        options = livetest::serverOptions(served.path() + "/");
        options.flatRate = {"DE", "EU"};
        server = livetest::startServer(options, *param);
        ASSERT_NE(server, nullptr);
    }

    clsBatch& batch() { return context->batch; }
    void project(const QString& mode) {
        batch().Init();
        batch().setName("Wache");
        batch().setPfad(results.file("Wache"));
        batch().setFileName(results.file("Wache.vtp"));
        batch().setUseLastRun(mode);
    }
    // A job as the import writes it: professional rows, not marked for LiveUpdate.
    void job(const QString& bestand, const QString& feld, const QString& op, const QString& wert, const QString& name) {
        batch().AddAuftrag(bestand, false, QStringLiteral("%1 %2 '%3'").arg(feld, op, wert), name,
                           "Professional" + U + QStringLiteral("0|%1|%2|%3").arg(feld, op, wert));
    }
    // Runs every active job through the batch window's own tool.
    // `mode`: the run mode the user picks in the window's combo (0, 1, 2); -1 the project's.
    void runAll(int mode = -1) {
        frmBatch w(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [this] { return now; });
        w.show();
        if (mode >= 0) {
            ASSERT_TRUE(w.runModeBox()->isEnabled());
            w.runModeBox()->setCurrentIndex(mode);
        }
        ASSERT_TRUE(w.tool("ID_Batchstarten")->isEnabled());
        w.tool("ID_Batchstarten")->trigger();
        ASSERT_FALSE(w.presenter().BatchRunning());
        w.close();
    }
    // A project in `mode` with the one job BANANE over DE and EU, run once (`pick`: the mode
    // the user picks in the window, as runAll takes it); `b`: the job, which succeeded.
    void bananeRunOnce(const QString& mode, const clsBatchAuftrag*& b, int pick = -1) {
        project(mode);
        job("DE, EU", "MAR", "=", "BANANE", "BANANE");
        runAll(pick);
        b = batch().Auftrag(1);
        ASSERT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
    }
    // List `ldx` of the result file `file`, opened in the program (in `sprache`, the program
    // language), names the last German order whose confirmation went out as possibly charged
    // (at the flat rate's 0,00 €) on its cover sheet, wherever that is read; every list before
    // it names none.
    void expectGermanOrderNamed(const QString& file, qint16 ldx,
                                const QString& sprache = QStringLiteral("DE")) {
        QString order;
        for (const auto& r : server->requests())
            if (r.value("CONFIRM") == u"TRUE" && r.value("B") == u"DE") order = r.value("AuftragsNr");
        ASSERT_FALSE(order.isEmpty());
        context->result.Init();
        ASSERT_TRUE(context->result.LoadFromFile(file, sprache));
        ASSERT_EQ(context->result.AnzListen(), ldx);
        for (qint16 earlier = 1; earlier < ldx; ++earlier)
            EXPECT_TRUE(context->result.UnbestaetigteAuftraege(earlier).isEmpty()) << earlier;
        const QString shown = coversheettest::shownCoverSheet(*context, ldx);
        const QString amount = sprache == u"EN" ? QStringLiteral("0.00 €") : QStringLiteral("0,00 €");
        coversheettest::expectNamedAsPossiblyCharged(context->result, ldx, {order, amount, 15}, sprache,
                                                     shown, covers.path());
        context->result.Init();
    }
    // Runs every active job through the batch window's own tool, and the user stops the run
    // once the server holds the Community count (which it never answers).
    batchstop::Stop runAndStopWhileTheCommunityIsCounted() {
        param->setTimeout(300); // only the stop ends the wait
        server->scriptFaultOn(LiveServer::Fault::SilentReply, "COUNT", "EU");
        frmBatch w(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [this] { return now; });
        w.show();
        const batchstop::Stop user = batchstop::runAndStopWhenHeld(w, *server, *context->transfer);
        w.close();
        return user;
    }
    // The hits the interactive search of the same rows finds on `bestand`.
    QStringList interactive(const QString& bestand, const QString& zeile) {
        PumpingView view;
        frmSearch s(*context, view);
        s.Form_Load();
        // The rows the user typed, nothing else (as a job holds them).
        s.bBatch = true;
        s.SetFields("P" + U + zeile, bestand, false);
        s.bBatch = false;
        s.Step = 3;
        s.NextStep(3);
        EXPECT_EQ(s.lError, 0) << s.sError.toStdString();
        QStringList ids;
        for (const frmSearch::OnlineTreffer& t : s.onlineTreffer()) ids << t.Id;
        s.Form_Unload();
        context->result.Init();
        return ids;
    }
    // The ids of list `liste` of a result file.
    static QStringList ids(const QString& file, qint16 liste, QString* name = nullptr) {
        clsResult r;
        if (!r.LoadFromFile(file, "DE")) return {"(unreadable)"};
        if (liste > r.AnzListen()) return {};
        if (name) *name = r.Name(liste);
        QStringList out;
        const auto b = r.Bestand(liste);
        for (qint16 code = 1; code <= clsBestand::kMaxBestaende; ++code) {
            if (!b->IsAktiv(code)) continue;
            for (qint32 m = 1; m <= b->Marken(code)->AnzMarken(); ++m) out << b->Marken(code)->Id(m);
        }
        out.sort();
        return out;
    }
    qint32 searchesSent() {
        qint32 n = 0;
        // A search asks for records; a count request only for the number.
        for (const auto& r : server->requests())
            if (r.keys.contains("S") && !r.keys.contains("COUNT") && !r.keys.contains("FREELOGO")) ++n;
        return n;
    }
    // Runs `statements` (Jet dialect) on the server's index part of register `code`
    // and part `teil`, as the program's own database layer does.
    void change(int code, int teil, const QStringList& statements) {
        try {
            db::Connection db;
            db.openFile(served.file(QStringLiteral("IDX%1I%2.HVX").arg(code).arg(teil)), db::Connection::OpenMode::ReadWriteCreate);
            for (const QString& statement : statements) db.execute(statement);
            db.close();
        } catch (const RuntimeError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
    // On `day` the server holds one more BANANE (`neu`, a mark of register 15's part 9 that
    // did not read so) and `changed` has changed: both carry the day as their change date.
    void oneMoreBananeAndOneChanged(const QDate& day, const QString& changed, QString& neu) {
        neu = another(15, 9, "Banane");
        ASSERT_FALSE(neu.isEmpty());
        const QString heute = day.toString(Qt::ISODate);
        change(15, 9, {QStringLiteral("UPDATE t_Marke SET Marke = 'Banane', MarkePA = 'BANANE' WHERE ID = '%1'").arg(neu),
                       QStringLiteral("UPDATE t_Wort SET Identisch = 'BANANE', Ähnlich = 'BANANE' WHERE ID = '%1'").arg(neu),
                       QStringLiteral("DELETE FROM t_Identisch WHERE ID = '%1'").arg(neu),
                       QStringLiteral("INSERT INTO t_Identisch (ID, Identisch, Reverse) VALUES ('%1', 'BANANE', 'ENANAB')").arg(neu),
                       QStringLiteral("UPDATE t_Marke SET Geändert = '%1' WHERE ID = '%2'").arg(heute, neu),
                       QStringLiteral("UPDATE t_Marke SET Geändert = '%1' WHERE ID = '%2'").arg(heute, changed)});
    }
    // The first mark of that part whose text does not hold `word`.
    QString another(int code, int teil, const QString& word) {
        try {
            db::Connection db;
            db.openFile(served.file(QStringLiteral("IDX%1I%2.HVX").arg(code).arg(teil)));
            db::Recordset r = db.execute(QStringLiteral("SELECT ID FROM t_Marke WHERE Marke NOT LIKE '%%1%' AND Marke <> '' "
                                                    "ORDER BY ID")
                                         .arg(word));
            return r.eof() ? QString() : r.value(0).toString();
        } catch (const RuntimeError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        return {};
    }
};

TEST_F(BatchOnline, TheRunFilesWhatTheInteractiveSearchFinds) {
    const QStringList banane = interactive("DE,EU", "0|MAR|=|BANANE");
    const QStringList alpha = interactive("DE,EU", "0|INH|=|Alpha");
    ASSERT_GE(banane.size(), 2) << "the sample holds BANANE in both registers";
    ASSERT_GE(alpha.size(), 1);
    server->clearRequests();

    project("0");
    job("DE, EU", "MAR", "=", "BANANE", "BANANE");
    job("DE, EU", "INH", "=", "Alpha", "Alpha");
    job("IR", "MAR", "=", "BANANE", "BANANE IR"); // IR is not in the flat rate: nothing is bought
    runAll();

    const clsBatchAuftrag* b = batch().Auftrag(1);
    EXPECT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
    EXPECT_EQ(b->AnzahlErgebnisse(), banane.size());
    QStringList sorted = banane;
    sorted.sort();
    EXPECT_EQ(ids(b->FileName(), 1), sorted);
    const clsBatchAuftrag* a = batch().Auftrag(2);
    EXPECT_TRUE(a->Erfolgreich()) << a->ErrorDescription().toStdString();
    EXPECT_EQ(a->AnzahlErgebnisse(), alpha.size());
    EXPECT_GE(searchesSent(), 2) << "each job's search went to the server";

    const clsBatchAuftrag* ir = batch().Auftrag(3);
    EXPECT_FALSE(ir->Erfolgreich());
    EXPECT_NE(ir->ErrorCode(), 0);
    EXPECT_TRUE(ir->ErrorDescription().contains("Zahlung nicht bestätigt")) << ir->ErrorDescription().toStdString();
    EXPECT_FALSE(QFile::exists(ir->FileName()));
    double charged = 250.0 - server->credit().replace(',', '.').toDouble();
    EXPECT_DOUBLE_EQ(charged, 0.0) << "the flat rate costs nothing and the declined job bought nothing";
}

TEST_F(BatchOnline, AFailedOnlineStepFailsTheJob) {
    // The requests of the job: order number, count over both registers, then per register
    // count, search and confirmation.
    struct Case {
        const char* step;
        int skip;
    } cases[] = {{"the count over all registers", 1}, {"the count of DE", 2}, {"the search of DE", 3},
                 {"the confirmation of DE", 4}, {"the search of EU", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        project("0");
        job("DE, EU", "MAR", "=", "BANANE", "BANANE");
        QFile::remove(batch().Auftrag(1)->FileName());
        server->scriptFault(LiveServer::Fault::Status500, 0, c.skip);
        runAll();
        const clsBatchAuftrag* b = batch().Auftrag(1);
        EXPECT_FALSE(b->Erfolgreich()) << "a search that never arrived is no successful search of fewer hits";
        EXPECT_NE(b->ErrorCode(), 0);
        EXPECT_FALSE(b->ErrorDescription().isEmpty());
        EXPECT_FALSE(QFile::exists(b->FileName()));
    }
}

// The server stops while a watch of payable jobs runs (unattended, each is declined once
// the server has priced it): the job whose reply was cut says that the transfer broke off,
// and the jobs that never reached the server say that it could not be reached, in the
// words they get when it is down from the start; none of them says that its payment was
// not confirmed.
TEST_F(BatchOnline, JobsAfterTheServerStoppedSayItCouldNotBeReached) {
    const int jobs = 5;
    const auto watch = [&](int count) {
        project("0");
        for (int i = 1; i <= count; ++i) job("DE, IR, EU", "MAR", "=", "BANANE", QStringLiteral("BANANE %1").arg(i));
        runAll();
        QStringList texts;
        // The transport names the server's port and how long it tried.
        static const QRegularExpression where(QStringLiteral(" port \\d+ after \\d+ ms"));
        for (int i = 1; i <= count; ++i) texts << batch().Auftrag(i)->ErrorDescription().replace(where, QString());
        return texts;
    };
    // What one job asks of the server before it is declined.
    server->clearRequests();
    const QStringList one = watch(1);
    ASSERT_TRUE(one[0].contains("Zahlung nicht bestätigt")) << one[0].toStdString();
    const qsizetype perJob = server->requests().size();
    ASSERT_GE(perJob, 2);

    server.reset();
    const QStringList down = watch(jobs);
    for (const QString& t : down)
        EXPECT_TRUE(t.contains("Fehler beim Verbinden mit dem Vantrel LiveUpdate Server!")) << t.toStdString();

    // The server stops while the second job waits for its order number, or for its price.
    for (const qsizetype asked : {1, 2}) {
        SCOPED_TRACE(asked == 1 ? "order number" : "price");
        server = livetest::startServer(options, *param);
        ASSERT_NE(server, nullptr);
        server->scriptFault(LiveServer::Fault::Delay, 600000, int(perJob + asked - 1));
        QTimer stop;
        livetest::stopAfter(stop, server, perJob + asked);
        const QStringList stopped = watch(jobs);
        EXPECT_TRUE(stopped[0].contains("Zahlung nicht bestätigt")) << stopped[0].toStdString();
        const QString cut = QStringLiteral("Die LiveUpdate Recherche ist fehlgeschlagen: Deutsche Marken - Verbindung "
                                           "zum Vantrel LiveUpdate Server unerwartet unterbrochen!");
        EXPECT_TRUE(stopped[1].startsWith(cut)) << stopped[1].toStdString();
        EXPECT_FALSE(stopped[1].contains("Fehler beim Verbinden")) << stopped[1].toStdString();
        for (int i = 2; i < jobs; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(stopped[i].toStdString(), down[i].toStdString());
        }
        for (int i = 1; i < jobs; ++i) {
            EXPECT_FALSE(stopped[i].contains("Zahlung nicht bestätigt")) << stopped[i].toStdString();
        }
    }
}

TEST_F(BatchOnline, NewMarksModeReportsOnlyWhatTheServerGained) {
    const QStringList banane = interactive("DE,EU", "0|MAR|=|BANANE");
    ASSERT_GE(banane.size(), 2);
    const clsBatchAuftrag* b = nullptr;
    ASSERT_NO_FATAL_FAILURE(bananeRunOnce("2", b));
    EXPECT_EQ(b->AnzahlErgebnisse(), banane.size()) << "the first run: every mark";
    EXPECT_EQ(batch().LastRun(), kErsterLauf.date());

    // A week later the server holds one more BANANE, and one mark found before has changed.
    QString neu;
    const QString geaendert = QStringLiteral("DE3020000009");
    ASSERT_TRUE(banane.contains(geaendert));
    ASSERT_NO_FATAL_FAILURE(oneMoreBananeAndOneChanged(kZweiterLauf.date(), geaendert, neu));
    ASSERT_FALSE(banane.contains(neu));
    now = kZweiterLauf;
    runAll();
    ASSERT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
    EXPECT_EQ(b->AnzahlErgebnisse(), 1) << "only the mark the watch has not seen";
    QString name;
    EXPECT_EQ(ids(b->FileName(), 2, &name), QStringList{neu});
    EXPECT_EQ(name, "Neue Marken bis 09.03.2026");
    EXPECT_EQ(ids(b->FileName(), 1).size(), banane.size()) << "the first run's list stays";
    EXPECT_EQ(batch().LastRun(), kZweiterLauf.date());
}

// A watch run first for all marks, then for changed marks, then for new marks, picked in
// the window: the run of new marks adds a list of the one mark the file does not hold, and
// the file keeps its earlier lists whole, with the answers and remarks given on them and
// each list record stating the marks that follow it.
TEST_F(BatchOnline, ANewMarksRunAddsWhatTheFileLacksAndKeepsEveryEarlierList) {
    const QStringList banane = interactive("DE,EU", "0|MAR|=|BANANE");
    ASSERT_GE(banane.size(), 2);
    QStringList sorted = banane;
    sorted.sort();
    const clsBatchAuftrag* b = nullptr;
    ASSERT_NO_FATAL_FAILURE(bananeRunOnce("0", b, 0));
    const QString file = b->FileName();
    ASSERT_EQ(ids(file, 1), sorted);

    // The changed marks (since 2000: every one of them) in a list of their own.
    batch().setLastRun(QDate(2000, 1, 1));
    now = kZweiterLauf;
    runAll(1);
    ASSERT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
    ASSERT_EQ(ids(file, 2), sorted) << "a changed mark keeps its id";

    // The user answers marks of both lists and remarks on the list of changes.
    clsResult answered;
    ASSERT_TRUE(answered.LoadFromFile(file, "DE"));
    ASSERT_EQ(answered.AnzListen(), 2);
    answered.Bestand(1)->Marken(15)->setAntwort(1, hvx_antwort_Ja);
    answered.Bestand(2)->Marken(15)->setAntwort(1, hvx_antwort_Nein);
    answered.Bestand(2)->Marken(45)->setAntwort(1, hvx_antwort_Hinweis);
    answered.setBemerkungListe(2, QStringLiteral("Änderung mit der Mandantin besprochen"));
    ASSERT_TRUE(answered.SaveToFile(file, "DE"));
    const QList<testsupport::FileList> before = testsupport::fileLists(file);
    ASSERT_EQ(before.size(), 2);

    // A week later the server holds one more BANANE, and one mark of the lists has changed.
    const QDateTime dritterLauf = kZweiterLauf.addDays(7);
    QString neu;
    const QString geaendert = QStringLiteral("DE3020000009");
    ASSERT_TRUE(banane.contains(geaendert));
    ASSERT_NO_FATAL_FAILURE(oneMoreBananeAndOneChanged(dritterLauf.date(), geaendert, neu));
    ASSERT_EQ(batch().LastRun(), kZweiterLauf.date());
    now = dritterLauf;
    runAll(2);
    ASSERT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
    EXPECT_EQ(batch().UseLastRun(), "2");
    EXPECT_EQ(b->AnzahlErgebnisse(), 1) << "only the mark the file does not hold";

    // The file read back list by list: the earlier lists as the user left them, then the new.
    const QList<testsupport::FileList> after = testsupport::fileLists(file);
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].ids, before[i].ids);
        EXPECT_EQ(after[i].answers, before[i].answers);
    }
    EXPECT_EQ(after[2].name, "Neue Marken bis 16.03.2026");
    EXPECT_EQ(after[2].ids, QStringList{neu});
    for (const testsupport::FileList& l : after) {
        EXPECT_EQ(l.stated, l.ids.size()) << l.name.toStdString();
        EXPECT_EQ(l.registers, l.ids.size()) << l.name.toStdString();
    }
    clsResult r;
    ASSERT_TRUE(r.LoadFromFile(file, "DE"));
    EXPECT_EQ(r.BemerkungListe(2), "Änderung mit der Mandantin besprochen");
    ASSERT_GE(r.Bestand(1)->Marken(15)->AnzMarken(), 1);
    ASSERT_GE(r.Bestand(2)->Marken(15)->AnzMarken(), 1);
    ASSERT_GE(r.Bestand(2)->Marken(45)->AnzMarken(), 1);
    EXPECT_EQ(r.Bestand(1)->Marken(15)->Antwort(1), hvx_antwort_Ja);
    EXPECT_EQ(r.Bestand(2)->Marken(15)->Antwort(1), hvx_antwort_Nein);
    EXPECT_EQ(r.Bestand(2)->Marken(45)->Antwort(1), hvx_antwort_Hinweis);
}

// A run whose confirmation loses its line files beside the job's file; a run of changed
// marks that does not complete either adds its list to the job's file and keeps naming that
// side file, also in the project opened again, until a run completes. The list each filed
// names the German order as possibly charged, as the job's text does; the lists of complete
// runs name none.
TEST_F(BatchOnline, AnUpdateRunThatDoesNotCompleteKeepsNamingTheFileAnEarlierRunFiledBesideTheJobs) {
    const clsBatchAuftrag* b = nullptr;
    ASSERT_NO_FATAL_FAILURE(bananeRunOnce("0", b, 0));
    const QString file = b->FileName();

    server->scriptFaultOn(LiveServer::Fault::CloseMidBody, "CONFIRM", "DE");
    now = kZweiterLauf;
    runAll(0);
    ASSERT_TRUE(b->TrefferAbgelegt()) << b->ErrorCode() << " " << b->ErrorDescription().toStdString();
    const QString beside = QStringLiteral("BANANE (Unbestätigt).vtr");
    ASSERT_EQ(b->Teildatei(), beside);
    ASSERT_NO_FATAL_FAILURE(expectGermanOrderNamed(b->TeilFileName(), 1));
    const QString named = QStringLiteral("Ein früherer Lauf, der nicht vollständig war, hat in der Datei \"%1\" abgelegt.").arg(beside);

    batch().setLastRun(QDate(2000, 1, 1));
    server->scriptFaultOn(LiveServer::Fault::CloseMidBody, "CONFIRM", "DE");
    now = kZweiterLauf.addDays(1);
    runAll(1);
    EXPECT_TRUE(b->TrefferAbgelegt()) << b->ErrorCode() << " " << b->ErrorDescription().toStdString();
    EXPECT_EQ(b->Teildatei(), "") << "this run filed into the job's file";
    EXPECT_EQ(b->FruehereTeildateien(), QStringList{beside});
    EXPECT_TRUE(b->ErrorDescription().split(clsBatchAuftrag::kMessageBreak).contains(named))
        << b->ErrorDescription().toStdString();
    EXPECT_FALSE(ids(file, 2).isEmpty()) << "the run's list added to the job's file";
    ASSERT_NO_FATAL_FAILURE(expectGermanOrderNamed(file, 2));
    EXPECT_TRUE(QFileInfo::exists(QDir(results.file("Wache")).filePath(beside)));

    ASSERT_TRUE(batch().Save());
    ASSERT_TRUE(batch().Load(batch().FileName()));
    const clsBatchAuftrag* again = batch().Auftrag(1);
    EXPECT_EQ(again->FruehereTeildateien(), QStringList{beside});

    now = kZweiterLauf.addDays(2);
    runAll(0);
    ASSERT_TRUE(again->Erfolgreich()) << again->ErrorDescription().toStdString();
    EXPECT_TRUE(again->Teildatei().isEmpty());
    EXPECT_TRUE(again->FruehereTeildateien().isEmpty());
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
}

TEST_F(BatchOnline, TheWatchFindsOnlineTheMarksTheLocalEditionFinds) {
    // Every register in the flat rate: the watch buys nothing and must file every mark.
    server.reset();
    options.flatRate = {"DE", "IR", "EU"};
    server = livetest::startServer(options, *param);
    ASSERT_NE(server, nullptr);
    const QString onlineFolder = context->IndexPfad;
    const auto watch = [&] {
        project("0");
        batch().AddAuftrag("DE, IR, EU", false, "MAR ~ 'ROSENGARTEN'", "ROSENGARTEN",
                           "Professional" + U + "0|MAR|~|ROSENGARTEN");
        QFile::remove(batch().Auftrag(1)->FileName());
        runAll();
        const clsBatchAuftrag* b = batch().Auftrag(1);
        EXPECT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
        return ids(b->FileName(), 1);
    };

    // The local edition with its index data, no server: what a local watch finds.
    param->setIndexQuelle("2");
    param->setPfadIndex(searchtest::sample());
    context->IndexPfad = searchtest::sample();
    hvx::datenstand().AusgabeJahr = 2010;
    hvx::datenstand().AusgabeMonat = 3;
    const QString address = param->hvxserver();
    param->sethvxserver(QString());
    const QStringList lokal = watch();
    ASSERT_GE(lokal.size(), 2);
    EXPECT_TRUE(lokal.contains("IR800485")) << "the sample's phonetic hit";

    // The online edition against the server over the same edition.
    param->setIndexQuelle("3");
    hvx::datenstand() = {};
    param->setPfadIndex(onlineFolder);
    context->IndexPfad = onlineFolder;
    param->sethvxserver(address);
    server->clearRequests();
    const QStringList online = watch();
    EXPECT_GE(searchesSent(), 1);
    EXPECT_EQ(online.join(' ').toStdString(), lokal.join(' ').toStdString());
}

// A watch of new marks in a project that has never run: its first job (DE) succeeds, the
// second (DE and EU) is stopped after its German part was bought, while the Community count
// is held. The stopped job files the German marks it bought; neither the run nor the job
// list's refresh gives the project a last-run date (the refresh would take the first job's),
// so the next run searches the Community register from the start and files every mark of
// it that the stopped run did not search.
TEST_F(BatchOnline, AStoppedJobsNextRunFindsTheMarksItDidNotSearch) {
    QStringList deutsch = interactive("DE", "0|MAR|=|BANANE");
    QStringList gemeinschaft = interactive("EU", "0|MAR|=|BANANE");
    ASSERT_FALSE(deutsch.isEmpty());
    ASSERT_FALSE(gemeinschaft.isEmpty()) << "the sample holds BANANE in both registers";
    deutsch.sort();
    gemeinschaft.sort();
    server->clearRequests();

    project("2");
    const QDate nie = batch().LastRun();
    job("DE", "MAR", "=", "BANANE", "BANANE DE");
    job("DE, EU", "MAR", "=", "BANANE", "BANANE");
    for (qint32 k = 1; k <= 2; ++k) QFile::remove(batch().Auftrag(k)->FileName());
    const batchstop::Stop user = runAndStopWhileTheCommunityIsCounted();
    ASSERT_TRUE(user.stopped) << "the Community count was never held";
    EXPECT_FALSE(user.held);
    const clsBatchAuftrag* erster = batch().Auftrag(1);
    const clsBatchAuftrag* b = batch().Auftrag(2);
    ASSERT_TRUE(erster->Erfolgreich()) << erster->ErrorDescription().toStdString();
    EXPECT_EQ(b->ErrorCode(), clsBatchAuftrag::kAngehaltenAbgelegt) << b->ErrorDescription().toStdString();
    EXPECT_EQ(ids(b->FileName(), 1), deutsch) << "the German marks bought are filed";
    EXPECT_EQ(b->AnzahlErgebnisse(), deutsch.size());
    EXPECT_EQ(batch().LastRun(), nie) << "a stopped run gives the project no last-run date";

    // A week later the whole watch runs again: the stopped job finds the Community marks.
    now = kZweiterLauf;
    runAll();
    ASSERT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
    EXPECT_EQ(ids(b->FileName(), 2), gemeinschaft) << "every mark the stopped run did not search";
    EXPECT_EQ(b->AnzahlErgebnisse(), gemeinschaft.size());
    EXPECT_EQ(ids(b->FileName(), 1), deutsch) << "the bought list stays";
    EXPECT_EQ(batch().LastRun(), kZweiterLauf.date());
}

// In the mode "geänderte Marken" a run adds its list to the job's file, also a run the
// user stopped after the German part was bought: the file keeps the list of the earlier
// complete run as the user answered and remarked on it, the stopped run's list follows it
// and names the register it did not search, and no file of its own is written beside it.
TEST_F(BatchOnline, AStoppedRunOfAnUpdateModeAddsItsListAndKeepsTheAnsweredOne) {
    const clsBatchAuftrag* b = nullptr;
    ASSERT_NO_FATAL_FAILURE(bananeRunOnce("1", b));
    const QString file = b->FileName();
    clsResult answered;
    ASSERT_TRUE(answered.LoadFromFile(file, "DE"));
    ASSERT_EQ(answered.AnzListen(), 1);
    ASSERT_GE(answered.Bestand(1)->Marken(15)->AnzMarken(), 1);
    ASSERT_GE(answered.Bestand(1)->Marken(45)->AnzMarken(), 1);
    answered.Bestand(1)->Marken(15)->setAntwort(1, hvx_antwort_Ja);
    answered.Bestand(1)->Marken(45)->setAntwort(1, hvx_antwort_Hinweis);
    answered.setBemerkungListe(1, QStringLiteral("Widerspruch prüfen"));
    ASSERT_TRUE(answered.SaveToFile(file, "DE"));
    const QStringList first = ids(file, 1);

    // The second run searches the marks changed since 2000, and is stopped while the
    // Community count is held.
    batch().setLastRun(QDate(2000, 1, 1));
    now = kZweiterLauf;
    const batchstop::Stop user = runAndStopWhileTheCommunityIsCounted();
    ASSERT_TRUE(user.stopped) << "the Community count was never held";
    EXPECT_EQ(server->requests().size(), user.atStop);
    EXPECT_EQ(b->ErrorCode(), clsBatchAuftrag::kAngehaltenAbgelegt) << b->ErrorDescription().toStdString();
    EXPECT_TRUE(b->Teildatei().isEmpty());
    EXPECT_EQ(QDir(results.file("Wache")).entryList({"*.vtr"}, QDir::Files), QStringList{QFileInfo(file).fileName()});
    clsResult r;
    ASSERT_TRUE(r.LoadFromFile(file, "DE"));
    ASSERT_EQ(r.AnzListen(), 2);
    EXPECT_EQ(ids(file, 1), first);
    EXPECT_EQ(r.Bestand(1)->Marken(15)->Antwort(1), hvx_antwort_Ja);
    EXPECT_EQ(r.Bestand(1)->Marken(45)->Antwort(1), hvx_antwort_Hinweis);
    EXPECT_EQ(r.BemerkungListe(1), "Widerspruch prüfen");
    EXPECT_EQ(r.Name(2), "Änderungen bis 09.03.2026");
    EXPECT_EQ(r.Bestand(2)->OnlineFehler(45), "Suche abgebrochen - der Lauf wurde angehalten");
    EXPECT_FALSE(ids(file, 2).isEmpty()) << "the German marks bought are filed";
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
}

// A watch on the online edition, every register searched online alone and bought at the flat
// rate, whose online part fails after it placed its orders: the German confirmation never
// reaches the server (its order is cancelled, nothing charged, and the run goes on buying
// the international and Community parts under a number of its own), or the international
// count is answered with 500 or not at all after the German part was bought and confirmed.
// What the run bought is filed as a stopped run files it: in mode "0" beside the job's file,
// which stays byte for byte; in the update modes as a list added to the job's file, which
// keeps its earlier list whole with its answer ("2": without the marks the file holds, and the
// pane says which of the records bought the list leaves out for that). The job is no success
// (the last-run date stays); its row and the pane below the list name every order the run
// placed and what each bought, also in the project opened again, and the Community register,
// which a failed international count kept from being asked, as not searched, as its list and
// the cover sheet do. The server tells each number's story once, ended, nothing charged.
struct BatchOnlineBought : BatchOnline {
    testsupport::TempDir records;

    void SetUp() override {
        BatchOnline::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        options.flatRate = {"DE", "IR", "EU"};
        // The time-out passes at once while the server holds a request.
        auto start = std::make_shared<QElapsedTimer>();
        auto extra = std::make_shared<double>(0);
        start->start();
        context->transfer = std::make_shared<TransferMonitor>([this, start, extra] {
            if (server && server->silentlyHeld() > 0) *extra += 0.1;
            return start->elapsed() / 1000.0 + *extra;
        });
    }
    // A server of its own for each run, so that its record tells that run alone.
    void freshServer() {
        server.reset();
        QFile::remove(records.file("record.txt"));
        server = livetest::startServer(options, *param);
        ASSERT_NE(server, nullptr);
        server->setRecordFile(records.file("record.txt"));
    }
    // The marks delivered under order `nr` for register `iso`, sorted, by the server's record.
    QStringList delivered(const QString& nr, const QString& iso) {
        return orderrecords::delivered(*server, records.file("record.txt"), nr, iso);
    }
    // The job's row and the pane below the list, the job selected, in a batch window of the
    // project as it stands, and how the window writes the time of the last run.
    struct Shown {
        QString row, pane, runTime;
    };
    Shown rowAndPane(const QString& shot = {}) {
        frmBatch w(*context, *prompts.prompt, BatchWindowPorts{}, nullptr, [this] { return now; });
        w.show();
        QTreeWidget* list = w.lwSuche();
        if (list->topLevelItemCount() < 1) return {};
        list->setCurrentItem(list->topLevelItem(0));
        QCoreApplication::processEvents();
        auto* pane = w.findChild<QLabel*>("lblStatus");
        if (!shot.isEmpty()) {
            // Wide enough for the whole row, the pane scrolled to its end.
            w.resize(1900, 560);
            QCoreApplication::processEvents();
            if (auto* area = w.findChild<QScrollArea*>("scrStatus"))
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            testsupport::screenshot(&w, shot);
        }
        Shown out{list->topLevelItem(0)->text(5), pane ? pane->text() : QString(), w.presenter().RunTime(now)};
        w.close();
        return out;
    }
};

TEST_F(BatchOnlineBought, AFailedOnlineRunFilesWhatItBoughtAndNamesEveryOrder) {
    // The last two: the German confirmation goes out and is never answered, or its reply is
    // cut at `cut` (its records may have been charged), then the international count is
    // answered with 500.
    enum class Fault {
        ConfirmationNeverSent,
        Count500,
        CountUnanswered,
        UnansweredThenCount500,
        CutThenCount500,
    };
    using Place = LiveServer::CutPlace;
    struct Case {
        Fault fault;
        int mode;
        const char* language;
        LiveServer::CutAt cut = {};
        // The user removed the last German mark from the file before the run, so that the
        // German records bought are all but one in the file already.
        bool oneRemoved = false;
    };
    const Case cases[] = {
        {Fault::ConfirmationNeverSent, 0, "DE"}, {Fault::ConfirmationNeverSent, 0, "EN"},
        {Fault::ConfirmationNeverSent, 1, "DE"}, {Fault::ConfirmationNeverSent, 2, "EN"},
        {Fault::Count500, 0, "EN"},              {Fault::Count500, 1, "DE"},
        {Fault::Count500, 2, "DE"},              {Fault::Count500, 2, "EN", {}, true},
        {Fault::CountUnanswered, 0, "DE"},       {Fault::CountUnanswered, 1, "EN"},
        {Fault::UnansweredThenCount500, 0, "DE"}, {Fault::UnansweredThenCount500, 1, "EN"},
        // Cut inside the head, after the status line: the confirmation was taken, its answer
        // never came whole (mode "0" at every place: BatchLocalOnline's unanswered confirmation).
        {Fault::CutThenCount500, 0, "DE", {Place::Bytes, 30}},
        {Fault::CutThenCount500, 1, "EN", {Place::Bytes, 30}},
        {Fault::CutThenCount500, 2, "DE", {Place::Bytes, 30}},
        {Fault::CutThenCount500, 1, "DE", {Place::InHead}},
        {Fault::CutThenCount500, 2, "EN", {Place::InHead}},
        {Fault::CutThenCount500, 1, "EN", {Place::InBlankLine}},
        {Fault::CutThenCount500, 2, "DE", {Place::InBlankLine}},
        // ... before its first byte, inside its body.
        {Fault::CutThenCount500, 2, "EN", {Place::Bytes, 0}},
        {Fault::CutThenCount500, 1, "DE", {Place::InBody}},
    };
    // Each case on its own: one that stops short does not keep the others from running.
    const auto check = [&](const Case& c) {
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        param->setPgmSprache(sprache);

        // The watch's complete run over the German register; the user answers a mark of it.
        ASSERT_NO_FATAL_FAILURE(freshServer());
        QDir(results.file("Wache")).removeRecursively();
        project("0");
        job("DE", "MAR", "=", "BLAU*", "BLAU");
        now = kErsterLauf;
        runAll(0);
        clsBatchAuftrag* b = batch().Auftrag(1);
        ASSERT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
        const QString file = b->FileName();
        {
            clsResult answered;
            ASSERT_TRUE(answered.LoadFromFile(file, "DE"));
            ASSERT_GE(answered.Bestand(1)->Marken(15)->AnzMarken(), 2);
            answered.Bestand(1)->Marken(15)->setAntwort(1, hvx_antwort_Ja);
            if (c.oneRemoved) {
                const auto marken = answered.Bestand(1)->Marken(15);
                marken->setAnzMarken(qint16(marken->AnzMarken() - 1));
                answered.setAnzMarken(1, qint16(answered.AnzMarken(1) - 1));
            }
            ASSERT_TRUE(answered.SaveToFile(file, "DE"));
        }
        QFile complete(file);
        ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
        const QByteArray before = complete.readAll();
        complete.close();
        const QList<testsupport::FileList> earlier = testsupport::fileLists(file);
        ASSERT_EQ(earlier.size(), 1);

        // It now watches all three registers, every mark changed since its last run.
        b->setBestand("DE, IR, EU");
        const QDate lastRun(2000, 1, 1);
        batch().setLastRun(lastRun);
        ASSERT_NO_FATAL_FAILURE(freshServer());
        if (c.fault == Fault::ConfirmationNeverSent)
            server->scriptFault(LiveServer::Fault::Silent, 0, 4); // number, count, DE count, delivery, confirmation
        else if (c.fault == Fault::Count500)
            server->scriptFault(LiveServer::Fault::Status500, 0, 5);
        else if (c.fault == Fault::CountUnanswered)
            server->scriptFaultOn(LiveServer::Fault::SilentReply, "COUNT", "IR");
        else {
            if (c.fault == Fault::CutThenCount500)
                server->scriptCutOn(c.cut, "CONFIRM", "DE");
            else
                server->scriptFaultOn(LiveServer::Fault::SilentReply, "CONFIRM", "DE");
            server->scriptFaultOn(LiveServer::Fault::Status500, "COUNT", "IR");
        }
        now = kZweiterLauf;
        runAll(c.mode);

        // What the server heard: each number's story, every number ended, nothing charged.
        const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
        EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
        const bool secondOrder = c.fault == Fault::ConfirmationNeverSent;
        EXPECT_EQ(stories.told, (secondOrder ? QStringList{"A: COUNT COUNT DELIVERY CANCEL",
                                                           "B: COUNT DELIVERY CONFIRM COUNT DELIVERY CONFIRM"}
                                             : QStringList{"A: COUNT COUNT DELIVERY CONFIRM COUNT"}))
            << stories.told.join('\n').toStdString();
        ASSERT_EQ(server->issuedOrders().size(), secondOrder ? 2 : 1);
        const QString a = server->issuedOrders().at(0);
        const QString bNr = secondOrder ? server->issuedOrders().at(1) : QString();
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_NEAR(livetest::amountOf(server->credit()), 250.0, 0.001);
        const QStringList german = delivered(a, "DE");
        ASSERT_FALSE(german.isEmpty());
        QStringList bought = secondOrder ? delivered(bNr, "IR") + delivered(bNr, "EU") : german;
        bought.sort();
        ASSERT_EQ(bought.size(), secondOrder ? 4 : german.size());

        // The files read back list by list.
        const bool unanswered = c.fault == Fault::UnansweredThenCount500 || c.fault == Fault::CutThenCount500;
        const QString beside = QStringLiteral("BLAU (%1).vtr")
                                   .arg(unanswered ? (de ? "Unbestätigt" : "Unconfirmed") : (de ? "Unvollständig" : "Incomplete"));
        QStringList inFolder = QDir(results.file("Wache")).entryList({"*.vtr"}, QDir::Files, QDir::Name);
        QStringList filed;
        if (c.mode == 0) {
            EXPECT_EQ(inFolder, (QStringList{beside, "BLAU.vtr"}));
            ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
            EXPECT_TRUE(complete.readAll() == before) << "the job's own file was written";
            complete.close();
            EXPECT_EQ(b->Teildatei(), beside);
            const QList<testsupport::FileList> side = testsupport::fileLists(b->TeilFileName());
            ASSERT_EQ(side.size(), 1) << "what was bought was thrown away";
            filed = side[0].ids;
            filed.sort();
            EXPECT_EQ(filed, bought);
            EXPECT_EQ(side[0].stated, side[0].ids.size());
        } else {
            EXPECT_EQ(inFolder, QStringList{"BLAU.vtr"});
            EXPECT_TRUE(b->Teildatei().isEmpty());
            const QList<testsupport::FileList> lists = testsupport::fileLists(file);
            ASSERT_EQ(lists.size(), 2) << "what was bought was thrown away";
            EXPECT_EQ(lists[0].name, earlier[0].name);
            EXPECT_EQ(lists[0].ids, earlier[0].ids);
            EXPECT_EQ(lists[0].answers, earlier[0].answers);
            EXPECT_EQ(lists[1].name, QStringLiteral("%1 09.03.2026")
                                         .arg(c.mode == 1 ? (de ? "Änderungen bis" : "Updates until")
                                                          : (de ? "Neue Marken bis" : "New Marks until")));
            filed = lists[1].ids;
            filed.sort();
            QStringList expected = bought;
            // The new marks' list leaves out what the file holds.
            if (c.mode == 2) expected.removeIf([&](const QString& id) { return earlier[0].ids.contains(id); });
            EXPECT_EQ(filed, expected);
            if (c.mode == 2 && !c.oneRemoved) {
                EXPECT_EQ(filed.isEmpty(), !secondOrder) << "the German marks stand in the file";
            }
            if (c.oneRemoved) {
                EXPECT_EQ(filed.size(), 1) << "the German mark removed from the file is new";
            }
            for (const testsupport::FileList& l : lists) EXPECT_EQ(l.stated, l.ids.size()) << l.name.toStdString();
        }
        // The registers' lists: the bought ones as delivered online, the failed ones naming why.
        clsResult r;
        ASSERT_TRUE(r.LoadFromFile(c.mode == 0 ? b->TeilFileName() : file, "DE"));
        const qint16 liste = r.AnzListen();
        for (const qint16 code : {15, 35, 45}) {
            SCOPED_TRACE(code);
            const bool ok = secondOrder ? code != 15 : code == 15;
            EXPECT_EQ(r.Bestand(liste)->OnlineFehler(code).isEmpty(), ok) << r.Bestand(liste)->OnlineFehler(code).toStdString();
            const auto marken = r.Bestand(liste)->Marken(code);
            for (qint32 m = 1; m <= marken->AnzMarken(); ++m) EXPECT_TRUE(marken->OnlineUpdate(m));
        }
        // The list that took the records of an unanswered confirmation names its order as
        // possibly charged on its cover sheet, wherever that is read.
        if (unanswered) {
            ASSERT_NO_FATAL_FAILURE(
                expectGermanOrderNamed(c.mode == 0 ? b->TeilFileName() : file, liste, sprache));
        }
        // After the international failure the Community register was never asked: its list
        // says it was not searched, and the cover sheet, as the main window shows it, marks
        // its line so and names it apart from the failure, which it names for the
        // international register alone.
        const bool euNotAsked = !secondOrder;
        if (euNotAsked) {
            EXPECT_EQ(r.Bestand(liste)->OnlineFehler(45), hvx::stopreason::OnlineNotAsked(sprache));
            EXPECT_FALSE(hvx::stopreason::IsNotAsked(r.Bestand(liste)->OnlineFehler(35)));
            context->result.Init();
            ASSERT_TRUE(context->result.LoadFromFile(c.mode == 0 ? b->TeilFileName() : file, sprache));
            const QString coverShot = c.fault == Fault::Count500
                                          ? QStringLiteral("coversheet_not_asked_mode%1_%2%3")
                                                .arg(c.mode)
                                                .arg(sprache, c.oneRemoved ? "_one_removed" : "")
                                          : QString();
            const QStringList cover = coversheettest::shownCoverSheet(*context, liste, coverShot).split(u'\n');
            const QString ir = hvx::modTexte::BestandText(35, sprache), eu = hvx::modTexte::BestandText(45, sprache);
            // The register's line of the overview: its name, its count (0) and the mark.
            const auto overviewLine = [&](const QString& name, const QString& mark) {
                const QRegularExpression pattern(QStringLiteral("^\t%1\t[0.]*0\\s+%2\\s*$")
                                                     .arg(QRegularExpression::escape(name), QRegularExpression::escape(mark)));
                return cover.filter(pattern).size();
            };
            EXPECT_EQ(overviewLine(ir, de ? "(LiveUpdate fehlgeschlagen)" : "(LiveUpdate failed)"), 1);
            EXPECT_EQ(overviewLine(eu, de ? "(nicht durchsucht)" : "(not searched)"), 1) << cover.join(u'\n').toStdString();
            const QString note =
                (de ? QStringLiteral("(%1: LiveUpdate nicht durchsucht - die LiveUpdate Recherche wurde nach einem Fehler beendet)")
                    : QStringLiteral("(%1: LiveUpdate not searched - the LiveUpdate search ended after a failure)"))
                    .arg(eu);
            EXPECT_EQ(cover.count(u'\t' + note), 1) << cover.join(u'\n').toStdString();
            const QString failedNote = de ? QStringLiteral("(Die LiveUpdate Recherche für %1 ist fehlgeschlagen: ")
                                          : QStringLiteral("(The LiveUpdate search of %1 failed: ");
            EXPECT_TRUE(cover.join(u'\n').contains(failedNote.arg(ir)));
            EXPECT_FALSE(cover.join(u'\n').contains(failedNote.arg(eu)))
                << cover.join(u'\n').toStdString();
            // The result tree's line of the register says so as well.
            hvx::MemoryTreeSink sink;
            context->result.BuildTree(sink, sprache);
            QStringList registers;
            if (const auto* list = sink.node(hvx::TreeBuild::listKey(liste)))
                for (const QString& key : list->children) registers << sink.node(key)->text;
            EXPECT_TRUE(registers.contains("0 - " + eu + (de ? " (nicht durchsucht)" : " (not searched)")))
                << registers.join(u'|').toStdString();
        }

        // The job: filed, no success, the watch's last run kept.
        EXPECT_FALSE(b->Erfolgreich());
        EXPECT_EQ(b->ErrorCode(), clsBatchAuftrag::kNurLokaleTreffer) << b->ErrorDescription().toStdString();
        EXPECT_TRUE(b->TrefferAbgelegt());
        EXPECT_EQ(b->AnzahlErgebnisse(), filed.size());
        EXPECT_EQ(batch().LastRun(), lastRun);

        // The row and the pane name every order and what each bought, also opened again.
        const auto recordsOf = [&](qsizetype n) { return orderrecords::records(n, de); };
        const QString euro = de ? QStringLiteral("0,00 €") : QStringLiteral("0.00 €");
        const QString deName = de ? "Deutsche Marken" : "German trademarks";
        const QString irName = de ? "IR-Marken" : "International registrations";
        const QString euName = de ? "Unionsmarken" : "European Union trademarks";
        // A run of new marks says which of the German records its list leaves out: those the
        // file holds, whether they were bought or may have been charged.
        const qsizetype inFile = c.mode == 2 ? std::count_if(german.cbegin(), german.cend(), [&](const QString& id) {
            return earlier[0].ids.contains(id);
        })
                                             : 0;
        QString leftOut;
        if (inFile == german.size())
            leftOut = de ? ", alle schon in der Ergebnisdatei, nicht in der Liste dieses Laufs"
                         : ", all in the result file already, not in this run's list";
        else if (inFile > 0)
            leftOut = (de ? QStringLiteral(", davon schon in der Ergebnisdatei, nicht in der Liste dieses Laufs: %1")
                          : QStringLiteral(", of them in the result file already, not in this run's list: %1"))
                          .arg(inFile);
        QString notes, boughtLine;
        if (secondOrder) {
            const qsizetype ir = delivered(bNr, "IR").size(), eu = delivered(bNr, "EU").size();
            notes = (de ? QStringLiteral("Auftrag %1: %2 (DE) nicht bestätigt und nicht berechnet, Auftrag %3: %4 (IR, EU) "
                                         "gekauft für %5")
                        : QStringLiteral("order %1: %2 (DE) not confirmed and not charged, order %3: %4 (IR, EU) bought "
                                         "for %5"))
                        .arg(a, recordsOf(german.size()), bNr, recordsOf(ir + eu), euro);
            boughtLine = (de ? QStringLiteral("Auftrag %1 gekauft und in der Ergebnisdatei abgelegt: %2")
                             : QStringLiteral("Order %1 bought and filed in the result file: %2"))
                             .arg(bNr, QStringLiteral("%1 (%2, %3), %4 (%5, %3)").arg(irName, recordsOf(ir), euro, euName, recordsOf(eu)));
        } else if (unanswered) {
            // Named as possibly charged, never as bought.
            notes = (de ? QStringLiteral("Auftrag %1: %2 (DE) möglicherweise für %3 berechnet")
                        : QStringLiteral("order %1: %2 (DE) possibly charged at %3"))
                        .arg(a, recordsOf(german.size()), euro);
            boughtLine = hvx::liveupdate::PossiblyChargedMessage(a, euro, qint32(german.size()),
                                                                 hvx::liveupdate::PossiblyCharged::Filed, sprache,
                                                                 c.mode == 0 ? beside : QStringLiteral("BLAU.vtr"));
            if (!leftOut.isEmpty()) boughtLine = boughtLine.chopped(1) + leftOut + u'.';
            EXPECT_EQ(!leftOut.isEmpty(), c.mode == 2);
        } else {
            notes = (de ? QStringLiteral("Auftrag %1: %2 (DE) gekauft für %3")
                        : QStringLiteral("order %1: %2 (DE) bought for %3"))
                        .arg(a, recordsOf(german.size()), euro);
            EXPECT_EQ(!leftOut.isEmpty(), c.mode == 2);
            boughtLine = (de ? QStringLiteral("Auftrag %1 gekauft und in der Ergebnisdatei abgelegt: %2")
                             : QStringLiteral("Order %1 bought and filed in the result file: %2"))
                             .arg(a, QStringLiteral("%1 (%2, %3%4)").arg(deName, recordsOf(german.size()), euro, leftOut));
        }
        // The registers the failure kept from being asked, where a stop names them.
        const QString notAskedLine = euNotAsked ? (de ? "Nicht durchsucht: " : "Not searched: ") + euName : QString();
        const QString filedIn =
            c.mode == 0 ? QString::fromUtf8(de ? ", abgelegt in \"%1\"" : ", filed in \"%1\"").arg(beside) : QString();
        const QString failed =
            (de ? QStringLiteral("Die LiveUpdate Recherche ist fehlgeschlagen: %1 - ")
                : QStringLiteral("The LiveUpdate search failed: %1 - "))
                .arg(secondOrder ? deName : irName);
        for (const char* when : {"after the run", "opened again"}) {
            SCOPED_TRACE(when);
            const bool shot = (c.mode == 0 || (c.mode == 2 && c.fault == Fault::Count500)) &&
                              c.fault != Fault::CountUnanswered && c.fault != Fault::CutThenCount500 &&
                              QLatin1String(when) == "after the run";
            const Shown shown =
                rowAndPane(shot ? QStringLiteral("frmBatch_failed_bought_%1_%2")
                                      .arg(c.mode == 2    ? (c.oneRemoved ? "new_marks_one_new" : "new_marks")
                                           : secondOrder ? "second"
                                           : unanswered  ? "unanswered"
                                                         : "first",
                                           sprache)
                                : QString());
            EXPECT_EQ(shown.row.toStdString(),
                      (QStringLiteral("%1 - %2 -3, %3").arg(shown.runTime, de ? "Fehler" : "Error", notes) + filedIn).toStdString());
            const QStringList lines = shown.pane.split(u'\n');
            ASSERT_EQ(lines.size(), (c.mode == 0 ? 4 : 3) + (euNotAsked ? 1 : 0)) << shown.pane.toStdString();
            EXPECT_EQ(lines[0], de ? "Es ist ein Fehler aufgetreten!" : "An Error has occurred!");
            EXPECT_TRUE(lines[1].startsWith(failed)) << lines[1].toStdString();
            if (c.fault == Fault::ConfirmationNeverSent) {
                EXPECT_EQ(lines[1].toStdString(),
                          (failed + hvx::liveupdate::ConfirmationNotSentMessage(
                                        a, hvx::liveupdate::UnconfirmedOrder::Cancelled, sprache))
                              .toStdString());
            } else if (c.fault == Fault::Count500 || unanswered) {
                EXPECT_TRUE(lines[1].contains("500")) << lines[1].toStdString();
            } else {
                EXPECT_TRUE(lines[1].contains(hvx::liveupdate::TimeoutMessage(sprache, false))) << lines[1].toStdString();
            }
            // What was bought, then the registers not searched, then what may have been charged.
            QStringList middle{boughtLine};
            if (euNotAsked) unanswered ? middle.prepend(notAskedLine) : middle.append(notAskedLine);
            EXPECT_EQ(lines.mid(2, middle.size()), middle);
            if (c.mode == 0) {
                EXPECT_EQ(lines.last().toStdString(),
                          (de ? QStringLiteral("Was dieser Lauf gefunden hat, ist in der Datei \"%1\" abgelegt. Die bisherige "
                                               "Ergebnisdatei \"BLAU.vtr\" bleibt unverändert.")
                              : QStringLiteral("What this run found is filed in the file \"%1\". The earlier result file "
                                               "\"BLAU.vtr\" stays unchanged."))
                              .arg(beside)
                              .toStdString());
            }
            ASSERT_TRUE(batch().Load(batch().FileName()));
            b = batch().Auftrag(1);
            ASSERT_NE(b, nullptr);
        }
    };
    for (const Case& c : cases) {
        const char* names[] = {"DE confirmation never sent", "500 on the IR count", "IR count unanswered",
                               "DE confirmation unanswered, 500 on the IR count",
                               "DE confirmation cut, 500 on the IR count"};
        const std::string cut = c.fault == Fault::CutThenCount500 ? ", cut " + livetest::cutName(c.cut) : "";
        SCOPED_TRACE(std::string(names[int(c.fault)]) + ", mode " + std::to_string(c.mode) + ", " + c.language +
                     cut);
        check(c);
    }
}

// A run whose online part fails before it bought anything (the German count is answered with
// 500, so no register is asked again) still files nothing, in mode "0" and in an update mode:
// the job's file stays byte for byte, nothing is written beside it, and the row names no
// order; the order number drawn is cancelled. Its text names the registers not searched.
TEST_F(BatchOnlineBought, ARunThatBoughtNothingFilesNothing) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ASSERT_NO_FATAL_FAILURE(freshServer());
        QDir(results.file("Wache")).removeRecursively();
        project("0");
        job("DE, IR, EU", "MAR", "=", "BLAU*", "BLAU");
        now = kErsterLauf;
        runAll(0);
        clsBatchAuftrag* b = batch().Auftrag(1);
        ASSERT_TRUE(b->Erfolgreich()) << b->ErrorDescription().toStdString();
        QFile complete(b->FileName());
        ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
        const QByteArray before = complete.readAll();
        complete.close();

        batch().setLastRun(QDate(2000, 1, 1));
        ASSERT_NO_FATAL_FAILURE(freshServer());
        server->scriptFault(LiveServer::Fault::Status500, 0, 2); // number, count, DE count
        now = kZweiterLauf;
        runAll(mode);
        const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
        EXPECT_EQ(stories.told, QStringList{"A: COUNT COUNT CANCEL"});
        EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
        EXPECT_TRUE(server->openOrders().isEmpty());
        EXPECT_FALSE(b->Erfolgreich());
        EXPECT_FALSE(b->TrefferAbgelegt()) << b->ErrorCode() << " " << b->ErrorDescription().toStdString();
        EXPECT_EQ(QDir(results.file("Wache")).entryList({"*.vtr"}, QDir::Files), QStringList{"BLAU.vtr"});
        ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
        EXPECT_TRUE(complete.readAll() == before) << "the job's own file was written";
        complete.close();
        const Shown shown = rowAndPane();
        EXPECT_EQ(shown.row, shown.runTime + " - Fehler -1");
        EXPECT_FALSE(shown.pane.contains("Auftrag")) << shown.pane.toStdString();
        // The registers after the German one were never asked, and the text says so.
        const QStringList lines = shown.pane.split(u'\n');
        ASSERT_EQ(lines.size(), 3) << shown.pane.toStdString();
        EXPECT_TRUE(lines[1].startsWith("Die LiveUpdate Recherche ist fehlgeschlagen: Deutsche Marken - ")) << lines[1].toStdString();
        EXPECT_EQ(lines[2], "Nicht durchsucht: IR-Marken, Unionsmarken");
    }
}

} // namespace
