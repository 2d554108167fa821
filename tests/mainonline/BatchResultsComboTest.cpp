// The batch results combo of the running program after a watch whose online part was
// declined by vtr-liveserver: the job that filed its local hits opens them from the combo
// once its error has been shown, replacing what was open, also after the project was
// opened again; and the combo names the job whose file is open, never one that a failed
// pick, a new search or closing the result left behind. A watch whose jobs all filed only
// their local hits is taken over like one with a successful job. A run that did not
// complete never replaces the job's complete file: the combo opens what it filed beside it.

#include "../main/ProgramFixture.h"

#include "BatchStopUser.h"
#include "LiveServerSetup.h"
#include "OrderRecords.h"

#include "main/batch/frmBatch.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "search/clsSearch.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "tests/support/PickEntry.h"
#include "tests/support/PromptTexts.h"
#include "tests/support/SampleResult.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

using namespace hvx;

const QString kSep = QString(QChar(250));

// What the user does before a step's checks.
enum class Act { TakeOverResults, Pick, Search, Close, Reopen };

struct Step {
    const char* what;
    Act act;
    qint32 job;                  // the entry picked
    QList<PromptAnswer> answers; // to the boxes, in turn
    QList<int> said;             // the boxes, by catalogue id
    qint32 open;                 // whose file is the result afterwards: a job, or one of below
    qint32 shows;                // the job the combo names afterwards; 0 none
};

const qint32 kNothing = 0, kAsBefore = -1, kListAdded = -2;

// Job 1 goes online (no status condition) and is declined unattended, so it files its local
// hits; job 2 stays local and succeeds; job 3 chooses no register and files nothing.
const Step kSteps[] = {
    {"the run's results: job 1's local hits open after its error", Act::TakeOverResults, 0, {PromptAnswer::OK},
     {807}, 1, 1},
    {"a successful job replaces them", Act::Pick, 2, {}, {}, 2, 2},
    {"a failed job that filed nothing opens nothing", Act::Pick, 3, {PromptAnswer::OK}, {807}, kAsBefore, 2},
    {"a new search: no job's file is open", Act::Search, 0, {}, {}, kListAdded, 0},
    {"a failed pick names no job", Act::Pick, 3, {PromptAnswer::OK}, {807}, kAsBefore, 0},
    {"the save question cancelled keeps the search", Act::Pick, 1, {PromptAnswer::OK, PromptAnswer::Cancel},
     {807, 813}, kAsBefore, 0},
    {"the local hits replace the search's result", Act::Pick, 1, {PromptAnswer::OK, PromptAnswer::No}, {807, 813}, 1,
     1},
    {"closed: nothing is open", Act::Close, 0, {}, {}, kNothing, 0},
    {"the project opened again: its first job's local hits open", Act::Reopen, 0, {PromptAnswer::OK}, {807}, 1, 1},
};

class BatchResultsCombo : public programtest::RunningProgram {
protected:
    clsBatch& batch() { return program->context().batch; }
    clsResult& result() { return program->context().result; }
    QComboBox& combo() { return *commands->cboBatchListe(); }

    void project() {
        batch().Init();
        batch().setName("Wache");
        batch().setPfad(dir.file("Wache"));
        batch().setFileName(dir.file("Wache.vtp"));
        batch().setUseLastRun("0");
        const QString mar = kSep + QStringLiteral("0|MAR|=|ROTBLAU");
        batch().AddAuftrag("DE, IR, EU", false, "MAR = 'ROTBLAU'", "Rotblau", "Professional" + mar);
        batch().AddAuftrag("DE", false, "MAR = 'ROTBLAU' AND STS <= '20'", "Gueltig",
                           "Professional" + mar + kSep + QStringLiteral("0|STS|=|1"));
        batch().AddAuftrag("", false, "MAR = 'ROTBLAU'", "Ohne", "Professional" + mar);
        ASSERT_TRUE(batch().Save());
    }
    // The lists of the result as the ids of their marks.
    static QList<QStringList> lists(clsResult& r) {
        QList<QStringList> out;
        for (qint16 ldx = 1; ldx <= r.AnzListen(); ++ldx) out << sampleresult::markIds(r, ldx);
        return out;
    }
    // What the user sees of the result: its file name and lists.
    struct Seen {
        QString file;
        QList<QStringList> lists;
        bool operator==(const Seen&) const = default;
        friend void PrintTo(const Seen& s, std::ostream* os) {
            *os << s.file.toStdString() << ", lists of";
            for (const QStringList& l : s.lists) *os << ' ' << l.size();
            *os << " marks";
        }
    };
    Seen seen() { return {result().FileName(), lists(result())}; }
    // What job `nr` filed, as it reads on its own: its file, or the file beside it into
    // which a run that did not complete filed.
    Seen filed(qint32 nr) {
        const QString file = batch().Auftrag(nr)->AbgelegtIn();
        clsResult r;
        EXPECT_TRUE(r.LoadFromFile(file, "DE")) << file.toStdString();
        return {file, lists(r)};
    }
    QList<int> said() const { return testsupport::saidTexts(*prompts.prompt, 1, {804, 807, 808, 813}); }

