#pragma once
// The search wizard without its window: the search types on three tabs, the four steps
// (query, presearch, run over the registers, loading into the result), the progress rows
// of the run and the hand-over of the hits as a new list of the current result. The Qt
// dialog (frmSearchDialog) only shows this state and forwards its buttons; a batch run
// drives the same object with no window at all:
//
//   frmSearch s(context, port);          // port: a SearchViewPort holding a MaskModel
//   s.Form_Load(); s.bBatch = true; s.SetFields(...);
//   s.Step = 3; s.NextStep(3, &bar);     // then, when lError == 0:
//   s.Step = 4; s.NextStep(3, &bar);
//
// Long work (presearch, each register, the fill) asks the port to pump the window's
// events, at most every few tens of milliseconds, so Cancel (cmdCancel_Click) is heard
// while the search runs; the search object stops its statement within a fraction of a
// second and keeps the hits of the registers it completed.

#include "main/online/PreselectionOrder.h"
#include "platform/Currency.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace hvx {

class MaskModel;
class PaymentPort;
class PaymentPresenter;
class TransferMonitor;
class clsLiveUpdate;
class clsResult;
class clsSearch;
struct ProgramContext;

// What the dialog's online steps need beyond the settings: how its vendor server client is
// made and how the payment dialog is shown. Every member may be left empty: the client then
// comes from the settings store, and the payment is declined.
struct SearchOnlinePorts {
    std::function<std::unique_ptr<clsLiveUpdate>()> makeClient;
    std::shared_ptr<PaymentPort> payment;
    // The vendor's web site (its top-up page); blank: the payment dialog offers no link.
    QString product;
    // Orders a manual preselection of the counted search on the dialog's client, showing
    // the order's progress on `pbSearch`; true when the order went out. Empty: the
    // dialog offers no preselection.
    std::function<bool(const PreselectionSearch&, clsLiveUpdate&, Progress* pbSearch)> preselection;
};

// What the presenter needs of its window (or of the headless stand-in).
class SearchViewPort {
public:
    virtual ~SearchViewPort() = default;
    // The search form's model; the dialog's is the one inside its ctlSuchmaske2.
    virtual MaskModel& mask() = 0;
    // The presenter's visible state changed: show it.
    virtual void refresh() {}
    // Let the window process pending events (repaint, Cancel); no-op headless.
    virtual void pump() {}
    // The wizard is done (Finish handed over, or Cancel outside a run): close the window.
    virtual void unload() {}
};

// A port for runs without a window: its own mask model, nothing shown.
class HeadlessSearchView : public SearchViewPort {
public:
    HeadlessSearchView();
    ~HeadlessSearchView() override;
    MaskModel& mask() override { return *m_mask; }

private:
    std::unique_ptr<MaskModel> m_mask;
};

class frmSearch {
public:
    enum Page { PageQuery, PagePresearch, PageRun };

    // One row of the run page.
    struct RunRow {
        QString caption;  // lblSearch
        QString count;    // lblAnz
        // What the row searches: its caption without the step it is at, and the register's
        // ISO code (blank for the row of the calculation run over all online registers).
        QString name, iso;
        bool ok = false;  // picOK
        bool error = false;
        bool bold = false;
        bool red = false;
    };
    // One row of the presearch list.
    struct PresearchRow {
        QString key;      // "K" + entry number of the search object's presearch result
        QString hit;      // Treffer
        QString word;     // Suchwort
        QString count;    // Anzahl
        QString sort;     // Sort: six digits
        bool checked = false;
    };
    // What the window shows.
    struct View {
        Page page = PageQuery;
        qint32 tab = 0;  // 1..3, 0 none
        bool tabEnabled = true;
        QString caption, header, lblSuche, lblAktenzeichenText;
        bool aktenzeichenVisible = true;
        QString cmdWeiterCaption, cmdZurueckCaption, cmdCancelCaption, cmdSaveAsDefaultCaption,
            cmdClearAllCaption, cmdVorauswahlCaption;
        bool cmdWeiter = false, cmdZurueck = false, cmdCancel = true, cmdVorauswahl = false,
             cmdSaveAsDefault = true, cmdClearAll = true;
        bool cmdWeiterDefault = false, cmdWeiterGreen = false, cmdVorauswahlGreen = false;
        bool pbVisible = false;
        int pbValue = 0;
        QString pbToolTip; // the time-out countdown of a running request
        // The countdown as the bar's own text while a reply keeps the program waiting;
        // blank otherwise (a countdown is shown once and then replaced by the next one).
        QString pbText;
        std::array<RunRow, 6> rows;  // [1..5]
        int inUseRow = 0;            // row of picInUse, 0 hidden
        QString lblGesamt, lblAnzGesamt, lblZeit;
        std::vector<PresearchRow> presearch;
        int presearchSortColumn = 4;  // 1..4
        bool presearchDescending = true;
        int helpContext = 0;
    };

