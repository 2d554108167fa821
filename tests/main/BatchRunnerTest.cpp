// The unattended run over the sample edition: one result file per job with the hits of
// the search object, the progress of the run, failures recorded job by job, the update
// modes and the last-run date, the stop request; no box ever waits.

#include "SearchFixture.h"

#include "common/modSprache.h"
#include "main/batch/BatchRunner.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"

#include <QDir>
#include <QFileInfo>

using namespace hvx;
using searchtest::sample;

namespace {

// Runs batch jobs against the sample edition with a fixed clock and a view that records what it is
// told instead of drawing it. The tests fill the context's batch, set mode, language or dates,
// call Ausfuehren with a job number or -1 for the whole project, and then compare the job objects,
// the recorded view and the result files read back from disk. Expected hits come from a direct
// search, so they follow the sample data. Batch, view and runner are shared within a test, so a
// later run sees the dates, files and modes an earlier one left. The helper tests at the end need
// no sample edition.
const QString U = QString(QChar(250));
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 30, 0));

// What the batch window would have shown.
struct RecordingRunView : BatchRunView {
    QList<int> overall;
    QStringList status1, status3;
    // Keeps every change in order, whereas statusColumn keeps only the latest text of each job.
    QList<QPair<qint32, JobIcon>> icons;
    QHash<qint32, QString> statusColumn;
    int refreshed = 0, lastRunShown = 0;
    QList<bool> running;
    // With -1 the project's own setting decides: the damaged-file test sets UseLastRun to "1",
    // leaves this alone and still gets an update run. A value of 1 is written into the project as
    // "1".
    int mode = -1;
    // Called from inside the run, after the change is recorded, so a test can act while a job is
    // under way.
    std::function<void(qint32, JobIcon)> onIcon;
    RecordingProgress bar;

    void setRunning(bool on) override { running << on; }
    // Panel 1 has its own list; any other number lands in status3.
    void setStatusText(int panel, const QString& t) override { (panel == 1 ? status1 : status3) << t; }
    void setOverallProgress(int v) override { overall << v; }
    Progress& jobProgress() override { return bar; }
    // A null status means that only the icon changes, so the text recorded earlier for the job
    // stays.
    void setJobState(qint32 nr, JobIcon icon, const QString* status) override {
        icons << qMakePair(nr, icon);
        if (status) statusColumn[nr] = *status;
        if (onIcon) onIcon(nr, icon);
    }
    void refreshJobs() override { ++refreshed; }
    void showLastRun() override { ++lastRunShown; }
    int runMode() override { return mode; }
};

// For "ROT*" this gives "Professional", the separator, then "0|MAR|=|ROT*": the search form's row
// that belongs to the criterion MAR = 'ROT*'.
QString professional(const QString& wert) { return "Professional" + U + "0|MAR|=|" + wert; }

struct BatchRun : searchtest::SearchFixture {
    testsupport::TempDir results;
    RecordingRunView view;
    // Declared after view and therefore destroyed before it, since the runner is built on a
    // reference to the view.
    std::unique_ptr<BatchRunner> runner;
    clsBatch& batch() { return context->batch; }

