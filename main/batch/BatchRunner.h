#pragma once
// The unattended run of a batch project: all active jobs one after another, or one job,
// each through the search dialog's presenter without a window, each writing its hits into
// its own result file. The batch window is a thin view over this (BatchRunView); tests
// run it headless.
//
//   BatchRunner runner(context, view);      // works on context.batch and context.result
//   runner.Ausfuehren(-1);                  // all active jobs; Ausfuehren(k) job k alone
//
// Each job empties the program's current result, lets the search dialog add the job's
// hits to it as a list and writes it to the job's file; in the update modes ("1" changed,
// "2" new marks since the project's last run) the job's earlier file is read first and
// the new list is appended to it. In mode "2" that list leaves out every mark the file
// holds already; the file's lists stay whole, answers and remarks included (a changed mark
// keeps its id, so the lists of mode "1" share ids with earlier ones). The outcome of every
// job is recorded in the job and the project is saved right after it, so it survives a
// later interruption.
//
// A job whose online part fails or is declined (nothing is bought unattended) still files
// the hits of its local registers, each register's list naming what is missing; the job
// is recorded as failed with that reason under the number
// clsBatchAuftrag::kNurLokaleTreffer (so the main window opens the file it filed), and
// the last-run date stays. What its online part bought before it failed is filed with them,
// also where no register is searched locally: a job searched online alone files nothing
// only when it bought nothing. After an order was cancelled (its confirmation never reached
// the server: nothing charged) the run goes on with the next register under a number of its
// own and buys what it can: a watch loses nothing it could have had, and the flat rate or a
// declined payment keeps it from spending what the user did not agree to.
//
// A job one of whose orders delivered its records and then had its confirmation go out
// unanswered (a time-out, a line broken after sending) is recorded as failed so too: the
// order may have been charged, so its records are filed with the rest, and the job's text
// names the order, its amount and the file.
//
// Where such a run, or a stopped one (below), files what its orders delivered, its text
// names each order it bought under with what it bought (register, records, amount), and its
// row every order it placed, with what it bought, may have been charged or did not confirm
// (clsBatchAuftrag::Auftraege), so that no order goes unnamed.
//
// A run that did not complete (its online part failed, an order's confirmation went
// unanswered, or the user stopped it after a purchase, below) never replaces the job's
// result file in mode "0", which writes the file whole: it files into a file of its own
// beside it (TeilDatei, recorded in the job and named in its text), and the job's file
// stays byte for byte, the user's answers and remarks included. Later runs keep naming
// that file (row and text), whatever they file and where, until a run completes. The update
// modes add its list to the file they read, as ever. Every file is written to a temporary file
// first and renamed into place.
//
// Nothing asks the user during a run: every message box goes to an unattended prompt
// (the policy answer, never a block) and its text is recorded with the job's error. A
// stop request (requestStop, from the view's events during a pump) ends a run of all jobs
// with the running job: no later job runs. A stop that comes while that job searches
// reaches its search at once, an online wait included: the job ends there as stopped (its
// own state and text, not a failure), its open orders are cancelled (one of which a
// register was confirmed stays as it is) and nothing more of it is asked or confirmed. It
// files nothing (kAngehalten), unless an online part of its search was bought before the
// stop: what was paid for is never thrown away, so the job then files what its search
// went through, the bought records included, and its text names the registers bought and
// those not searched (kAngehaltenAbgelegt); each register not searched says so in its
// list too. A stop that comes after its search lets it file what it found.
// The last-run date moves to today only after a run of all jobs in which every active job
// succeeded and nothing stopped it (and the window's refresh gives a project that never
// ran a date only once every active job has succeeded), so a watch's next run still
// searches every mark that a failed, stopped or unreached job did not. While a job's search waits for the
// server, the job's bar shows the time-out countdown.

#include "platform/Progress.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace hvx {

class clsBatch;
class clsBatchAuftrag;
class frmSearch;
class MaskModel;
struct ProgramContext;

// What a run shows. Every member has a do-nothing default, so a test overrides only what
// it looks at.
class BatchRunView {
public:
    enum class JobIcon { Run, Save, OK, Error, Stopped };