    frmSearch(ProgramContext& context, SearchViewPort& port);
    ~frmSearch();
    frmSearch(const frmSearch&) = delete;
    frmSearch& operator=(const frmSearch&) = delete;

    const View& view() const { return m_view; }
    clsSearch& search();
    MaskModel& mask() { return m_port.mask(); }

    // ---- Public state (the batch run reads and writes these) -----------------------------
    qint16 Step = 1;
    bool bBatch = false;
    qint32 lError = 0;
    QString sError;
    QString sUseLastRun = QStringLiteral("0");
    double LastRun = 0;  // OLE date of the job's previous run
    qint16 iListe = 0;   // the result list this dialog fills
    // A register word takes part in the presearch only when it occurs this often.
    qint16 PresearchStopwortMinimum = 10;

    // ---- Form ----------------------------------------------------------------------------
    void Form_Load();
    void Form_Unload();
    void TabSearch_TabChanged(qint32 tab);
    // Selects a tab as the user would (raises the tab change).
    void ChangeTab(qint32 tab) { TabSearch_TabChanged(tab); }
    void ctlSearch_Change(const QString& Suchstring);
    void ctlSearch_ChangeBestand(const QString& Bestandstring);
    void ctlSearch_EnabledSearch(bool enabled);
    void cmdWeiter_Click();
    void cmdZurueck_Click();
    void cmdCancel_Click();
    // The stop of a run from outside its window (a batch run's stop): while the search runs,
    // what Cancel does then; nothing otherwise. True when it stopped a running search.
    bool StopRun();
    void cmdClearAll_Click();
    // The manual preselection order of the counted search; the dialog closes when it went out.
    // While it runs the dialog offers nothing else and Cancel closes nothing: while the order
    // waits for the server, Cancel stops the wait.
    void cmdVorauswahl_Click();
    // The preselection order waits for the server (true) or no longer; calls come in pairs.
    // Meanwhile Cancel is offered as the stop of the wait.
    void HoldForServer(bool on);
    // Whether a run with `hits` local hits and the expression `suchstring` offers the
    // preselection: above 10,000 hits of a similarity term ("MAR ~").
    static bool VorauswahlAngeboten(qint32 hits, const QString& suchstring);
    void cmdSaveAsDefault_Click();
    void cmdAlle_Click();
    void cmdKeine_Click();
    void lwErgebnis_ColumnClick(int column);
    void setPresearchChecked(int row, bool checked);
    // The reference as typed: pasted no-break spaces and line ends are blanks.
    void setAktenzeichen(const QString& text);
    QString Aktenzeichen() const { return m_aktenzeichen; }
    // Fills the form for a batch job: type, registers and rows from a save string whose
    // elements are separated by character 250.
    void SetFields(const QString& Savestring, const QString& Bestand, bool LiveUpdate);

    // ---- Wizard ----------------------------------------------------------------------------
    void NextStep(qint32 SearchTyp, Progress* Progressbar = nullptr);
    // The clock the run page's time (lblZeit) is read from, in milliseconds: the machine's
    // steady clock unless a test sets its own. Set it between runs.
    using RunClock = std::function<qint64()>;
    void setRunClock(RunClock clock) { m_runClock = std::move(clock); }
    static QString AddGeaendert2Suchstring(const QString& SuchString, const QString& Geaendert);
    // The online register list of a run: registers chosen both ways, ";", online-only ones.
    static QString OnlineListe(const MaskModel& mask);

