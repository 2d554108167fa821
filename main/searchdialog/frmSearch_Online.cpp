// The online part of a run: the calculation run over all online registers, the run of each
// register with its payment, search, records and confirmation, and the self-test.
#include "main/searchdialog/frmSearch.h"

#include "common/StopReason.h"
#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/LiveUpdateParam.h"
#include "main/online/PaymentPresenter.h"
#include "main/searchdialog/SearchDefaults.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/FormatService.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace hvx {

namespace {

constexpr qint32 kMaxTreffer = 10000;

// The count label of a register row after its online run: local hits + online hits.
QString countLabel(const QString& label, bool komplett, qint32 n) {
    if (komplett) return QString::number(n);
    if (label.isEmpty()) return QStringLiteral("0 + ") + QString::number(n);
    return label + QStringLiteral(" + ") + QString::number(n);
}

} // namespace

void frmSearch::setOnlinePorts(SearchOnlinePorts ports) {
    m_online = std::move(ports);
    m_oLiveUpdate.reset();
    mask().setOnlineAvailable(OnlineAvailable());
}

bool frmSearch::OnlineAvailable() const {
    return m_online.makeClient || !m_ctx.param.hvxserver().trimmed().isEmpty();
}

clsLiveUpdate& frmSearch::liveUpdate() {
    if (m_oLiveUpdate) return *m_oLiveUpdate;
    if (m_online.makeClient) {
        m_oLiveUpdate = m_online.makeClient();
    } else {
        // The client waits through the window's own pump, unthrottled: the reply's events
        // are what it waits for.
        struct WindowPump : EventPump {
            explicit WindowPump(SearchViewPort& p) : port(p) {}
            void pump() override { port.pump(); }
            SearchViewPort& port;
        };
        m_oLiveUpdate = MakeLiveUpdate(m_ctx, std::make_shared<WindowPump>(m_port));
    }
    return *m_oLiveUpdate;
}

void frmSearch::attachTransferMonitor(TransferMonitor& monitor) {
    m_monitor = &monitor;
    monitor.pbSearch = pbSearch();
    monitor.bSuchdialogAktiv = true;
    monitor.bAbbruch = false;
}

bool frmSearch::onlineAbbruch() const {
    return searchMemory().bOnlineAbbruch || (m_oLiveUpdate && m_oLiveUpdate->monitor().bAbbruch);
}

void frmSearch::clearOnlineAbbruch() {
    // A connection that failed in an earlier search must not keep this one from going online.
    searchMemory().bOnlineAbbruch = false;
    if (m_oLiveUpdate) m_oLiveUpdate->monitor().bAbbruch = false;
}

void frmSearch::resetOnline() {
    m_sOnlineFehler.clear();
    m_sOnlineFailure.clear();
    m_sOnlineFehlerVon.clear();
    m_nichtGefragt.clear();
    m_sOnlineFehlerBestand.fill(QString());
    m_bNurOnlineFehler = false;
    m_bLokalAngeboten = false;
    m_bZahlungBestaetigt = false;
    m_onlineGelaufen.clear();
    m_onlineFertig.clear();
    m_onlineGekauft.clear();
    m_sUnbeantwortet.clear();
    m_unbestaetigt.clear();
    m_bestellungen.clear();
    m_sAuftragsNr.clear();
    m_sDeclined.clear();
    m_lFormat = 0;
    m_bAlleBestaende = m_bKeineOnlineTreffer = m_bOnlineErgebnis = false;
    m_curPreis.fill(Currency());
    m_curOnlineKosten = Currency();
    m_aOnlineTreffer.clear();
    m_lAnzTrefferOnline = 0;
}

void frmSearch::onlineRowFinish(RunRow& row, const QString& caption, bool komplett, qint32 n) {
    m_view.inUseRow = 0;
    row.ok = true;
    row.count = countLabel(row.count, komplett, n);
    row.bold = false;
    row.caption = caption + text(22, 57);
}

void frmSearch::onlineRowFailure(RunRow& row, const QString& caption) {
    m_view.cmdWeiter = false;
    m_view.cmdZurueck = m_view.cmdCancel = true;
    m_sLetzterSuchstring.clear();
    m_sLetzteBestaende.clear();
    m_view.inUseRow = 0;
    m_bRegisterFehler = true;
    row.ok = false;
    row.error = true;
    row.caption = caption;
    row.red = row.bold = true;
    row.count.clear();
}