    void act(const Step& s) {
        switch (s.act) {
        case Act::TakeOverResults:
            withModal<frmBatch>([this] { commands->action("mnuSearchBatch")->trigger(); },
                                [](frmBatch& w) {
                                    w.tool("ID_Batchstarten")->trigger();
                                    ASSERT_TRUE(w.tool("ID_VANTREL")->isEnabled());
                                    w.tool("ID_VANTREL")->trigger();
                                });
            break;
        case Act::Pick: ASSERT_TRUE(testsupport::pickEntry(combo(), s.job - 1)); break;
        case Act::Search: search([](frmSearchDialog& d) { finish(d, "ROTBLAU"); }); break;
        case Act::Close: commands->action("mnuFileClose")->trigger(); break;
        case Act::Reopen:
            program->filePorts().fileDialog = [this](const FileDialogRequest&) { return dir.file("Wache.vtp"); };
            commands->action("mnuFileOpen")->trigger();
            break;
        }
    }
};

TEST_F(BatchResultsCombo, LocalHitsOfAFailedOnlinePartOpenAndTheComboNamesWhatIsOpen) {
    testsupport::TempDir records;
    const std::unique_ptr<LiveServer> server = livetest::startServer(livetest::serverOptions(), param);
    ASSERT_NE(server, nullptr);
    server->setRecordFile(records.file("record.txt"));
    ASSERT_NO_FATAL_FAILURE(project());

    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.what);
        const Seen before = seen();
        prompts.prompt->clear();
        for (PromptAnswer a : s.answers) prompts.prompt->queue(a);
        ASSERT_NO_FATAL_FAILURE(act(s));
        if (s.act == Act::TakeOverResults) {
            // The run's failure came from the server, which charged and confirmed nothing.
            EXPECT_FALSE(livetest::recordedLines(records.file("record.txt"), "COUNT").isEmpty());
            EXPECT_TRUE(livetest::recordedLines(records.file("record.txt"), "CONFIRM").isEmpty());
            ASSERT_TRUE(batch().Auftrag(1)->NurLokaleTreffer()) << batch().Auftrag(1)->ErrorDescription().toStdString();
            // Its local hits went beside its file, which the run did not write.
            EXPECT_EQ(batch().Auftrag(1)->Teildatei(), "Rotblau (Nur lokale Treffer).vtr");
            EXPECT_FALSE(QFile::exists(batch().Auftrag(1)->FileName()));
            ASSERT_TRUE(batch().Auftrag(2)->Erfolgreich()) << batch().Auftrag(2)->ErrorDescription().toStdString();
            ASSERT_FALSE(QFile::exists(batch().Auftrag(3)->FileName()));
            // A new search only finds the marks of the local data.
            param.sethvxserver(QString());
            param.sethvxserver2(QString());
        }

        EXPECT_EQ(said(), s.said);
        if (s.said.contains(807)) {
            const clsBatchAuftrag& job = *batch().Auftrag(s.job ? s.job : 1);
            EXPECT_EQ(prompts.prompt->requests().first().text,
                      modSprache::GetText(1, 807).replace("%1", job.SuchString()) +
                          clsBatchAuftrag::ErrorLines(job.ErrorDescription()));
            if (job.NurLokaleTreffer()) {
                EXPECT_TRUE(job.ErrorDescription().contains("gespeichert wurden nur die Treffer der lokalen Daten"))
                    << job.ErrorDescription().toStdString();
            }
        }
        if (s.open > 0) {
            const Seen file = filed(s.open);
            ASSERT_FALSE(file.lists.isEmpty());
            EXPECT_FALSE(file.lists.first().isEmpty()) << "the job filed hits";
            EXPECT_EQ(seen(), file) << "the job's file, and only it, is the current result";
            EXPECT_FALSE(result().Geaendert());
        } else if (s.open == kNothing) {
            EXPECT_EQ(result().AnzListen(), 0);
        } else if (s.open == kListAdded) {
            Seen now = seen();
            ASSERT_EQ(now.lists.size(), before.lists.size() + 1);
            EXPECT_FALSE(now.lists.takeLast().isEmpty()) << "the search found marks";
            EXPECT_EQ(now, before) << "added to the file's lists, under its name";
            EXPECT_TRUE(result().Geaendert());
        } else {
            EXPECT_EQ(seen(), before) << "the result stays as it was";
        }
        EXPECT_EQ(tree()->topLevelItemCount(), result().AnzListen()) << "the tree shows the result";
        if (s.shows > 0) {
            EXPECT_EQ(combo().currentIndex(), s.shows - 1);
            EXPECT_EQ(combo().currentText(),
                      QStringLiteral("%1. %2").arg(s.shows).arg(QFileInfo(batch().Auftrag(s.shows)->FileName()).fileName()) +
                          (s.shows == 2 ? QStringLiteral(" (%1)").arg(batch().Auftrag(2)->AnzahlErgebnisse()) : QString()));
        } else {
            EXPECT_EQ(combo().currentIndex(), -1);
            EXPECT_EQ(combo().currentText(), QString());
        }
        EXPECT_TRUE(combo().isVisible());
        if (s.act == Act::TakeOverResults) testsupport::screenshot(window, "batch_combo_local_hits_DE");
    }
}

