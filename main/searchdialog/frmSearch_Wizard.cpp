// NextStep: the four steps of the wizard, the run over the registers and the fill.
#include "main/searchdialog/frmSearch.h"

#include "common/ProgrammName.h"
#include "common/StopReason.h"
#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/SearchDefaults.h"
#include "main/searchdialog/modDatabaseCopy.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/OleDate.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace hvx {

namespace {

// The local registers in the order of the run: every one the user chose and the edition
// holds is searched in its own row and filled, the Swiss and Austrian ones included.
struct LocalRegister {
    const char* iso;
    qint32 code;
    int caption;  // text (16, n)
    int zeile;
};
const LocalRegister kLocal[] = {{"DE", 15, 15, 85}, {"IR", 35, 35, 86}, {"EU", 45, 45, 87},
                                {"CH", 55, 55, 88}, {"AT", 65, 65, 89}};

constexpr qint32 kMaxLokaleTreffer = 10000;

QString positionDatabase(qint32 code) { return QStringLiteral("IDX%1P.HVX").arg(code); }

} // namespace

QString frmSearch::ErrorText(const QString& module, int zeile, qint32 number, const QString& description) {
    return QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         %1\r\nZeile:         %2\r\n"
                          "Fehler:        %3\r\nBeschreibung:  %4\r\n")
        .arg(module)
        .arg(zeile)
        .arg(number)
        .arg(description);
}

bool frmSearch::reportError(const QString& module, int zeile, qint32 number, const QString& description) {
    lError = bBatch ? -2 : number;
    if (bBatch) {
        sError = QStringLiteral("Ein Fehler ist aufgetreten! Modul: %1 Zeile: %2 Fehler: %3 Beschreibung: %4")
                     .arg(module)
                     .arg(zeile)
                     .arg(number)
                     .arg(description);
        return false;
    }
    sError = description;
    if (!m_showDebug) return false;
    const PromptAnswer answer = errorPrompt().ask(ProgrammName(), ErrorText(module, zeile, number, description),
                                                  PromptButtons::AbortRetryIgnore, PromptIcon::Critical);
    if (answer != PromptAnswer::Retry) return false;
    lError = 0;
    sError.clear();
    return true;
}

void frmSearch::NextStep(qint32 SearchTyp, Progress* Progressbar) {
    m_iBestandZeile = 0;
    m_lAnzTreffer = m_lAnzTrefferOnline = 0;
    lError = 0;
    sError.clear();
    m_view.tabEnabled = Step == 1 || Step == 2;
    m_view.lblSuche = m_sSuchstring;
    m_iZeile = 1;
    // A failure ends the step; with error details on the user may run it again (Retry),
    // or leave it where it stopped (Ignore, Abort).
    for (bool again = true; again;) {
        again = false;
        try {
            switch (Step) {
            case 1: Step1(SearchTyp); break;
            case 2:
                if (Step2()) break;
                ++Step;
                [[fallthrough]];
            case 3: Step3(SearchTyp, Progressbar); break;
            case 4: Step4(SearchTyp, Progressbar); break;
            default: return;
            }
        } catch (const RuntimeError& e) {
            m_bSucheLaeuft = false;
            again = reportError(QStringLiteral("frmSearch.NextStep"), m_iZeile, e.number(), e.description());
        } catch (const std::exception& e) {
            m_bSucheLaeuft = false;
            again = reportError(QStringLiteral("frmSearch.NextStep"), m_iZeile, 5, QString::fromLocal8Bit(e.what()));
        }
    }
    m_bSucheLaeuft = false;
    // However the step ended, every order number it drew ends too: one that nothing was
    // confirmed under is cancelled, not left open at the vendor.
    if (m_oLiveUpdate) m_oLiveUpdate->EndOrders();
    changed();
}

void frmSearch::Step1(qint32 SearchTyp) {
    m_iZeile = 10;
    m_view.page = PageQuery;
    m_view.aktenzeichenVisible = true;
    m_view.cmdZurueck = false;
    m_view.cmdVorauswahl = m_view.cmdVorauswahlGreen = m_view.cmdWeiterGreen = m_view.cmdWeiterDefault = false;
    m_view.cmdWeiter = m_view.cmdCancel = true;
    m_view.pbVisible = false;
    m_bSucheLaeuft = bBatch = m_bAbgebrochen = m_bAngehalten = false;
    m_bNurLokal = m_bLokalAngeboten = false;
    clearOnlineAbbruch();
    if (SearchTyp >= 1 && SearchTyp <= 3) m_view.header = headerOf(SearchTyp);
    m_view.lblSuche = m_sSuchstring;
    m_view.cmdWeiterCaption = text(22, 5);
}