    // ---- Presearch -------------------------------------------------------------------------
    bool GetPresearchAuswahl(const QString& sSuchwort, const QString& sTreffer);
    // Writes the memory files from the list; false when one could not be written.
    bool SavePresearchAuswahl();
    // The memory file of a search word (wildcards mapped, the rest escaped so that the
    // name stays inside its folder).
    static QString PresearchFileName(const QString& sSuchwort);
    // The hidden sort key of a frequency: six digits with leading zeros.
    static QString PresearchSortText(qint32 count) { return QStringLiteral("%1").arg(count, 6, 10, QLatin1Char('0')); }
    // The folder of the memory files (application data); tests point it elsewhere.
    static QString PresearchFolder();
    static void setPresearchFolder(const QString& folder);
    bool PreSearchApplies() const { return m_bPreSearch; }

    // ---- Online ------------------------------------------------------------------------------
    // One delivered record of the online search, kept until the hand-over.
    struct OnlineTreffer {
        QString Id, Treffer, WeitereTreffer;
        QByteArray StringVar, StringFix, ImageData;
        qint16 Filter = 0;
        qint32 Format = 0;
    };
    void setOnlinePorts(SearchOnlinePorts ports);
    // The online part of a run: `Total` the calculation run over the register list
    // `Bestand`, else the run of the one register `Bestand` (online only when `Komplett`).
    void OnlineSearch(const QString& Bestand, const QString& Suchstring, bool Komplett, bool Total);
    // Sends the sample queries as complete order cycles; the number that went through.
    qint32 test();
    // The sample queries of test(), in their order.
    static QStringList TestQueries();
    // The dialog's vendor server client, made on first use.
    clsLiveUpdate& liveUpdate();
    // True when a live update server is configured.
    bool OnlineAvailable() const;
    const std::vector<OnlineTreffer>& onlineTreffer() const { return m_aOnlineTreffer; }
    Currency OnlineKosten() const { return m_curOnlineKosten; }
    qint32 lFormat() const { return m_lFormat; }
    // The payment dialog while it stays loaded between registers (null when unloaded).
    PaymentPresenter* payment() const { return m_dlgPayment.get(); }
    // The time-out countdown and the bytes received go to pbSearch while the dialog lives.
    void attachTransferMonitor(TransferMonitor& monitor);
    // What the orders confirmed in this dialog cost, while their hits are not handed over
    // (Cancel asks before they are thrown away).
    Currency BezahltNichtGeladen() const;
    // The reason the online part of the last run failed; blank when it did not.
    QString OnlineFehler() const { return m_sOnlineFehler; }
    // The first reason why the online part of a register of the last run is missing (a
    // failure, or in a batch run a payment no one could give); blank when none is. The
    // local hits of such a run are still handed over, each register's list naming its
    // failure: a batch job files them and reports the job as failed.
    QString OnlineFailure() const { return m_sOnlineFailure; }
    // The registers of the last run whose online part was never asked because an earlier
    // register's failure ended the online part, by caption (" - LiveUpdate" after the name
    // where the register's local data were searched): they were not searched, they did not
    // fail; each register's list says so. Empty when the calculation run failed, which
    // every register's list names as its own failure.
    const QStringList& NichtGefragt() const { return m_nichtGefragt; }
    // In a batch run: lError and sError of step 3 say only that an online part is missing
    // (the local registers were searched, their hits can be filed).
    bool NurOnlineFehler() const { return m_bNurOnlineFehler; }
    // An order whose confirmation went out and was never answered (the user's stop, a
    // time-out, a line broken after sending), while its records had all arrived: it may have
    // been charged, so its records are kept as if bought (loaded, filed, asked about before
    // they are thrown away) and named with the order and amount.
    struct Unbestaetigt {
        QString bestand;    // ISO code of the register
        QString auftragsNr;
        QString betrag;     // "#,##0.00 €" in the program language's form
        qint32 records = 0;
        Currency preis;     // the amount betrag shows, which the list handed over names
    };
    // The orders of the last run kept so, stopped or not (none among the registers listed as
    // bought); a batch run that has any did not complete, and files them where it files such
    // a run's hits.
    const QList<Unbestaetigt>& Unbestaetigte() const { return m_unbestaetigt; }
    // Each register of the last run whose delivery arrived and went to be confirmed, with the
    // order it was confirmed under and what came of it, in the order of the run: a run may
    // order under a second number once an earlier order was cancelled, and whoever files what
    // a run bought names every order it placed.
    struct Bestellung {
        enum class Ausgang {
            Gekauft,        // confirmed: bought at `preis`
            Unbestaetigt,   // the confirmation went unanswered: it may have been charged `preis`
            NichtBestaetigt // refused, or it never reached the server: nothing charged
        };
        QString bestand;    // ISO code of the register
        QString caption;    // its caption on the run page
        QString auftragsNr;
        Ausgang ausgang = Ausgang::Gekauft;
        qint32 records = 0; // the records its delivery brought
        Currency preis;     // zero where nothing was charged
        QStringList ids;    // the ids of those records, in the order they came
    };
    const QList<Bestellung>& Bestellungen() const { return m_bestellungen; }
    // What a batch run's stop (StopRun) left of the run once an online part of it was bought.
    struct StoppedRun {
        QStringList bought;      // the registers whose delivery was confirmed, each "caption (price)"
        QStringList notSearched; // the registers the run did not search through, by caption
        // Each confirmation the stop left unanswered whose records are not kept (see
        // Unbestaetigte): that its order may have been charged, with the order number and
        // price (also when nothing was bought).
        QStringList unanswered;
    };
    // After a batch run's stop: what was paid for is not thrown away. When the run had
    // bought an online part, everything it searched through is kept for the hand-over
    // (step 4), the bought records included, and each register it did not search through
    // (an online part that did not run or was cut short) stays in the list with `why`, so
    // that its cover sheet says so; nothing of such a register is loaded that its search
    // did not complete. When nothing was bought or kept (Unbestaetigte) nothing is kept.
    StoppedRun KeepWhatWasBought(const QString& why);