    virtual ~BatchRunView() = default;
    // A run starts (true: toolbar off, busy pointer) or ends (false).
    virtual void setRunning(bool) {}
    // Status bar panel 1 (step of the running job) and 3 (caption of the overall bar).
    virtual void setStatusText(int /*panel*/, const QString&) {}
    // The overall bar, 0 to 100.
    virtual void setOverallProgress(int) {}
    // The bar of the running job; the search and the result files drive it.
    virtual Progress& jobProgress() { return m_noProgress; }
    // Row `nr` of the job list: its icon, and its status column when `status` is not null.
    virtual void setJobState(qint32 /*nr*/, JobIcon, const QString* /*status*/ = nullptr) {}
    // The job list drawn afresh from the recorded outcomes (the project is saved by the run).
    virtual void refreshJobs() {}
    // A stop request ended the run before active job `nr` (which keeps its earlier outcome).
    virtual void notRun(qint32 /*nr*/) {}
    // The project's last-run date changed.
    virtual void showLastRun() {}
    // The run mode chosen in the window: 0, 1, 2, or -1 for none (the project's stays).
    virtual int runMode() { return -1; }
    // Lets pending window events run (repaint, the stop button).
    virtual void pump() {}

private:
    RecordingProgress m_noProgress;
};

class BatchRunner {
public:
    // `context` and `view` must outlive the runner. `now` gives the current date and
    // time (tests fix it); empty: the system clock.
    BatchRunner(ProgramContext& context, BatchRunView& view, std::function<QDateTime()> now = {});

    // Job `n`, whatever its active flag, or every active job when `n` is -1. Does nothing
    // while a run is going on.
    void Ausfuehren(qint32 n);
    // One job; a failure stores its number and text in `errorNumber` and `errorText`.
    void Ausfuehren1(qint32 k, qint32& errorNumber, QString& errorText);

    bool BatchRunning() const { return m_running; }
    // Ends a run of all jobs with the job that is running (see above).
    void requestStop();
    bool stopRequested() const { return m_cancel; }
    // Why the project could not be saved during the last run; blank when every save worked.
    QString lastSaveError() const { return m_saveError; }

    // The status text of job `selected` (0: none) for the window's status label.
    QString ChangeStatusText(qint32 selected) const;
    // Creates `path` and every missing folder above it; errors are ignored.
    static bool CheckPath(const QString& path);
    // " de,CH ,XX" -> "1555": the two-digit codes of DE, IR, EU and CH in list order.
    static QString SuchBestand(const QString& list);
    // The folder the job's search looks for the index files in.
    QString indexFolder() const { return IndexFolder(m_ctx); }
    // That folder for the program `context`: the program's folder in the online edition,
    // else the data folder of the start, else the one of the settings.
    static QString IndexFolder(const ProgramContext& context);
    // Offers each of DE, IR, EU and CH for the online search only when its main index
    // file is not in `folder`.
    static void MarkOnlineRegisters(MaskModel& mask, const QString& folder);
    // The name, in job `k`'s result folder, of the file a run of it that did not complete
    // files into: the job's file name with `why` in brackets before the extension
    // ("Wache (Angehalten).vtr"), numbered from 2 on ("Wache (Angehalten 2).vtr") while
    // that name is a file of the folder or the file of a job of `batch`, so it never
    // writes over another file. Blank when there is no such job or every number up to
    // kMaxTeildateien is taken.
    static QString TeilDatei(const clsBatch& batch, qint32 k, const QString& why);
    static constexpr int kMaxTeildateien = 999;

private:
    void fail(clsBatchAuftrag& job, qint32 k, qint32 number, const QString& text, qint32& errorNumber,
              QString& errorText);
    // The job was stopped by the user (number kAngehalten or kAngehaltenAbgelegt): recorded
    // as a failure is, but shown as stopped.
    void stop(clsBatchAuftrag& job, qint32 k, qint32 number, const QString& text, qint32& errorNumber,
              QString& errorText);
    void record(clsBatchAuftrag& job, qint32 k, qint32 number, const QString& text, BatchRunView::JobIcon icon,
                qint32& errorNumber, QString& errorText);
    void saveProject();
    QString text(int group, int nr) const;
    QString stamp(const QDateTime& when) const;
    // A job's error text for an online part that failed or was not bought: `row` is the
    // run's first row that says so; `localSaved` adds that the local hits were filed.
    QString onlineFailedText(const QString& row, bool localSaved) const;
    // `description` of a run that filed nothing, naming the file beside the job's into
    // which an earlier run that did not complete filed, while the job keeps one.
    QString withEarlierFile(const clsBatchAuftrag& job, const QString& description) const;

    ProgramContext& m_ctx;
    clsBatch& m_batch;
    BatchRunView& m_view;
    std::function<QDateTime()> m_now;
    bool m_running = false;
    bool m_cancel = false;
    frmSearch* m_search = nullptr; // the running job's search while it runs
    bool m_searchStopped = false;  // the stop ended that search
    QString m_saveError;
};

} // namespace hvx
