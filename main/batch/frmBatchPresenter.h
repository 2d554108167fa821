#pragma once
// What the batch window shows and does, without a widget: the job list as rows, the
// tools' enabled and pressed states, the project labels, the run-mode choice, the status
// text, and every command of the toolbar, the popup and the double-click. The window
// (frmBatch) draws this state after each change (`changed`) and reports the user's acts.
//
// The run is a BatchRunner working through this presenter as its view; while it runs,
// every command that could change the jobs is refused, because the runner holds the job
// it is running.

#include "main/batch/BatchRunner.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace hvx {

struct FileDialogRequest;
class ErrorPrompt;

// The windows and services the commands open. A command whose port is empty is off.
struct BatchWindowPorts {
    std::function<QString(const FileDialogRequest&)> fileDialog; // blank: cancelled
    std::function<void()> newProject;                            // the project dialog, modal
    std::function<void(qint32 lfd)> editJob;                     // the job editor, modal; 0: a new job
    std::function<void()> showInfo;                              // the about box, modal
    std::function<void()> close;                                 // closes the window
    std::function<void()> pump;                                  // lets window events run
    std::function<Progress&()> jobProgress;                      // the bar of the running search
    // False where no main window can show the results (the start with the batch switch):
    // the take-over tool then stays off, and its tooltip says why.
    bool resultsWindow = true;
};

class frmBatchPresenter : public BatchRunView {
public:
    struct Row {
        QString icon;     // "Run", "Save", "OK", "Error", "Stopped", "Warning", "Disactive" or blank
        QString lfd;      // column 2
        QString bestand;  // column 3
        QString suche;    // column 4
        QString datei;    // column 5
        QString status;   // column 6
    };
    struct PopupState {
        bool full = false;   // false: only "Neue Suche"
        bool active = false; // "Aktiv" ticked
    };

    // `context`, `prompt` must outlive the presenter. `now`: see BatchRunner.
    frmBatchPresenter(ProgramContext& context, ErrorPrompt& prompt, BatchWindowPorts ports,
                      std::function<QDateTime()> now = {});
    ~frmBatchPresenter() override;

    // Every tool ID the window holds, shown on the toolbar or not, in the designed case.
    static const QStringList& ToolIds();
    // Tools on the toolbar, left to right; blank entries are separators.
    static const QStringList& ToolbarLayout();

    // Start-up: texts, tool states, the run-mode entries, then FillLW.
    void Form_Load();
    QString text(int nr) const; // group 24 in the program language
    QString Caption() const { return text(24); }
    QStringList ColumnHeaders() const;
    static QList<int> ColumnWidthsTwips() { return {290, 800, 1900, 3500, 3000, 3000}; }
    QString ToolText(const QString& id) const;
    // The tooltip of a tool: blank unless the tool has something to explain.
    QString ToolTip(const QString& id) const;
    QStringList RunModeEntries() const;
    bool RunModeEnabled() const;

    // The job list and tools drawn afresh from the project; saves the project.
    void FillLW();
    void ShowLastRunDatum() {}

    const QList<Row>& rows() const { return m_rows; }
    qint32 selectedRow() const { return m_selected; } // 1-based; 0: none
    bool toolEnabled(const QString& id) const;
    bool toolPressed(const QString& id) const; // ID_Active down; filter marks
    QString projectName() const { return m_name; }
    QString projectPath() const { return m_pfad; }
    QString statusText() const { return m_status; }
    int runModeIndex() const { return m_runMode; }
    void setRunModeIndex(int index) { m_runMode = index; }

    // The user's acts.
    void toolClick(const QString& id); // matched without regard to case
    void itemClick(qint32 row);
    PopupState mouseDown(bool rightButton, qint32 rowUnder);
    void doubleClick(qint32 rowUnder);
    void mnuBearbeiten_Click();
    void mnuActive_Click();
    void mnuStarten_Click();
    void mnuLoeschen_Click();
    void mnuNeueSuche_Click();
    void abDatumChanged(const QString& text);
    // False while a run is going on: the window stays open.
    bool Form_Unload();
    void stopRun();

    bool BatchRunning() const;
    // What the window shows: the run between its start and end reports.
    bool RunShown() const { return m_running; }
    bool ErgebnisseUebernehmen() const { return m_uebernehmen; }
    BatchRunner& runner() { return *m_runner; }

    // Called after any change of the state above.
    std::function<void()> changed;
    // The run's status bar: panel 1 and 3 texts, the overall bar, running.
    QString panelText(int panel) const { return panel == 1 ? m_panel1 : m_panel3; }
    int overallProgress() const { return m_overall; }

    // BatchRunView
    void setRunning(bool on) override;
    void setStatusText(int panel, const QString& t) override;
    void setOverallProgress(int v) override;
    Progress& jobProgress() override;
    void setJobState(qint32 nr, JobIcon icon, const QString* status) override;
    void refreshJobs() override { FillLW(); }
    void notRun(qint32 nr) override { m_notRun.insert(nr); }
    void showLastRun() override { ShowLastRunDatum(); }
    int runMode() override { return m_runMode; }
    void pump() override;

    // The status column of a job that a stopped run did not reach.
    QString NotRunText() const;
    // "<date> <time>" of a run in the program language; the time left out at midnight.
    QString RunTime(const QDateTime& when) const;

private:
    qint32 selectedJob() const; // the number in column 2 of the selected row, 0: none
    void setTool(const QString& id, bool enabled);
    void newJob();
    void editJob(qint32 n);
    void toggleActive(qint32 n);
    void deleteJob(qint32 n);
    void openProject(bool import);
    void save();
    void notify();

    ProgramContext& m_ctx;
    ErrorPrompt& m_prompt;
    BatchWindowPorts m_ports;
    std::unique_ptr<BatchRunner> m_runner;
    QList<Row> m_rows;
    qint32 m_selected = 0;
    QHash<QString, bool> m_enabled; // by upper-cased ID
    QHash<QString, bool> m_pressed;
    QSet<qint32> m_notRun; // jobs a stopped run left out, until the next run or a deletion
    QString m_name, m_pfad, m_status, m_panel1, m_panel3;
    int m_runMode = 0;
    int m_overall = 0;
    bool m_updatingTools = false;
    bool m_uebernehmen = false;
    bool m_running = false;
    RecordingProgress m_noProgress;
};

} // namespace hvx
