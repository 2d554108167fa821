/*
 * Turns the user's acts into changes of the batch project held in the context, and derives what
 * the window displays from that project. A command handler refuses to act during a run, changes
 * the project itself or through a dialog port, and mostly ends in FillLW, which rebuilds the rows,
 * works out the tool states, saves and reports through notify. During a run control flows the
 * other way: BatchRunner calls the view overrides at the end, which patch single rows and panel
 * texts. Form_Load has to come first, since a tool without an entry in m_enabled counts as off.
 */
#include "main/batch/frmBatchPresenter.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/batch/EditorJobMask.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/core/ModMain_Datei.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"

namespace hvx {

namespace {

// Both state maps and the lookup tables use this form as their key, so "ID_öffnen" and "ID_Öffnen"
// meet in "ID_ÖFFNEN".
QString upper(const QString& id) { return id.toUpper(); }

// "A|*.a|B|*.b" -> {"A (*.a)", ...}: the dialog port takes Qt's filter form.
QStringList qtFilters(const QString& vbFilter) {
    const QStringList parts = vbFilter.split(u'|');
    QStringList filters;
    // Parts are taken in pairs and an unpaired last one is dropped: "A|*.a|B" yields just "A
    // (*.a)", and an empty text yields an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts[i];
        // A caption that already has a parenthesis is taken to carry its pattern and stays as it
        // is.
        if (!caption.contains(u'(')) caption += QStringLiteral(" (") + parts[i + 1] + u')';
        filters << caption;
    }
    return filters;
}

} // namespace

// The runner receives this object as its view while it is still being built. Members declared
// after m_runner, such as m_rows, do not exist at that moment, so the runner's constructor must
// not call back into the view.
frmBatchPresenter::frmBatchPresenter(ProgramContext& context, ErrorPrompt& prompt, BatchWindowPorts ports,
                                     std::function<QDateTime()> now)
    : m_ctx(context), m_prompt(prompt), m_ports(std::move(ports)),
      m_runner(std::make_unique<BatchRunner>(context, *this, std::move(now))) {}

frmBatchPresenter::~frmBatchPresenter() = default;

// A tool missing from this list gets no start state from the loop in Form_Load. Unless a setTool
// call names it, toolEnabled then reports it off and toolClick ignores it.
const QStringList& frmBatchPresenter::ToolIds() {
    static const QStringList ids = {
        QStringLiteral("ID_Neu"), QStringLiteral("ID_Öffnen"), QStringLiteral("ID_Importieren"),
        QStringLiteral("ID_Active"), QStringLiteral("ID_NeueSuche"), QStringLiteral("ID_Suchebearbeiten"),
        QStringLiteral("ID_Suchelöschen"), QStringLiteral("ID_Batchstarten"), QStringLiteral("ID_VANTREL"),
        QStringLiteral("ID_Datum"), QStringLiteral("ID_Speichern"), QStringLiteral("ID_Beenden"),
        QStringLiteral("ID_Löschen"), QStringLiteral("ID_Suchestarten"), QStringLiteral("ID_überVantrelBatch"),
        QStringLiteral("ID_AlleMarken"), QStringLiteral("ID_abLastRun"), QStringLiteral("ID_OK"),
        QStringLiteral("ID_abDatum"), QStringLiteral("ID_Datei"), QStringLiteral("ID_Suche"),
        QStringLiteral("ID_Hilfe"), QStringLiteral("ID_Filter")};
    return ids;
}

const QStringList& frmBatchPresenter::ToolbarLayout() {
    // Being absent here does not disable a command: ID_Speichern and ID_Suchestarten are not in
    // the layout, yet toolClick handles them.
    static const QStringList layout = {
        QStringLiteral("ID_Neu"), QStringLiteral("ID_Öffnen"), QString(), QStringLiteral("ID_Importieren"),
        QString(), QStringLiteral("ID_Active"), QString(), QStringLiteral("ID_NeueSuche"),
        QStringLiteral("ID_Suchebearbeiten"), QStringLiteral("ID_Suchelöschen"), QString(),
        QStringLiteral("ID_Batchstarten"), QString(), QStringLiteral("ID_VANTREL"), QString(),
        QStringLiteral("ID_Datum")};
    return layout;
}

QString frmBatchPresenter::text(int nr) const { return modSprache::GetText(24, nr, m_ctx.param.PgmSprache()); }