bool frmSearch::transferFailed() const { return !m_bAbgebrochen && onlineAbbruch(); }

QString frmSearch::onlineStepFailed(RunRow& row, const QString& caption, bool komplett, const QString& reason) {
    const QString why = reason.trimmed().isEmpty() ? text(22, 20) : reason.trimmed();
    if (m_sOnlineFehler.isEmpty()) m_sOnlineFehler = why;
    // What the local data found in this register stays on its row and is loaded.
    const QString local = komplett ? QString() : row.count;
    onlineRowFailure(row, caption + QStringLiteral(" - ") + why);
    row.count = local;
    // A batch job goes on with its local registers and reads OnlineFailure afterwards.
    if (!bBatch) {
        lError = -1;
        sError = why;
    }
    return why;
}

void frmSearch::onlineNotAsked(RunRow& row, const QString& caption, bool komplett, qint16 code) {
    m_view.inUseRow = 0;
    row.ok = row.error = row.red = row.bold = false;
    // Searched online alone, the register has nothing to show; otherwise its local count stays.
    if (komplett) row.count.clear();
    const QString part = komplett ? QString() : QStringLiteral(" - LiveUpdate");
    row.caption = caption + part + text(22, 40);
    noteOnlineFailure(code, stopreason::OnlineNotAsked(m_ctx.param.PgmSprache()));
    m_nichtGefragt << caption + part;
}

QString frmSearch::declinedReason() const {
    // " - LiveUpdate (Zahlung nicht bestätigt)" without its leading dash.
    QString why = text(22, 58).trimmed();
    if (why.startsWith(u'-')) why = why.mid(1).trimmed();
    return why;
}

void frmSearch::noteOnlineFailure(qint16 code, const QString& why) {
    const QString reason = why.trimmed().isEmpty() ? text(22, 20) : why.trimmed();
    if (code >= 1 && code <= 200 && m_sOnlineFehlerBestand[size_t(code)].isEmpty())
        m_sOnlineFehlerBestand[size_t(code)] = reason;
    if (m_sOnlineFailure.isEmpty()) m_sOnlineFailure = reason;
}

QString frmSearch::bezahltKey(const QString& Bestand, const QString& Suchstring, bool Komplett) {
    return Bestand + u'\t' + (Komplett ? u'1' : u'0') + u'\t' + Suchstring;
}

Currency frmSearch::BezahltNichtGeladen() const {
    Currency sum;
    for (const BezahlteSuche& b : m_bezahlt) sum += b.preis;
    return sum;
}

frmSearch::StoppedRun frmSearch::KeepWhatWasBought(const QString& why) {
    StoppedRun out;
    out.unanswered = m_sUnbeantwortet;
    if (m_onlineGekauft.isEmpty()) return out;
    const clsBestaende& cat = clsResult::Bestaende();
    const FormatService& format =
        m_ctx.param.PgmSprache() == QLatin1String("EN") ? FormatService::english() : FormatService::german();
    for (const QString& iso : std::as_const(m_onlineGekauft)) {
        if (std::any_of(m_unbestaetigt.cbegin(), m_unbestaetigt.cend(),
                        [&](const Unbestaetigt& u) { return u.bestand == iso; }))
            continue;
        const qint16 code = cat.DBIndexFromISO(iso);
        const Currency preis = code >= 1 && code <= 200 ? m_curPreis[size_t(code)] : Currency();
        out.bought << registerCaption(iso) + QStringLiteral(" (") + format.formatNumber(preis.toDouble(), 2, true) +
                          QStringLiteral(" €)");
    }
    out.notSearched = noteNotSearched(why, why);
    return out;
}

QStringList frmSearch::noteNotSearched(const QString& why, const QString& whyOnline) {
    QStringList out;
    const clsBestaende& cat = clsResult::Bestaende();
    const bool online = OnlineAvailable() && !m_bNurLokal;
    MaskModel& m = mask();
    for (qint16 i = 1; i <= cat.Count(); ++i) {
        const QString iso = cat.ISO(i);
        const qint16 code = cat.DBIndex(i);
        if (code < 1 || code > 200) continue;
        const bool lokal = m.BestandOffline(iso);
        const bool netz = online && m.BestandOnline(iso);
        if (!lokal && !netz) continue;
        // The local registers are all searched before any online part is bought, so a local
        // part is done when its hits are marked for loading.
        const bool lokalFertig = !lokal || m_bLaden[size_t(code)];
        if (lokalFertig && (!netz || m_onlineFertig.contains(iso))) continue;
        // An online part that failed keeps its own reason: the stop did not leave it out.
        if (lokalFertig && !m_sOnlineFehlerBestand[size_t(code)].isEmpty()) continue;
        if (!lokalFertig) m_bLaden[size_t(code)] = false;
        const bool nurOnline = lokal && lokalFertig;
        noteOnlineFailure(code, nurOnline ? whyOnline : why);
        out << registerCaption(iso) + (nurOnline ? QStringLiteral(" - LiveUpdate") : QString());
    }
    return out;
}