    void SetUp() override {
        SearchFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the set-up
        // would go on without a usable context.
        if (IsSkipped()) return;
        batch().Init();
        batch().setName("Wache");
        // This folder does not exist yet; the run has to create it before the first result file
        // can be written.
        batch().setPfad(results.file("ergebnisse"));
        batch().setFileName(results.file("wache.vtp"));
        runner = std::make_unique<BatchRunner>(*context, view, [] { return kNow; });
    }
    // The name becomes the output file, so "Rot" is written to Rot.vtr in the batch folder. An
    // empty bestand gives a job without a register, which the run must refuse.
    void add(const QString& name, const QString& wert, const QString& bestand = "DE,IR,EU,CH,AT") {
        batch().AddAuftrag(bestand, false, "MAR = '" + wert + "'", name, professional(wert));
    }
    // The hits of the search object run directly, per register code.
    QMap<qint16, qint32> direct(const QString& wert) {
        clsSearch s;
        s.setIndexpath(sample());
        // Five two-digit register codes in one string: 15, 35, 45, 55 and 65, the same ones that
        // are counted below.
        s.FileSet("1535455565");
        s.ExecuteJoin(1, "MAR = '" + wert + "'");
        EXPECT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        QMap<qint16, qint32> counts;
        // Codes without hits are entered too, because comparing two maps also compares their keys.
        for (qint16 code : {15, 35, 45, 55, 65}) counts[code] = s.CountBestand(code);
        return counts;
    }
    // The lists of a result file: name and marks per register code.
    struct Liste {
        QString name;
        QMap<qint16, qint32> counts;
        qint32 total = 0;
    };
    QList<Liste> read(const QString& file) {
        clsResult r;
        EXPECT_TRUE(r.LoadFromFile(file, "DE"));
        QList<Liste> lists;
        // Lists are numbered from 1, so the last one is AnzListen() itself.
        for (qint16 l = 1; l <= r.AnzListen(); ++l) {
            Liste list{r.Name(l), {}, r.AnzMarken(l)};
            // A register that is not active in the list counts as 0 and its marks are not touched.
            // That gives the same five keys as direct(), so the two maps can be compared as they
            // are.
            for (qint16 code : {15, 35, 45, 55, 65})
                list.counts[code] = r.Bestand(l)->IsAktiv(code) ? r.Bestand(l)->Marken(code)->AnzMarken() : 0;
            lists << list;
        }
        return lists;
    }
    // Reports each recorded prompt with its text and lets the test continue, so one unexpected box
    // does not hide the other checks.
    void expectNoBox() {
        for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << "a box: " << r.text.toStdString();
    }
};

TEST_F(BatchRun, EveryActiveJobWritesTheHitsOfTheSearchObject) {
    const QStringList words{"ROT*", "SONNE*", "A*", "MOND*"};
    // The file name is the search word without its asterisk, and job k belongs to words[k - 1],
    // which the comparison further down uses.
    for (const QString& w : words) add(QString(w).remove('*'), w);
    batch().Auftrag(3)->setActive(false);
    // An earlier interactive search with more rows than the jobs have.
    *searchMemory().liste(3) = QStringList{"1|1|1|0|1|DE IR EU CH AT ", "|MAR|=|ZZZ", "0|INH|=|ZZZ", "0|MAR|=|QQQ"};
    runner->Ausfuehren(-1);
    expectNoBox();

    // Four jobs give steps of 25. The inactive third job still takes its step, and values recorded
    // after the last job are not compared.
    EXPECT_EQ(view.overall.mid(0, 4), (QList<int>{25, 50, 75, 100}));
    EXPECT_EQ(view.running, (QList<bool>{true, false}));
    ASSERT_FALSE(view.status3.isEmpty());
    EXPECT_EQ(view.status3.first(), "Gesamt");
    EXPECT_TRUE(view.status1.contains("Suchen...") && view.status1.contains("Lesen...") &&
                view.status1.contains("Speichern..."));
    for (qint32 k : {1, 2, 4}) {
        const clsBatchAuftrag* job = batch().Auftrag(k);
        SCOPED_TRACE(job->Ausgabedatei().toStdString());
        EXPECT_TRUE(job->Erfolgreich()) << job->ErrorDescription().toStdString();
        EXPECT_EQ(job->ErrorCode(), 0);
        EXPECT_EQ(job->Ausfuehrung(), kNow);
        EXPECT_EQ(view.statusColumn.value(k), "05.03.2024 09:30:00 - Erfolgreich");
        const QList<Liste> lists = read(job->FileName());
        ASSERT_EQ(lists.size(), 1);
        // Compared register by register, so hits filed under the wrong register fail even when the
        // total is right.
        EXPECT_EQ(lists[0].counts, direct(words[k - 1]));
        EXPECT_EQ(lists[0].total, job->AnzahlErgebnisse());
    }
    EXPECT_GT(batch().Auftrag(1)->AnzahlErgebnisse(), 0) << "the sample has red marks";
    EXPECT_FALSE(QFile::exists(batch().Auftrag(3)->FileName())) << "an inactive job does not run";
    EXPECT_FALSE(batch().Auftrag(3)->Erfolgreich());
    // The date moves although job 3 did not run: an inactive job does not count as a failure.
    EXPECT_EQ(batch().LastRun(), kNow.date());
    EXPECT_EQ(context->result.AnzListen(), 0) << "the working result is empty after the run";

    // The project file holds the outcomes.
    clsBatch saved;
    ASSERT_TRUE(saved.Load(results.file("wache.vtp")));
    // The run saves the project itself; nothing in this test calls Save.
    EXPECT_EQ(saved.Savestring(), batch().Savestring());
}