// The blank first header belongs to the icon. The six entries follow the order of the fields in
// Row and of ColumnWidthsTwips, so the three have to change together.
QStringList frmBatchPresenter::ColumnHeaders() const {
    return {QString(), text(19), text(20), text(21), text(22), text(23)};
}

QString frmBatchPresenter::ToolText(const QString& id) const {
    // The table holds text numbers and not texts, because it is built once while the language is
    // read anew on each call. "ID_neu" becomes the key "ID_NEU", finds 28 and returns text(28).
    static const QHash<QString, int> numbers = {
        {upper("ID_Neu"), 28},        {upper("ID_Öffnen"), 30},          {upper("ID_Active"), 25},
        {upper("ID_NeueSuche"), 29},  {upper("ID_Suchebearbeiten"), 32}, {upper("ID_Suchelöschen"), 33},
        {upper("ID_Batchstarten"), 26}, {upper("ID_VANTREL"), 18},       {upper("ID_Speichern"), 31},
        {upper("ID_Löschen"), 27},    {upper("ID_Suchestarten"), 34}};
    // Captions that stay the same in both languages. An ID found in neither table gets a blank
    // caption.
    static const QHash<QString, QString> designed = {
        {upper("ID_Importieren"), QStringLiteral("Importieren")}, {upper("ID_Beenden"), QStringLiteral("Beenden")},
        {upper("ID_überVantrelBatch"), QStringLiteral("über Vantrel Batch")},
        {upper("ID_AlleMarken"), QStringLiteral("Alle Marken")}, {upper("ID_abLastRun"), QStringLiteral("ab LastRun")},
        {upper("ID_OK"), QStringLiteral("OK")}, {upper("ID_abDatum"), QStringLiteral("ab Datum")},
        {upper("ID_Datei"), QStringLiteral("Datei")}, {upper("ID_Suche"), QStringLiteral("Suche")},
        {upper("ID_Hilfe"), QStringLiteral("?")}, {upper("ID_Filter"), QStringLiteral("Filter")},
        {upper("ID_Datum"), QStringLiteral("Datum")}};
    const QString key = upper(id);
    if (numbers.contains(key)) {
        QString t = text(numbers.value(key));
        // The take-over tool names the product.
        if (key == upper("ID_VANTREL")) t.replace(QLatin1String("Vantrel"), ProgrammName());
        return t;
    }
    return designed.value(key);
}

QString frmBatchPresenter::ToolTip(const QString& id) const {
    if (upper(id) != upper("ID_VANTREL") || m_ports.resultsWindow) return {};
    // Started without the main window, there is no window to take the results over into.
    return m_ctx.param.PgmSprache() == QLatin1String("EN")
               ? QStringLiteral("Available only when the batch window is opened from the %1 main window (Search ▸ "
                                "Batch processing). Open the result files there.")
                     .arg(ProgrammName())
               : QStringLiteral("Nur verfügbar, wenn das Batch-Fenster aus dem %1-Hauptfenster geöffnet wird (Recherche ▸ "
                                "Batchrecherche). Öffnen Sie die Ergebnisdateien dort.")
                     .arg(ProgrammName());
}

// The position of an entry is the run-mode index: FillLW maps UseLastRun "1" to index 1 and "2" to
// index 2, and everything else to 0. Reordering the entries would change what a choice means.
QStringList frmBatchPresenter::RunModeEntries() const {
    if (m_ctx.param.PgmSprache() == QLatin1String("EN"))
        return {QStringLiteral("All Trademarks"), QStringLiteral("Updated Trademarks"), QStringLiteral("New Trademarks")};
    return {QStringLiteral("alle Marken"), QStringLiteral("geänderte Marken"), QStringLiteral("neue Marken")};
}

// Where this is false, FillLW puts the project back to mode "0" and Form_Load switches ID_Datum
// off.
bool frmBatchPresenter::RunModeEnabled() const { return m_ctx.param.IndexQuelle() == QLatin1String("3"); }

void frmBatchPresenter::setTool(const QString& id, bool enabled) { m_enabled[upper(id)] = enabled; }

bool frmBatchPresenter::toolEnabled(const QString& id) const { return m_enabled.value(upper(id), false); }
bool frmBatchPresenter::toolPressed(const QString& id) const { return m_pressed.value(upper(id), false); }