    // The text of the program's error box for a failure in `module` at step `zeile`.
    static QString ErrorText(const QString& module, int zeile, qint32 number, const QString& description);

    // ---- Hand-over ------------------------------------------------------------------------
    bool LoadResults(qint32 SearchTyp, qint16 Liste);
    // The same into list `Liste` of another result object (the preselection order's).
    bool LoadResults(qint32 SearchTyp, clsResult& r, qint16 Liste);

    // Registers of the last run's progress rows (ISO codes, in row order).
    QStringList runRegisters() const { return m_runRegisters; }
    bool isRunning() const { return m_bSucheLaeuft; }
    QString Suchstring() const { return m_sSuchstring; }

private:
    class PumpProgress;
    class Pump;
    void changed();
    Progress* pbSearch();
    void pumpNow();
    void pumpSometimes();
    QString text(int group, int nr) const;
    // The dialog's own messages about online searches the user declined or paid for.
    enum class Meldung { ZahlungAbgelehnt, NurLokal, BezahltAbbrechen };
    QString meldung(Meldung m) const;
    QString headerOf(qint32 typ) const;
    void showMessage(const QString& message);
    // Reports a failure of a step as the error-report setting says; true when the user
    // asked to run the step again.
    bool reportError(const QString& module, int zeile, qint32 number, const QString& description);