TEST_F(BatchRun, FailuresAreRecordedOnOneLineEachAndTheRunGoesOn) {
    add("Gut1", "ROT*");
    add("Ohne", "ROT*", "");                                  // no register
    batch().AddAuftrag("DE", false, "", "Leer", "Professional"); // no criterion
    add("", "ROT*");                                          // no output name
    add("Gut2", "SONNE*");
    // Neither the initial 1950 date nor the clock's, so a date that was reset or moved would show.
    batch().setLastRun(QDate(2020, 1, 1));
    runner->Ausfuehren(-1);
    expectNoBox();

    // Failed jobs advance the progress like successful ones: five jobs, 20 each.
    EXPECT_EQ(view.overall.mid(0, 5), (QList<int>{20, 40, 60, 80, 100}));
    // Entry k - 1 is the text expected for job k. An empty entry stands for success, and the loop
    // derives the expected flag and error code from it.
    const QString texts[] = {"", "Mindestens 1 Bestand muß gewählt werden!", "Mindestens 1 Suchbegriff muß eingegeben werden!",
                             modSprache::GetText(24, 1, "DE"), ""};
    for (qint32 k = 1; k <= 5; ++k) {
        const clsBatchAuftrag* job = batch().Auftrag(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(job->ErrorDescription(), texts[k - 1]);
        EXPECT_EQ(job->Erfolgreich(), texts[k - 1].isEmpty());
        EXPECT_EQ(job->ErrorCode() != 0, !texts[k - 1].isEmpty());
        EXPECT_EQ(job->Ausfuehrung(), kNow);
        if (!texts[k - 1].isEmpty()) {
            EXPECT_EQ(view.statusColumn.value(k), "05.03.2024 09:30:00 - " + texts[k - 1]);
        }
    }
    EXPECT_TRUE(view.icons.contains(qMakePair(qint32(2), BatchRunView::JobIcon::Error)));
    EXPECT_EQ(batch().LastRun(), QDate(2020, 1, 1)) << "a failed job keeps the last-run date";
}

// The English program records the dialog's refusals in English.
TEST_F(BatchRun, TheEnglishProgramRecordsRefusalsInEnglish) {
    // The runner already exists at this point, so the language must be read during the run and not
    // when the runner is built.
    param->setPgmSprache("EN");
    add("Ohne", "ROT*", "");                                  // no register
    batch().AddAuftrag("DE", false, "", "Leer", "Professional"); // no criterion
    runner->Ausfuehren(-1);
    expectNoBox();
    EXPECT_EQ(batch().Auftrag(1)->ErrorDescription(), "At least 1 register must be selected!");
    EXPECT_EQ(batch().Auftrag(2)->ErrorDescription(), "At least 1 search term must be entered!");
}

TEST_F(BatchRun, FilesThatCannotBeWrittenOrReadFailTheirJobAndKeepTheFile) {
    // The result folder lies below a file: nothing can be created there.
    testsupport::writeAll(results.file("datei"), "x");
    batch().setPfad(results.file("datei/unten"));
    add("Rot", "ROT*");
    // A job number instead of -1 runs that job alone.
    runner->Ausfuehren(1);
    EXPECT_FALSE(batch().Auftrag(1)->Erfolgreich());
    EXPECT_TRUE(batch().Auftrag(1)->ErrorDescription().contains("Rot.vtr")) << batch().Auftrag(1)->ErrorDescription().toStdString();
    EXPECT_FALSE(batch().Auftrag(1)->ErrorDescription().contains('\n'));

    // A damaged earlier file in an update mode: the job fails and the file stays.
    batch().setPfad(results.path());
    // Switches the project to an update mode, in which the job has to load the existing result
    // file before it can append to it.
    batch().setUseLastRun("1");
    testsupport::writeAll(results.file("Rot.vtr"), "kaputt");
    runner->Ausfuehren(-1);
    EXPECT_FALSE(batch().Auftrag(1)->Erfolgreich());
    EXPECT_NE(batch().Auftrag(1)->ErrorCode(), 0);
    // The old content must survive byte for byte: when the file cannot be read, the job stops
    // before writing over it.
    EXPECT_EQ(testsupport::readAll(results.file("Rot.vtr")), "kaputt");
    EXPECT_EQ(batch().LastRun(), QDate(1950, 1, 1)) << "an update run with a failure keeps the date";
    expectNoBox();
}

TEST_F(BatchRun, UpdateModesAppendANamedList) {
    add("Rot", "ROT*");
    runner->Ausfuehren(-1);
    ASSERT_TRUE(batch().Auftrag(1)->Erfolgreich()) << batch().Auftrag(1)->ErrorDescription().toStdString();
    // The hits of the full search, used as the yardstick for every list appended below.
    const qint32 all = batch().Auftrag(1)->AnzahlErgebnisse();
    // The date goes back so that every mark counts as changed since then.
    batch().setLastRun(QDate(1950, 1, 1));
    view.mode = 1;
    // The run succeeds, but the last-run date may move only when the whole project was run.
    runner->Ausfuehren(1);
    ASSERT_TRUE(batch().Auftrag(1)->Erfolgreich()) << batch().Auftrag(1)->ErrorDescription().toStdString();
    EXPECT_EQ(batch().UseLastRun(), "1");
    EXPECT_EQ(batch().LastRun(), QDate(1950, 1, 1)) << "a run of one job keeps the date";
    QList<Liste> lists = read(batch().Auftrag(1)->FileName());
    // The first list comes from the plain run, the second was appended by this update.
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1].name, "Änderungen bis 05.03.2024");
    EXPECT_EQ(lists[1].total, all) << "mode 1 keeps marks of earlier lists";
    EXPECT_EQ(batch().Auftrag(1)->AnzahlErgebnisse(), all);

    // Mode 2 leaves out marks already held by an earlier list of the file. Both lists of job 1
    // hold all its hits, so its third list must be empty.
    view.mode = 2;
    // The name of an appended list follows the program language at the time of the run; the German
    // name given before stays in the file.
    param->setPgmSprache("EN");
    // This job has no result file yet, so the same run covers an update with nothing to append to.
    add("Sonne", "SONNE*");
    runner->Ausfuehren(-1);
    ASSERT_TRUE(batch().Auftrag(1)->Erfolgreich()) << batch().Auftrag(1)->ErrorDescription().toStdString();
    lists = read(batch().Auftrag(1)->FileName());
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists[2].name, "New Marks until 05.03.2024");
    EXPECT_EQ(lists[2].total, 0) << "no mark of an earlier list is written again";
    EXPECT_EQ(lists[1].total, all) << "the earlier lists stay whole";
    EXPECT_EQ(lists[0].total, all);
    // The job counts the list just written, 0 here, and not the marks of the whole file.
    EXPECT_EQ(batch().Auftrag(1)->AnzahlErgebnisse(), 0) << "what was written is counted";
    const QList<Liste> sonne = read(batch().Auftrag(2)->FileName());
    ASSERT_EQ(sonne.size(), 1) << "a missing earlier file starts empty";
    EXPECT_EQ(batch().Auftrag(2)->AnzahlErgebnisse(), sonne[0].total);
    EXPECT_EQ(batch().LastRun(), kNow.date()) << "a complete update run moves the date";
    expectNoBox();
}

