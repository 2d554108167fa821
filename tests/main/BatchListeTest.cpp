// The batch results combo: entries from the jobs, what picking one does for a job that
// ran, failed, filed only its local hits, never ran, or whose file is missing, and the
// entry it shows, which names the job whose file is open or none.

#include "MainCommandsFixture.h"

#include "main/core/ModMain_Datei.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/mainwindow/BatchListe.h"
#include "support/PickEntry.h"
#include "support/PromptTexts.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QTest>

using namespace hvx;
using maincommands::MainCommandsFixture;

namespace {

struct FakeProject : BatchProject {
    QList<BatchJob> jobs;
    qint32 Count() const override { return qint32(jobs.size()); }
    std::optional<BatchJob> Job(qint32 nr) const override {
        if (nr < 1 || nr > jobs.size()) return std::nullopt;
        return jobs[nr - 1];
    }
};

class BatchListeTest : public MainCommandsFixture {
protected:
    MainCommands& startWithProject() {
        MenuCommandPorts ports = recordingPorts();
        ports.batchProject = [this] { return &project; };
        ports.loadResultFile = [this](const QString& path) {
            loaded << path;
            if (!fileReads) return false;
            // The file replaces the result: one list under the file's name.
            result.Init();
            result.setAnzListen(1);
            result.setFileName(path);
            result.setGeaendert(false);
            MainCommands::of(window)->EnableToolbar(); // as the tree rebuild does
            return true;
        };
        ports.fileDialog = [this](const FileDialogRequest& r) {
            dialogs << r;
            return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
        };
        ports.setBusy = [this](bool busy) { busyStates << busy; };
        return start(ports);
    }
    BatchJob job(const QString& file, bool ok, qint32 hits = 0, qint32 code = 0) {
        return {file, ok, hits, code, code ? QStringLiteral("Register nicht gefunden") : QString(),
                QStringLiteral("MAR = 'SONNE'")};
    }
    QString existing(const QString& name) {
        testsupport::writeAll(dir.file(name), "x");
        return dir.file(name);
    }

    // The combo's entry as the user sees it; blank when it names no job.
    QString shown(MainCommands& c) const { return c.cboBatchListe()->currentText(); }
    // What the prompts said, each by the start of its catalogue text (before "%1").
    QList<int> said() const { return testsupport::saidTexts(*prompts.prompt, 1, {804, 807, 808, 813, 815}); }

    testsupport::TempDir dir;
    FakeProject project;
    QStringList loaded, dialogAnswers;
    QList<FileDialogRequest> dialogs;
    QList<bool> busyStates;
    bool fileReads = true;
};

const QString kLokalFehler = QStringLiteral(
    "Die LiveUpdate Recherche ist fehlgeschlagen, gespeichert wurden nur die Treffer der lokalen Daten: "
    "Deutsche Marken - Zahlung nicht bestätigt");

TEST(BatchListeText, EntryTexts) {
    EXPECT_EQ(BatchListe::EntryText(3, {"/daten/Muster.vtr", true, 12, 0, {}, {}}), "3. Muster.vtr (12)");
    EXPECT_EQ(BatchListe::EntryText(1, {"C:\\Recherchen\\Alt.vtr", false, 12, 0, {}, {}}), "1. Alt.vtr");
}

TEST_F(BatchListeTest, FillingListsTheJobsAndOpensTheFirst) {
    MainCommands& c = startWithProject();
    window.show();
    project.jobs = {job(existing("Muster.vtr"), true, 12), job(dir.file("Zwei.vtr"), false)};
    c.FillBatchListe();
    ASSERT_EQ(c.cboBatchListe()->count(), 2);
    EXPECT_EQ(c.cboBatchListe()->itemText(0), "1. Muster.vtr (12)");
    EXPECT_EQ(c.cboBatchListe()->itemText(1), "2. Zwei.vtr");
    EXPECT_EQ(c.cboBatchListe()->itemData(1).toString(), "2");
    EXPECT_EQ(loaded, QStringList{dir.file("Muster.vtr")});
    EXPECT_EQ(busyStates, QList<bool>({true, false}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.cboBatchListe()->isVisible() && c.cboBatchListe()->isEnabled(); }));

