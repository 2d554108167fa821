// The batch results combo of the running program after a watch whose online part was
// declined by vtr-liveserver: the job that filed its local hits opens them from the combo
// once its error has been shown, replacing what was open, also after the project was
// opened again; and the combo names the job whose file is open, never one that a failed
// pick, a new search or closing the result left behind. A watch whose jobs all filed only
// their local hits is taken over like one with a successful job.

#include "../main/ProgramFixture.h"

#include "LiveServerSetup.h"

#include "main/batch/frmBatch.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "tests/support/PickEntry.h"
#include "tests/support/PromptTexts.h"
#include "tests/support/SampleResult.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QLabel>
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
    // Job `nr`'s file as it reads on its own.
    Seen filed(qint32 nr) {
        const QString file = batch().Auftrag(nr)->FileName();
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
                      modSprache::GetText(1, 807).replace("%1", job.SuchString()) + job.ErrorDescription());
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
              modSprache::GetText(1, 807).replace("%1", job.SuchString()) + job.ErrorDescription());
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

} // namespace