TEST_F(BatchRun, AStopEndsTheRunAfterTheRunningJob) {
    for (int i = 1; i <= 5; ++i) add(QStringLiteral("Job%1").arg(i), "ROT*");
    // A marker on a job the run must not reach: running it would replace the 7.
    batch().Auftrag(4)->setErrorCode(7);
    // Asks for the stop at the moment job 2 is shown as running, so the request arrives in the
    // middle of that job and not between two.
    view.onIcon = [this](qint32 nr, BatchRunView::JobIcon icon) {
        if (nr == 2 && icon == BatchRunView::JobIcon::Run) runner->requestStop();
    };
    runner->Ausfuehren(-1);
    EXPECT_TRUE(batch().Auftrag(2)->Erfolgreich()) << "the running job completes";
    for (qint32 k : {3, 4, 5}) EXPECT_FALSE(QFile::exists(batch().Auftrag(k)->FileName())) << k;
    EXPECT_EQ(batch().Auftrag(4)->ErrorCode(), 7) << "jobs not run keep their outcome";
    // No job failed, but a run that was cut short does not move the date either.
    EXPECT_EQ(batch().LastRun(), QDate(1950, 1, 1));
    EXPECT_EQ(view.overall.mid(0, 2), (QList<int>{20, 40}));
}