    // A project without jobs leaves the entries.
    project.jobs.clear();
    c.FillBatchListe();
    EXPECT_EQ(c.cboBatchListe()->count(), 2);
}

TEST_F(BatchListeTest, PickingTheCurrentFileLoadsNothing) {
    MainCommands& c = startWithProject();
    project.jobs = {job(existing("Muster.vtr"), true, 12)};
    result.SaveToFile(dir.file("Muster.vtr"), "DE"); // now the current result's file
    c.LoadBatchErgebnis(1);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST_F(BatchListeTest, ChangedResultIsOfferedForSaving) {
    loadResult();
    result.setGeaendert(true);
    MainCommands& c = startWithProject();
    project.jobs = {job(existing("Muster.vtr"), true, 12)};
    prompts.prompt->queue(PromptAnswer::Cancel);
    c.LoadBatchErgebnis(1);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(busyStates, QList<bool>({true, false})); // restored on the way out
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, modSprache::GetText(1, 813));

    saveSucceeds = false;
    prompts.prompt->queue(PromptAnswer::Yes);
    c.LoadBatchErgebnis(1);
    EXPECT_TRUE(loaded.isEmpty());
    saveSucceeds = true;
    prompts.prompt->queue(PromptAnswer::Yes);
    c.LoadBatchErgebnis(1);
    EXPECT_EQ(loaded, QStringList{dir.file("Muster.vtr")});
    EXPECT_EQ(calls.filter("save").size(), 2);
}

TEST_F(BatchListeTest, MissingFileMayBeLookedFor) {
    MainCommands& c = startWithProject();
    project.jobs = {job(dir.file("Weg.vtr"), true, 3)};
    prompts.prompt->queue(PromptAnswer::No);
    c.LoadBatchErgebnis(1);
    EXPECT_TRUE(loaded.isEmpty());
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, "Die Datei \"" + dir.file("Weg.vtr") +
                                                      "\" konnte nicht gefunden werden.\r\n\r\n"
                                                      "Möchten Sie jetzt nach der Datei suchen?");

    // Yes: the chosen file is loaded instead; an empty one counts as missing again.
    testsupport::writeAll(dir.file("Leer.vtr"), "");
    dialogAnswers = {dir.file("Leer.vtr"), existing("Anders.vtr")};
    prompts.prompt->queue(PromptAnswer::Yes);
    prompts.prompt->queue(PromptAnswer::Yes);
    c.LoadBatchErgebnis(1);
    EXPECT_EQ(loaded, QStringList{dir.file("Anders.vtr")});
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0].fileName, "Weg.vtr");
    EXPECT_EQ(dialogs[0].filters, QStringList({"Vantrel Recherchen (*.vtr)", "Alle Dateien (*.*)"}));
}

TEST_F(BatchListeTest, FailedAndUnrunJobs) {
    MainCommands& c = startWithProject();
    project.jobs = {job(dir.file("Fehler.vtr"), false, 0, 3021), job(dir.file("Neu.vtr"), false)};
    c.LoadBatchErgebnis(1);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text,
              "Bei der Ausführung der Recherche \r\nMAR = 'SONNE'\r\n\r\nist folgender Fehler aufgetreten:\r\n"
              "Register nicht gefunden");
    prompts.prompt->clear();
    prompts.prompt->queue(PromptAnswer::Yes);
    c.LoadBatchErgebnis(2);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_TRUE(prompts.prompt->requests()[0].text.startsWith("Die Recherche \"Neu.vtr\" wurde bisher"));
    EXPECT_EQ(calls, QStringList{"batch"}); // switched to the batch window
    c.LoadBatchErgebnis(7); // no such job
    EXPECT_TRUE(loaded.isEmpty());
}

// A pick from the combo when job 1's file is open: what is said, what opens, and which job
// the combo names afterwards.
struct PickCase {
    const char* what;
    qint32 job;                  // the entry picked
    QList<PromptAnswer> answers; // to the boxes, in turn
    bool changed;                // the open result holds changes
    bool reads;                  // the file reads as a result file
    QList<int> said;             // the boxes, by catalogue id
    const char* opened;          // the file that replaced the result; blank: none
    const char* shows;           // the combo's entry afterwards
};