    void Step1(qint32 SearchTyp);
    bool Step2();
    void Step3(qint32 SearchTyp, Progress* bar);
    void Step3Overview();
    void Step4(qint32 SearchTyp, Progress* bar);
    bool RunRegisters();
    // Before a run's online part draws an order number: whether the search refuses the
    // expression in one of the registers chosen (as its own search of that register would,
    // and for a register searched online also as the other execution would, since the
    // vendor's server may run either). Then the run page shows the refusal as a local run
    // shows it, nothing is searched, asked or charged, and true is returned.
    bool refusedBeforeOnline();
    // The run stops at a register whose search `s` refused or failed: `row` says why, in
    // red, the page offers Back and Cancel, and Next runs the search again.
    void stopAtSearchError(RunRow& row, const clsSearch& s);
    bool tooMany();
    // Rows for the registers chosen but not searched when the run stopped early, as far
    // as the page has rows.
    void keepUnsearchedRows();
    // After a run that stopped early: when the user confirmed a payment in it, the status
    // names the registers whose online part never ran (nothing was charged for them).
    void noteUnrunOnline();
    // A register's caption on the run page, in the program language.
    QString registerCaption(const QString& iso);
    // The registers chosen that the stopped run did not search through (a local search or
    // an online part that did not run or was cut short; an online part that failed or was
    // declined has ended with its own reason), by caption, an online part alone as
    // "caption - LiveUpdate". Each stays in its list with `why`, or `whyOnline` when its
    // local data were searched, and nothing of it is loaded that its search did not complete.
    QStringList noteNotSearched(const QString& why, const QString& whyOnline);
    // The run page after the user's stop: the row in work at the stop, and every register
    // the run did not search through, say so; the status names them, and Finish loads what
    // the run did search through, when it found anything.
    void showStopped();
    // Each order kept though its confirmation went unanswered, named on the status with its
    // number, amount and records.
    void notePossiblyCharged();
    // Row `row` was in work at the user's stop: it says so, with its register (and "LiveUpdate"
    // when the stop came in its online part).
    void markStopped(RunRow& row) const;
    // The totals row: local hits, online hits, or both.
    void showTotals();
    void setUpSearch();
    void resetRunPage();
    // The run's own time on its page, taken once as the run ends, however it ends.
    void showRunTime();
    void resetOnline();
    bool onlineAbbruch() const;
    // The dialog loads, or a step of the wizard starts: no transfer is aborted (yet).
    void clearOnlineAbbruch();
    void RunCombinedOnline();
    // After an online step: when it failed (lError), the run page shows why; true then.
    bool stopOnOnlineError();
    void onlineRowFinish(RunRow& row, const QString& caption, bool komplett, qint32 n);
    void onlineRowFailure(RunRow& row, const QString& caption);
    // An online step of register row `row` failed for `reason` (a broken or refused
    // connection, a time-out): the row says so in red and keeps its local count; the rest
    // of the run sends no further request and the overview reports errors. A batch run
    // goes on with the local data as well: its job reads OnlineFailure. Returns the reason
    // as shown (a blank reason becomes the connection text).
    QString onlineStepFailed(RunRow& row, const QString& caption, bool komplett, const QString& reason);
    // An earlier register's failure ended the online part before register `code` was asked:
    // its row and its list say that it was not searched (its local count stays).
    void onlineNotAsked(RunRow& row, const QString& caption, bool komplett, qint16 code);
    // The online part of register `code` failed or was not bought (unattended) for `why`:
    // the register's list says so, and the run's first such reason is OnlineFailure.
    void noteOnlineFailure(qint16 code, const QString& why);
    // The reason a batch job names for a payment it declined (text 22/58 without its dash).
    QString declinedReason() const;
    // The run asked the server and the connection failed (not a cancel by the user).
    bool transferFailed() const;
    // The key of a register's online order in this dialog's memory of confirmed orders.
    static QString bezahltKey(const QString& Bestand, const QString& Suchstring, bool Komplett);
    // Appends the loaded-program-updates line to the status text when updates came in.
    void noteProgUpdate();
    void LoadOnlineResults(clsResult& r, qint16 Liste);
    // Offers the preselection order when the run's count asks for it.
    void offerVorauswahl();

    // Takes back the list this dialog added to the result when nothing was handed over.
    void dropUnusedList();
    void noteCappedList();

    ProgramContext& m_ctx;
    SearchViewPort& m_port;
    View m_view;
    std::unique_ptr<clsSearch> m_search;
    std::unique_ptr<PumpProgress> m_pbSearch;
    Progress* m_pbGesamt = nullptr;
    int m_gesamtValue = 0;
    std::shared_ptr<Pump> m_pump;
    QElapsedTimer m_lastPump;
    RunClock m_runClock;              // empty: the steady clock
    std::optional<qint64> m_runStart; // the run clock when a run started; none between runs
    qint64 runClockMs() const;