TEST_F(BatchRun, ThreeJobsShowAThirdEachAndAnEmptyProjectMovesTheDate) {
    // The jobs have neither criterion nor output name and all fail, which is enough here because
    // only the progress is compared.
    for (int i = 1; i <= 3; ++i) batch().AddAuftrag("DE", false, "", "", "P");
    runner->Ausfuehren(-1);
    // Rounded, not cut off: 100/3 is 33.3 and shows 33, 200/3 is 66.7 and shows 67.
    EXPECT_EQ(view.overall.mid(0, 3), (QList<int>{33, 67, 100}));
    batch().Init();
    // Init emptied the batch, so it needs a file name again before the run can save it.
    batch().setFileName(results.file("leer.vtp"));
    runner->Ausfuehren(-1);
    // With no job there is no failure, so the empty run counts as complete.
    EXPECT_EQ(batch().LastRun(), kNow.date());
    EXPECT_TRUE(QFile::exists(results.file("leer.vtp")));
}

TEST_F(BatchRun, ARegisterWithoutLocalIndexFailsItsJobUntilItCanBeSearchedOnline) {
    // The edition without the first index part of the Community marks.
    testsupport::TempDir edition;
    for (const QFileInfo& f : QDir(sample()).entryInfoList(QDir::Files)) {
        // Compared without regard to case, since the names on disk may be in either. Linking the
        // rest keeps the sample edition itself untouched.
        if (f.fileName().compare("IDX45I0.HVX", Qt::CaseInsensitive) != 0) {
            ASSERT_TRUE(QFile::link(f.absoluteFilePath(), edition.file(f.fileName())));
        }
    }
    // Replaces the index folder for this test's context only; the path is given with its closing
    // slash.
    context->IndexPfad = edition.path() + '/';
    add("Eu", "ROT*", "EU");
    // The German register still has its index here, so this job shows that the failure stays with
    // the first one.
    add("De", "ROT*", "DE");
    runner->Ausfuehren(-1);
    expectNoBox();
    EXPECT_FALSE(batch().Auftrag(1)->Erfolgreich());
    EXPECT_EQ(batch().Auftrag(1)->ErrorCode(), -1);
    EXPECT_TRUE(batch().Auftrag(1)->ErrorDescription().endsWith(": Fehler beim Verbinden mit dem LiveUpdate Server"))
        << batch().Auftrag(1)->ErrorDescription().toStdString();
    // A failed search must not leave a result file behind that looks like a search without hits.
    EXPECT_FALSE(QFile::exists(batch().Auftrag(1)->FileName()));
    EXPECT_TRUE(batch().Auftrag(2)->Erfolgreich()) << batch().Auftrag(2)->ErrorDescription().toStdString();
}