void frmSearch::noteProgUpdate() {
    // The client forgets the download at its next request: the dialog remembers it.
    if (m_bProgUpdate || (m_oLiveUpdate && m_oLiveUpdate->ProgUpdate())) m_view.lblSuche += QStringLiteral("\r\n") + text(22, 28);
}

void frmSearch::OnlineSearch(const QString& Bestand, const QString& Suchstring, bool Komplett, bool Total) {
    if (m_lAnzTreffer > kMaxTreffer || m_bAbgebrochen || searchMemory().bOnlineAbbruch) return;
    // A stop from here on stops this register's online part (the run page says so).
    const QScopedValueRollback<bool> inWork(m_bImOnline, true);
    // From here on the register's row tells what became of its online part.
    if (!Total) m_onlineGelaufen << Bestand;
    const int zeile = qBound(1, m_iBestandZeile, 5);
    RunRow& row = m_view.rows[zeile];
    const QString caption = row.caption;
    const qint16 D = clsResult::Bestaende().DBIndexFromISO(Bestand);
    const auto slot = [D](auto& table) -> auto& { return table[std::size_t(D >= 0 && D <= 200 ? D : 0)]; };
    // Once the online part failed in this run, no register asks again, and the local hits
    // stay. After a failed calculation run, which asked for every register, each register
    // names that failure as its own; after another register's failure this one was not
    // searched, and says so.
    if (!m_sOnlineFehler.isEmpty()) {
        if (Total) return;
        if (m_sOnlineFehlerVon.isEmpty()) noteOnlineFailure(D, onlineStepFailed(row, caption, Komplett, m_sOnlineFehler));
        else onlineNotAsked(row, caption, Komplett, D);
        return;
    }
    // Nothing is bought unattended: once a batch job declined a payment, the online part
    // of every further register is declined alike and its local hits stay.
    if (bBatch && !m_sDeclined.isEmpty()) {
        if (Total) return;
        row.count = countLabel(row.count, Komplett, 0);
        row.caption = caption + text(22, 58);
        if (Komplett) slot(m_bLaden) = false;
        noteOnlineFailure(D, declinedReason());
        return;
    }
    // Kind of search, and the presearch words the user did not choose.
    QString ignore;
    qint16 kind = 1;
    if (Suchstring.contains(QLatin1String("MAR ~ "), Qt::CaseInsensitive)) {
        kind = 2;
        clsSearch& s = search();
        for (qint32 i = 1; i <= s.PresearchResult_Count(); ++i)
            if (!s.PresearchResult_Auswahl(i)) ignore += s.PresearchResult_Wort(i).section(u'~', 1) + u',';
        if (ignore.endsWith(u',')) ignore.chop(1);
    }
    // A search this dialog already paid for is not bought again: its confirmed records
    // come back as they were delivered.
    const QString query = Suchstring + u'\t' + ignore;
    QString bestand = Bestand;
    if (Total) {
        // The calculation run prices only the registers not yet bought; with one left,
        // that register's own run prices it.
        QStringList groups = Bestand.split(u';');
        for (QString& group : groups) {
            QStringList isos = group.split(u',', Qt::SkipEmptyParts);
            isos.removeIf([&](const QString& iso) {
                return m_bezahlt.contains(bezahltKey(iso.trimmed(), query, false)) ||
                       m_bezahlt.contains(bezahltKey(iso.trimmed(), query, true));
            });
            group = isos.join(u',');
        }
        groups.removeAll(QString());
        bestand = groups.join(u';');
        if (bestand.size() <= 2) return;
    } else if (const auto paid = m_bezahlt.constFind(bezahltKey(Bestand, query, Komplett)); paid != m_bezahlt.cend()) {
        slot(m_curPreis) = paid->preis;
        slot(m_sStand) = paid->stand;
        slot(m_bLaden) = true;
        m_curOnlineKosten += paid->preis;
        m_bOnlineErgebnis = true;
        m_lAnzTrefferOnline += qint32(paid->records.size());
        m_aOnlineTreffer.insert(m_aOnlineTreffer.end(), paid->records.begin(), paid->records.end());
        if (!paid->unbestaetigt.auftragsNr.isEmpty()) m_unbestaetigt << paid->unbestaetigt;
        onlineRowFinish(row, caption, Komplett, qint32(paid->records.size()));
        m_onlineFertig << Bestand;
        m_onlineGekauft << Bestand;
        return;
    }
    m_view.lblSuche = text(22, 49);
    row.caption = caption + text(22, 51);
    row.bold = true;
    m_view.inUseRow = zeile;
    clsLiveUpdate& lu = liveUpdate();
    lu.monitor().bAbbruch = false;
    pumpNow();

    const auto noHits = [&] {
        slot(m_bLaden) = true;
        slot(m_sStand) = lu.Stand(D);
        m_bOnlineErgebnis = true;
        onlineRowFinish(row, caption, Komplett, 0);
        // A count the user stopped tells nothing of the register's marks.
        if (!Total && !onlineAbbruch()) m_onlineFertig << Bestand;
    };
    if (m_bKeineOnlineTreffer) return noHits();

    // A failure that ends the online part of the run: the register that failed is named as
    // the one every later register was not asked after (the calculation run is none).
    const auto failedHere = [&](const QString& why) {
        const bool first = m_sOnlineFehler.isEmpty();
        noteOnlineFailure(D, onlineStepFailed(row, caption, Komplett, why));
        if (first && !Total) m_sOnlineFehlerVon = Bestand;
    };
    // The order number or the count failed: a batch job stops; in the dialog the row says
    // why and the run goes on with the local data alone.
    // (The client answers a transfer that broke, or was stopped, as done: the monitor's
    // abort flag tells.)
    // After the user's stop nothing more goes to the server than the cancellation of an
    // order nothing was confirmed under (which the client sends, or NextStep's end), and no
    // step is told as failed: the run page says what the stop left out.
    const auto failureA = [&] {
        if (m_bAngehalten) return;
        failedHere(lu.ErrorDescription());
    };
    // Under one order number the vendor hears one story: once this search's order was
    // cancelled (a refused delivery, nothing of it confirmed), the next register takes a
    // number of its own.
    if (!m_sAuftragsNr.isEmpty() && lu.Cancelled(m_sAuftragsNr)) m_sAuftragsNr.clear();
    if (m_bAngehalten) return;
    if (!lu.GetAuftragsNr(m_sAuftragsNr) || transferFailed()) return failureA();
    m_sAuftragsNr = lu.AuftragsNr();
    row.caption = caption + text(22, 593);
    pumpNow();
    if (m_bAngehalten) return;

    const QString progName = QStringLiteral("ZORBIN.EXE");
    const bool counted = lu.Search(progName, Suchstring, ignore, bestand, pbSearch(), true, 1, Komplett);
    // The marks this register's order was counted for; its delivery is held against them.
    const qint32 gezaehlt = counted ? lu.AnzMarken() : 0;
    qint32 F = m_lFormat;
    const Currency zero;
    const bool quickLoad = m_ctx.param.UseQuickLoad();
    if (m_bAlleBestaende) {
        if ((lu.PreisList() < zero && F == 2) || (lu.PreisShort() < zero && F == 3) ||
            (lu.PreisFull() < zero && (F == 4 || F == -1)))
            m_bAlleBestaende = false;
        if (!Komplett || lu.AnzPay() != 0 || !quickLoad || D >= 100) {
            if (D > 100 && kind == 2) F = 4;
        } else if (lu.PreisFull() == zero) {
            F = -1;
        }
    }
    if (!counted || transferFailed()) return failureA();
    // A stopped count tells nothing of the register's marks (the client answers it as done).
    if (m_bAngehalten) return;
    if (!m_bAlleBestaende) {
        if (lu.AnzMarken() < 1) {
            if (Total) {
                m_bKeineOnlineTreffer = true;
                return;
            }
            return noHits();
        }
        if (lu.AnzPay() < 1) {
            if (lu.PreisFull() == zero) F = Komplett && quickLoad && D < 100 ? -1 : 4;
            else if (lu.PreisShort() == zero) F = 3;
            else if (lu.PreisList() == zero) F = 2;
        } else {
            row.caption = caption + text(22, 581);
            pumpNow();
            if (!m_dlgPayment)
                m_dlgPayment = std::make_unique<PaymentPresenter>(m_ctx.param.PgmSprache(), m_online.product,
                                                                  m_ctx.param.Kontocode());
            PaymentPresenter& dlg = *m_dlgPayment;
            dlg.lAnzahl = lu.AnzMarken();
            dlg.lAnzPay = lu.AnzPay();
            dlg.iSearchTyp = kind;
            dlg.sLand = caption;
            dlg.setContingent(lu.Contingent());
            dlg.setRechnung(zero);
            dlg.setPrice(PaymentPresenter::optList, lu.PreisList());
            dlg.setPrice(PaymentPresenter::optShort, lu.PreisShort());
            dlg.setPrice(PaymentPresenter::optFull, lu.PreisFull());
            dlg.setPrice(PaymentPresenter::optLogo, lu.PreisLogo());
            dlg.setPrice(PaymentPresenter::optAehnlich, lu.PreisFull());
            dlg.setChkAlleVisible(true);
            dlg.bTotal = Total;
            dlg.setChkAlle(!(Total || m_bAlleBestaende));
            // A batch run has no one to ask: whatever has to be paid is declined.
            DecliningPaymentPort decline;
            PaymentPort& port = bBatch || !m_online.payment ? decline : *m_online.payment;
            port.Show(dlg);
            m_bAlleBestaende = dlg.bAlle;
            if (dlg.bCancel) {
                m_view.inUseRow = 0;
                row.ok = true;
                row.count = countLabel(row.count, Komplett, 0);
                row.bold = false;
                row.caption = caption + text(22, 58);
                if (bBatch) {
                    // Unattended, the local hits are searched and filed; the job's list and
                    // its row say that the online part was not bought.
                    m_sDeclined = row.caption;
                    noteOnlineFailure(D, declinedReason());
                } else if (Total) {
                    // The whole search was priced and not paid: it stops, and the dialog
                    // offers to search the local data alone.
                    m_bAbgebrochen = true;
                    m_bLokalAngeboten = true;
                }
                // The register's local hits stay; only what was not bought is not loaded. Its
                // online part has ended: a later stop does not name it as not searched.
                if (Komplett) slot(m_bLaden) = false;
                if (!Total) m_onlineFertig << Bestand;
                m_dlgPayment.reset();
                return;
            }
            m_bZahlungBestaetigt = true;
            if (const auto chosen = dlg.Lieferformat(D)) m_lFormat = *chosen;
            F = m_lFormat;
        }
    }
    if (Total) return;

    row.caption = caption + text(22, 52);
    m_view.lblSuche = QStringLiteral("LiveUpdate - ") + text(22, 19) + Suchstring;
    pumpNow();
    const QString countBefore = row.count;
    const auto failureBC = [&](bool confirmation) {
        if (m_bAngehalten) return;
        // A broken connection ends the online part of the run; a refused request only
        // this register's.
        if (transferFailed()) {
            failedHere(lu.ErrorDescription());
            if (!Komplett) row.count = countBefore;
            return;
        }
        onlineRowFailure(row, caption + QStringLiteral(" - ") + lu.ErrorDescription());
        m_view.lblSuche = text(22, 21);
        // The register's list names the failure; a batch job whose online part failed is
        // no success (it reads OnlineFailure).
        noteOnlineFailure(D, lu.ErrorDescription());
        if (confirmation) {
            row.count = countLabel(row.count, Komplett, 0);
            m_bSucheLaeuft = false;
        }
        if (!Komplett && !confirmation) row.count = countBefore;
    };
    if (m_bAngehalten) return;
    if (!lu.Search(progName, Suchstring, ignore, Bestand, pbSearch(), true, F, Komplett)) return failureBC(false);
    if (transferFailed()) return failureBC(false);
    if (onlineAbbruch()) return;

    row.caption = caption + text(22, 53);
    pumpNow();
    // The records of this register join the run's only once its order is confirmed: a
    // failed or unfinished confirmation adds no unpaid mark to the list.
    std::vector<OnlineTreffer> records;
    while (!lu.Eof() && !onlineAbbruch()) {
        records.push_back({lu.Id(), lu.Treffer(), lu.WeitereTreffer(), lu.StringVar(), lu.StringFix(), lu.ImageData(),
                           lu.Filter(), F});
        lu.ReadNext();
    }
    const qint32 n = qint32(records.size());
    // Nothing is confirmed for records that did not all arrive.
    if (transferFailed()) return failureBC(false);
    // Nor for a paid order whose delivery holds none of the marks counted for it, nor for a
    // logo order that brought no logo: the row says so, nothing is charged, and the order
    // is cancelled rather than left open, unless an earlier register of it was confirmed:
    // then this register's delivery is simply not confirmed. A delivery of fewer marks than
    // counted is taken; a run the user stopped while its records came ends below, as
    // stopped.
    if (n == 0 && gezaehlt > 0 && lu.Preis() > zero && !onlineAbbruch()) {
        lu.RefuseDelivery({lu.AuftragsNr()}, liveupdate::Refusal::NoRecord);
        return failureBC(false);
    }
    if (F == Search_Format_LogoOnly && n > 0 && !onlineAbbruch() &&
        std::none_of(records.cbegin(), records.cend(), [](const OnlineTreffer& t) { return !t.ImageData.isEmpty(); })) {
        lu.RefuseDelivery({lu.AuftragsNr()}, liveupdate::Refusal::NoLogo);
        return failureBC(false);
    }
    if (m_bAngehalten) return;
    row.caption = caption + text(22, 54);
    pumpNow();
    if (transferFailed()) return failureBC(false);
    if (onlineAbbruch()) return;
    const QString order = lu.AuftragsNr();
    const bool confirmed = lu.SetSuccess(order, true, m_aktenzeichen.trimmed());
    // A confirmation that went out and was never answered (the user's stop, a time-out, a
    // line broken after sending) may have been charged: its records are kept as bought ones
    // are, for the user to load or throw away, named with the order.
    // This confirmation's own outcome: an earlier register's under the same order may have
    // gone unanswered, which says nothing of this one.
    const bool unanswered = !confirmed && lu.LastConfirmation() == clsLiveUpdate::ConfirmationEnd::Unanswered;
    // A confirmation the user's stop kept from going out was no order's confirmation.
    if (confirmed || unanswered || !lu.ErrorDescription().isEmpty()) {
        QStringList ids;
        for (const OnlineTreffer& t : records) ids << t.Id;
        m_bestellungen << Bestellung{Bestand, registerCaption(Bestand), order,
                                     confirmed    ? Bestellung::Ausgang::Gekauft
                                     : unanswered ? Bestellung::Ausgang::Unbestaetigt
                                                  : Bestellung::Ausgang::NichtBestaetigt,
                                     n, confirmed || unanswered ? lu.Preis() : Currency(), ids};
    }
    if (unanswered && n > 0) {
        m_unbestaetigt << Unbestaetigt{Bestand, order, lu.PreisAnzeige(), n, lu.Preis()};
        if (m_iStopZeile == zeile) m_iStopZeile = 0;
    } else if (!confirmed) {
        // A stopped run says that it may have been charged.
        if (unanswered) m_sUnbeantwortet << lu.ErrorDescription();
        row.count = countBefore;
        return failureBC(true);
    }
    const Currency preis = confirmed ? lu.Preis() : Currency();
    m_curOnlineKosten += preis;
    slot(m_curPreis) = preis;
    slot(m_sStand) = lu.Stand(D);
    slot(m_bLaden) = true;
    m_bOnlineErgebnis = true;
    m_lAnzTrefferOnline += n;
    m_bezahlt.insert(bezahltKey(Bestand, query, Komplett),
                     BezahlteSuche{records, preis, lu.Stand(D), unanswered ? m_unbestaetigt.last() : Unbestaetigt{}});
    m_aOnlineTreffer.insert(m_aOnlineTreffer.end(), std::make_move_iterator(records.begin()),
                            std::make_move_iterator(records.end()));
    onlineRowFinish(row, caption, Komplett, n);
    m_onlineFertig << Bestand;
    m_onlineGekauft << Bestand;

    // The program update, once per program run and only where the installation can update
    // itself, after the paid order is complete, never between payment and delivery; its
    // row says what it does. Whatever becomes of it, the search goes on.
    if (!m_ctx.bProgUpdateGeprueft && !m_bAngehalten) {
        m_ctx.bProgUpdateGeprueft = true;
        if (lu.CanUpdateItself()) {
            const RunRow done = row;
            row.caption = caption + text(22, 50);
            m_view.lblSuche = text(22, 49);
            pumpNow();
            const bool loaded = lu.Pullversion();
            if (loaded) {
                m_bProgUpdate = true;
                m_ctx.param.DownloadPgmVersionSET();
                m_ctx.param.Save();
            }
            row = done;
            // The download's own connection is not this search's: a failure of it ends no
            // register of the run.
            lu.monitor().bAbbruch = lu.monitor().bAbbruch && m_bAbgebrochen;
        }
    }
}