// A watch of one similarity job without a status condition (the online part forced on) and
// no flat rate: unattended, the online part is declined and the job files its local hits
// only (outcome -3). The take-over is offered for it, with its row selected too, and opens
// those hits in the main window after the job's error, as the combo opens them.
TEST_F(BatchResultsCombo, AWatchWhoseOnlyJobFiledItsLocalHitsIsTakenOver) {
    testsupport::TempDir records;
    const std::unique_ptr<LiveServer> server = livetest::startServer(livetest::serverOptions(), param);
    ASSERT_NE(server, nullptr);
    server->setRecordFile(records.file("record.txt"));
    commands->action("mnuFileLanguageEnglisch")->trigger();
    ASSERT_EQ(param.PgmSprache(), "EN");
    batch().Init();
    batch().setName("Watch");
    batch().setPfad(dir.file("Watch"));
    batch().setFileName(dir.file("Watch.vtp"));
    batch().setUseLastRun("0");
    batch().AddAuftrag("DE, IR, EU", false, "MAR ~ 'ROTBLAU'", "Rotblau",
                       "Professional" + kSep + QStringLiteral("0|MAR|~|ROTBLAU"));
    ASSERT_TRUE(batch().Save());

    prompts.prompt->clear();
    prompts.prompt->queue(PromptAnswer::OK);
    bool offered = false, offeredSelected = false;
    withModal<frmBatch>([this] { commands->action("mnuSearchBatch")->trigger(); },
                        [&](frmBatch& w) {
                            EXPECT_FALSE(w.tool("ID_VANTREL")->isEnabled()) << "nothing ran yet";
                            w.tool("ID_Batchstarten")->trigger();
                            offered = w.tool("ID_VANTREL")->isEnabled();
                            QTreeWidget* list = w.lwSuche();
                            ASSERT_EQ(list->topLevelItemCount(), 1);
                            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                              list->visualItemRect(list->topLevelItem(0)).center());
                            offeredSelected = w.tool("ID_VANTREL")->isEnabled();
                            EXPECT_TRUE(list->topLevelItem(0)->text(5).contains(" - Error -3"))
                                << list->topLevelItem(0)->text(5).toStdString();
                            testsupport::screenshot(&w, "frmBatch_takeover_local_hits_EN");
                            w.tool("ID_VANTREL")->trigger();
                        });
    const clsBatchAuftrag& job = *batch().Auftrag(1);
    ASSERT_TRUE(job.NurLokaleTreffer()) << job.ErrorCode() << " " << job.ErrorDescription().toStdString();
    EXPECT_TRUE(job.ErrorDescription().startsWith("The LiveUpdate search failed, only the hits of the local data "
                                                  "were saved"))
        << job.ErrorDescription().toStdString();
    EXPECT_FALSE(livetest::recordedLines(records.file("record.txt"), "COUNT").isEmpty()) << "the job went online";
    EXPECT_TRUE(livetest::recordedLines(records.file("record.txt"), "CONFIRM").isEmpty()) << "nothing was bought";
    EXPECT_TRUE(offered) << "the take-over is offered after the run";
    EXPECT_TRUE(offeredSelected) << "and with the job's row selected";

    // The take-over: the job's error first, then its local hits are the main window's result.
    EXPECT_EQ(said(), QList<int>{807});
    ASSERT_FALSE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(prompts.prompt->requests().first().text,
              modSprache::GetText(1, 807).replace("%1", job.SuchString()) +
                          clsBatchAuftrag::ErrorLines(job.ErrorDescription()));
    EXPECT_EQ(job.Teildatei(), "Rotblau (Local hits only).vtr");
    EXPECT_FALSE(QFile::exists(job.FileName())) << "the job's file is written only by a complete run";
    const Seen file = filed(1);
    ASSERT_EQ(file.lists.size(), 1);
    EXPECT_FALSE(file.lists.first().isEmpty()) << "the job filed its local hits";
    EXPECT_EQ(file.lists.first().size(), job.AnzahlErgebnisse());
    EXPECT_EQ(seen(), file) << "the job's file, and only it, is the current result";
    EXPECT_FALSE(result().Geaendert());
    EXPECT_EQ(tree()->topLevelItemCount(), 1) << "the tree shows the local hits";
    EXPECT_TRUE(combo().isVisible());
    EXPECT_EQ(combo().currentText(), "1. Rotblau.vtr");
    testsupport::screenshot(window, "main_takeover_local_hits_EN");
}

