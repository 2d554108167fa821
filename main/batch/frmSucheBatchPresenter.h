#pragma once
// The batch job editor without its widgets: one job of the program's batch project composed
// in the professional search mask of eleven rows, with the name of its result file. For a
// new job (Lfd 0) the editor proposes the file name from the search and adds one job after
// another (Add) until Finish; for job i (after SetFields) Finish writes the changes back.
// Every accepted job is saved to the project file at once.
//
// The mask is the search dialog's (MaskModel): its Change and ChangeBestand reach the
// presenter whether a window shows it or not. At its load the editor sets the mask up for a
// batch job and pre-fills it: the last professional search of this run, else the editor's
// own default file "SearchP.ini" in the program's configuration folder, else the preset
// rows with the registers of the settings. A type file "SearchT.ini" there may choose the
// search dialog's first type while the run has none.
//
// What it refuses: a job without result file name or with one another job uses (a message,
// the focus back in the name box); Add of the search and registers of the last Add; a job
// while the mask reports an invalid row (its messages are not a search).

#include <QString>
#include <QStringList>
#include <QMetaObject>
#include <QList>
#include <functional>

namespace hvx {

class ErrorPrompt;
class MaskModel;
struct ProgramContext;

// What the editor keeps for the program's run, across its openings.
struct SucheBatchMemory {
    QString AktSuchstring, AktBestandstring;       // last reported by the mask
    QString LetzterSuchstring, LetzterBestandstring; // as they were at the last Add
};
// The program's one memory (tests reset it with `sucheBatchMemory() = {}`).
SucheBatchMemory& sucheBatchMemory();

class frmSucheBatchPresenter {
public:
    // What the window shows.
    struct View {
        QString caption, header, lblSuche, txtAusgabe;
        QString lblAusgabedatei, cmdClearAllCaption, cmdHinzufuegenCaption, cmdWeiterCaption, cmdCancelCaption;
        bool cmdWeiter = false;     // Finish
        bool cmdHinzufuegen = false; // Add
        bool hinzufuegenVisible = true; // Add shown and the default button; else Finish is
        bool cmdClearAll = true;
        bool cmdCancel = true;
        int helpContext = 0;
    };

    // `context`, `prompt` and `mask` must outlive the presenter. `fillLW` refreshes the batch
    // window's job list (and so saves the project).
    frmSucheBatchPresenter(ProgramContext& context, ErrorPrompt& prompt, MaskModel& mask,
                           std::function<void()> fillLW = {});
    ~frmSucheBatchPresenter();
    frmSucheBatchPresenter(const frmSucheBatchPresenter&) = delete;
    frmSucheBatchPresenter& operator=(const frmSucheBatchPresenter&) = delete;

    // The load step: captions, the mask set up for a batch job and pre-filled.
    void Form_Load();

    qint32 Lfd() const { return m_lfd; }
    void setLfd(qint32 lfd) { m_lfd = lfd; }
    // Job `Lfd` into the editor: its registers, online switch, rows and result file name.
    void SetFields(const QString& Bestand, bool LiveUpdate, const QString& Savestring, const QString& Ausgabedatei);

    const View& view() const { return m_view; }
    QString Indexpfad() const { return m_indexpfad; }

    // The user's acts.
    // The result file name as typed (blanks::asTyped), less ":", "\\" and "/".
    void setAusgabe(const QString& name);
    void cmdHinzufuegen_Click();
    // True when the editor closes.
    bool cmdWeiter_Click();
    void cmdClearAll_Click();

    // The mask's events.
    void ctlSearch_Change(const QString& Suchstring);
    void ctlSearch_ChangeBestand(const QString& Bestandstring);
    void ctlSearch_EnabledSearch(bool enabled);

    // Every character whose capital is not A-Z, 0-9, "Ü", "Ä", "Ö", "ß", "_", "-", ".", "!",
    // a blank, "(" or ")" becomes "_"; the result is as long as `name`.
    static QString FilterFileName(const QString& name);
    // What the name box keeps of a typed or pasted text: ":", "\" and "/" are dropped.
    static QString KeyFilter(const QString& text);
    // The path of the editor's default file of `letter` ("P" rows, "T" type):
    // "Search<letter>.ini" in the program's configuration folder.
    static QString GetIniFileName(const QString& letter);
    // The editor's preset rows 1 to 11.
    static const QStringList& Presets();
    // The rows of the editor's professional mask.
    static constexpr qint16 MaskRows = 11;
    // The save string the editor writes for a job's `mask`: "P", then each row's save
    // string after the separator (Windows-1252 code 250).
    static QString MaskSavestring(const MaskModel& mask);

    // Called after any change of the view state.
    std::function<void()> changed;
    // The name box wants the focus (after a refused name).
    std::function<void()> focusAusgabe;
    // Lets pending window events run (the load step); empty in tests.
    std::function<void()> pump;

private:
    void InitProfiSuche();
    void LoadVorbelegung();
    void propose();
    void setAddByRule();
    bool validate();
    struct Job {
        QString bestand, suchString, ausgabedatei, savestring;
        bool liveUpdate = false;
    };
    Job buildJob() const;
    void saveProject();
    void notify();
    QString text(int group, int nr) const;

    ProgramContext& m_ctx;
    ErrorPrompt& m_prompt;
    MaskModel& m_mask;
    std::function<void()> m_fillLW;
    QList<QMetaObject::Connection> m_connections;
    View m_view;
    QString m_indexpfad;
    qint32 m_lfd = 0;
    bool m_clearing = false; // Clear all is emptying the rows
};

} // namespace hvx