const PickCase kPicks[] = {
    {"local hits of a failed online part open after the error", 2, {PromptAnswer::OK}, false, true, {807},
     "Lokal.vtr", "2. Lokal.vtr"},
    {"a failed job that filed nothing", 3, {PromptAnswer::OK}, false, true, {807}, "", "1. Muster.vtr (12)"},
    {"the file a failed job's earlier run left stays closed", 4, {PromptAnswer::OK}, false, true, {807}, "",
     "1. Muster.vtr (12)"},
    {"local hits whose file is gone: not looked for", 5, {PromptAnswer::OK, PromptAnswer::No}, false, true,
     {807, 804}, "", "1. Muster.vtr (12)"},
    {"a job that never ran", 6, {PromptAnswer::No}, false, true, {808}, "", "1. Muster.vtr (12)"},
    {"changed result, Cancel: it stays", 2, {PromptAnswer::OK, PromptAnswer::Cancel}, true, true, {807, 813}, "",
     "1. Muster.vtr (12)"},
    {"changed result, No: the local hits replace it", 2, {PromptAnswer::OK, PromptAnswer::No}, true, true,
     {807, 813}, "Lokal.vtr", "2. Lokal.vtr"},
    {"a file that does not read opens nothing", 2, {PromptAnswer::OK}, false, false, {807}, "",
     "1. Muster.vtr (12)"},
    // A run the user stopped: told as stopped, no error; what it bought opens.
    {"what a stopped run bought opens after it is told as stopped", 7, {PromptAnswer::OK}, false, true, {815},
     "Gekauft.vtr", "7. Gekauft.vtr"},
    {"a stopped run that filed nothing is told as stopped", 8, {PromptAnswer::OK}, false, true, {815}, "",
     "1. Muster.vtr (12)"},
    // A run that did not complete filed beside the job's complete file: that file opens.
    {"what a stopped run filed beside the job's file opens, not the job's file", 9, {PromptAnswer::OK}, false, true,
     {815}, "Wache (Angehalten).vtr", "9. Wache.vtr"},
    {"local hits filed beside the job's file open, not the job's file", 10, {PromptAnswer::OK}, false, true, {807},
     "Wache (Nur lokale Treffer).vtr", "10. Wache.vtr"},
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.what; }

class BatchListePick : public BatchListeTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(BatchListePick, OpensWhatTheJobFiledAndNamesWhatIsOpen) {
    const PickCase& p = GetParam();
    MainCommands& c = startWithProject();
    window.show();
    BatchJob lokal = job(existing("Lokal.vtr"), false, 7, clsBatchAuftrag::kNurLokaleTreffer);
    lokal.ErrorDescription = kLokalFehler;
    lokal.TrefferAbgelegt = true;
    BatchJob weg = lokal;
    weg.FileName = dir.file("Weg.vtr");
    BatchJob gekauft = job(existing("Gekauft.vtr"), false, 5, clsBatchAuftrag::kAngehaltenAbgelegt);
    gekauft.ErrorDescription = QStringLiteral("Suche abgebrochen - der Lauf wurde angehalten");
    gekauft.TrefferAbgelegt = gekauft.Angehalten = true;
    BatchJob angehalten = job(existing("Angehalten.vtr"), false, 0, clsBatchAuftrag::kAngehalten);
    angehalten.ErrorDescription = gekauft.ErrorDescription;
    angehalten.Angehalten = true;
    BatchJob daneben = gekauft;
    daneben.FileName = existing("Wache.vtr");
    daneben.Teildatei = existing("Wache (Angehalten).vtr");
    BatchJob lokalDaneben = lokal;
    lokalDaneben.FileName = daneben.FileName;
    lokalDaneben.Teildatei = existing("Wache (Nur lokale Treffer).vtr");
    project.jobs = {job(existing("Muster.vtr"), true, 12), lokal, job(dir.file("Fehler.vtr"), false, 0, 3021),
                    job(existing("Alt.vtr"), false, 0, -1), weg, job(dir.file("Neu.vtr"), false), gekauft, angehalten,
                    daneben, lokalDaneben};
    c.FillBatchListe();
    ASSERT_EQ(loaded, QStringList{dir.file("Muster.vtr")});
    ASSERT_EQ(shown(c), "1. Muster.vtr (12)");
    loaded.clear();
    result.setGeaendert(p.changed);
    fileReads = p.reads;
    prompts.prompt->clear();
    for (PromptAnswer a : p.answers) prompts.prompt->queue(a);