// A watch in the running program whose job over DE, IR and EU (flat rate) ran completely,
// and whose result file the user then answered and remarked on. "Alle Ausführen" again, and
// the run does not complete: the user stops it while the Community count is held (the
// German and international parts bought), or the transfer of the German records breaks off
// (the online part fails). The job's complete file stays byte for byte as it was; what the
// run found goes into a file of its own beside it, never over another file, which the job's
// row, the pane below the list and the main window's box name and which the main window
// opens. The server heard nothing after the stop, every order number's story ended, and
// nothing was charged.
const qint16 kRegister[] = {15, 35, 45};

enum class Incomplete { Stopped, OnlineFailed };

struct Case {
    const char* language;
    Incomplete how;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.language << (c.how == Incomplete::Stopped ? " stopped" : " online part failed");
}

class BatchIncompleteRun : public BatchResultsCombo, public ::testing::WithParamInterface<Case> {
protected:
    bool de() const { return QLatin1String(GetParam().language) == "DE"; }
    bool stopped() const { return GetParam().how == Incomplete::Stopped; }

    // The ids of register `code` in list 1 of `r`, sorted.
    static QStringList idsOf(clsResult& r, qint16 code) {
        QStringList out;
        const auto marken = r.Bestand(1)->Marken(code);
        for (qint32 m = 1; m <= marken->AnzMarken(); ++m) out << marken->Id(m);
        out.sort();
        return out;
    }
    static QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The result files in the project's folder, by name.
    QStringList filesInFolder() const {
        return QDir(folder).entryList({QStringLiteral("*.vtr")}, QDir::Files, QDir::Name);
    }
    // Opens the batch window from the main menu and runs `script` on it.
    void atBatchWindow(const std::function<void(frmBatch&)>& script) {
        withModal<frmBatch>([this] { commands->action("mnuSearchBatch")->trigger(); }, script);
    }
    // The status column of the job's row and the pane below the list with the row selected.
    static std::pair<QString, QString> rowAndPane(frmBatch& w) {
        QTreeWidget* list = w.lwSuche();
        if (list->topLevelItemCount() < 1) return {};
        QTreeWidgetItem* item = list->topLevelItem(0);
        list->setCurrentItem(item);
        QCoreApplication::processEvents();
        auto* pane = testsupport::child<QLabel>(w, "lblStatus");
        return {item->text(5), pane ? pane->text() : QString()};
    }

    QString folder;
};

