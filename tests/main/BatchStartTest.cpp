// The batch window as the program shows it, over the sample edition: started with the batch
// switch, a user creates a project, composes three jobs, runs them, stops a second run and
// closes the window, which ends the program; from the main window the results of a run are
// taken over into the batch results combo.

#include "StartFixture.h"

#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/batch/frmBatch.h"
#include "main/batch/frmBatchProjekt.h"
#include "main/batch/frmSucheBatch.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/QtTranslations.h"
#include "main/mainwindow/frmMain.h"
#include "main/options/FileEdit.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "result/model/clsResult.h"
#include "tests/support/Lookup.h"
#include "tests/support/SampleResult.h"
#include "tests/support/Screenshot.h"
#include <QToolBar>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace hvx;

namespace {

// Scripts for the modal windows that a command opens one after another: each runs on the
// next modal window once it shows, and must close it.
class Modals {
public:
    template <class T>
    Modals& then(std::function<void(T&)> script) {
        m_scripts.push_back([script](QWidget* w) {
            auto* t = dynamic_cast<T*>(w);
            if (!t) return false;
            script(*t);
            return true;
        });
        return *this;
    }
    // Runs `open` (which opens the first window) and returns when every script has run.
    void run(const std::function<void()>& open) {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == m_last || m_scripts.empty() || m_running) return;
            m_running = true;
            if (m_scripts.front()(w)) {
                m_last = w;
                m_scripts.erase(m_scripts.begin());
            }
            m_running = false;
        });
        poll.start();
        open();
        QElapsedTimer waited;
        waited.start();
        while (!m_scripts.empty() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(m_scripts.empty()) << m_scripts.size() << " windows never showed";
    }

private:
    std::vector<std::function<bool(QWidget*)>> m_scripts;
    QPointer<QWidget> m_last;
    bool m_running = false;
};

QPoint rowPoint(const frmBatch& w, int row) {
    return w.lwSuche()->visualItemRect(w.lwSuche()->topLevelItem(row - 1)).center();
}

// One job in the open editor: the German register, `text` as the mark, then Add.
void addJob(frmSucheBatch& e, const QString& text) {
    MaskModel& m = e.ctlSearch()->model();
    for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, QLatin1String(iso) == "DE");
    QLineEdit* box = e.ctlSearch()->Suchzeile(1)->txtValue();
    box->selectAll();
    QTest::keyClicks(box, text);
    QCoreApplication::processEvents();
    ASSERT_TRUE(e.cmdHinzufuegen()->isEnabled()) << e.lblSuche()->text().toStdString();
    QTest::mouseClick(e.cmdHinzufuegen(), Qt::LeftButton);
}

// The searches and the hits they find in the sample edition's German register.
const char* const kSuchen[] = {"ZUGE*", "ANGE*", "DURC*"};
constexpr int kZwoelf = 1; // the job of 12 hits

// A project of the three searches, saved in `dir`.
void saveProject(const testsupport::TempDir& dir) {
    clsBatch project;
    project.Init();
    project.setName("Wache");
    project.setPfad(dir.file("Wache"));
    project.setFileName(dir.file("Wache.vtp"));
    const QString U = QString(QChar(0x00FA));
    for (const char* s : kSuchen)
        project.AddAuftrag("DE", false, QStringLiteral("MAR = '%1'").arg(QLatin1String(s)), QString::fromLatin1(s).left(4),
                           "P" + U + "|MAR|=|" + QLatin1String(s));
    ASSERT_TRUE(project.Save());
}

// The program started on the sample edition with the three-job project saved in a folder of
// its own. Each start returns false when the test cannot go on (skipped without the sample
// edition, or failed).
struct ProjectStart {
    testsupport::TempDir dir;
    starttest::ProgramStart start;
    MainCommands* commands = nullptr;