void frmSearch::Step3(qint32 SearchTyp, Progress* bar) {
    // Also when the presearch found no word and the call went on from step 2: a finished
    // search is left only through Back or Cancel.
    m_view.tabEnabled = false;
    m_view.aktenzeichenVisible = false;
    if (bBatch && (sUseLastRun == QLatin1String("1") || sUseLastRun == QLatin1String("2")))
        m_sSuchstring = AddGeaendert2Suchstring(
            m_sSuchstring, QStringLiteral("AND GEA >= '") + FormatService::german().formatDate(oleToDate(LastRun)) + u'\'');
    auto refuse = [&](const QString& message) {
        Step = 1;
        lError = -1;
        sError = message;
        // A batch run has no one to read a box: its caller reads lError and sError.
        if (!bBatch) showMessage(message);
        m_view.tabEnabled = true;
    };
    // While a row refuses its value the text holds the rows' messages, not an expression: a
    // batch job (whose Next no one disables) fails with them instead of searching them.
    if (!mask().isValid()) return refuse(mask().errorText().trimmed());
    const bool en = m_ctx.param.PgmSprache() == QLatin1String("EN");
    if (m_sSuchstring.trimmed().isEmpty())
        return refuse(en ? QStringLiteral("At least 1 search term must be entered!")
                         : QStringLiteral("Mindestens 1 Suchbegriff muß eingegeben werden!"));
    m_iZeile = 20;
    m_pbGesamt = bar ? bar : pbSearch();
    m_gesamtValue = 0;
    m_pbGesamt->setValue(0);
    const clsBestaende& cat = clsResult::Bestaende();
    int chosen = 0;
    for (qint16 i = 1; i <= cat.Count(); ++i)
        if (mask().Bestand(cat.ISO(i))) ++chosen;
    if (chosen == 0)
        return refuse(en ? QStringLiteral("At least 1 register must be selected!")
                         : QStringLiteral("Mindestens 1 Bestand muß gewählt werden!"));

    m_iZeile = 30;
    if (m_sLetzterSuchstring == m_sSuchstring && !m_sSuchstring.isEmpty() && m_sLetzteBestaende == m_sBestaende) {
        m_iZeile = 31;
        m_view.page = PageRun;
        m_view.pbVisible = false;
        m_view.header = text(22, 24);
        return Step3Overview();
    }
    m_iZeile = 32;
    m_view.header = text(22, 23);
    if (iListe == 0) {
        m_listenVorher = m_ctx.result.AnzListen();
        m_geaendertVorher = m_ctx.result.Geaendert();
        if (m_ctx.result.AnzListen() == 0) {
            m_iZeile = 33;
            iListe = 1;
            m_ctx.result.Init();
            m_ctx.result.setAuftragsText(m_sSuchstring);
            m_ctx.result.setAuftragsNr(QString());
            const QDateTime now = QDateTime::currentDateTime();
            m_ctx.result.setDatum(toOleDate(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))));
        } else {
            m_iZeile = 34;
            iListe = qint16(m_ctx.result.AnzListen() + 1);
        }
    }
    m_iZeile = 40;
    if (!bBatch) {
        if (QStringList* list = searchMemory().liste(SearchTyp)) {
            list->clear();
            for (qint16 r = 0; r <= mask().Rows(); ++r) list->append(mask().GetSaveString(r));
            searchMemory().iSuchTyp = qint16(SearchTyp);
        }
    }
    m_bSucheLaeuft = m_bAbgebrochen = m_bAngehalten = false;
    clearOnlineAbbruch();
    m_view.lblSuche = text(22, 19) + m_sSuchstring;
    m_view.cmdWeiterCaption = text(22, 5);
    if (RunRegisters()) Step3Overview();
}

void frmSearch::Step3Overview() {
    m_view.pbVisible = false;
    m_bSucheLaeuft = false;
    m_iZeile = 100;
    m_view.header = text(22, 24);
    m_view.cmdCancel = m_view.cmdZurueck = true;
    m_view.cmdWeiterCaption = text(22, 8);
    if (m_lAnzTreffer > kMaxLokaleTreffer) {
        m_view.cmdWeiter = false;
        m_view.lblSuche = text(22, 25);
    } else {
        m_view.cmdWeiter = true;
        m_view.cmdWeiterDefault = true;
        // What the other registers found can still be loaded, but a run in which a register
        // failed is no success.
        m_view.lblSuche = text(22, m_bRegisterFehler ? 21 : 22);
        // The rows show the first line of why an online part failed; here it stands whole,
        // followed by the registers that were not asked after it, as a stop names them.
        if (!m_sOnlineFailure.isEmpty()) m_view.lblSuche += QStringLiteral("\r\n") + m_sOnlineFailure;
        if (!m_nichtGefragt.isEmpty())
            m_view.lblSuche += QStringLiteral("\r\n") + stopreason::NotSearchedLine(m_nichtGefragt, m_ctx.param.PgmSprache());
        if (m_bNurLokal) m_view.lblSuche += QStringLiteral("\r\n") + meldung(Meldung::NurLokal);
        notePossiblyCharged();
        noteProgUpdate();
    }
    noteCappedList();
    showRunTime();
    m_view.helpContext = 306;
    offerVorauswahl();
    m_view.cmdWeiterGreen = true;
}

