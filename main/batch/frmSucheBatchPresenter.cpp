/*
 * Decides what the job editor shows and allows, and turns the mask into a batch job and back. The
 * mask's signals store the current expression and registers in a memory shared by all editors,
 * refresh the view data and call changed. Add and Finish both pass through validate and buildJob;
 * Add then remembers the search, so that it cannot be added again unchanged. Form_Load must run
 * first, since it fills the mask that SetFields later overwrites with an existing job.
 * MaskSavestring and SetFields are a pair and must agree on the format.
 */
#include "main/batch/frmSucheBatchPresenter.h"

#include "common/Blanks.h"
#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/batch/BatchRunner.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/SearchDefaults.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "result/model/clsResult.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"

namespace hvx {

namespace {

// The separator of a job's mask save string (Windows-1252 code 250).
const QChar kTrenner(0x00FA);

} // namespace

SucheBatchMemory& sucheBatchMemory() {
    // Lives as long as the program, so the last added search outlasts the editor: a new editor
    // showing that same search and the same registers keeps Add disabled.
    static SucheBatchMemory memory;
    return memory;
}

frmSucheBatchPresenter::frmSucheBatchPresenter(ProgramContext& context, ErrorPrompt& prompt, MaskModel& mask,
                                               std::function<void()> fillLW)
    : m_ctx(context), m_prompt(prompt), m_mask(mask), m_fillLW(std::move(fillLW)) {
    // The mask's validity follows each expression it reports.
    m_connections << QObject::connect(&m_mask, &MaskModel::Change, [this](const QString& s) {
        ctlSearch_Change(s);
        ctlSearch_EnabledSearch(m_mask.isValid() && !s.trimmed().isEmpty());
    });
    m_connections << QObject::connect(&m_mask, &MaskModel::ChangeBestand,
                                      [this](const QString& s) { ctlSearch_ChangeBestand(s); });
}

frmSucheBatchPresenter::~frmSucheBatchPresenter() {
    // The mask belongs to the view and can outlive the presenter; a signal after this point would
    // call into a destroyed object.
    for (const QMetaObject::Connection& c : m_connections) QObject::disconnect(c);
}

QString frmSucheBatchPresenter::text(int group, int nr) const {
    return modSprache::GetText(group, nr, m_ctx.param.PgmSprache());
}

void frmSucheBatchPresenter::notify() {
    if (changed) changed();
}

const QStringList& frmSucheBatchPresenter::Presets() {
    // One save string for each mask row, the first for row 1; used when no remembered mask can be
    // loaded.
    static const QStringList rows{"|MAR|=|",   "1|MAR|=|",  "0|INH|=|",  "0|VER|=|",  "0|ADA|=|", "0|EDA|=|",
                                  "0|IMG|=|",  "0|WKL|=|",  "0|STS|=|",  "0|CRY|IN|", "0|CLA|IN|"};
    return rows;
}

QString frmSucheBatchPresenter::GetIniFileName(const QString& letter) {
    return SearchDefaults::ConfigFileName(QStringLiteral("Search") + letter + QStringLiteral(".ini"));
}

void frmSucheBatchPresenter::Form_Load() {
    m_view.caption = text(3, 1);
    m_view.lblAusgabedatei = text(24, 4);
    m_view.cmdClearAllCaption = text(22, 29);
    m_view.cmdHinzufuegenCaption = text(24, 3);
    m_view.cmdWeiterCaption = text(24, 16);
    m_view.cmdCancelCaption = text(22, 7);
    m_view.cmdWeiter = m_view.cmdHinzufuegen = false;
    m_view.hinzufuegenVisible = true;
    // Year and month become one number that sorts by date: 2024 and 5 give 202405.
    m_mask.setVersion(datenstand().AusgabeJahr * 100 + datenstand().AusgabeMonat);
    // Must be known before the registers are marked and before InitProfiSuche hands it to the
    // mask.
    m_indexpfad = BatchRunner::IndexFolder(m_ctx);
    // The editor's own mask is professional in any case; the type is what the search
    // dialog opens with later in the run.
    if (searchMemory().iSuchTyp == 0)
        if (const qint16 typ = SearchDefaults::ReadTypeFile(GetIniFileName(QStringLiteral("T")))) searchMemory().iSuchTyp = typ;
    m_mask.SetBestaende(SearchDefaults::CatalogueString());
    BatchRunner::MarkOnlineRegisters(m_mask, m_indexpfad);
    if (pump) pump();
    InitProfiSuche();
    notify();
}

void frmSucheBatchPresenter::InitProfiSuche() {
    m_view.cmdClearAll = m_view.cmdCancel = true;
    m_view.helpContext = 303;
    m_view.cmdWeiter = m_view.cmdHinzufuegen = false;
    m_view.header = text(22, 81);
    if (pump) pump();
    m_mask.BeginUpdate();
    // An index source that is not a number converts to 0 and so counts as not being 3.
    m_mask.setVantrelGo(m_ctx.param.IndexQuelle().toInt() == 3);
    m_mask.setOnlineAvailable(!m_ctx.param.hvxserver().trimmed().isEmpty());
    m_mask.setLanguage(m_ctx.param.PgmSprache() == QLatin1String("EN") ? QStringLiteral("EN") : QStringLiteral("DE"));
    m_mask.setIndexpath(m_indexpfad);
    m_mask.SetRowsTyp(MaskRows, hvx_Suchmaske_Profi);
    m_mask.setText(QString());
    m_mask.EndUpdate();
    if (pump) pump();
    // The rows must exist by now, since the preset rows are written only up to the mask's row
    // count.
    LoadVorbelegung();
}

void frmSucheBatchPresenter::LoadVorbelegung() {
    m_mask.BeginUpdate();
    // The remembered mask has priority; the registers from the settings and the preset rows are
    // the fallback.
    if (!SearchDefaults::LoadRemembered(m_mask, 3, GetIniFileName(QStringLiteral("P")))) {
        const clsParam& param = m_ctx.param;
        m_mask.setBestand(QStringLiteral("DE"), param.SucheDE());
        m_mask.setBestand(QStringLiteral("EU"), param.SucheEU());
        m_mask.setBestand(QStringLiteral("IR"), param.SucheIRmS());
        m_mask.setBestand(QStringLiteral("ONLINE"), param.SucheUpdate());
        const QStringList& rows = Presets();
        for (int i = 0; i < rows.size() && i < m_mask.Rows(); ++i) m_mask.SetSaveString(qint16(i + 1), rows[i]);
    }
    m_mask.EndUpdate();
}

void frmSucheBatchPresenter::SetFields(const QString& Bestand, bool LiveUpdate, const QString& Savestring,
                                       const QString& Ausgabedatei) {
    const QStringList pieces = Savestring.split(kTrenner);
    m_mask.BeginUpdate();
    const clsBestaende& katalog = clsResult::Bestaende();
    // The catalogue counts from 1. A register is ticked if its code occurs anywhere in the job's
    // text, such as "DE, EU", the form buildJob writes; the others are unticked, which removes the
    // defaults set by Form_Load.
    for (qint16 i = 1; i <= katalog.Count(); ++i) m_mask.setBestand(katalog.ISO(i), Bestand.contains(katalog.ISO(i)));
    // Piece 0 is the search type; the editor always shows the professional mask.
    for (qsizetype k = 1; k < pieces.size() && k <= m_mask.Rows(); ++k) m_mask.SetSaveString(qint16(k), pieces[k]);
    m_mask.setBestand(QStringLiteral("ONLINE"), LiveUpdate);
    m_mask.EndUpdate();
    // A mask that reports invalid rows shows their messages, which are no search.
    m_view.cmdWeiter = !m_view.lblSuche.trimmed().isEmpty() && m_mask.isValid();
    // Hiding Add also tells cmdWeiter_Click not to treat a disabled Add as "nothing to do", so
    // Finish writes an existing job back.
    m_view.hinzufuegenVisible = false;
    // Set after the mask has been filled, so the job's stored name stands whatever the mask's
    // signals did to the box.
    m_view.txtAusgabe = Ausgabedatei;
    notify();
}

void frmSucheBatchPresenter::setAusgabe(const QString& name) {
    // Filters again although the dialog has done so, so that a caller other than the text box
    // cannot bring in a path separator either.
    m_view.txtAusgabe = KeyFilter(blanks::asTyped(name));
    notify();
}

QString frmSucheBatchPresenter::KeyFilter(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (c != u':' && c != u'\\' && c != u'/') kept += c;
    return kept;
}

// Replaces each character that is not allowed by "_" instead of dropping it, so the length stays:
// "a/b*c" becomes "a_b_c". Parentheses are allowed here, unlike in the project name.
QString frmSucheBatchPresenter::FilterFileName(const QString& name) {
    static const QString kErlaubt = QStringLiteral("ÜÄÖß_-.! ()");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const QChar upper = UCase(QString(c)).at(0);
        const bool keep = (upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9') || kErlaubt.contains(upper);
        out += keep ? c : QChar(u'_');
    }
    return out;
}

void frmSucheBatchPresenter::ctlSearch_Change(const QString& Suchstring) {
    SucheBatchMemory& mem = sucheBatchMemory();
    // Stored before propose() and setAddByRule(), which both read it from the memory and not from
    // the parameter.
    mem.AktSuchstring = Suchstring;
    m_view.lblSuche = Suchstring;
    if (Suchstring.trimmed().isEmpty()) {
        m_view.cmdWeiter = m_view.cmdHinzufuegen = false;
    } else if (m_lfd == 0 && !m_clearing) {
        propose();
    }
    setAddByRule();
    notify();
}

void frmSucheBatchPresenter::ctlSearch_ChangeBestand(const QString& Bestandstring) {
    SucheBatchMemory& mem = sucheBatchMemory();
    if (mem.AktSuchstring.trimmed().isEmpty()) m_view.cmdWeiter = m_view.cmdHinzufuegen = false;
    else if (m_lfd == 0 && !m_clearing) propose();
    mem.AktBestandstring = Bestandstring;
    setAddByRule();
    notify();
}

void frmSucheBatchPresenter::ctlSearch_EnabledSearch(bool enabled) {
    m_view.cmdWeiter = enabled && !m_view.lblSuche.trimmed().isEmpty();
    setAddByRule();
    notify();
}

void frmSucheBatchPresenter::setAddByRule() {
    const SucheBatchMemory& mem = sucheBatchMemory();
    // Add needs a valid, non-empty search that differs from the last added one in its expression
    // or its registers. Another file name alone does not enable it.
    m_view.cmdHinzufuegen = m_mask.isValid() && !mem.AktSuchstring.trimmed().isEmpty() &&
                            (mem.AktBestandstring != mem.LetzterBestandstring ||
                             mem.AktSuchstring != mem.LetzterSuchstring);
}

void frmSucheBatchPresenter::propose() {
    // The mask's messages about an invalid row are no search to name a file after.
    if (!m_mask.isValid()) return;
    const QString& s = sucheBatchMemory().AktSuchstring;
    const qsizetype first = s.indexOf(u'\'');
    if (first < 0) return;
    // A doubled apostrophe is one of the value ('L''Arbre'); the first single one closes it.
    qsizetype second = s.indexOf(u'\'', first + 1);
    // Skips pairs of apostrophes: in 'L''Arbre' the search meets the doubled one, jumps over both
    // and stops at the last. The pair then becomes one apostrophe, which the file name filter
    // turns into "_", giving "L_Arbre".
    while (second >= 0 && second + 1 < s.size() && s.at(second + 1) == u'\'')
        second = s.indexOf(u'\'', second + 2);
    if (second < 0) return;
    const QString name = FilterFileName(
        s.mid(first + 1, second - first - 1).replace(QStringLiteral("''"), QStringLiteral("'")));
    QString proposal = name;
    // The number is appended to the plain name each time, so a taken "Rose" leads to "Rose(1)" and
    // then "Rose(2)", not "Rose(1)(2)".
    for (int n = 1; m_ctx.batch.ExistAusgabedatei(proposal, 0); ++n)
        proposal = name + u'(' + QString::number(n) + u')';
    m_view.txtAusgabe = proposal;
}

bool frmSucheBatchPresenter::validate() {
    // Checks the name in the same form in which buildJob stores it, so the name tested for
    // duplicates is the one that ends up in the job.
    const QString name = clsBatchAuftrag::SafeOutputName(m_view.txtAusgabe.trimmed());
    // The value is also the text number within group 24: 1 for an empty name, 2 for one already
    // taken, 0 for no objection.
    int message = 0;
    if (name.isEmpty()) message = 1;
    else if (m_ctx.batch.ExistAusgabedatei(name, m_lfd)) message = 2;
    if (message == 0) return true;
    m_prompt.ask(ProgrammName(), text(24, message), PromptButtons::OK, PromptIcon::Exclamation);
    if (focusAusgabe) focusAusgabe();
    return false;
}

frmSucheBatchPresenter::Job frmSucheBatchPresenter::buildJob() const {
    Job job;
    const clsBestaende& katalog = clsResult::Bestaende();
    const QString indices = m_mask.Bestaende();
    QStringList codes;
    // The mask gives its registers as a run of three-digit indices: "001004" is read as 1 and 4. A
    // rest shorter than three characters is ignored.
    for (qsizetype i = 0; i + 3 <= indices.size(); i += 3) codes << katalog.ISOFromDBIndex(qint16(indices.mid(i, 3).toInt()));
    job.bestand = codes.join(QStringLiteral(", "));
    job.liveUpdate = m_mask.Bestand(QStringLiteral("ONLINE"));
    job.suchString = m_view.lblSuche;
    job.ausgabedatei = clsBatchAuftrag::SafeOutputName(m_view.txtAusgabe.trimmed());
    job.savestring = MaskSavestring(m_mask);
    return job;
}

QString frmSucheBatchPresenter::MaskSavestring(const MaskModel& mask) {
    QString savestring = QStringLiteral("P");
    // The separator stands before each row, so an empty row still keeps its place and the later
    // rows do not shift when SetFields splits the string.
    for (qint16 row = 1; row <= mask.Rows(); ++row) savestring += kTrenner + mask.GetSaveString(row);
    return savestring;
}

void frmSucheBatchPresenter::saveProject() {
    QString error;
    // A failed save is reported if it has an error text, but callers get no result: the job stays
    // in the program's project and cmdWeiter_Click still closes the editor.
    if (!m_ctx.batch.Save(&error, m_ctx.param.PgmSprache()) && !error.isEmpty())
        m_prompt.ask(ProgrammName(), error, PromptButtons::OK, PromptIcon::Critical);
}

void frmSucheBatchPresenter::cmdHinzufuegen_Click() {
    if (!m_view.hinzufuegenVisible || !m_view.cmdHinzufuegen) return;
    // Switched off before validate can open a message; after a refusal the rule decides again, so
    // the user can correct the name and retry.
    m_view.cmdHinzufuegen = false;
    if (!validate()) {
        setAddByRule();
        notify();
        return;
    }
    SucheBatchMemory& mem = sucheBatchMemory();
    // Recorded only after the name is accepted. From here on the rule keeps Add disabled until the
    // expression or the registers change.
    mem.LetzterSuchstring = mem.AktSuchstring;
    mem.LetzterBestandstring = mem.AktBestandstring;
    const Job job = buildJob();
    m_ctx.batch.AddAuftrag(job.bestand, job.liveUpdate, job.suchString, job.ausgabedatei, job.savestring);
    // The refresh of the job list saves the project.
    if (m_fillLW) m_fillLW();
    else saveProject();
    notify();
}

// Returns true when the dialog may close, which includes the cases where nothing is left to write.
bool frmSucheBatchPresenter::cmdWeiter_Click() {
    if (!m_view.cmdWeiter) return false;
    // Nothing changed since the last Add (or no search): nothing to add.
    if (m_view.hinzufuegenVisible && !m_view.cmdHinzufuegen) return true;
    if (!validate()) return false;
    const Job job = buildJob();
    if (m_lfd != 0) {
        clsBatchAuftrag* existing = m_ctx.batch.Auftrag(m_lfd);
        // The job is no longer in the project, so there is nothing to update and the editor simply
        // closes.
        if (!existing) return true;
        existing->setBestand(job.bestand);
        existing->setLiveUpdate(job.liveUpdate);
        existing->setSuchString(job.suchString);
        existing->setAusgabedatei(job.ausgabedatei);
        existing->setSuchmaske_Savestring(job.savestring);
    } else {
        m_ctx.batch.AddAuftrag(job.bestand, job.liveUpdate, job.suchString, job.ausgabedatei, job.savestring);
        if (m_fillLW) m_fillLW();
    }
    // Covers the changed job, for which no list refresh runs here, and a new job in an editor
    // without a refresh callback.
    saveProject();
    return true;
}

void frmSucheBatchPresenter::cmdClearAll_Click() {
    // The rows are cleared one by one, and each reports the expression of the rows still
    // filled: no file is named after such a half-cleared search.
    m_clearing = true;
    SearchDefaults::ClearValues(m_mask);
    // A cleared row starts again with its field's first operator, so that the next mark
    // typed is searched as written and not as the similarity search before it.
    for (qint16 i = 1; i <= m_mask.Rows(); ++i)
        if (RowModel* row = m_mask.Eingabezeile(i); row && row->FieldKurz() != QLatin1String("STS")) row->setOperatorIndex(0);
    m_clearing = false;
    // An existing job keeps its file name even when its search is cleared.
    if (m_lfd == 0) m_view.txtAusgabe.clear();
    // Set last, so that it overrides what the mask's signals decided during the clearing.
    m_view.cmdWeiter = m_view.cmdHinzufuegen = false;
    notify();
}

} // namespace hvx