    // m_sBestaende: the registers the mask last reported, ISO codes joined by "," (as
    // ChangeBestand reports them; the preselection order sends the list as it stands).
    QString m_sSuchstring, m_sBestaende, m_sLetzterSuchstring, m_sLetzteBestaende;
    QString m_sIndexpfad, m_sImagepfad, m_aktenzeichen;
    QString m_sPresearchSuchstring, m_sPresearchBestaende;
    QSet<QString> m_dicPresearchGeladen;
    QHash<QString, QString> m_dicPresearchAuswahl;
    bool m_bPreSearch = false, m_bSucheLaeuft = false, m_bAbgebrochen = false, m_showDebug = false;
    // The user stopped the run (m_bAbgebrochen also stands for other ends of a run); the row
    // in work then (0: none) and whether its online part was in work.
    bool m_bAngehalten = false, m_bImOnline = false, m_bStopImOnline = false;
    int m_iStopZeile = 0;
    int m_iBestandZeile = 1;
    int m_iZeile = 0;
    qint32 m_lAnzTreffer = 0, m_lAnzTrefferOnline = 0;
    std::array<bool, 201> m_bLaden{};
    std::array<QString, 201> m_sStand;
    QStringList m_runRegisters;
    bool m_bGekappt = false;     // a register of the run has more hits than a hit list holds
    bool m_bRegisterFehler = false; // a register of the run failed (its row says why)
    qint16 m_listenVorher = -1;  // lists of the result before this dialog's first run; -1 none
    bool m_geaendertVorher = false;
    QList<QMetaObject::Connection> m_connections;

    // The online state of one run (reset by the page reset).
    SearchOnlinePorts m_online;
    std::unique_ptr<clsLiveUpdate> m_oLiveUpdate;
    std::unique_ptr<PaymentPresenter> m_dlgPayment;
    TransferMonitor* m_monitor = nullptr;
    QString m_sAuftragsNr, m_sDeclined;
    // The preselection order runs; how many of its waits for the server are under way.
    bool m_bVorauswahlLaeuft = false;
    int m_iVorauswahlWartet = 0;
    // The numbers under which a preselection of this dialog did not stand.
    QStringList m_vorauswahlNichtBeauftragt;
    QString m_sOnlineFehler;      // why the online part of this run failed; blank: it did not
    QString m_sOnlineFailure;     // the first register's reason of OnlineFailure
    QString m_sOnlineFehlerVon;   // the register (ISO) whose failure set m_sOnlineFehler; blank: the calculation run's
    QStringList m_nichtGefragt;   // see NichtGefragt
    bool m_bNurOnlineFehler = false; // see NurOnlineFehler
    std::array<QString, 201> m_sOnlineFehlerBestand; // by register code: why its online part is missing
    bool m_bNurLokal = false;     // this run skips the online part (the user chose so)
    bool m_bLokalAngeboten = false; // the overview offers the local search after a declined payment
    bool m_bProgUpdate = false;   // a program update was loaded while this dialog ran
    bool m_bZahlungBestaetigt = false; // the user confirmed a payment in this run
    QStringList m_onlineGelaufen; // registers whose own online part ran in this run (ISO)
    QStringList m_onlineFertig;   // ... and ended: with all it had to load, or declined (ISO)
    QStringList m_onlineGekauft;  // ... and were bought: their delivery confirmed (ISO)
    QStringList m_sUnbeantwortet; // the client's words on each confirmation sent and never answered
    QList<Unbestaetigt> m_unbestaetigt; // ... of those, the orders whose records this run keeps
    QList<Bestellung> m_bestellungen;   // see Bestellungen
    // The orders confirmed in this dialog, by register, query and kind: their records are
    // used again when the same search runs again here, so nothing is paid twice.
    struct BezahlteSuche {
        std::vector<OnlineTreffer> records;
        Currency preis;
        QString stand;
        // Set when the order's confirmation went unanswered: its records may have been
        // charged (preis is then zero), and Cancel asks before they are thrown away.
        Unbestaetigt unbestaetigt;
    };
    QHash<QString, BezahlteSuche> m_bezahlt;
    qint32 m_lFormat = 0;
    bool m_bAlleBestaende = false, m_bKeineOnlineTreffer = false, m_bOnlineErgebnis = false;
    std::array<Currency, 201> m_curPreis{};
    Currency m_curOnlineKosten;
    std::vector<OnlineTreffer> m_aOnlineTreffer;
};

} // namespace hvx