void frmBatchPresenter::notify() {
    // The callback is optional, and calling an empty std::function would throw.
    if (changed) changed();
}

void frmBatchPresenter::Form_Load() {
    m_uebernehmen = false;
    m_runMode = 0;
    // Tools without a start state of their own are on (the import, the about box, the filters).
    for (const QString& id : ToolIds()) setTool(id, true);
    // FillLW does not touch this tool, so the state given here lasts until the next Form_Load.
    setTool("ID_Datum", RunModeEnabled());
    for (const char* id : {"ID_Neu", "ID_Öffnen", "ID_Beenden"}) setTool(QString::fromUtf8(id), true);
    // These stay off until FillLW has looked at the project and switches on the ones that apply.
    for (const char* id : {"ID_Speichern", "ID_NeueSuche", "ID_Suchebearbeiten", "ID_Suchestarten",
                           "ID_Suchelöschen", "ID_Active", "ID_Batchstarten", "ID_VANTREL"})
        setTool(QString::fromUtf8(id), false);
    m_pressed[upper("ID_AlleMarken")] = m_ctx.batch.UseLastRun() != QLatin1String("1");
    m_pressed[upper("ID_abLastRun")] = m_ctx.batch.UseLastRun() == QLatin1String("1");
    ShowLastRunDatum();
    FillLW();
}

QString frmBatchPresenter::RunTime(const QDateTime& when) const {
    return FormatService::of(m_ctx.param.PgmSprache()).formatDateTime(when, true);
}

