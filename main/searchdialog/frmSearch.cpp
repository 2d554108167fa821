// The form's life cycle, its tabs, the search form's events, the buttons and SetFields.
#include "main/searchdialog/frmSearch.h"

#include "common/Blanks.h"
#include "common/ExpressionQuotes.h"
#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/PaymentPresenter.h"
#include "main/searchdialog/SearchDefaults.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/FormatService.h"
#include "platform/OleDate.h"
#include "platform/SpecialFolders.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"

#include <QDateTime>
#include <QFileInfo>

namespace hvx {

namespace {

// Least time between two window refreshes that go through pumpSometimes, so frequent progress
// reports do not slow the search down with repainting.
constexpr qint64 kPumpIntervalMs = 30;

// What a tab needs: the mask's row count and kind, the numbers of its header and info texts in
// text group 22, and its help context. An info of 0 means no text.
struct SuchTyp {
    qint16 rows;
    hvx_suchmaske_typ typ;
    int header;
    int info;
    int help;
};
// Indexed directly by the tab number 1 to 3; entry 0 only fills the place. The row counts must
// stay equal to the lengths of the preset lists in SearchDefaults.
const SuchTyp kTypen[4] = {{0, hvx_Suchmaske_Profi, 0, 0, 0},
                           {6, hvx_Suchmaske_Identisch, 61, 100, 301},
                           {4, hvx_suchmaske_Aehnlich, 71, 101, 302},
                           {11, hvx_Suchmaske_Profi, 81, 0, 303}};

} // namespace

// The run's progress bar (pbSearch): shown through the view, and a moment for the window.
class frmSearch::PumpProgress : public Progress {
public:
    explicit PumpProgress(frmSearch& owner) : m_owner(owner) {}
    // Of these setters only this one gives the window a moment; the others just change the view
    // and show at the next refresh.
    void setValue(int value) override {
        m_owner.m_view.pbValue = value;
        m_owner.pumpSometimes();
    }
    void setToolTip(const QString& text) override {
        m_owner.m_view.pbToolTip = text;
        // Percentages stay in the tool tip; the seconds left of a waiting request show.
        m_owner.m_view.pbText = text.trimmed().endsWith(u'%') ? QString() : text;
    }
    void setVisible(bool visible) override { m_owner.m_view.pbVisible = visible; }
    // The bytes received of a transfer go to the status line.
    void setText(const QString& text) override { m_owner.m_view.lblSuche = text; }

private:
    frmSearch& m_owner;
};

class frmSearch::Pump : public EventPump {
public:
    // Holds a plain reference to the form, so it must not be used once the form is gone.
    explicit Pump(frmSearch& owner) : m_owner(owner) {}
    void pump() override { m_owner.pumpSometimes(); }

private:
    frmSearch& m_owner;
};

HeadlessSearchView::HeadlessSearchView() : m_mask(std::make_unique<MaskModel>()) {}
HeadlessSearchView::~HeadlessSearchView() = default;

frmSearch::frmSearch(ProgramContext& context, SearchViewPort& port)
    : m_ctx(context), m_port(port), m_pbSearch(std::make_unique<PumpProgress>(*this)),
      m_pump(std::make_shared<Pump>(*this)) {
    // The clock must run before the first pumpSometimes, which reads its elapsed time.
    m_lastPump.start();
    m_showDebug = context.DebugInfoAnzeigen;
    // The mask's events reach the presenter whether a window shows the mask or not. Next
    // follows the mask's own validity flag.
    MaskModel& m = port.mask();
    // The lambdas capture this and have no context object, so Qt does not cut them when the form
    // dies; the connections are collected for the destructor. The order inside matters as well:
    // ctlSearch_Change can only switch Next off, and ctlSearch_EnabledSearch then has the last
    // word.
    m_connections << QObject::connect(&m, &MaskModel::Change, [this](const QString& s) {
        ctlSearch_Change(s);
        ctlSearch_EnabledSearch(mask().isValid() && !s.trimmed().isEmpty() &&
                                s.left(8).toUpper() != QStringLiteral("UNGÜLTIG"));
    });
    m_connections << QObject::connect(&m, &MaskModel::ChangeBestand,
                                      [this](const QString& s) { ctlSearch_ChangeBestand(s); });
}

frmSearch::~frmSearch() {
    for (const QMetaObject::Connection& c : m_connections) QObject::disconnect(c);
    // Covers a form destroyed without Form_Unload, which sets m_monitor to null. The monitor would
    // otherwise keep a pointer to the progress bar that is destroyed with the form.
    if (m_monitor) {
        m_monitor->pbSearch = nullptr;
        m_monitor->bSuchdialogAktiv = false;
    }
}

Progress* frmSearch::pbSearch() { return m_pbSearch.get(); }

// The search object is made on first use and again after Form_Unload has dropped it. Its language
// is set at each call, so a change of the program language takes effect on an existing object too.
clsSearch& frmSearch::search() {
    if (!m_search) {
        m_search = std::make_unique<clsSearch>();
        m_search->setEventPump(m_pump);
    }
    // The search words its refusals for the dialog's rows and the batch job's record.
    m_search->setSprache(m_ctx.param.PgmSprache());
    return *m_search;
}

QString frmSearch::text(int group, int nr) const { return modSprache::GetText(group, nr, m_ctx.param.PgmSprache()); }

// The text for BezahltAbbrechen still contains %1, which the caller replaces with the amount.
QString frmSearch::meldung(Meldung m) const {
    const bool en = m_ctx.param.PgmSprache() == QLatin1String("EN");
    switch (m) {
    case Meldung::ZahlungAbgelehnt:
        return en ? QStringLiteral("The LiveUpdate payment was not confirmed: nothing was searched and nothing was "
                                   "charged. Select 'Next' to search the local data only.")
                  : QStringLiteral("Die Zahlung für LiveUpdate wurde nicht bestätigt: es wurde nichts gesucht und "
                                   "nichts berechnet. Wählen Sie 'Weiter', um nur in den lokalen Daten zu suchen.");
    case Meldung::NurLokal:
        return en ? QStringLiteral("Only the local data was searched.")
                  : QStringLiteral("Es wurden nur die lokalen Daten durchsucht.");
    case Meldung::BezahltAbbrechen:
        return en ? QStringLiteral("%1 has already been charged for the hits of this search. If you cancel now, they "
                                   "will not be loaded.\r\n\r\nCancel the search anyway?")
                  : QStringLiteral("Für die Treffer dieser Suche wurden bereits %1 berechnet. Wenn Sie jetzt abbrechen, "
                                   "werden sie nicht geladen.\r\n\r\nSuche trotzdem abbrechen?");
    }
    return {};
}

QString frmSearch::headerOf(qint32 typ) const { return typ >= 1 && typ <= 3 ? text(22, kTypen[typ].header) : QString(); }

void frmSearch::changed() { m_port.refresh(); }

// Refreshes without looking at the interval. The clock restarts after the pump, so the next
// interval counts from the end of the event handling and not from its start.
void frmSearch::pumpNow() {
    m_port.refresh();
    m_port.pump();
    m_lastPump.restart();
    // Shown once: a waiting request sets its next second before the next refresh, and a
    // request that ended leaves no stale countdown behind.
    m_view.pbText.clear();
}

void frmSearch::pumpSometimes() {
    // With calls 10, 20 and 35 ms after the last pump, only the third one refreshes.
    if (m_lastPump.elapsed() >= kPumpIntervalMs) pumpNow();
}

void frmSearch::showMessage(const QString& message) {
    errorPrompt().ask(QStringLiteral("Vantrel"), message, PromptButtons::OK, PromptIcon::Exclamation);
}

// Brings the dialog to step 1: first the date of the last run, then captions and flags, then the
// mask's register list, and the tab last. The tab comes last because loading its rows also sets
// registers, which needs the list to be in place.
void frmSearch::Form_Load() {
    MaskModel& m = mask();
    m_view.caption = text(3, 1);
    if (m_ctx.result.AnzListen() >= 1) m_aktenzeichen = m_ctx.result.UnserZeichen();
    // Year and month become one number, so 2024 and 3 give 202403.
    m.setVersion(datenstand().AusgabeJahr * 100 + datenstand().AusgabeMonat);
    if (!bBatch) {
        // The latest run among the result's lists that have a search type wins; the loop counts
        // lists from 1.
        OleDate last = 0;
        for (qint16 l = 1; l <= m_ctx.result.AnzListen(); ++l)
            if (m_ctx.result.Recherchetyp(l) != hvx_recherche_None && m_ctx.result.LastRun(l) > last)
                last = m_ctx.result.LastRun(l);
        // Without any recorded run, the result file's modification date stands in, and if there is
        // no such file, the result's own date, provided it lies after 1 January 1950. If that
        // fails too, 1 January 1950 is used, which also serves an empty result.
        if (last <= 0 && m_ctx.result.AnzListen() > 0) {
            const QFileInfo file(m_ctx.result.FileName());
            if (!m_ctx.result.FileName().isEmpty() && file.isFile()) last = toOleDate(file.lastModified());
            else if (m_ctx.result.Datum() > toOleDate(QDate(1950, 1, 1))) last = m_ctx.result.Datum();
        }
        const QDate date = last > 0 ? oleToDate(last) : QDate(1950, 1, 1);
        m.setLastdate(FormatService::german().formatDate(date));
    }
    searchMemory().bSucheOffen = true;
    m_view.cmdZurueckCaption = text(22, 6);
    m_view.cmdCancelCaption = text(22, 7);
    m_view.cmdSaveAsDefaultCaption = text(22, 9);
    m_view.cmdClearAllCaption = text(22, 29);
    m_view.cmdVorauswahlCaption = text(1, 256);
    Step = 1;
    // The flag was read above to skip the date and is cleared here, so a batch caller has to set
    // it after Form_Load for SetFields and cmdCancel_Click to see it.
    bBatch = false;
    iListe = 0;
    m_iBestandZeile = 1;
    m_view.header = text(22, 61);
    m_sLetzterSuchstring.clear();
    m_sLetzteBestaende.clear();
    m_bSucheLaeuft = m_bAbgebrochen = m_bAngehalten = false;
    clearOnlineAbbruch();
    m_view.pbValue = 0;
    m_view.pbVisible = false;
    m_sIndexpfad = m_ctx.IndexPfad;
    m_sImagepfad = m_sIndexpfad;
    // The type file counts only before the first search of this program run. It may give 0 as
    // well, which ends up as tab 1 below.
    if (searchMemory().iSuchTyp == 0) searchMemory().iSuchTyp = SearchDefaults::ReadTypeFile();

    m.BeginUpdate();
    m.setVantrelGo(m_ctx.param.IndexQuelle().toInt() == 3);
    m.SetBestaende(SearchDefaults::CatalogueString());
    m.setOnlineAvailable(OnlineAvailable());
    static const char* const kLocal[][2] = {{"DE", "IDX15I0.HVX"}, {"IR", "IDX35I0.HVX"}, {"EU", "IDX45I0.HVX"},
                                            {"CH", "IDX55I0.HVX"}, {"AT", "IDX65I0.HVX"}};
    for (const auto& r : kLocal) {
        // A register is marked as online when its local index file is missing or empty; a file of
        // zero bytes counts as no local data.
        const QFileInfo part(findFileNoCase(m_sIndexpfad, QString::fromLatin1(r[1])));
        m.setBestandOnline(QString::fromLatin1(r[0]), !(part.isFile() && part.size() > 0));
    }
    m.EndUpdate();

    const qint16 typ = searchMemory().iSuchTyp;
    TabSearch_TabChanged(typ == 2 || typ == 3 ? typ : 1);
    m_view.lblAktenzeichenText = text(22, 95);
    m_view.aktenzeichenVisible = true;
    changed();
}

void frmSearch::Form_Unload() {
    searchMemory().bSucheOffen = false;
    m_search.reset();
    m_dlgPayment.reset();
    if (m_monitor) {
        m_monitor->pbSearch = nullptr;
        m_monitor->bSuchdialogAktiv = false;
        m_monitor = nullptr;
    }
    // Only a search that reached step 4 without an error keeps its list; in every other case the
    // result goes back to its former state.
    if (!(Step == 4 && lError == 0)) dropUnusedList();
}

void frmSearch::dropUnusedList() {
    // A run writes its hits into the new list as it goes; a search that was not handed
    // over leaves the result as the dialog found it.
    if (m_listenVorher < 0) return;
    if (m_listenVorher == 0) m_ctx.result.Init();
    else m_ctx.result.DropListsAbove(m_listenVorher);
    m_ctx.result.setGeaendert(m_geaendertVorher);
    m_listenVorher = -1;
    iListe = 0;
}

// Puts the form back to step 1 and loads the rows of the tab. A tab outside 1 to 3 only resets the
// step and enables the two default buttons, while m_view.tab keeps its value.
void frmSearch::TabSearch_TabChanged(qint32 tab) {
    Step = 1;
    MaskModel& m = mask();
    m.BeginUpdate();
    m_view.cmdSaveAsDefault = m_view.cmdClearAll = true;
    if (tab >= 1 && tab <= 3) {
        const SuchTyp& t = kTypen[tab];
        m_view.tab = tab;
        m_view.page = PageQuery;
        m_view.cmdZurueck = false;
        m_view.cmdCancel = true;
        m_view.cmdWeiter = !m_sSuchstring.trimmed().isEmpty();
        m_view.header = text(22, t.header);
        m_view.cmdWeiterCaption = text(22, 5);
        m_view.pbVisible = false;
        m.setLanguage(m_ctx.param.PgmSprache() == QLatin1String("EN") ? "EN" : "DE");
        m.setIndexpath(m_sIndexpfad);
        // The row count must be set before LoadSuchmaske: coming from tab 2 with its 4 rows, rows
        // 5 to 11 of tab 3 would otherwise be dropped by setRow.
        m.SetRowsTyp(t.rows, t.typ);
        m.setText(t.info ? text(22, t.info) : QString());
        SearchDefaults::LoadSuchmaske(m, tab, m_ctx.param);
        m_view.helpContext = t.help;
    }
    m.EndUpdate();
    // The mask reports its expression at the end of the update; take it now in case the
    // host connected its signals only after this call.
    ctlSearch_Change(m.Suchstring());
    ctlSearch_ChangeBestand(m.BestandListe());
    // Replaces the state set further up, which was still based on the previous tab's expression.
    m_view.cmdWeiter = m.isValid() && !m_sSuchstring.trimmed().isEmpty();
    changed();
}

void frmSearch::ctlSearch_Change(const QString& Suchstring) {
    m_sSuchstring = Suchstring;
    // A preselection needs both a similarity condition on MAR in the expression and the user's
    // parameter. An earlier preselection belongs to the old expression, so it is emptied with each
    // change.
    m_bPreSearch = Suchstring.contains(QLatin1String("MAR ~ ")) && m_ctx.param.PreSearch();
    m_view.presearch.clear();
    m_view.lblSuche = Suchstring;
    // Next is only switched off here; switching it on is left to the callers, which also know
    // whether the mask is valid.
    if (Suchstring.trimmed().isEmpty() || Suchstring.left(8).toUpper() == QStringLiteral("UNGÜLTIG"))
        m_view.cmdWeiter = false;
    changed();
}

void frmSearch::ctlSearch_ChangeBestand(const QString& Bestandstring) { m_sBestaende = Bestandstring; }

void frmSearch::ctlSearch_EnabledSearch(bool enabled) {
    m_view.cmdWeiter = enabled;
    changed();
}

void frmSearch::cmdWeiter_Click() {
    // This branch leaves Step at 3, since the same step is repeated and not the next one taken.
    if (Step == 3 && m_bLokalAngeboten) {
        // The payment was declined: Next runs the same search over the local data alone.
        m_bLokalAngeboten = false;
        m_bNurLokal = true;
        if (m_view.tab >= 1 && m_view.tab <= 3) NextStep(m_view.tab);
        return;
    }
    ++Step;
    // Step 2 is the preselection. Without one, a click in step 1 goes from 1 through 2 straight to
    // 3; with one, it stops at 2 and the next click leads to 3.
    if (Step == 2 && !m_bPreSearch) Step = 3;
    if (Step == 1) m_view.helpContext = kTypen[qBound(1, m_view.tab, 3)].help;
    else if (Step == 3) m_view.helpContext = 305;
    else if (Step == 4) m_view.helpContext = 306;
    m_view.cmdSaveAsDefault = m_view.cmdClearAll = false;
    if (m_view.tab < 1 || m_view.tab > 3) return;
    NextStep(m_view.tab);
    // Step is tested after NextStep has returned, so the form closes only if it is still 4 by
    // then. The result is marked as changed before the unload, because Form_Unload keeps the new
    // list in this state if lError is 0.
    if (Step == 4) {
        m_ctx.result.setGeaendert(true);
        m_view.pbVisible = false;
        m_bSucheLaeuft = false;
        changed();
        m_port.unload();
    }
}

void frmSearch::cmdZurueck_Click() {
    --Step;
    // Going back from 3 stops at the preselection only if there is one with entries to show;
    // otherwise it goes on to the query in step 1.
    if (Step == 2 && (!m_bPreSearch || m_view.presearch.empty())) Step = 1;
    if (Step == 1) {
        m_view.cmdSaveAsDefault = m_view.cmdClearAll = true;
        m_view.helpContext = kTypen[qBound(1, m_view.tab, 3)].help;
    } else if (Step == 3) {
        m_view.helpContext = 305;
    }
    if (m_view.tab < 1 || m_view.tab > 3) return;
    NextStep(m_view.tab);
}

// Returns true only if a run was in progress. An idle form is left alone, because cmdCancel_Click
// would then close the dialog.
bool frmSearch::StopRun() {
    if (!m_bSucheLaeuft) return false;
    cmdCancel_Click();
    return true;
}

// Has three meanings: during a preselection it at most interrupts the wait for the server, without
// a running search it closes the dialog, and during a search it stops the run and leaves the
// dialog open.
void frmSearch::cmdCancel_Click() {
    if (m_bVorauswahlLaeuft) {
        // The preselection order's wait for the server stops at the countdown's next tick,
        // within a second; the order tells what became of it once the wait is over, and the
        // dialog stays for it.
        if (m_iVorauswahlWartet > 0 && m_oLiveUpdate) {
            m_oLiveUpdate->monitor().bAbbruch = true;
            m_view.cmdCancel = false;
            changed();
        }
        return;
    }
    if (!m_bSucheLaeuft) {
        // Hits already paid for are not thrown away without a word.
        if (const Currency paid = BezahltNichtGeladen(); !bBatch && paid > Currency()) {
            const QString amount = liveupdate::AmountText(paid, m_ctx.param.PgmSprache());
            // No is the default answer, and anything but Yes keeps the dialog open with its hits.
            // A batch run is not asked.
            if (errorPrompt().ask(ProgrammName(), meldung(Meldung::BezahltAbbrechen).arg(amount), PromptButtons::YesNo, PromptIcon::Question,
                                  PromptAnswer::No) != PromptAnswer::Yes)
                return;
        }
        // So are hits that may have been charged: their order's confirmation went unanswered.
        for (const BezahlteSuche& b : std::as_const(m_bezahlt)) {
            const Unbestaetigt& u = b.unbestaetigt;
            // An empty order number means that nothing is unconfirmed for this search. Each of the
            // other orders gets its own question, and a single refusal keeps the dialog open.
            if (bBatch || u.auftragsNr.isEmpty()) continue;
            if (errorPrompt().ask(ProgrammName(),
                                  liveupdate::PossiblyChargedMessage(u.auftragsNr, u.betrag, u.records,
                                                                     liveupdate::PossiblyCharged::Discard,
                                                                     m_ctx.param.PgmSprache()),
                                  PromptButtons::YesNo, PromptIcon::Question, PromptAnswer::No) != PromptAnswer::Yes)
                return;
        }
        search().Init();
        m_port.unload();
        return;
    }
    // Cancel is disabled first, so that the stop is not requested twice.
    m_view.cmdCancel = false;
    m_view.lblSuche = text(22, 26);
    search().Cancel();
    m_bSucheLaeuft = false;
    m_bAbgebrochen = m_bAngehalten = true;
    searchMemory().bOnlineAbbruch = true;
    // The running request is interrupted at the countdown's next tick.
    if (m_oLiveUpdate) m_oLiveUpdate->monitor().bAbbruch = true;
    // The row in work says at once that it was stopped; a row that had finished stays as it is.
    m_iStopZeile = m_view.inUseRow >= 1 && m_view.inUseRow <= 5 ? m_view.inUseRow : 0;
    m_bStopImOnline = m_bImOnline;
    if (m_iStopZeile > 0) {
        // The row is released before it is marked, so it no longer counts as the one in work.
        // m_iStopZeile keeps its number, or 0 if no row from 1 to 5 was active.
        m_view.inUseRow = 0;
        markStopped(m_view.rows[m_iStopZeile]);
    }
    m_sLetzterSuchstring.clear();
    m_sLetzteBestaende.clear();
    changed();
}

void frmSearch::cmdClearAll_Click() {
    MaskModel& m = mask();
    if (m_view.tab >= 1 && m_view.tab <= 3) SearchDefaults::ClearValues(m);
    // Comes after ClearValues, because the mask's change events during the clearing can switch
    // Next on again through the status rows that keep their selection.
    m_view.cmdWeiter = false;
    changed();
}

void frmSearch::setAktenzeichen(const QString& text) { m_aktenzeichen = blanks::asTyped(text); }

void frmSearch::cmdSaveAsDefault_Click() { SearchDefaults::SaveAsDefault(mask(), m_view.tab); }

// Savestring holds the type first and then one save string per row, separated by character 250. An
// unknown type leaves the current tab as it is. The tab has to change first, since that sets the
// row count and loads default rows, which the given ones then overwrite.
void frmSearch::SetFields(const QString& Savestring, const QString& Bestand, bool LiveUpdate) {
    const QStringList parts = Savestring.split(QChar(250));
    const QString typ = parts.value(0);
    if (typ == QLatin1String("Identical") || typ == QLatin1String("I")) ChangeTab(1);
    else if (typ == QLatin1String("Similarity") || typ == QLatin1String("S")) ChangeTab(2);
    else if (typ == QLatin1String("Professional") || typ == QLatin1String("P")) ChangeTab(3);
    MaskModel& m = mask();
    m.BeginUpdate();
    // A job searches for its own rows only: what the tab took over from the query memory
    // or the default query must not narrow it.
    if (bBatch)
        for (qint16 i = 1; i <= m.Rows(); ++i)
            if (RowModel* row = m.Eingabezeile(i)) row->TextSet(QString());
    // Each of the five registers is switched on or off by whether its code occurs in Bestand:
    // "DE,EU" turns on DE and EU and turns off IR, CH and AT.
    for (const char* iso : {"DE", "IR", "EU", "CH", "AT"})
        m.setBestand(QString::fromLatin1(iso), Bestand.contains(QString::fromLatin1(iso)));
    // Part i goes to row i; parts beyond the mask's rows are ignored, and rows without a part keep
    // their field and operator.
    for (int i = 1; i < parts.size(); ++i)
        if (i <= m.Rows()) m.SetSaveString(qint16(i), parts[i]);
    m.setBestand(QStringLiteral("ONLINE"), LiveUpdate);
    m.EndUpdate();
    // Taken directly from the mask, so the form's expression and register list are current on
    // return even if no change event came.
    ctlSearch_Change(m.Suchstring());
    ctlSearch_ChangeBestand(m.BestandListe());
}

// Appends the condition to each alternative of the expression, because one added at the end would
// restrict only the last alternative. "(a) OR (b)" with c becomes "(a c) OR (b c)", and an
// expression without alternatives, such as a, becomes "a c".
QString frmSearch::AddGeaendert2Suchstring(const QString& SuchString, const QString& Geaendert) {
    static const QString kOr = QStringLiteral(") OR (");
    // A quoted value is never a place of its own for the condition, whatever it holds.
    QStringList parts =
        expressionquotes::splitOutside(SuchString, kOr, Qt::CaseSensitive, expressionquotes::Keep::AllQuoted);
    if (parts.size() < 2) return SuchString + u' ' + Geaendert;
    // The split leaves the outer brackets on the first and last part, as in "(a" and "b)". They
    // are removed so that the condition lands inside the brackets when the parts are joined again.
    if (parts.first().startsWith(u'(')) parts.first().remove(0, 1);
    if (parts.last().endsWith(u')')) parts.last().chop(1);
    for (QString& part : parts) part += u' ' + Geaendert;
    return u'(' + parts.join(kOr) + u')';
}

// Lists the registers to be searched online in catalogue order, those also searched locally before
// the semicolon and those searched online only after it. With DE and EU in both and CH online
// only, the result is "DE,EU;CH".
QString frmSearch::OnlineListe(const MaskModel& m) {
    const clsBestaende& cat = clsResult::Bestaende();
    QString both, only;
    for (qint16 i = 1; i <= cat.Count(); ++i) {
        const QString iso = cat.ISO(i);
        if (!m.BestandOnline(iso)) continue;
        if (m.BestandOffline(iso)) both += iso + u',';
        else only += iso + u',';
    }
    auto strip = [](QString s) {
        s = s.trimmed();
        while (s.endsWith(u',')) s.chop(1);
        return s;
    };
    QString l = strip(both);
    if (!l.isEmpty()) l += u';';
    // If no register is online only, "DE,EU;" is left at this point, and the loop below removes
    // the semicolon.
    l = strip(l + only);
    while (l.endsWith(u';')) l.chop(1);
    return l;
}

} // namespace hvx