    ASSERT_TRUE(testsupport::pickEntry(*c.cboBatchListe(), p.job - 1));
    EXPECT_EQ(said(), p.said);
    if (p.said.contains(807) || p.said.contains(815)) {
        const BatchJob picked = *project.Job(p.job);
        const int text = picked.Angehalten ? 815 : 807;
        EXPECT_EQ(prompts.prompt->requests()[0].text,
                  modSprache::GetText(1, text).replace("%1", picked.SuchString) + picked.ErrorDescription);
        EXPECT_EQ(prompts.prompt->requests()[0].icon, picked.Angehalten ? PromptIcon::Information : PromptIcon::Critical);
    }
    const QString opened = QString::fromLatin1(p.opened);
    if (opened.isEmpty()) {
        EXPECT_EQ(result.FileName(), dir.file("Muster.vtr")) << "the open result stays";
        EXPECT_EQ(result.Geaendert(), p.changed);
    } else {
        EXPECT_EQ(loaded, QStringList{dir.file(opened)});
        EXPECT_EQ(result.FileName(), dir.file(opened));
        EXPECT_EQ(result.AnzListen(), 1) << "replaced, not added to";
    }
    EXPECT_EQ(shown(c), QString::fromLatin1(p.shows));
    EXPECT_TRUE(calls.filter("save").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Picks, BatchListePick, ::testing::ValuesIn(kPicks));

// The combo names a job only while its file is the current result: a search that adds a
// list or closing the result leaves no entry, a pick that opens nothing leaves none, and
// picking the job again opens its file anew although the result still carries its name.
TEST_F(BatchListeTest, TheEntryFollowsWhatIsOpen) {
    MainCommands& c = startWithProject();
    window.show();
    project.jobs = {job(existing("Muster.vtr"), true, 12), job(dir.file("Fehler.vtr"), false, 0, 3021)};
    c.FillBatchListe();
    ASSERT_EQ(shown(c), "1. Muster.vtr (12)");
    EXPECT_EQ(c.batchOffen(), 1);

    // A search adds its list to the result, which keeps the file's name.
    result.setAnzListen(2);
    result.setGeaendert(true);
    c.EnableToolbar();
    EXPECT_EQ(shown(c), "");
    EXPECT_EQ(c.batchOffen(), 0);

    // A failed pick: nothing opens and nothing is named.
    prompts.prompt->queue(PromptAnswer::OK);
    ASSERT_TRUE(testsupport::pickEntry(*c.cboBatchListe(), 1));
    EXPECT_EQ(result.AnzListen(), 2);
    EXPECT_EQ(shown(c), "");

    // The job again: its file replaces the result with the search's list.
    loaded.clear();
    prompts.prompt->clear();
    prompts.prompt->queue(PromptAnswer::No);
    ASSERT_TRUE(testsupport::pickEntry(*c.cboBatchListe(), 0));
    EXPECT_EQ(said(), QList<int>{813});
    EXPECT_EQ(loaded, QStringList{dir.file("Muster.vtr")});
    EXPECT_EQ(result.AnzListen(), 1);
    EXPECT_EQ(shown(c), "1. Muster.vtr (12)");

    // Picked once more, the open file is not read again.
    loaded.clear();
    ASSERT_TRUE(testsupport::pickEntry(*c.cboBatchListe(), 0));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(shown(c), "1. Muster.vtr (12)");

    // Closed: nothing is open.
    result.Init();
    c.EnableToolbar();
    EXPECT_EQ(shown(c), "");
}

} // namespace