// This is more than a redraw: it can change LastRun and UseLastRun in the project. Both
// adjustments have to stay ahead of save(), or they would not reach the file, and notify comes
// last so that the window draws a finished state.
void frmBatchPresenter::FillLW() {
    clsBatch& batch = m_ctx.batch;
    // Without a selection the first job is noted, so a freshly loaded project starts with row 1
    // selected.
    const qint32 noted = m_selected > 0 ? m_selected : 1;
    // While this is set, toolClick ignores ID_Active, so no job is toggled while the state is half
    // built.
    m_updatingTools = true;
    m_rows.clear();
    bool anyToOpen = false;
    // A project that never ran takes its date from its jobs only once every active job has
    // succeeded, and then the earliest of their runs: a later date would make the watch's
    // next run skip the marks of the jobs that failed, were stopped or never ran.
    bool allActiveSucceeded = true;
    QDate earliestSuccess;
    const qint32 count = batch.Count();
    // Job numbers start at 1.
    for (qint32 i = 1; i <= count; ++i) {
        const clsBatchAuftrag* job = batch.Auftrag(i);
        if (!job) continue;
        Row row;
        row.lfd = QString::number(i);
        row.bestand = job->Bestand() + (job->LiveUpdate() ? QStringLiteral(", LiveUpdate") : QString());
        row.suche = job->SuchString();
        row.datei = job->Ausgabedatei();
        // A job whose online part failed filed its local hits, a stopped one what it bought:
        // the main window opens them as it opens a successful job's, so the take-over is
        // offered for it too.
        if (job->Erfolgreich() || job->TrefferAbgelegt()) anyToOpen = true;
        // An inactive job does not hold the date back; an active one without success does.
        if (job->Active() && !job->Erfolgreich()) allActiveSucceeded = false;
        // The first matching case wins, so a job that is both stopped and has an error code shows
        // as stopped. A job that fits none of the three keeps a blank status and icon.
        if (job->Erfolgreich()) {
            row.status = RunTime(job->Ausfuehrung()) + QStringLiteral(" - ") + text(7);
            row.icon = QStringLiteral("OK");
            const QDate ran = job->Ausfuehrung().date();
            if (job->Active() && ran.isValid() && (!earliestSuccess.isValid() || ran < earliestSuccess))
                earliestSuccess = ran;
        } else if (job->Angehalten()) {
            // The user's stop is no failure: the row says stopped, never an error number.
            row.status = RunTime(job->Ausfuehrung()) + QStringLiteral(" - ") + text(86);
            row.icon = QStringLiteral("Stopped");
        } else if (job->ErrorCode() != 0) {
            row.status = RunTime(job->Ausfuehrung()) + QStringLiteral(" - ") + text(35) + u' ' +
                         QString::number(job->ErrorCode());
            row.icon = QStringLiteral("Error");
        }
        // A run that did not complete and filed what its orders delivered names each order
        // it placed, with what it bought or may have been charged, so that the row says
        // what was ordered and not only that an error occurred.
        for (const QString& note : job->Auftraege()) row.status += QStringLiteral(", ") + note;
        // A run that did not complete filed beside the job's file: the row names where, and
        // every such file of earlier runs, until a run completes.
        if (!job->Teildatei().isEmpty())
            row.status += QStringLiteral(", ") + text(job->TrefferAbgelegt() ? 91 : 96).arg(job->Teildatei());
        for (const QString& name : job->FruehereTeildateien())
            row.status += QStringLiteral(", ") + text(96).arg(name);
        if (m_notRun.contains(i)) {
            // Its earlier outcome stays recorded (the status text shows it); the row says
            // that the last run did not reach it.
            row.status = NotRunText();
            row.icon = QStringLiteral("Warning");
        }
        // This comes last so that it wins over every icon chosen above; the status text stays.
        if (!job->Active()) row.icon = QStringLiteral("Disactive");
        m_rows << row;
    }
    // An invalid date and the two listed dates count as no run yet; any other date is left alone.
    // If the active jobs succeeded on 3 and 5 May, LastRun becomes 3 May. The check of
    // earliestSuccess matters for a project without active jobs, where allActiveSucceeded is still
    // true but there is no date to take.
    if (const QDate last = batch.LastRun();
        (!last.isValid() || last == QDate(1899, 12, 30) || last == QDate(1950, 1, 1)) && allActiveSucceeded &&
        earliestSuccess.isValid())
        batch.setLastRun(earliestSuccess);
    // With row 3 noted and two rows left, the selection falls back to 0, as it does for an empty
    // list.
    m_selected = noted <= m_rows.size() ? noted : 0;
    const clsBatchAuftrag* at = batch.Auftrag(noted);
    // Pressed means switched off: the tool is down when the job is inactive, and up when there is
    // no job.
    m_pressed[upper("ID_Active")] = at && !at->Active();

    // A blank name stands for no open project, which turns off saving and the job tools even if
    // jobs exist.
    const bool named = !batch.Name().trimmed().isEmpty();
    const bool jobs = named && count > 0;
    for (const char* id : {"ID_Neu", "ID_Öffnen", "ID_Beenden"}) setTool(QString::fromUtf8(id), true);
    setTool("ID_Speichern", named);
    // The job editor opens only where the program has one.
    setTool("ID_NeueSuche", named && bool(m_ports.editJob));
    setTool("ID_Suchebearbeiten", jobs && bool(m_ports.editJob));
    for (const char* id : {"ID_Suchestarten", "ID_Suchelöschen", "ID_Active", "ID_Batchstarten"})
        setTool(QString::fromUtf8(id), jobs);
    setTool("ID_VANTREL", named && anyToOpen && m_ports.resultsWindow);
    // Takes back the general switch-on above where no project dialog is supplied.
    setTool("ID_Neu", bool(m_ports.newProject));
    m_name = named ? batch.Name() : QString();
    m_pfad = named ? batch.Pfad() : QString();

    // Brings the mode to one of three values: "1" and "2" are kept, while a blank or unknown value
    // is written back to the project as "0".
    if (!RunModeEnabled()) {
        batch.setUseLastRun(QStringLiteral("0"));
        m_runMode = 0;
    } else {
        const QString mode = batch.UseLastRun();
        if (mode == QLatin1String("1")) m_runMode = 1;
        else if (mode == QLatin1String("2")) m_runMode = 2;
        else {
            batch.setUseLastRun(QStringLiteral("0"));
            m_runMode = 0;
        }
    }
    m_status = m_runner->ChangeStatusText(m_selected);
    save();
    m_updatingTools = false;
    notify();
}

void frmBatchPresenter::save() {
    // A project whose file did not load has no file name (clsBatch::Load), so nothing
    // is written over that file here.
    QString error;
    // A message appears when Save fails and also gives a reason. A failure with an empty text
    // passes without one, and callers get no result in either case.
    if (!m_ctx.batch.Save(&error, m_ctx.param.PgmSprache()) && !error.isEmpty())
        m_prompt.ask(ProgrammName(), error, PromptButtons::OK, PromptIcon::Critical);
}

