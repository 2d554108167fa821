// The batch window driven as a user would: its texts and columns in both languages, the
// job list drawn from a small project, the tool states, the popup, the delete question,
// and a run of the real runner over the sample edition with the Stop button.

#include "SearchFixture.h"

#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/batch/frmBatch.h"
#include "main/core/DialogPrompt.h"
#include "tests/support/Lookup.h"
#include "tests/support/TextFit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QLabel>
#include <QToolBar>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace hvx;
using searchtest::sample;

namespace {

// Stands between the page name and the rows in a job's stored search, as in "Professional", this
// character, then "0|MAR|=|ROT*".
const QString kSep = QString(QChar(250));

// Fixture for a batch window over the shared batch project of the context. A test fills the
// project first and then opens the window, or changes the project under an open window and calls
// FillLW() so that the list and tools follow.
struct BatchWindow : searchtest::SearchFixture {
    // Holds the project file and the result path, so that the save done by a refresh lands in a
    // directory of the test's own.
    testsupport::TempDir results;
    clsBatch& batch() { return context->batch; }
    // The clock handed to the window stands still at 5 March 2024, 09:30. Jobs run through the
    // window therefore carry a time that the tests can compare as fixed text. The window is shown
    // at once because the clicks, column widths and visibility checks need it laid out.
    std::unique_ptr<frmBatch> open() {
        auto w = std::make_unique<frmBatch>(*context, *prompts.prompt, BatchWindowPorts{}, nullptr,
                                            [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        w->show();
        return w;
    }
    // Starts from Init(), which drops the jobs and the name of the project before, so a test may
    // call this repeatedly. Jobs count from 1, as Auftrag() does, and are titled Job1, Job2 and so
    // on; project(0) gives a named project without jobs.
    void project(int jobs) {
        batch().Init();
        batch().setName("Wache");
        batch().setPfad(results.file("ergebnisse"));
        batch().setFileName(results.file("wache.vtp"));
        for (int i = 1; i <= jobs; ++i)
            batch().AddAuftrag("DE,IR", false, "MAR = 'ROT*'", QStringLiteral("Job%1").arg(i),
                               "Professional" + kSep + "0|MAR|=|ROT*");
    }
    // The directory is made first because saving a picture does not create it. The result of
    // save() is not checked, so a missing picture does not fail a test.
    void shoot(QWidget& w, const QString& name) {
        QDir().mkpath(QStringLiteral(VANTREL_BINARY_DIR "/screenshots"));
        w.grab().save(QStringLiteral(VANTREL_BINARY_DIR "/screenshots/") + name + ".png");
    }
    // Gives one text per row from top to bottom. The list is empty when the window has no rows, so
    // a test that takes an entry by index must be sure of a row first.
    QStringList column(const frmBatch& w, int c) {
        QStringList texts;
        for (int i = 0; i < w.lwSuche()->topLevelItemCount(); ++i) texts << w.lwSuche()->topLevelItem(i)->text(c);
        return texts;
    }
    // Reads the key stored as user data in the first column, which lets a test compare job states
    // without comparing pictures.
    QStringList icons(const frmBatch& w) {
        QStringList keys;
        for (int i = 0; i < w.lwSuche()->topLevelItemCount(); ++i)
            keys << w.lwSuche()->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return keys;
    }
    // Takes a row counted from 1, like the job numbers, and that row must exist. The point is in
    // viewport coordinates, which is why the clicks go to the list's viewport() and not to the
    // list itself.
    QPoint rowPoint(const frmBatch& w, int row) {
        return w.lwSuche()->visualItemRect(w.lwSuche()->topLevelItem(row - 1)).center();
    }
};

TEST_F(BatchWindow, TextsColumnsAndRunModeInBothLanguages) {
    struct Case {
        const char* sprache;
        const char* quelle;
        const char* caption;
        const char* files;
        const char* firstMode;
        bool modeEnabled;
    } cases[] = {{"DE", "2", "Vantrel Batch Verwaltung", "Bestände", "alle Marken", false},
                 {"EN", "3", "Vantrel batch administration", "Files", "All Trademarks", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprache);
        // Language and source are set before the window is built, and a new window is opened for
        // each case, so what is checked is the state right after opening.
        param->setPgmSprache(c.sprache);
        param->setIndexQuelle(c.quelle);
        project(2);
        auto w = open();
        EXPECT_EQ(w->windowTitle(), c.caption);
        QTreeWidgetItem* h = w->lwSuche()->headerItem();
        EXPECT_EQ(h->text(1), "Lfd.");
        EXPECT_EQ(h->text(2), c.files);
        // columnWidth() answers in pixels, and at 96 dpi one pixel is 15 twips: 19 pixels are 285
        // twips, 200 pixels are 3000.
        const int widths[] = {19, 53, 127, 233, 200, 200}; // twips at 96 dpi
        for (int i = 0; i < 5; ++i) EXPECT_EQ(w->lwSuche()->columnWidth(i), widths[i]) << i;
        // The status column takes the room beyond the others.
        EXPECT_GE(w->lwSuche()->columnWidth(5), widths[5]);
        EXPECT_EQ(w->runModeBox()->itemText(0), c.firstMode);
        EXPECT_EQ(w->runModeBox()->isEnabled(), c.modeEnabled);
        // This text is expected in German under both languages, unlike the Stop button's below.
        EXPECT_EQ(w->tool("id_importieren")->text(), "Importieren");
        EXPECT_FALSE(w->stopButton()->isEnabled());
        // The ampersand marks the shortcut letter and is part of the text that text() returns.
        EXPECT_EQ(w->stopButton()->text(), QString(c.sprache) == "DE" ? "Ab&brechen" : "&Cancel");
        shoot(*w, QStringLiteral("batch_window_%1").arg(c.sprache));
    }
}

// A cell the list cuts short with "…" shows its whole text when the pointer rests on it;
// a cell shown whole has no tool tip.
TEST_F(BatchWindow, ACutCellShowsItsWholeTextAsToolTip) {
    project(2);
    // One long and one short value, set before the window opens, give the list a cell that is cut
    // and a cell that is whole in the same column.
    batch().Auftrag(1)->setBestand("DE, IR, EU, CH, AT, LI, BX, FR, IT, ES, PT, DK");
    batch().Auftrag(2)->setBestand("DE");
    auto w = open();
    QTreeWidget* list = w->lwSuche();
    const testsupport::CellFit fit = testsupport::cellFit(list);
    const QModelIndex files = list->model()->index(0, 2);
    // This check and the next make sure that both kinds of cell are present; without them the
    // loops below could pass over empty lists.
    ASSERT_TRUE(fit.cut.contains(files)) << column(*w, 2)[0].toStdString();
    ASSERT_TRUE(fit.whole.contains(list->model()->index(1, 2)));
    for (const QModelIndex& i : fit.cut) EXPECT_EQ(testsupport::cellTip(list, i), i.data().toString());
    for (const QModelIndex& i : fit.whole) EXPECT_EQ(testsupport::cellTip(list, i), QString()) << i.data().toString().toStdString();
}

TEST_F(BatchWindow, JobListAndToolStates) {
    project(5);
    // 1 January 1950 stands for a project that has not run yet.
    batch().setLastRun(QDate(1950, 1, 1));
    batch().Auftrag(1)->setLiveUpdate(true);
    batch().Auftrag(2)->setErfolgreich(true);
    batch().Auftrag(2)->setAusfuehrung(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    batch().Auftrag(3)->setErfolgreich(true);
    // Success outranks an error code: this job keeps code 7 and is still expected as "Erfolgreich"
    // with the OK icon.
    batch().Auftrag(3)->setErrorCode(7);
    // A time of exactly midnight is left out of the status, so the list shows "01.04.2024 -
    // Erfolgreich" without a clock time.
    batch().Auftrag(3)->setAusfuehrung(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    batch().Auftrag(4)->setErrorCode(5);
    batch().Auftrag(4)->setAusfuehrung(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    batch().Auftrag(5)->setErrorCode(5);
    batch().Auftrag(5)->setAusfuehrung(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    // Jobs 4 and 5 differ in this flag alone. Being inactive changes the icon from "Error" to
    // "Disactive" but leaves the status text "Fehler 5" as it is.
    batch().Auftrag(5)->setActive(false);
    auto w = open();
    EXPECT_EQ(column(*w, 1), (QStringList{"1", "2", "3", "4", "5"}));
    ASSERT_FALSE(column(*w, 2).isEmpty());
    EXPECT_EQ(column(*w, 2)[0], "DE,IR, LiveUpdate");
    EXPECT_EQ(column(*w, 5), (QStringList{"", "05.03.2024 09:30:15 - Erfolgreich", "01.04.2024 - Erfolgreich",
                                          "06.03.2024 08:00:00 - Fehler 5", "06.03.2024 08:00:00 - Fehler 5"}));
    EXPECT_EQ(icons(*w), (QStringList{"", "OK", "OK", "Error", "Disactive"}));
    EXPECT_TRUE(QFile::exists(results.file("wache.vtp"))) << "the refresh saves";
    // A project that never ran takes a date from its jobs only once every active job has
    // succeeded: jobs 1 and 4 have not, and a watch's next run must not skip their marks.
    EXPECT_EQ(batch().LastRun(), QDate(1950, 1, 1));
    // Now the four active jobs have succeeded, dated 7 March, 5 March, 1 April and 7 March. The
    // refresh is expected to take 5 March, so "first" means the earliest date and not the first
    // row. Job 5 is still failed but inactive and does not hold the date back.
    for (qint32 k : {1, 4}) {
        batch().Auftrag(k)->setErfolgreich(true);
        batch().Auftrag(k)->setErrorCode(0);
        batch().Auftrag(k)->setAusfuehrung(QDateTime(QDate(2024, 3, 7), QTime(7, 0)));
    }
    w->presenter().FillLW();
    EXPECT_EQ(batch().LastRun(), QDate(2024, 3, 5)) << "the first successful job's date, without time";

    // The tool states for the kinds of project. The take-over is offered once a job filed
    // hits to open: a successful one, one that filed only its local hits (-3), or one that
    // was stopped after it bought (-5).
    struct Case {
        const char* what;
        // A case with jobs must also be named, because the unnamed case goes through Init() again,
        // which would remove the jobs that Auftrag(1) needs.
        bool named, jobs;
        bool erfolgreich;
        qint32 errorCode;
        bool success; // the take-over is offered
    } cases[] = {{"no name", false, false, false, 0, false},
                 {"no jobs", true, false, false, 0, false},
                 {"jobs", true, true, false, 0, false},
                 {"a success", true, true, true, 0, true},
                 {"a failed job", true, true, false, 5, false},
                 {"local hits only", true, true, false, clsBatchAuftrag::kNurLokaleTreffer, true},
                 {"stopped, nothing filed", true, true, false, clsBatchAuftrag::kAngehalten, false},
                 {"stopped, what was bought filed", true, true, false, clsBatchAuftrag::kAngehaltenAbgelegt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window stays open across the cases and the project is rebuilt beneath it, so the
        // tools are checked after the FillLW() below.
        project(c.jobs ? 2 : 0);
        if (!c.named) batch().Init();
        if (c.jobs) {
            // Job 1 alone gets a result and job 2 stays as created, so the cases also show that a
            // single job with hits is enough to offer the take-over.
            batch().Auftrag(1)->setErfolgreich(c.erfolgreich);
            batch().Auftrag(1)->setErrorCode(c.errorCode);
        }
        w->presenter().FillLW();
        EXPECT_TRUE(w->tool("ID_Öffnen")->isEnabled());
        EXPECT_TRUE(w->tool("ID_BEENDEN")->isEnabled());
        // Saving depends on the name alone, while the tools in the loop below need at least one
        // job.
        EXPECT_EQ(w->tool("ID_Speichern")->isEnabled(), c.named);
        for (const char* id : {"ID_Suchestarten", "ID_Suchelöschen", "ID_Active", "ID_Batchstarten"})
            EXPECT_EQ(w->tool(QString::fromUtf8(id))->isEnabled(), c.jobs) << id;
        EXPECT_EQ(w->tool("ID_VANTREL")->isEnabled(), c.success);
        EXPECT_FALSE(w->tool("ID_Active")->isChecked());
        auto* projektname = testsupport::child<QLabel>(*w, "lblProjektname");
        ASSERT_TRUE(projektname);
        EXPECT_EQ(projektname->text(), c.named ? "Wache" : "");
    }
}

TEST_F(BatchWindow, PopupAndDeleteQuestion) {
    project(0);
    auto w = open();
    // With no jobs in the list the point meets no row, and the entries that act on a job must be
    // hidden.
    w->preparePopup(QPoint(5, 5));
    QStringList shown;
    for (QAction* a : w->popup()->actions())
        if (a->isVisible()) shown << a->objectName();
    EXPECT_EQ(shown, QStringList{"mnuNeueSuche"});

    project(3);
    batch().Auftrag(2)->setActive(false);
    w->presenter().FillLW();
    // Preparing the popup also selects the row under the point, as selectedRow() shows below, so
    // the entries act on the job that was pointed at.
    w->preparePopup(rowPoint(*w, 2));
    for (QAction* a : w->popup()->actions()) EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    auto* active = testsupport::child<QAction>(w->popup(), "mnuActive");
    auto* bearbeiten = testsupport::child<QAction>(w->popup(), "mnuBearbeiten");
    ASSERT_TRUE(active && bearbeiten);
    // The menu entry is checked for an active job, the tool ID_Active for an inactive one: for job
    // 2 the entry is off here and the tool is on after the click below.
    EXPECT_FALSE(active->isChecked());
    EXPECT_TRUE(bearbeiten->font().bold());
    EXPECT_EQ(w->popup()->defaultAction()->objectName(), "mnuBearbeiten");
    EXPECT_EQ(w->presenter().selectedRow(), 2);
    shoot(*w, "batch_window_popup");

    // A click on the inactive job presses the lock tool without toggling it.
    QTest::mouseClick(w->lwSuche()->viewport(), Qt::LeftButton, {}, rowPoint(*w, 2));
    EXPECT_TRUE(w->tool("ID_Active")->isChecked());
    EXPECT_FALSE(batch().Auftrag(2)->Active());

    // The file's bytes before the question, compared after the answer No to show that declining
    // leaves the saved project unchanged as well as the job count.
    const QByteArray before = testsupport::readAll(results.file("wache.vtp"));
    // The answer must be queued before the tool is triggered, because the question is asked and
    // answered inside trigger().
    prompts.prompt->queue(PromptAnswer::No);
    w->tool("ID_Suchelöschen")->trigger();
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    const PromptRequest& q = prompts.prompt->requests()[0];
    EXPECT_EQ(q.text, "Wollen Sie diese Suche (Lfd. 2) wirklich löschen?");
    EXPECT_EQ(q.buttons, PromptButtons::YesNo);
    EXPECT_EQ(q.icon, PromptIcon::Question);
    EXPECT_EQ(q.defaultButton, PromptAnswer::No);
    EXPECT_EQ(batch().Count(), 3);
    EXPECT_EQ(testsupport::readAll(results.file("wache.vtp")), before);

    prompts.prompt->queue(PromptAnswer::Yes);
    w->tool("ID_Suchelöschen")->trigger();
    // Job 2 was selected, so Job1 and Job3 remain and the selection moves from row 2 to row 1.
    EXPECT_EQ(column(*w, 4), (QStringList{"Job1", "Job3"}));
    EXPECT_EQ(w->presenter().selectedRow(), 1) << "the row before the deleted one";
}

TEST_F(BatchWindow, RunAllAndStopAfterTheRunningJob) {
    project(3);
    auto w = open();
    // The run is over when trigger() returns, so the results can be read on the next line.
    w->tool("ID_Batchstarten")->trigger();
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(batch().Auftrag(k)->Erfolgreich()) << k;
    EXPECT_EQ(icons(*w), (QStringList{"OK", "OK", "OK"}));
    EXPECT_TRUE(w->tool("ID_VANTREL")->isEnabled());
    w->lwSuche()->setCurrentItem(w->lwSuche()->topLevelItem(0));
    QTest::mouseClick(w->lwSuche()->viewport(), Qt::LeftButton, {}, rowPoint(*w, 1));
    auto* status = testsupport::child<QLabel>(*w, "lblStatus");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text().contains(
        QStringLiteral("Es wurden %1 Ergebnisse gefunden.").arg(batch().Auftrag(1)->AnzahlErgebnisse())))
        << status->text().toStdString();

    // A second run, stopped with the button while the first job runs.
    for (int k = 1; k <= 3; ++k) batch().Auftrag(k)->setErfolgreich(false);
    // closedDuringRun starts as true so that the check after the run fails if the callback below
    // never gets to try closing the window.
    bool pressed = false, closedDuringRun = true;
    // The window's own callback is kept and called first, so its display is up to date when the
    // test looks at the tools and the Stop button.
    auto old = w->presenter().changed;
    w->presenter().changed = [&] {
        old();
        // Acts once, at the first change reported while the batch runs and Stop can be pressed.
        // The flag is set before anything else because closing or clicking may report a change
        // again and come back in here.
        if (!pressed && w->presenter().BatchRunning() && w->stopButton()->isEnabled()) {
            pressed = true;
            const QToolBar* tools = w->findChild<QToolBar*>();
            EXPECT_TRUE(tools && !tools->isEnabled()) << "the tool bar is off during a run";
            // Tries to close the dialog in the middle of the run; the window must stay visible.
            // Stop is pressed afterwards, while the first job is still the running one.
            w->reject();
            closedDuringRun = !w->isVisible();
            w->stopButton()->click();
        }
    };
    w->tool("ID_Batchstarten")->trigger();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(closedDuringRun) << "the window refuses to close during a run";
    EXPECT_TRUE(batch().Auftrag(1)->Erfolgreich());
    EXPECT_FALSE(batch().Auftrag(2)->Erfolgreich()) << "the run ended after the running job";
    const QToolBar* tools = w->findChild<QToolBar*>();
    ASSERT_TRUE(tools) << "no tool bar";
    EXPECT_TRUE(tools->isEnabled());

    // Job 1 succeeded before the stop, so there are hits to take over. The tool closes the window
    // and leaves the wish in ErgebnisseUebernehmen() for the caller to read.
    w->tool("ID_VANTREL")->trigger();
    EXPECT_TRUE(w->presenter().ErgebnisseUebernehmen());
    EXPECT_FALSE(w->isVisible());
}

// The window at its first size after a run, in both languages: every status whole, every
// date of the window in the program language's one form.
TEST_F(BatchWindow, DefaultSizeAfterARunInBothLanguages) {
    struct Case {
        const char* sprache;
        // The three jobs run on the window's fixed clock and so share one status. English also
        // writes the day first: 05/03/2024 is 5 March.
        const char* status;  // of a successful job
        const char* shot;
    } cases[] = {{"DE", "05.03.2024 09:30:00 - Erfolgreich", "batch_window_default_DE"},
                 {"EN", "05/03/2024 09:30:00 - Successful", "batch_window_default_EN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprache);
        param->setPgmSprache(c.sprache);
        project(3);
        auto w = open();
        w->tool("ID_Batchstarten")->trigger();
        ASSERT_EQ(column(*w, 5), (QStringList{c.status, c.status, c.status}));
        QTest::mouseClick(w->lwSuche()->viewport(), Qt::LeftButton, {}, rowPoint(*w, 1));
        auto* status = testsupport::child<QLabel>(*w, "lblStatus");
        ASSERT_TRUE(status);
        const QString label = status->text();
        // The part before " - " is the date and time alone, here "05.03.2024 09:30:00", which the
        // status line must repeat in the same form as the list.
        EXPECT_TRUE(label.contains(QString::fromLatin1(c.status).section(" - ", 0, 0))) << label.toStdString();
        // The status column shows its text whole, inside the list.
        const QFontMetrics metrics(w->lwSuche()->font());
        // Measured with the list's own font, since the width needed depends on the font in use.
        EXPECT_GE(w->lwSuche()->columnWidth(5), metrics.horizontalAdvance(QString::fromLatin1(c.status)));
        int right = 0;
        // Adds up all six columns, 0 to 5; the comparison below allows one pixel over the visible
        // width.
        for (int i = 0; i < 6; ++i) right += w->lwSuche()->columnWidth(i);
        EXPECT_LE(right, w->lwSuche()->viewport()->width() + 1) << "no column beyond the window";
        shoot(*w, c.shot);
    }
}

// The times of the jobs' last runs, in the list and in the status line of the chosen job:
// one 24-hour clock in both languages, a night and an afternoon run alike.
TEST_F(BatchWindow, RunTimesOnTheOneClockInBothLanguages) {
    // A day above 12 cannot be read as a month, so swapped day and month would show up in the
    // text.
    const QDate day(2026, 12, 16);
    struct Case {
        const char* sprache;
        // 01:59:27 and 13:59:27 look alike on a 12-hour clock except for AM and PM, so the pair
        // shows that the hours are written in 24-hour form.
        QTime time;
        const char* status; // the job's status column
    } cases[] = {{"EN", QTime(1, 59, 27), "16/12/2026 01:59:27 - Successful"},
                 {"EN", QTime(13, 59, 27), "16/12/2026 13:59:27 - Successful"},
                 {"DE", QTime(13, 59, 27), "16.12.2026 13:59:27 - Erfolgreich"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.sprache), c.time.toString()).toStdString());
        param->setPgmSprache(c.sprache);
        project(2);
        // Job 1 is left without a run, and its status must stay empty beside the dated one of job
        // 2.
        batch().Auftrag(2)->setErfolgreich(true);
        batch().Auftrag(2)->setAusfuehrung(QDateTime(day, c.time));
        auto w = open();
        EXPECT_EQ(column(*w, 5), (QStringList{"", c.status}));
        QTest::mouseClick(w->lwSuche()->viewport(), Qt::LeftButton, {}, rowPoint(*w, 2));
        auto* status = testsupport::child<QLabel>(*w, "lblStatus");
        ASSERT_TRUE(status);
        const QString label = status->text();
        const QString when = QString::fromLatin1(c.status).section(" - ", 0, 0);
        EXPECT_TRUE(label.contains(when)) << label.toStdString();
        EXPECT_FALSE(label.contains("AM") || label.contains("PM")) << label.toStdString();
    }
}

// The program's message box: Enter presses the button the request names as default.
TEST(DialogPromptDefault, EnterPressesTheDefaultButton) {
    // Both answers are tried so that a box with a fixed default button would fail one of the two
    // rounds.
    for (PromptAnswer wanted : {PromptAnswer::No, PromptAnswer::Yes}) {
        // ask() does not return until the box is answered, so the key press has to come from a
        // timer that fires inside the box's own event loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&poll] {
            // Until the message box is the active modal widget the cast gives null, and the timer
            // simply tries again 10 ms later.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Stopped before the key is sent, so that no further tick presses Enter a second
                // time.
                poll.stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        // Must start before ask(), which blocks; started after it, the timer would have nothing
        // left to answer.
        poll.start();
        DialogPrompt prompt;
        EXPECT_EQ(prompt.ask("Vantrel", "Wollen Sie diese Suche (Lfd. 2) wirklich löschen?", PromptButtons::YesNo,
                             PromptIcon::Question, wanted),
                  wanted);
    }
}

} // namespace