// Taken when the run ends, so that a later look at the overview shows the run's time and
// not the time since it started; a run that ends stopped or over the limit shows its own
// time too, never the one of the run before.
void frmSearch::showRunTime() {
    if (!m_runStart) return;
    const qint64 s = ((runClockMs() - *m_runStart) / 1000) % 3600;
    m_view.lblZeit =
        QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    m_runStart.reset();
}

qint64 frmSearch::runClockMs() const {
    if (m_runClock) return m_runClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void frmSearch::setUpSearch() {
    clsSearch& s = search();
    if (!m_bPreSearch || m_view.presearch.empty()) {
        s.Init();
    } else {
        for (const PresearchRow& row : m_view.presearch) s.setPresearchResult_Auswahl(row.key.mid(1).toInt(), row.checked);
    }
    s.setIndexpath(m_sIndexpfad);
    s.setImagePath(m_sImagepfad);
    const qint32 edition = datenstand().AusgabeJahr * 100 + datenstand().AusgabeMonat;
    s.setAehnlichBit(edition >= 200408);
    s.setCacheSize(m_ctx.param.CacheSize());
    m_iZeile = 50;
    s.setResult(std::shared_ptr<clsResult>(&m_ctx.result, [](clsResult*) {}));
    for (qint32 code : {15, 35, 45, 55}) s.setActivateLogo(code, true);
    s.SetCheck(true, true, true);
    s.setLog(m_showDebug);
    s.CancelButtonClear();
}

void frmSearch::resetRunPage() {
    m_view.cmdZurueck = m_view.cmdWeiter = m_view.cmdVorauswahl = m_view.cmdVorauswahlGreen = false;
    m_view.cmdCancel = true;
    m_iZeile = 60;
    m_view.inUseRow = 0;
    for (RunRow& row : m_view.rows) row = RunRow{};
    m_iBestandZeile = 0;
    for (int i = 1; i <= 200; ++i) m_bLaden[i] = false;
    m_runRegisters.clear();
    m_view.lblGesamt = text(22, 12);
    m_view.lblAnzGesamt.clear();
    m_bGekappt = m_bRegisterFehler = false;
    m_iZeile = 70;
    m_view.page = PageRun;
    m_view.pbVisible = false;
    pumpNow();
    m_iZeile = 80;
    search().setAntwort(0);
    m_iZeile = 81;
    resetOnline();
    m_view.lblZeit.clear();
    m_runStart = runClockMs();
}

bool frmSearch::tooMany() {
    if (m_lAnzTreffer <= kMaxLokaleTreffer) return false;
    // The run stopped here: the page no longer says that the query runs.
    m_view.header = text(22, 24);
    m_view.pbVisible = false;
    m_view.inUseRow = 0;
    m_view.cmdCancel = m_view.cmdZurueck = true;
    m_view.cmdWeiter = false;
    m_view.cmdWeiterCaption = text(22, 8);
    // The register whose hits passed the limit did not succeed: nothing of the run can be
    // loaded. Its count stays, so that the user sees by how much.
    if (m_iBestandZeile >= 1 && m_iBestandZeile <= 5) {
        RunRow& row = m_view.rows[m_iBestandZeile];
        row.ok = false;
        row.error = true;
        row.red = true;
        row.caption += QStringLiteral(": ") + text(22, 39);
    }
    keepUnsearchedRows();
    showTotals();
    showRunTime();
    // The limit that stopped the run is that of the local hits, not that of a hit list.
    m_view.lblSuche = text(22, 25) + QStringLiteral("\r\n") + text(22, 38);
    noteUnrunOnline();
    lError = -1;
    sError = m_view.lblSuche;
    offerVorauswahl();
    return true;
}

void frmSearch::noteUnrunOnline() {
    if (!m_bZahlungBestaetigt) return;
    QStringList names;
    const clsBestaende& cat = clsResult::Bestaende();
    for (qint16 i = 1; i <= cat.Count(); ++i) {
        const QString iso = cat.ISO(i);
        if (mask().BestandOnline(iso) && !m_onlineGelaufen.contains(iso)) names << registerCaption(iso);
    }
    if (!names.isEmpty()) m_view.lblSuche += QStringLiteral("\r\n") + text(22, 41).arg(names.join(QStringLiteral(", ")));
}

QString frmSearch::registerCaption(const QString& iso) {
    for (const LocalRegister& reg : kLocal)
        if (iso == QLatin1String(reg.iso) && mask().BestandOffline(iso)) return text(16, reg.caption);
    const clsBestaende& cat = clsResult::Bestaende();
    const qint16 i = cat.IndexFromISO(iso);
    return m_ctx.param.PgmSprache() == QLatin1String("DE") ? cat.Deutsch(i) : cat.Englisch(i);
}

void frmSearch::keepUnsearchedRows() {
    MaskModel& m = mask();
    QStringList isos;
    for (const LocalRegister& reg : kLocal) {
        const QString iso = QString::fromLatin1(reg.iso);
        if (m.BestandOffline(iso) && !m_runRegisters.contains(iso)) isos << iso;
    }
    const clsBestaende& cat = clsResult::Bestaende();
    for (qint16 i = 1; i <= cat.Count(); ++i) {
        const QString iso = cat.ISO(i);
        if (m.BestandOnline(iso) && !m.BestandOffline(iso) && !m_runRegisters.contains(iso)) isos << iso;
    }
    // The page has five rows; the registers searched keep theirs, and so does a row that
    // shows something (the calculation run's, which the first register would have taken).
    int row = qMax(m_iBestandZeile, 0);
    for (int r = row + 1; r <= 5; ++r)
        if (!m_view.rows[r].caption.isEmpty()) row = r;
    for (const QString& iso : std::as_const(isos)) {
        if (++row > 5) break;
        RunRow& r = m_view.rows[row];
        r = RunRow{};
        r.name = registerCaption(iso);
        r.iso = iso;
        r.caption = r.name + text(22, 40);
    }
}

void frmSearch::markStopped(RunRow& row) const {
    row.ok = row.error = row.red = row.bold = false;
    row.caption = (row.name.isEmpty() ? row.caption : row.name) +
                  (m_bStopImOnline ? QStringLiteral(" - LiveUpdate") : QString()) + text(22, 43);
}

void frmSearch::showStopped() {
    const QString sprache = m_ctx.param.PgmSprache();
    // Each register the stop left out is named in its list; a batch run names them itself
    // once it knows whether anything is filed (KeepWhatWasBought).
    const QString whyOnline = stopreason::OnlineNotSearched(sprache);
    const QStringList notSearched =
        bBatch ? QStringList() : noteNotSearched(stopreason::NotSearched(sprache), whyOnline);
    const clsBestaende& cat = clsResult::Bestaende();
    for (int i = 1; i <= 5; ++i) {
        RunRow& row = m_view.rows[size_t(i)];
        if (i == m_iStopZeile) {
            markStopped(row);
        } else if (!row.iso.isEmpty() && !bBatch) {
            // A register whose local data were searched, and whose online part the stop left out.
            const qint16 code = cat.DBIndexFromISO(row.iso);
            if (code >= 1 && code <= 200 && m_sOnlineFehlerBestand[size_t(code)] == whyOnline) {
                row.ok = false;
                row.caption = row.name + QStringLiteral(" - LiveUpdate") + text(22, 40);
            }
        }
    }
    keepUnsearchedRows();
    // What the run searched through can be loaded; a run stopped before it found anything
    // offers nothing to load (an empty list would read as a search without hits).
    const bool gefunden = m_lAnzTreffer + m_lAnzTrefferOnline > 0 || !m_onlineGekauft.isEmpty();
    m_view.cmdWeiter = gefunden;
    if (gefunden) {
        showTotals();
        m_view.lblSuche = text(22, 42);
        if (!notSearched.isEmpty())
            m_view.lblSuche += QStringLiteral("\r\n") + stopreason::NotSearchedLine(notSearched, sprache);
    } else {
        m_view.lblAnzGesamt.clear();
        m_view.lblSuche = text(22, 46);
    }
    // A confirmation the stop left unanswered may have been charged: the user is told so,
    // with the order's number and amount, found anything or not.
    for (const QString& unanswered : std::as_const(m_sUnbeantwortet)) m_view.lblSuche += QStringLiteral("\r\n") + unanswered;
    notePossiblyCharged();
}

void frmSearch::notePossiblyCharged() {
    for (const Unbestaetigt& u : std::as_const(m_unbestaetigt))
        m_view.lblSuche += QStringLiteral("\r\n") + liveupdate::PossiblyChargedMessage(u.auftragsNr, u.betrag, u.records,
                                                                                       liveupdate::PossiblyCharged::Kept,
                                                                                       m_ctx.param.PgmSprache());
}

void frmSearch::showTotals() {
    if (m_lAnzTreffer > 0 && m_lAnzTrefferOnline > 0) {
        m_view.lblGesamt = text(22, 12) + QStringLiteral(" DVD + LiveUpdate");
        m_view.lblAnzGesamt =
            QString::number(m_lAnzTreffer) + QStringLiteral(" + ") + QString::number(m_lAnzTrefferOnline);
    } else if (m_lAnzTreffer > 0) {
        m_view.lblAnzGesamt = QString::number(m_lAnzTreffer);
    } else if (m_lAnzTrefferOnline > 0) {
        m_view.lblGesamt = text(22, 12) + QStringLiteral(" LiveUpdate");
        m_view.lblAnzGesamt = QString::number(m_lAnzTrefferOnline);
    }
}

bool frmSearch::VorauswahlAngeboten(qint32 hits, const QString& suchstring) {
    return hits > kMaxLokaleTreffer && suchstring.contains(QLatin1String("MAR ~"));
}

void frmSearch::offerVorauswahl() {
    // The order goes to the vendor server: without one (or without a way to mail the
    // order) the button stays off.
    const bool on = VorauswahlAngeboten(m_lAnzTreffer, m_sSuchstring) && OnlineAvailable() && bool(m_online.preselection);
    m_view.cmdVorauswahl = m_view.cmdVorauswahlGreen = on;
}

void frmSearch::cmdVorauswahl_Click() {
    if (!m_view.cmdVorauswahl || !m_online.preselection || m_bVorauswahlLaeuft) return;
    // While the order runs the dialog offers nothing else, and nothing closes it: its Cancel
    // is the stop of a wait for the server (HoldForServer), and the order's one box comes
    // over the dialog it speaks of once the wait is over. What the page offered before is
    // offered again when the order did not go out.
    const View before = m_view;
    m_bVorauswahlLaeuft = true;
    m_view.cmdVorauswahl = m_view.cmdZurueck = m_view.cmdWeiter = m_view.cmdCancel = false;
    m_view.cmdSaveAsDefault = m_view.cmdClearAll = m_view.tabEnabled = false;
    changed();
    clsLiveUpdate& lu = liveUpdate();
    const auto offerAgain = [&] {
        m_bVorauswahlLaeuft = false;
        m_iVorauswahlWartet = 0;
        m_view.cmdVorauswahl = before.cmdVorauswahl;
        m_view.cmdZurueck = before.cmdZurueck;
        m_view.cmdWeiter = before.cmdWeiter;
        m_view.cmdCancel = before.cmdCancel;
        m_view.cmdSaveAsDefault = before.cmdSaveAsDefault;
        m_view.cmdClearAll = before.cmdClearAll;
        m_view.tabEnabled = before.tabEnabled;
        changed();
    };
    // An order that did not go out (refused, cancelled at its form, not mailed, stopped) is
    // cancelled under a number of its own; one drawn with this search's confirmed order
    // stays as it is.
    const auto endOrders = [&] {
        HoldForServer(true);
        lu.EndOrders();
        HoldForServer(false);
    };
    PreselectionSearch order;
    order.expression = m_sSuchstring;
    order.registers = m_sBestaende;
    // The preselection is ordered under the number of this search's online order. An order
    // the vendor was told to cancel takes no further request, and a search that ordered
    // nothing online has none: then it is ordered under a number of its own, and without
    // one it is not ordered at all (a request under no number belongs to no order). Nor is
    // it ordered again under a number whose preselection did not stand: its order mail,
    // which names the number, was declared void, and the vendor tells the next one by its
    // own number.
    if (!m_sAuftragsNr.isEmpty() && lu.Cancelled(m_sAuftragsNr)) m_sAuftragsNr.clear();
    QString nr = m_sAuftragsNr;
    if (nr.isEmpty() || m_vorauswahlNichtBeauftragt.contains(nr)) {
        HoldForServer(true);
        const bool drawn = lu.GetAuftragsNr(QString()) && !lu.monitor().bAbbruch;
        HoldForServer(false);
        if (!drawn) {
            // A broken connection has had its box, the user's stop needs none.
            if (!lu.monitor().bAbbruch)
                errorPrompt().ask(ProgrammName(), lu.ErrorDescription(), PromptButtons::OK, PromptIcon::Critical);
            endOrders();
            return offerAgain();
        }
        nr = lu.AuftragsNr();
        if (m_sAuftragsNr.isEmpty()) m_sAuftragsNr = nr;
    } else if (lu.AuftragsNr() != nr) {
        lu.GetAuftragsNr(nr); // the request goes under the number it is confirmed under
    }
    order.orderNumber = nr;
    const qint32 kind = m_view.tab >= 1 && m_view.tab <= 3 ? m_view.tab : 0;
    order.loadResults = [this, kind](clsResult& r) { return LoadResults(kind, r, 1); };
    const bool ordered = m_online.preselection(order, lu, pbSearch());
    endOrders();
    if (!ordered) {
        m_vorauswahlNichtBeauftragt << nr;
        return offerAgain();
    }
    m_bVorauswahlLaeuft = false;
    m_iVorauswahlWartet = 0;
    m_port.unload();
}

void frmSearch::HoldForServer(bool on) {
    if (!m_bVorauswahlLaeuft) return;
    m_iVorauswahlWartet = qMax(0, m_iVorauswahlWartet + (on ? 1 : -1));
    m_view.cmdCancel = m_iVorauswahlWartet > 0;
    changed();
}

bool frmSearch::stopOnOnlineError() {
    if (lError == 0) return false;
    m_view.cmdCancel = m_view.cmdZurueck = true;
    m_view.cmdWeiter = false;
    m_view.cmdWeiterCaption = text(22, 8);
    m_view.lblSuche = sError;
    m_view.header = text(22, 24);
    m_bSucheLaeuft = false;
    return true;
}

void frmSearch::noteCappedList() {
    // A hit list counts its marks in 16 bits: the user learns that a register with more
    // hits is loaded only in part.
    if (m_bGekappt) m_view.lblSuche += QStringLiteral("\r\n") + text(22, 37);
}

bool frmSearch::RunRegisters() {
    setUpSearch();
    resetRunPage();
    clsSearch& s = search();
    MaskModel& m = mask();
    m_bSucheLaeuft = !m_bAbgebrochen;
    // The online part runs where a server is configured, unless the user chose the local
    // search after declining the payment.
    const bool online = OnlineAvailable() && !m_bNurLokal;
    if (datenstand().AusgabeJahr >= 2007) m_ctx.param.setUseExecuteJoin(true);
    if (online && refusedBeforeOnline()) return false;
    if (online) {
        RunCombinedOnline();
        // A failed or declined online step is marked on its rows and the local search goes
        // on, in a batch job too (which reads OnlineFailure afterwards); what stops a batch
        // job here is a cancel.
        if (bBatch && stopOnOnlineError()) return false;
    }

    // Every local register is searched before the online part of any is bought: a run that
    // cannot be loaded (more local hits than a search loads, a register that failed) stops
    // with nothing charged, and whatever was bought can be loaded. The registers searched
    // both ways, each with its row, for their online parts after the local search.
    QList<std::pair<QString, int>> beideWege;
    for (const LocalRegister& reg : kLocal) {
        const QString iso = QString::fromLatin1(reg.iso);
        if (!m.BestandOffline(iso) || m_bAbgebrochen) {
            pumpNow();
            continue;
        }
        m_iBestandZeile = qMin(m_iBestandZeile + 1, 5);
        m_iZeile = reg.zeile;
        s.FileSet(QStringLiteral("%1").arg(reg.code, 2, 10, QLatin1Char('0')));
        RunRow& row = m_view.rows[m_iBestandZeile];
        // Row 1 may still show the calculation run: the register's row starts blank.
        row = RunRow{};
        row.caption = row.name = text(16, reg.caption);
        row.iso = iso;
        row.bold = true;
        m_view.inUseRow = m_iBestandZeile;
        m_runRegisters << iso;
        m_view.lblSuche = text(16, 60);
        pumpNow();
        s.setPositionDatabaseFile(reg.code, modDatabaseCopy::LocalDatabaseFile(s.Indexpath(), positionDatabase(reg.code), 250));
        m_view.lblSuche = text(22, 19) + m_sSuchstring;
        m_view.pbVisible = true;
        pumpNow();
        if (m_ctx.param.UseExecuteJoin()) s.ExecuteJoin(iListe, m_sSuchstring, pbSearch());
        else s.Execute(iListe, m_sSuchstring, QString(), pbSearch());
        m_view.pbVisible = false;
        m_pbGesamt->setValue(m_gesamtValue += 100);
        row.bold = false;
        m_view.inUseRow = 0;
        if (m_bAbgebrochen) break; // the cancel marked this row; the registers before it stay
        if (s.ErrorCode() != 0) {
            stopAtSearchError(row, s);
            noteUnrunOnline();
            return false;
        }
        row.ok = true;
        const qint32 n = s.CountBestand(reg.code);
        m_lAnzTreffer += n;
        if (n > clsMarken::kMaxMarken) m_bGekappt = true;
        row.count = QString::number(n);
        const auto& stand = datenstand().StandTexte[StandDeutsch];
        if (reg.code == 15)
            m_sStand[15] = stand[StandDE] == stand[StandDEU] ? stand[StandDE] : stand[StandDE] + u'|' + stand[StandDEU];
        else if (reg.code == 35) m_sStand[35] = stand[StandIR];
        else if (reg.code == 45) m_sStand[45] = stand[StandEU];
        // The local hits are loaded whatever becomes of the register's online part.
        if (!m_bAbgebrochen) m_bLaden[reg.code] = true;
        if (m.BestandOnline(iso) && online) beideWege.append({iso, m_iBestandZeile});
        pumpNow();
        if (tooMany()) {
            m_bSucheLaeuft = false;
            return false;
        }
    }
    const int lokaleZeilen = m_iBestandZeile;
    for (const auto& [iso, zeile] : std::as_const(beideWege)) {
        if (m_bAbgebrochen) break;
        m_iBestandZeile = zeile;
        OnlineSearch(iso, m_sSuchstring, false, false);
        pumpNow();
    }
    m_iBestandZeile = lokaleZeilen;

    // Registers the edition does not hold are searched through the vendor server, which
    // this program reaches only when one is configured; without it they get a row that
    // says so and nothing is loaded for them.
    const clsBestaende& cat = clsResult::Bestaende();
    for (qint16 i = 1; i <= cat.Count() && !m_bAbgebrochen; ++i) {
        const QString iso = cat.ISO(i);
        if (!m.BestandOnline(iso) || m.BestandOffline(iso)) continue;
        m_iZeile = 88;
        if (++m_iBestandZeile > 5) {
            m_iBestandZeile = 5;
            for (int r = 1; r < 5; ++r) m_view.rows[r] = m_view.rows[r + 1];
            m_view.rows[5] = RunRow{};
            for (RunRow& row : m_view.rows) row.bold = false;
        }
        RunRow& row = m_view.rows[m_iBestandZeile];
        const QString name = m_ctx.param.PgmSprache() == QLatin1String("DE") ? cat.Deutsch(i) : cat.Englisch(i);
        // Row 1 may still show the calculation run: the register's row starts blank.
        row = RunRow{};
        row.name = name;
        row.iso = iso;
        m_runRegisters << iso;
        if (m_bNurLokal) {
            // The user chose the local search: this register was not bought.
            row.caption = name + text(22, 58);
            pumpNow();
            continue;
        }
        if (!OnlineAvailable()) {
            row.caption = name + QStringLiteral(": ") + text(22, 20);
            row.error = true;
            row.red = true;
            m_bRegisterFehler = true;
            // The register's list says so; a batch job that could not search it fails.
            noteOnlineFailure(cat.DBIndex(i), text(22, 20));
            pumpNow();
            continue;
        }
        row.caption = name;
        OnlineSearch(iso, m_sSuchstring, true, false);
        pumpNow();
        if (tooMany()) {
            m_bSucheLaeuft = false;
            return false;
        }
        if (bBatch && stopOnOnlineError()) return false;
    }

    m_bSucheLaeuft = false;
    m_iZeile = 90;
    // A batch job learns that an online part is missing once its local registers were
    // searched: the first row that says so is its error, and its caller still files the
    // local hits (OnlineFailure) before it reports the job failed.
    if (bBatch && lError == 0 && !m_sOnlineFailure.isEmpty()) {
        QString zeile = m_sDeclined;
        for (const RunRow& r : m_view.rows)
            if (r.error && !r.caption.isEmpty()) {
                zeile = r.caption;
                break;
            }
        lError = -1;
        sError = zeile.isEmpty() ? m_sOnlineFailure : zeile;
        m_bNurOnlineFehler = true;
    }
    if (m_bAbgebrochen || searchMemory().bOnlineAbbruch) {
        showRunTime();
        m_view.inUseRow = 0;
        m_view.cmdCancel = m_view.cmdZurueck = m_view.cmdWeiter = true;
        m_view.cmdWeiterCaption = text(22, 8);
        m_view.header = text(22, 24);
        if (m_bAngehalten && !m_bLokalAngeboten) {
            showStopped();
        } else {
            if (m_iBestandZeile > 0 && !m_view.rows[m_iBestandZeile].error) m_view.rows[m_iBestandZeile].ok = false;
            m_view.lblAnzGesamt.clear();
            m_view.lblSuche = text(22, 27);
        }
        if (m_bLokalAngeboten) {
            // The payment was declined: nothing was searched; Next searches the local data.
            m_view.lblSuche = meldung(Meldung::ZahlungAbgelehnt);
            m_view.cmdWeiterCaption = text(22, 5);
            m_view.cmdWeiterDefault = true;
            for (RunRow& r : m_view.rows) r.ok = false;
        }
        noteProgUpdate();
        m_bAbgebrochen = false;
        m_sLetzterSuchstring.clear();
        m_sLetzteBestaende.clear();
        lError = -1;
        // A batch job records the register it did not pay for.
        sError = bBatch && !m_sDeclined.isEmpty() ? m_sDeclined : m_view.lblSuche;
        m_view.pbVisible = false;
        return false;
    }
    showTotals();
    // After a failed connection Next asks the server again (what was bought here is not
    // bought twice); otherwise it shows this overview again.
    if (m_sOnlineFehler.isEmpty()) {
        m_sLetzterSuchstring = m_sSuchstring;
        m_sLetzteBestaende = m_sBestaende;
    } else {
        m_sLetzterSuchstring.clear();
        m_sLetzteBestaende.clear();
    }
    return true;
}

bool frmSearch::refusedBeforeOnline() {
    MaskModel& m = mask();
    struct Chosen {
        QString iso;
        qint16 code;
        bool online;
    };
    // The registers in the order the run searches them: the local ones, then those the
    // edition does not hold.
    QList<Chosen> chosen;
    for (const LocalRegister& reg : kLocal) {
        const QString iso = QString::fromLatin1(reg.iso);
        if (m.BestandOffline(iso)) chosen.append({iso, qint16(reg.code), m.BestandOnline(iso)});
    }
    const clsBestaende& cat = clsResult::Bestaende();
    for (qint16 i = 1; i <= cat.Count(); ++i)
        if (m.BestandOnline(cat.ISO(i)) && !m.BestandOffline(cat.ISO(i))) chosen.append({cat.ISO(i), cat.DBIndex(i), true});
    if (std::none_of(chosen.cbegin(), chosen.cend(), [](const Chosen& c) { return c.online; })) return false;
    const bool join = m_ctx.param.UseExecuteJoin();
    clsSearch& s = search();
    for (const Chosen& c : std::as_const(chosen)) {
        if (s.CheckSuchstring(m_sSuchstring, {c.code}, join) == 0 &&
            (!c.online || s.CheckSuchstring(m_sSuchstring, {c.code}, !join) == 0))
            continue;
        // The register's row says why, in red, as the register's own search would; the
        // others are named as not searched.
        m_runRegisters << c.iso;
        m_iBestandZeile = 1;
        RunRow& row = m_view.rows[1];
        row = RunRow{};
        keepUnsearchedRows();
        m_view.inUseRow = 0;
        m_view.pbVisible = false;
        stopAtSearchError(row, s);
        return true;
    }
    return false;
}

void frmSearch::stopAtSearchError(RunRow& row, const clsSearch& s) {
    m_view.header = text(22, 24);
    m_view.cmdWeiter = false;
    m_view.cmdZurueck = m_view.cmdCancel = true;
    m_view.cmdWeiterCaption = text(22, 8);
    m_view.lblSuche = text(22, 21);
    m_sLetzterSuchstring.clear();
    m_sLetzteBestaende.clear();
    row.ok = false;
    row.error = true;
    row.red = true;
    row.caption = s.ErrorDescription();
    row.count = QString::number(s.ErrorCode());
    lError = s.ErrorCode();
    sError = s.ErrorDescription();
    m_bSucheLaeuft = false;
}

void frmSearch::Step4(qint32 SearchTyp, Progress* bar) {
    m_view.aktenzeichenVisible = false;
    m_view.pbVisible = true;
    m_view.cmdWeiter = m_view.cmdZurueck = m_view.cmdVorauswahl = m_view.cmdVorauswahlGreen = false;
    m_iZeile = 151;
    if (!m_pbGesamt) m_pbGesamt = bar ? bar : pbSearch();
    clsSearch& s = search();
    QString files;
    for (const LocalRegister& reg : kLocal)
        if (mask().BestandOffline(QString::fromLatin1(reg.iso)) && m_bLaden[reg.code])
            files += QStringLiteral("%1").arg(reg.code, 2, 10, QLatin1Char('0'));
    m_iZeile = 152;
    m_bSucheLaeuft = true;
    s.CancelButtonClear();
    if (!files.isEmpty()) {
        s.FileSet(files);
        s.FillResult(iListe, pbSearch());
    } else {
        // Nothing of this run is to be read: never refill the registers of an earlier run.
        s.FileClear();
    }
    if (s.ErrorCode() != 0 && !m_bAbgebrochen) {
        --Step;
        m_view.cmdWeiter = m_view.cmdZurueck = m_view.cmdCancel = true;
        lError = s.ErrorCode();
        sError = s.ErrorDescription();
        m_ctx.result.setAnzMarken(iListe, 0);
        if (auto b = m_ctx.result.Bestand(iListe))
            for (qint16 k = 1; k <= b->AnzBestaende(); ++k) b->Marken(k)->setAnzMarken(0);
        m_bSucheLaeuft = false;
        if (!bBatch)
            errorPrompt().ask(ProgrammName(), ErrorText(QStringLiteral("frmSearch.NextStep"), m_iZeile, lError, sError),
                              PromptButtons::OK, PromptIcon::Critical);
        return;
    }
    m_pbGesamt->setValue(m_gesamtValue += 100);
    m_bSucheLaeuft = false;
    if (m_bAbgebrochen) {
        m_view.cmdCancel = m_view.cmdZurueck = m_view.cmdWeiter = true;
        m_view.cmdWeiterCaption = text(22, 8);
        m_view.lblSuche = text(22, 42);
        Step = 2;
        m_bAbgebrochen = false;
        lError = -1;
        sError = m_view.lblSuche;
        m_port.unload();
        return;
    }
    m_view.cmdCancel = false;
    pumpNow();
    m_bSucheLaeuft = true;
    LoadResults(SearchTyp, iListe);
    m_bSucheLaeuft = false;
}

} // namespace hvx