void frmSearch::RunCombinedOnline() {
    const QString list = OnlineListe(mask());
    // Online only unless some register is searched both ways.
    bool onlineOnly = true;
    const clsBestaende& cat = clsResult::Bestaende();
    for (qint16 i = 1; i <= cat.Count(); ++i)
        if (mask().BestandOnline(cat.ISO(i)) && mask().BestandOffline(cat.ISO(i))) onlineOnly = false;
    m_bSucheLaeuft = !m_bAbgebrochen;
    if (list.size() > 2 && !m_bAbgebrochen) {
        m_iBestandZeile = 1;
        m_view.rows[1].caption = m_view.rows[1].name =
            text(22, m_sSuchstring.contains(QLatin1String("MAR ~ ")) ? 594 : 592);
        m_bAlleBestaende = false;
        OnlineSearch(list, m_sSuchstring, onlineOnly, true);
    }
    m_iBestandZeile = 0;
}

QStringList frmSearch::TestQueries() {
    // Mark-text patterns with wildcards, alone or with owner, status, country and class
    // terms, as a user of the search form writes them; some stand more than once.
    static const char* const kStems[] = {
        "SON*", "MOND*", "STERN*", "BLU?E*", "WALD*", "BERG*", "LICHT*", "FEUER*", "WASSER*", "ERDE*",
        "HIMMEL*", "SEE*", "FLUSS*", "TAL*", "GOLD*", "SILBER*", "ROSE*", "LILIE*", "ADLER*", "LOEWE*"};
    static const char* const kClasses[] = {"'29-33'", "'3, 5'", "'9, 42'", "'25'", "'1-45'", "'30, 32, 33'", "'35'"};
    QStringList out;
    for (int i = 0; out.size() < 161; ++i) {
        const QString stem = QString::fromLatin1(kStems[i % 20]);
        QString q = QStringLiteral("MAR = '%1'").arg(stem);
        if (i % 4 == 1) q += QStringLiteral(" AND MAR = '*%1'").arg(QString::fromLatin1(kStems[(i + 7) % 20]).chopped(1));
        if (i % 17 == 3) q += QStringLiteral(" AND INH = 'MUELLER*'");
        if (i == 40) q += QStringLiteral(" AND VER = 'SCHMIDT*'");
        if (i % 11 != 5 || q.size() < 15) q += i % 10 == 9 ? QStringLiteral(" AND STS <= '50'") : QStringLiteral(" AND STS <= '20'");
        if (i % 3 != 2) q += QStringLiteral(" AND CRY IN 'DE, DD, DL, DT, EM'");
        if (i % 7 != 6) q += QStringLiteral(" AND CLA IN ") + QString::fromLatin1(kClasses[i % 7]);
        if (i / 20 > 0) q.replace(QStringLiteral("MAR = '"), QStringLiteral("MAR = '%1").arg(QChar(u'A' + i / 20)));
        out << q;
    }
    // Some queries are sent again, each as an order of its own.
    for (int i = 0; out.size() < 180; ++i) out << out.at((i * 13) % 30);
    return out;
}

qint32 frmSearch::test() {
    qint32 done = 0;
    clsLiveUpdate& lu = liveUpdate();
    for (const QString& q : TestQueries()) {
        if (!lu.GetAuftragsNr(QString())) continue;
        const QString order = lu.AuftragsNr();
        if (!lu.Search(QStringLiteral("ZORBIN.EXE"), q, QString(), QStringLiteral("DE"), nullptr, true, 1, true)) continue;
        pumpNow();
        (void)lu.AnzMarken();
        if (lu.SetSuccess(order, false, QString())) ++done;
    }
    // A cycle that failed midway leaves no order open.
    lu.EndOrders();
    return done;
}

} // namespace hvx