TEST_F(BatchRun, StatusTextOfTheSelectedJob) {
    add("A", "ROT*");
    add("B", "ROT*");
    add("C", "ROT*");
    batch().Auftrag(1)->setErrorCode(5);
    batch().Auftrag(1)->setErrorDescription("X");
    batch().Auftrag(2)->setErfolgreich(true);
    batch().Auftrag(2)->setAnzahlErgebnisse(12);
    batch().Auftrag(2)->setAusfuehrung(kNow);
    batch().Auftrag(3)->setActive(false);
    // Job numbers start at 1, so 0 stands for no selection and gives an empty text.
    EXPECT_EQ(runner->ChangeStatusText(0), "");
    // The error code alone selects this text, though the job has no execution time; the
    // description follows on a second line.
    EXPECT_EQ(runner->ChangeStatusText(1), "Es ist ein Fehler aufgetreten!\r\nX");
    EXPECT_EQ(runner->ChangeStatusText(2), "Die Recherche wurde erfolgreich durchgeführt. 05.03.2024 09:30:00\r\n"
                                           "Es wurden 12 Ergebnisse gefunden.");
    EXPECT_EQ(runner->ChangeStatusText(3), "Diese Recherche ist gesperrt und wird nicht automatisch ausgeführt.");
    // Unlocked again, the job has neither an error nor a success, which leaves the text for a job
    // not yet run.
    batch().Auftrag(3)->setActive(true);
    EXPECT_EQ(runner->ChangeStatusText(3), "Diese Recherche wurde bisher noch nicht ausgeführt.");
}

// The file a run that did not complete files into is named after the job's file and never
// is a file of the folder or the file of another job.
TEST(BatchRunHelpers, TheFileBesideTheJobsNeverWritesOverAnother) {
    testsupport::TempDir dir;
    clsBatch batch;
    batch.Init();
    batch.setPfad(dir.path());
    batch.AddAuftrag("DE", false, "S", "Wache", "P");
    batch.AddAuftrag("DE", false, "S", "Muster.VTR", "P");
    batch.AddAuftrag("DE", false, "S", "Wache (Angehalten 3)", "P"); // a job's file, not written yet
    EXPECT_EQ(BatchRunner::TeilDatei(batch, 1, "Angehalten"), "Wache (Angehalten).vtr");
    // The label goes in front of the extension, and the extension keeps its spelling; "Wache",
    // which has none, gets ".vtr".
    EXPECT_EQ(BatchRunner::TeilDatei(batch, 2, "Stopped"), "Muster (Stopped).VTR");
    testsupport::writeAll(dir.file("Wache (Angehalten).vtr"), "x");
    EXPECT_EQ(BatchRunner::TeilDatei(batch, 1, "Angehalten"), "Wache (Angehalten 2).vtr");
    testsupport::writeAll(dir.file("Wache (Angehalten 2).vtr"), "x");
    // Number 2 now exists on disk and number 3 is the output name of job 3, though not written
    // yet, so the next free number is 4.
    EXPECT_EQ(BatchRunner::TeilDatei(batch, 1, "Angehalten"), "Wache (Angehalten 4).vtr");
    // Another label forms another name, so the numbers used up by "Angehalten" do not count here.
    EXPECT_EQ(BatchRunner::TeilDatei(batch, 1, "Nur lokale Treffer"), "Wache (Nur lokale Treffer).vtr");
    EXPECT_TRUE(BatchRunner::TeilDatei(batch, 4, "Angehalten").isEmpty()) << "no such job";
}

TEST(BatchRunHelpers, RegisterCodesAndFolders) {
    // Case and blanks around a code are ignored and an unknown code is dropped: "de" gives 15, "CH
    // " gives 55, "XX" nothing.
    EXPECT_EQ(BatchRunner::SuchBestand(" de,CH ,XX"), "1555");
    EXPECT_EQ(BatchRunner::SuchBestand(""), "");
    // The codes follow the order of the input and are not sorted: EU gives 45 before IR gives 35.
    EXPECT_EQ(BatchRunner::SuchBestand("EU,IR,AT"), "4535");
    testsupport::TempDir dir;
    EXPECT_TRUE(BatchRunner::CheckPath(dir.file("a/b/c")));
    EXPECT_TRUE(QFileInfo(dir.file("a/b/c")).isDir());
    // The folder exists by now and the path ends in a slash; neither may count as a failure.
    EXPECT_TRUE(BatchRunner::CheckPath(dir.file("a/b/c/")));
    EXPECT_FALSE(BatchRunner::CheckPath(""));
}

} // namespace