TEST_P(BatchIncompleteRun, NeverReplacesTheCompleteResultFileAndFilesWhatItFoundBesideIt) {
    const QString sprache = QString::fromLatin1(GetParam().language);
    if (!de()) commands->action("mnuFileLanguageEnglisch")->trigger();
    ASSERT_EQ(param.PgmSprache(), sprache);
    testsupport::TempDir records;
    LiveServerOptions options = livetest::serverOptions();
    options.flatRate = {"DE", "IR", "EU"};
    std::unique_ptr<LiveServer> server = livetest::startServer(options, param);
    ASSERT_NE(server, nullptr);
    server->setRecordFile(records.file("record.txt"));

    // The watch, and its complete run.
    folder = dir.file("Wache");
    batch().Init();
    batch().setName("Wache");
    batch().setPfad(folder);
    batch().setFileName(dir.file("Wache.vtp"));
    batch().setUseLastRun("0");
    batch().AddAuftrag("DE, IR, EU", false, "MAR = 'ROTBLAU'", "Rotblau", "Professional" + kSep + "0|MAR|=|ROTBLAU");
    ASSERT_TRUE(batch().Save());
    atBatchWindow([](frmBatch& w) { w.tool("ID_Batchstarten")->trigger(); });
    const clsBatchAuftrag& job = *batch().Auftrag(1);
    ASSERT_TRUE(job.Erfolgreich()) << job.ErrorDescription().toStdString();
    const QString complete = job.FileName();
    ASSERT_EQ(filesInFolder(), QStringList{"Rotblau.vtr"});
    EXPECT_FALSE(livetest::ordersWith(*server, "CONFIRM").isEmpty()) << "the complete run bought its online parts";

    // The user answers hits and gives the list and a register remarks, and saves.
    clsResult answered;
    ASSERT_TRUE(answered.LoadFromFile(complete, sprache));
    QHash<qint16, QStringList> completeIds;
    int given = 0;
    for (qint16 code : kRegister) {
        completeIds[code] = idsOf(answered, code);
        const auto marken = answered.Bestand(1)->Marken(code);
        for (qint32 m = 1; m <= std::min<qint32>(2, marken->AnzMarken()); ++m, ++given)
            marken->setAntwort(m, given % 3 == 0 ? hvx_antwort_Ja : given % 3 == 1 ? hvx_antwort_Nein : hvx_antwort_Hinweis);
    }
    ASSERT_GE(given, 3);
    ASSERT_FALSE(completeIds[45].isEmpty()) << "the Community register has hits to lose";
    answered.setBemerkungListe(1, QStringLiteral("Mit der Mandantin besprochen, Widerspruch gegen 1 und 3 prüfen"));
    answered.Bestand(1)->setBemerkung(1, QStringLiteral("Frist beachten"));
    ASSERT_TRUE(answered.SaveToFile(complete, sprache));
    const QByteArray before = bytes(complete);
    ASSERT_FALSE(before.isEmpty());

    // Run again, and it does not complete.
    const qsizetype runStart = server->requests().size();
    param.setTimeout(300); // only the stop ends the wait
    if (stopped()) server->scriptFaultOn(LiveServer::Fault::SilentReply, "COUNT", "EU");
    else server->scriptFault(LiveServer::Fault::CloseMidBody, 0, 3); // the German records break off
    batchstop::Stop user;
    qsizetype afterRun = 0;
    QString row, pane;
    prompts.prompt->clear();
    prompts.prompt->queue(PromptAnswer::OK); // the main window's box
    atBatchWindow([&](frmBatch& w) {
        if (stopped()) {
            user = batchstop::runAndStopWhenHeld(w, *server, *program->context().transfer);
            afterRun = server->requests().size();
        } else {
            w.tool("ID_Batchstarten")->trigger();
        }
        std::tie(row, pane) = rowAndPane(w);
        // The pane scrolled to its end, where it names the file.
        if (auto* area = testsupport::child<QScrollArea>(w, "scrStatus"))
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        testsupport::screenshot(&w, QStringLiteral("frmBatch_incomplete_%1_%2").arg(stopped() ? "stopped" : "failed", sprache));
        ASSERT_TRUE(w.tool("ID_VANTREL")->isEnabled()) << "the take-over offers what the run filed";
        w.tool("ID_VANTREL")->trigger();
    });
    if (stopped()) {
        ASSERT_TRUE(user.stopped) << "the Community count was never held";
        EXPECT_FALSE(user.held) << "the stop did not end the wait";
    }

    // The complete file is as the user left it; the run filed beside it.
    EXPECT_TRUE(bytes(complete) == before) << "the complete result file was changed";
    const QString teil = stopped() ? (de() ? "Rotblau (Angehalten).vtr" : "Rotblau (Stopped).vtr")
                                   : (de() ? "Rotblau (Nur lokale Treffer).vtr" : "Rotblau (Local hits only).vtr");
    ASSERT_EQ(filesInFolder(), (QStringList{teil, "Rotblau.vtr"}));
    const QString teilPath = QDir(folder).filePath(teil);
    clsResult filed;
    ASSERT_TRUE(filed.LoadFromFile(teilPath, sprache));
    ASSERT_EQ(filed.AnzListen(), 1);
    const QString stoppedText = de() ? QStringLiteral("Suche abgebrochen - der Lauf wurde angehalten")
                                   : QStringLiteral("Search stopped - the run was stopped");
    if (stopped()) {
        // What was bought and searched, as the complete run found it; the Community register
        // holds its local hits and says that its online part was not searched.
        EXPECT_EQ(idsOf(filed, 15), completeIds[15]);
        EXPECT_EQ(idsOf(filed, 35), completeIds[35]);
        for (const QString& id : idsOf(filed, 45)) EXPECT_TRUE(completeIds[45].contains(id)) << id.toStdString();
        EXPECT_EQ(filed.Bestand(1)->OnlineFehler(45), stoppedText);
    } else {
        // The local hits, each register naming the failure.
        EXPECT_GT(filed.AnzMarken(1), 0);
        for (qint16 code : kRegister) {
            SCOPED_TRACE(code);
            EXPECT_FALSE(filed.Bestand(1)->OnlineFehler(code).isEmpty());
            for (const QString& id : idsOf(filed, code)) EXPECT_TRUE(completeIds[code].contains(id)) << id.toStdString();
        }
    }
    for (qint16 code : kRegister)
        for (qint32 m = 1; m <= filed.Bestand(1)->Marken(code)->AnzMarken(); ++m)
            EXPECT_EQ(filed.Bestand(1)->Marken(code)->Antwort(m), hvx_antwort_Unbeantwortet) << "a new list";
    EXPECT_EQ(job.AnzahlErgebnisse(), filed.AnzMarken(1));

    // The row, the pane and the main window's box name the file; the main window opens it.
    const QString where = (de() ? QStringLiteral("Was dieser Lauf gefunden hat, ist in der Datei \"%1\" abgelegt. Die "
                                               "bisherige Ergebnisdatei \"Rotblau.vtr\" bleibt unverändert.")
                              : QStringLiteral("What this run found is filed in the file \"%1\". The earlier result "
                                               "file \"Rotblau.vtr\" stays unchanged."))
                             .arg(teil);
    // The row names the order a stopped run bought under, with what it bought (a failed
    // transfer bought nothing), before where it filed. `from`: the run's first request.
    const auto rowEndOf = [&](qsizetype from) {
        QString orders;
        if (stopped()) {
            QStringList confirmed;
            for (qsizetype i = from; i < server->requests().size(); ++i)
                if (server->requests().at(i).value("CONFIRM") == u"TRUE") confirmed << server->requests().at(i).value("AuftragsNr");
            const QString order = confirmed.value(0);
            EXPECT_EQ(confirmed, (QStringList{order, order})) << "the German and international parts, under one order";
            const auto delivered = [&](const char* iso) {
                return orderrecords::delivered(*server, records.file("record.txt"), order, QString::fromLatin1(iso)).size();
            };
            orders = (de() ? QStringLiteral(", Auftrag %1: %2 (DE, IR) gekauft für 0,00 €")
                           : QStringLiteral(", order %1: %2 (DE, IR) bought for 0.00 €"))
                         .arg(order, orderrecords::records(delivered("DE") + delivered("IR"), de()));
        }
        return (stopped() ? (de() ? " - Angehalten" : " - Stopped") : (de() ? " - Fehler -3" : " - Error -3")) + orders +
               QStringLiteral(", ") + (de() ? "abgelegt in \"%1\"" : "filed in \"%1\"");
    };
    const QString rowEnd = rowEndOf(runStart);
    EXPECT_TRUE(row.endsWith(rowEnd.arg(teil))) << row.toStdString();
    const QStringList paneLines = pane.split(u'\n');
    EXPECT_TRUE(paneLines.contains(where)) << pane.toStdString();
    if (stopped()) {
        EXPECT_TRUE(paneLines.contains(de() ? "Nicht durchsucht: Gemeinschaftsmarken - LiveUpdate"
                                          : "Not searched: Community trademarks - LiveUpdate"))
            << pane.toStdString();
    } else {
        EXPECT_EQ(paneLines.value(0), de() ? "Es ist ein Fehler aufgetreten!" : "An Error has occurred!");
    }
    const QList<int> box = testsupport::saidTexts(*prompts.prompt, 1, {804, 807, 808, 813, 815});
    EXPECT_EQ(box, QList<int>{stopped() ? 815 : 807});
    ASSERT_FALSE(prompts.prompt->requests().isEmpty());
    EXPECT_TRUE(prompts.prompt->requests().first().text.split(QStringLiteral("\r\n")).contains(where))
        << prompts.prompt->requests().first().text.toStdString();
    EXPECT_EQ(result().FileName(), teilPath) << "the main window opens what the run filed";
    EXPECT_EQ(result().AnzMarken(1), filed.AnzMarken(1));
    EXPECT_EQ(tree()->topLevelItemCount(), 1);
    testsupport::screenshot(window, QStringLiteral("main_incomplete_%1_%2").arg(stopped() ? "stopped" : "failed", sprache));

    // The server: nothing after the stop, nothing bought but what the stop found bought, every
    // order ended, no charge (the flat rate).
    if (stopped()) {
        EXPECT_EQ(afterRun, user.atStop) << "the run sent a request after the stop";
        // Afterwards the main window asks for the credit once the run charged: nothing that
        // names an order.
        for (qsizetype i = user.atStop; i < server->requests().size(); ++i)
            EXPECT_TRUE(server->requests().at(i).value("AuftragsNr").isEmpty())
                << server->requests().at(i).keys.join(',').toStdString();
    }
    qsizetype confirmed = 0;
    for (qsizetype i = runStart; i < server->requests().size(); ++i)
        if (server->requests().at(i).value("CONFIRM") == u"TRUE") ++confirmed;
    // The stop found the German and international parts bought; a failed transfer buys nothing.
    if (stopped()) {
        EXPECT_GT(confirmed, 0);
    } else {
        EXPECT_EQ(confirmed, 0);
    }
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
    EXPECT_NEAR(livetest::amountOf(server->credit()), 250.0, 0.001);

    // The project opened again still names the file in the row.
    ASSERT_TRUE(batch().Load(batch().FileName()));
    atBatchWindow([&](frmBatch& w) { EXPECT_TRUE(rowAndPane(w).first.endsWith(rowEnd.arg(teil))); });

    // Later runs that file nothing keep naming that file, in the row and the pane: one
    // stopped before anything was bought, one whose search is refused.
    if (stopped()) {
        const QString earlier = (de() ? QStringLiteral("Ein früherer Lauf, der nicht vollständig war, hat in der Datei "
                                                       "\"%1\" abgelegt.")
                                      : QStringLiteral("An earlier run that did not complete filed in the file \"%1\"."))
                                    .arg(teil);
        const QString named = (de() ? QStringLiteral(", früherer Lauf abgelegt in \"%1\"")
                                    : QStringLiteral(", earlier run filed in \"%1\""))
                                  .arg(teil);
        const QByteArray firstPart = bytes(teilPath);
        server->scriptFaultOn(LiveServer::Fault::SilentReply, "COUNT", "DE,IR,EU");
        prompts.prompt->clear();
        atBatchWindow([&](frmBatch& w) {
            user = batchstop::runAndStopWhenHeld(w, *server, *program->context().transfer);
            std::tie(row, pane) = rowAndPane(w);
        });
        ASSERT_TRUE(user.stopped);
        // The project was opened again above: its jobs are new objects.
        const clsBatchAuftrag* again = batch().Auftrag(1);
        EXPECT_EQ(again->ErrorCode(), clsBatchAuftrag::kAngehalten) << again->ErrorDescription().toStdString();
        EXPECT_TRUE(row.endsWith((de() ? " - Angehalten" : " - Stopped") + named)) << row.toStdString();
        EXPECT_TRUE(pane.split(u'\n').contains(earlier)) << pane.toStdString();

        const QString search = batch().Auftrag(1)->Suchmaske_Savestring();
        batch().Auftrag(1)->setSuchmaske_Savestring("Professional" + kSep + "|CRY|IN|FR");
        atBatchWindow([&](frmBatch& w) {
            w.tool("ID_Batchstarten")->trigger();
            std::tie(row, pane) = rowAndPane(w);
        });
        EXPECT_EQ(again->ErrorCode(), hvx::clsSearch::ErrNoCondition) << again->ErrorDescription().toStdString();
        EXPECT_TRUE(row.endsWith((de() ? " - Fehler 130" : " - Error 130") + named)) << row.toStdString();
        EXPECT_TRUE(pane.split(u'\n').contains(earlier)) << pane.toStdString();
        batch().Auftrag(1)->setSuchmaske_Savestring(search);
        EXPECT_EQ(filesInFolder(), (QStringList{teil, "Rotblau.vtr"}));
        EXPECT_TRUE(bytes(complete) == before);
        EXPECT_TRUE(bytes(teilPath) == firstPart);
        EXPECT_TRUE(server->openOrders().isEmpty());
    }

    // The next run of the same kind files beside both, over neither, and names the file of
    // the run before it as well as its own, in the row and the pane.
    const QString earlierRow = de() ? QStringLiteral(", früherer Lauf abgelegt in \"%1\"")
                                    : QStringLiteral(", earlier run filed in \"%1\"");
    const QString earlierLine = de() ? QStringLiteral("Ein früherer Lauf, der nicht vollständig war, hat in der Datei "
                                                      "\"%1\" abgelegt.")
                                     : QStringLiteral("An earlier run that did not complete filed in the file \"%1\".");
    const QString teil2 = QString(teil).replace(").vtr", " 2).vtr");
    QString rowEnd2;
    {
        const QByteArray firstPart = bytes(teilPath);
        const qsizetype secondStart = server->requests().size();
        prompts.prompt->clear();
        if (stopped()) server->scriptFaultOn(LiveServer::Fault::SilentReply, "COUNT", "EU");
        else server->scriptFault(LiveServer::Fault::CloseMidBody, 0, 3);
        atBatchWindow([&](frmBatch& w) {
            if (stopped()) user = batchstop::runAndStopWhenHeld(w, *server, *program->context().transfer);
            else w.tool("ID_Batchstarten")->trigger();
            std::tie(row, pane) = rowAndPane(w);
        });
        if (stopped()) {
            ASSERT_TRUE(user.stopped);
        }
        rowEnd2 = rowEndOf(secondStart);
        EXPECT_TRUE(row.endsWith(rowEnd2.arg(teil2) + earlierRow.arg(teil))) << row.toStdString();
        EXPECT_TRUE(pane.split(u'\n').contains(earlierLine.arg(teil))) << pane.toStdString();
        QStringList three{teil, teil2, "Rotblau.vtr"};
        three.sort();
        EXPECT_EQ(filesInFolder(), three) << filesInFolder().join(", ").toStdString();
        EXPECT_TRUE(bytes(complete) == before);
        EXPECT_TRUE(bytes(teilPath) == firstPart);
        EXPECT_TRUE(server->openOrders().isEmpty());
    }

    // The project opened again still names both; the next complete run names neither.
    ASSERT_TRUE(batch().Load(batch().FileName()));
    atBatchWindow([&](frmBatch& w) { std::tie(row, pane) = rowAndPane(w); });
    EXPECT_TRUE(row.endsWith(rowEnd2.arg(teil2) + earlierRow.arg(teil))) << row.toStdString();
    EXPECT_TRUE(pane.split(u'\n').contains(earlierLine.arg(teil))) << pane.toStdString();
    atBatchWindow([&](frmBatch& w) {
        w.tool("ID_Batchstarten")->trigger();
        std::tie(row, pane) = rowAndPane(w);
    });
    EXPECT_TRUE(batch().Auftrag(1)->Erfolgreich()) << batch().Auftrag(1)->ErrorDescription().toStdString();
    EXPECT_FALSE(row.contains(earlierRow.arg(teil)) || row.contains(earlierRow.arg(teil2))) << row.toStdString();
    EXPECT_FALSE(pane.contains(earlierLine.arg(teil))) << pane.toStdString();
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
    EXPECT_TRUE(server->endOfRun().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Runs, BatchIncompleteRun,
                         ::testing::Values(Case{"DE", Incomplete::Stopped}, Case{"EN", Incomplete::Stopped},
                                           Case{"DE", Incomplete::OnlineFailed}, Case{"EN", Incomplete::OnlineFailed}));

} // namespace