    // By the project file on the command line: the main window with its commands.
    bool byProjectFile() {
        begin({dir.file("Wache.vtp")}, true);
        return going();
    }
    // With the batch switch: the batch window alone.
    bool byBatchSwitch() {
        begin({"BATCH"}, false);
        return going();
    }

private:
    void begin(const QStringList& args, bool mainWindow) {
        if (!QFile::exists(start.sample() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        ASSERT_NO_FATAL_FAILURE(saveProject(dir));
        ASSERT_EQ(start.run(args), StartupSequence::Outcome::Started);
        if (!mainWindow) return;
        commands = MainCommands::of(*start.program->window());
        ASSERT_NE(commands, nullptr);
    }
    static bool going() { return !::testing::Test::HasFatalFailure() && !::testing::Test::IsSkipped(); }
};

TEST(BatchStart, ProjectJobsRunsAndTheEnd) {
    testsupport::TempDir dir;
    starttest::ProgramStart start;
    if (!QFile::exists(start.sample() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
    ASSERT_EQ(start.run({"BATCH"}), StartupSequence::Outcome::Started);
    MainProgram& program = *start.program;
    frmBatch* w = program.batchWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(program.window() && program.window()->isVisible()) << "the main window stays hidden";
    EXPECT_EQ(w->windowTitle(), "Vantrel Batch Verwaltung");
    start.param.setPfadBatch(dir.path());

    // A new project; the editor then opens by itself for the jobs.
    Modals()
        .then<frmBatchProjekt>([](frmBatchProjekt& d) {
            d.txtName()->selectAll();
            QTest::keyClicks(d.txtName(), "Wache");
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        })
        .then<frmSucheBatch>([](frmSucheBatch& e) {
            for (const char* s : kSuchen) addJob(e, QString::fromLatin1(s));
            QTest::mouseClick(e.cmdWeiter(), Qt::LeftButton);
        })
        .run([w] { w->tool("ID_Neu")->trigger(); });
    clsBatch& batch = program.context().batch;
    EXPECT_EQ(batch.Name(), "Wache");
    EXPECT_EQ(batch.FileName(), dir.file("Wache.vtp"));
    ASSERT_EQ(batch.Count(), 3);
    ASSERT_EQ(w->lwSuche()->topLevelItemCount(), 3);
    auto* projektname = testsupport::child<QLabel>(*w, "lblProjektname");
    ASSERT_TRUE(projektname);
    EXPECT_EQ(projektname->text(), "Wache");

    // Run all.
    w->tool("ID_Batchstarten")->trigger();
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(batch.Auftrag(k)->Erfolgreich()) << k << batch.Auftrag(k)->ErrorDescription().toStdString();
    EXPECT_EQ(batch.Auftrag(kZwoelf)->AnzahlErgebnisse(), 12);
    QTest::mouseClick(w->lwSuche()->viewport(), Qt::LeftButton, {}, rowPoint(*w, kZwoelf));
    auto* status = testsupport::child<QLabel>(*w, "lblStatus");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text().contains("Es wurden 12 Ergebnisse gefunden.")) << status->text().toStdString();
    testsupport::screenshot(w, "batch_run_DE");

    // A second run, stopped while its first job runs: the other result files stay away.
    for (int k = 2; k <= 3; ++k) QFile::remove(batch.Auftrag(k)->FileName());
    QFile::remove(batch.Auftrag(1)->FileName());
    bool stopped = false, popupOff = false;
    auto draw = w->presenter().changed;
    w->presenter().changed = [&] {
        draw();
        if (stopped || !w->presenter().BatchRunning() || !w->stopButton()->isEnabled()) return;
        stopped = true;
        // The jobs cannot change under the running job.
        w->preparePopup(rowPoint(*w, 2));
        popupOff = true;
        for (QAction* a : w->popup()->actions()) popupOff &= !a->isEnabled() || a->isSeparator();
        w->stopButton()->click();
    };
    w->tool("ID_Batchstarten")->trigger();
    w->presenter().changed = draw;
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(popupOff);
    EXPECT_TRUE(QFile::exists(batch.Auftrag(1)->FileName()));
    EXPECT_FALSE(QFile::exists(batch.Auftrag(2)->FileName())) << "the run ended after its first job";
    EXPECT_FALSE(QFile::exists(batch.Auftrag(3)->FileName()));
    for (int row : {2, 3})
        EXPECT_EQ(w->lwSuche()->topLevelItem(row - 1)->text(5), "Nicht ausgeführt - der Lauf wurde angehalten") << row;

    // Closing the window ends the program: the running event loop returns.
    QEventLoop loop;
    QTimer::singleShot(0, w, [w] { w->close(); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 0);
    testsupport::forgetProgramExit();
    EXPECT_TRUE(program.context().ProgrammEndet);
    clsBatch reread;
    ASSERT_TRUE(reread.Load(dir.file("Wache.vtp")));
    EXPECT_EQ(reread.Count(), 3);
    clsParam stored;
    stored.Load();
    EXPECT_EQ(stored.PfadBatch(), dir.path()) << "the settings were kept";
}

TEST(BatchStart, ResultsTakenOverIntoTheMainWindow) {
    ProjectStart started;
    if (!started.byProjectFile()) return;
    MainProgram& program = *started.start.program;
    MainCommands* commands = started.commands;
    ASSERT_TRUE(commands->action("mnuSearchBatch")->isEnabled());

    Modals()
        .then<frmBatch>([](frmBatch& w) {
            EXPECT_EQ(w.lwSuche()->topLevelItemCount(), 3);
            w.tool("ID_Batchstarten")->trigger();
            ASSERT_TRUE(w.tool("ID_VANTREL")->isEnabled());
            EXPECT_EQ(w.tool("ID_VANTREL")->text(), "Ergebnisse in Vantrel anzeigen");
            w.tool("ID_VANTREL")->trigger();
        })
        .run([commands] { commands->action("mnuSearchBatch")->trigger(); });
    QComboBox* combo = commands->cboBatchListe();
    ASSERT_EQ(combo->count(), 3);
    const clsBatch& batch = program.context().batch;
    EXPECT_EQ(combo->itemText(kZwoelf - 1),
              QStringLiteral("%1. %2.vtr (12)").arg(kZwoelf).arg(QString::fromLatin1(kSuchen[kZwoelf - 1]).left(4)));
    EXPECT_EQ(program.context().result.FileName(), batch.Auftrag(1)->FileName()) << "the first job's result opens";

    // A pick of the third entry opens the third job's result.
    combo->setFocus();
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(program.context().result.FileName(), batch.Auftrag(3)->FileName());
    EXPECT_GT(program.window()->Tree()->topLevelItemCount(), 0);
}

} // namespace

namespace {


// The tree never shows lists the program no longer holds, and a changed result is dropped
// only after the user said so: "Nein" to saving it before the batch window opens.
TEST(BatchStart, NoToTheSaveQuestionLeavesNoStaleResult) {
    ProjectStart started;
    if (!started.byProjectFile()) return;
    const testsupport::TempDir& dir = started.dir;
    starttest::ProgramStart& start = started.start;
    MainProgram& program = *start.program;
    MainCommands* commands = started.commands;
    clsResult& result = program.context().result;
    ASSERT_EQ(program.context().batch.Count(), 3);
    const QString file = dir.file("alt.vtr");
    {
        auto lists = std::make_shared<clsResult>();
        ASSERT_NO_FATAL_FAILURE(sampleresult::fillRegisterLists(lists, {15, 35}));
        ASSERT_TRUE(lists->SaveToFile(file, "DE"));
    }

    struct Case {
        const char* what;
        bool run;
    } cases[] = {{"closed without a run: the changed result stays", false},
                 {"a run: the result it emptied is what the tree shows", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A changed result of two lists, shown in the tree.
        ASSERT_TRUE(result.LoadFromFile(file, "DE"));
        result.setGeaendert(true);
        program.filePorts().buildTree();
        ASSERT_GT(program.window()->Tree()->topLevelItemCount(), 0);
        start.prompts.prompt->clear();
        start.prompts.prompt->queue(PromptAnswer::No);

        Modals()
            .then<frmBatch>([&c](frmBatch& w) {
                if (c.run) w.tool("ID_Batchstarten")->trigger();
                w.close();
            })
            .run([commands] { commands->action("mnuSearchBatch")->trigger(); });
        ASSERT_FALSE(start.prompts.prompt->requests().isEmpty());
        EXPECT_TRUE(start.prompts.prompt->requests().first().text.startsWith("Die aktuelle Datei muss entfernt werden"));
        if (c.run) {
            EXPECT_EQ(result.AnzListen(), 0);
            EXPECT_EQ(program.window()->Tree()->topLevelItemCount(), 0) << "no list of the dropped result is shown";
        } else {
            EXPECT_EQ(result.AnzListen(), 2);
            EXPECT_TRUE(result.Geaendert()) << "still to be saved";
            EXPECT_GT(program.window()->Tree()->topLevelItemCount(), 0);
        }
    }
}

// Started with the batch switch there is no main window to show the results in: the
// take-over tool is off and says why, instead of ending the program without a word.
// Started with the batch switch the main window never shows: Qt's own file dialog speaks
// the program language all the same. An import that fails leaves no project, and the
// take-over tool stays off.
TEST(BatchStart, QtDialogsSpeakTheProgramLanguageAndAFailedImportLeavesNoProject) {
    const struct {
        const char* language;
        const char* cancel; // the file dialog's cancel button
    } cases[] = {{"DE", "Abbrechen"}, {"EN", "Cancel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QtTranslations::Use("EN"); // what an earlier main window installed goes
        ProjectStart started;
        const QString language = QString::fromLatin1(c.language);
        started.start.program->startupPorts().chooseLanguage = [&started, language] {
            started.start.param.setPgmSprache(language);
        };
        if (!started.byBatchSwitch()) return;
        frmBatch* w = started.start.program->batchWindow();
        ASSERT_NE(w, nullptr);
        const QString bad = started.dir.file("kaputt.txt");
        testsupport::writeAll(bad, QByteArray("kein Projekt\r\n"));
        QStringList buttons;
        QTimer poll;
        poll.setInterval(10);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (buttons.isEmpty())
                for (QPushButton* b : dialog->findChildren<QPushButton*>()) buttons << b->text();
            // The dialog takes the file once its folder is read: it is chosen until it does.
            if (++tries > 300) {
                dialog->reject();
                return;
            }
            // Typed into the name box as a user types a whole path.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(bad);
            else dialog->selectFile(bad);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll.start();
        w->tool("ID_Importieren")->trigger();
        poll.stop();
        EXPECT_LE(tries, 300) << "the file dialog never took the file";
        EXPECT_TRUE(buttons.contains(QLatin1String(c.cancel))) << buttons.join(u", ").toStdString();
        EXPECT_TRUE(started.start.program->context().batch.Name().trimmed().isEmpty());
        EXPECT_FALSE(w->tool("ID_VANTREL")->isEnabled());
        testsupport::screenshot(w, QStringLiteral("frmBatch_failedImport_%1").arg(language));
    }
    QtTranslations::Use("EN");
}

TEST(BatchStart, NoTakeOverWithoutTheMainWindow) {
    ProjectStart started;
    if (!started.byBatchSwitch()) return;
    const testsupport::TempDir& dir = started.dir;
    starttest::ProgramStart& start = started.start;
    frmBatch* w = start.program->batchWindow();
    ASSERT_NE(w, nullptr);
    start.program->context().batch.Load(dir.file("Wache.vtp"));
    w->presenter().FillLW();
    w->tool("ID_Batchstarten")->trigger();
    ASSERT_TRUE(start.program->context().batch.Auftrag(1)->Erfolgreich());
    QAction* vantrel = w->tool("ID_VANTREL");
    EXPECT_FALSE(vantrel->isEnabled());
    EXPECT_TRUE(vantrel->toolTip().contains("Hauptfenster")) << vantrel->toolTip().toStdString();
    vantrel->trigger();
    EXPECT_TRUE(w->isVisible()) << "the window stays open";
    EXPECT_FALSE(start.program->context().ProgrammEndet);
    // Every tool stands on a toolbar, none in an overflow menu, at the window's first size.
    for (const char* name : {"ToolBar1", "ToolBar2"}) {
        auto* bar = w->findChild<QToolBar*>(name);
        ASSERT_NE(bar, nullptr);
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr) << a->objectName().toStdString();
            EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
            EXPECT_LE(button->geometry().right(), bar->width()) << a->objectName().toStdString();
        }
    }
}

} // namespace