// Goes through the number shown in the row and not the row's position, because FillLW skips
// missing jobs: with jobs 1 and 3 present, row 2 yields 3.
qint32 frmBatchPresenter::selectedJob() const {
    if (m_selected < 1 || m_selected > m_rows.size()) return 0;
    bool ok = false;
    const qint32 n = m_rows[m_selected - 1].lfd.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// Either sign is enough: m_running covers the span between the runner's start and end reports, and
// the runner's own answer is asked besides.
bool frmBatchPresenter::BatchRunning() const { return m_running || m_runner->BatchRunning(); }

void frmBatchPresenter::toolClick(const QString& clicked) {
    const QString id = upper(clicked);
    // The one gate for all tools. An unknown ID has no entry and counts as off, so the branches
    // below need not check the enabled state again.
    if (BatchRunning() || !m_enabled.value(id, false)) return;
    if (id == upper("ID_Neu")) {
        if (!m_ports.newProject) return;
        // The project dialog returns nothing, so a changed name is the sign that a project was
        // created. After a cancelled dialog the name is the same and no job editor opens. FillLW
        // comes before the editor so that the new project is already shown behind it.
        const QString before = m_ctx.batch.Name();
        m_status.clear();
        m_ports.newProject();
        FillLW();
        const QString now = m_ctx.batch.Name();
        if (!now.trimmed().isEmpty() && now != before && m_ports.editJob) newJob();
    } else if (id == upper("ID_Importieren")) {
        openProject(true);
    } else if (id == upper("ID_Öffnen")) {
        openProject(false);
    } else if (id == upper("ID_Speichern")) {
        save();
    } else if (id == upper("ID_Beenden")) {
        if (m_ports.close) m_ports.close();
    } else if (id == upper("ID_NeueSuche")) {
        newJob();
    } else if (id == upper("ID_Suchebearbeiten")) {
        if (const qint32 n = selectedJob()) editJob(n);
    } else if (id == upper("ID_Active")) {
        if (m_updatingTools) return;
        if (m_rows.isEmpty()) {
            // There is no job to switch, so the tool is put back up.
            m_pressed[upper("ID_Active")] = false;
            save();
            FillLW();
        } else if (const qint32 n = selectedJob()) {
            toggleActive(n);
        }
    } else if (id == upper("ID_Suchelöschen")) {
        if (const qint32 n = selectedJob()) deleteJob(n);
    } else if (id == upper("ID_Suchestarten")) {
        if (const qint32 n = selectedJob()) m_runner->Ausfuehren(n);
    } else if (id == upper("ID_Batchstarten")) {
        // Where ID_Suchestarten passes one job's number, the batch start passes -1.
        m_runner->Ausfuehren(-1);
    } else if (id == upper("ID_überVantrelBatch")) {
        if (m_ports.showInfo) m_ports.showInfo();
    } else if (id == upper("ID_VANTREL")) {
        if (!m_ports.resultsWindow) return;
        // Set ahead of the close call, so that code reacting to the closing already finds it
        // through ErgebnisseUebernehmen. Form_Load clears it again.
        m_uebernehmen = true;
        if (m_ports.close) m_ports.close();
    } else if (id == upper("ID_AlleMarken")) {
        // The two filter marks exclude each other, and nothing else couples them, so each branch
        // has to write both. No row depends on them, which is why saving and redrawing suffice
        // here without FillLW.
        m_pressed[upper("ID_AlleMarken")] = true;
        m_pressed[upper("ID_abLastRun")] = false;
        m_ctx.batch.setUseLastRun(QStringLiteral("0"));
        save();
        notify();
    } else if (id == upper("ID_abLastRun") || id == upper("ID_abDatum")) {
        m_pressed[upper("ID_AlleMarken")] = false;
        m_pressed[upper("ID_abLastRun")] = true;
        m_ctx.batch.setUseLastRun(QStringLiteral("1"));
        save();
        notify();
    }
}

void frmBatchPresenter::openProject(bool import) {
    FileDialogRequest request;
    request.startFolder = m_ctx.param.PfadBatch();
    request.filters = qtFilters(text(import ? 131 : 6));
    request.defaultSuffix = import ? QStringLiteral("txt") : QStringLiteral("vtp");
    if (!m_ports.fileDialog) return;
    const QString path = m_ports.fileDialog(request);
    // A cancelled dialog leaves the project, the status text and the remembered folder as they
    // were.
    if (path.isEmpty()) return;
    m_status.clear();
    const QString sprache = m_ctx.param.PgmSprache();
    if (import) {
        // The jobs get the rows the job editor writes, so they read and run as its own.
        EditorJobMask mask(m_ctx);
        // Import is handed the prompt, whereas Load returns its message for display here.
        m_ctx.batch.Import(path, sprache, m_prompt, &mask);
    } else {
        QString folder = path;
        folder.replace(u'\\', u'/');
        // Remembers the folder for the next dialog, even if loading then fails. "C:\batch\a.vtp"
        // gives "C:/batch". Without a slash lastIndexOf returns -1, and QString::left would return
        // the whole text for a negative length, hence the lower bound of 0.
        m_ctx.param.setPfadBatch(folder.left(std::max<qsizetype>(0, folder.lastIndexOf(u'/'))));
        QString error;
        if (!m_ctx.batch.Load(path, &error, sprache) && !error.isEmpty())
            m_prompt.ask(ProgrammName(), error, PromptButtons::OK, PromptIcon::Critical);
    }
    // Runs after a failed load too, so the list matches whatever the project now holds.
    FillLW();
}

// The editor is modal, so FillLW runs once it has closed and picks up its result; editJob relies
// on the same order.
void frmBatchPresenter::newJob() {
    if (!m_ports.editJob) return;
    m_ports.editJob(0);
    FillLW();
}

void frmBatchPresenter::editJob(qint32 n) {
    if (!m_ports.editJob) return;
    m_ports.editJob(n);
    FillLW();
}

// Switching a job off can also affect LastRun: if it was the one active job without success, the
// FillLW below may now fill in a date that was not set.
void frmBatchPresenter::toggleActive(qint32 n) {
    clsBatchAuftrag* job = m_ctx.batch.Auftrag(n);
    if (!job) return;
    job->setActive(!job->Active());
    save();
    FillLW();
}

void frmBatchPresenter::deleteJob(qint32 n) {
    const QString question = text(5).replace(QLatin1String("<Lfd>"), QString::number(n));
    if (m_prompt.ask(ProgrammName(), question, PromptButtons::YesNo, PromptIcon::Question, PromptAnswer::No) !=
        PromptAnswer::Yes)
        return;
    m_ctx.batch.RemoveAuftrag(n);
    m_notRun.clear(); // the numbers moved
    // Keeps the selection on the same job where possible. With job 3 selected, deleting job 2
    // moves it to 2, which is the same job; deleting job 3 itself selects the one before. Deleting
    // job 1 while it is selected leaves 1, now the next job.
    if (m_selected >= n && m_selected > 1) --m_selected;
    FillLW();
}

// Allowed during a run, because it changes the selection and the display but no job. The list is
// not rebuilt and nothing is saved.
void frmBatchPresenter::itemClick(qint32 row) {
    if (row < 1 || row > m_rows.size()) return;
    m_updatingTools = true;
    m_selected = row;
    if (const qint32 n = selectedJob())
        if (const clsBatchAuftrag* job = m_ctx.batch.Auftrag(n)) m_pressed[upper("ID_Active")] = !job->Active();
    m_status = m_runner->ChangeStatusText(selectedJob());
    m_updatingTools = false;
    notify();
}

frmBatchPresenter::PopupState frmBatchPresenter::mouseDown(bool rightButton, qint32 rowUnder) {
    PopupState popup;
    if (!rightButton) return popup;
    if (rowUnder >= 1 && rowUnder <= m_rows.size()) {
        // The row is selected before the menu opens, because the menu commands act on the selected
        // job and not on the pointer position. A right click beside the rows keeps the selection
        // but returns the short menu.
        m_selected = rowUnder;
        notify();
    }
    const qint32 n = rowUnder >= 1 && rowUnder <= m_rows.size() ? selectedJob() : 0;
    const clsBatchAuftrag* job = n ? m_ctx.batch.Auftrag(n) : nullptr;
    if (job) {
        popup.full = true;
        popup.active = job->Active();
    }
    return popup;
}

void frmBatchPresenter::doubleClick(qint32 rowUnder) {
    // The runner holds the job it runs: nothing changes the jobs under it.
    if (BatchRunning() || m_rows.isEmpty() || rowUnder < 1 || rowUnder > m_rows.size()) return;
    bool ok = false;
    // Takes the job from the row under the pointer, whatever is selected.
    const qint32 n = m_rows[rowUnder - 1].lfd.toInt(&ok);
    if (!ok || n < 1) return;
    editJob(n);
}

// The menu handlers bypass toolClick and its gate, so each one checks for a run itself.
void frmBatchPresenter::mnuBearbeiten_Click() {
    if (BatchRunning() || m_rows.isEmpty()) return;
    if (const qint32 n = selectedJob()) editJob(n);
}

void frmBatchPresenter::mnuActive_Click() {
    if (BatchRunning() || m_rows.isEmpty()) return;
    if (const qint32 n = selectedJob()) toggleActive(n);
}

void frmBatchPresenter::mnuStarten_Click() {
    if (BatchRunning() || m_rows.isEmpty()) return;
    if (const qint32 n = selectedJob()) m_runner->Ausfuehren(n);
}

void frmBatchPresenter::mnuLoeschen_Click() {
    if (BatchRunning() || m_rows.isEmpty()) return;
    if (const qint32 n = selectedJob()) deleteJob(n);
}

// Unlike the other menu commands this one needs no row, so it also works on an empty list.
void frmBatchPresenter::mnuNeueSuche_Click() {
    if (BatchRunning()) return;
    newJob();
}

void frmBatchPresenter::abDatumChanged(const QString& value) {
    // The text is read in the German form whatever the program language is. If it yields no valid
    // date, the project and the filter marks stay unchanged.
    const QDate date = FormatService::german().parseDate(value.trimmed());
    if (!date.isValid()) return;
    m_ctx.batch.setLastRun(date);
    ShowLastRunDatum();
    m_pressed[upper("ID_AlleMarken")] = false;
    m_pressed[upper("ID_abLastRun")] = true;
    save();
    notify();
}

bool frmBatchPresenter::Form_Unload() {
    if (BatchRunning()) return false;
    // The last save before closing; a close refused during a run does not reach it.
    save();
    return true;
}

// Has no check for a run, since a run is the very time it is needed.
void frmBatchPresenter::stopRun() { m_runner->requestStop(); }

QString frmBatchPresenter::NotRunText() const {
    return m_ctx.param.PgmSprache() == QLatin1String("EN") ? QStringLiteral("Not run - the run was stopped")
                                                           : QStringLiteral("Nicht ausgeführt - der Lauf wurde angehalten");
}

void frmBatchPresenter::setRunning(bool on) {
    // The marks left by a stopped run last until the next one starts. They are kept when a run
    // ends, so that FillLW can still draw them.
    if (on) m_notRun.clear();
    m_running = on;
    notify();
}

// Any panel number other than 1 goes to the third panel, and panelText reads them back the same
// way.
void frmBatchPresenter::setStatusText(int panel, const QString& t) {
    (panel == 1 ? m_panel1 : m_panel3) = t;
    notify();
}

void frmBatchPresenter::setOverallProgress(int v) {
    m_overall = v;
    notify();
}

// Without a bar the runner reports into m_noProgress, so it gets a valid object either way.
Progress& frmBatchPresenter::jobProgress() { return m_ports.jobProgress ? m_ports.jobProgress() : m_noProgress; }

// Patches one row in place, so a report in the middle of a run neither saves the project nor moves
// the selection. The next FillLW replaces what is set here with the job's recorded outcome. A
// number outside the list is ignored.
void frmBatchPresenter::setJobState(qint32 nr, JobIcon icon, const QString* status) {
    if (nr < 1 || nr > m_rows.size()) return;
    Row& row = m_rows[nr - 1];
    switch (icon) {
    case JobIcon::Run: row.icon = QStringLiteral("Run"); break;
    case JobIcon::Save: row.icon = QStringLiteral("Save"); break;
    case JobIcon::OK: row.icon = QStringLiteral("OK"); break;
    case JobIcon::Error: row.icon = QStringLiteral("Error"); break;
    case JobIcon::Stopped: row.icon = QStringLiteral("Stopped"); break;
    }
    // A null pointer keeps the text that is there; an empty string would blank it.
    if (status) row.status = *status;
    notify();
}

void frmBatchPresenter::pump() {
    // Window events can run here in the middle of a job, so clicks may arrive while the runner is
    // at work. The checks of BatchRunning in the handlers keep those from changing the jobs.
    if (m_ports.pump) m_ports.pump();
}

} // namespace hvx
