// The batch results combo: entries from the jobs, and what picking one does for a job
// that ran, failed, never ran, or whose file is missing.

#include "MainCommandsFixture.h"

#include "main/core/ModMain_Datei.h"
#include "main/mainwindow/BatchListe.h"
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
        ports.loadResultFile = [this](const QString& path) { loaded << path; };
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

    testsupport::TempDir dir;
    FakeProject project;
    QStringList loaded, dialogAnswers;
    QList<FileDialogRequest> dialogs;
    QList<bool> busyStates;
};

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
    EXPECT_TRUE(prompts.prompt->requests()[0].text.startsWith("Die Recherche \"Neu.vtr\" wurde bisher"));
    EXPECT_EQ(calls, QStringList{"batch"}); // switched to the batch window
    c.LoadBatchErgebnis(7); // no such job
    EXPECT_TRUE(loaded.isEmpty());
}

} // namespace
