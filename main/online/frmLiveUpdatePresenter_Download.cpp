// Step 3 of the live update wizard: the download by id, matched against the order before
// each order is confirmed, and the records of the confirmed orders kept until Finish
// writes them into the marks of the list.

#include "main/online/frmLiveUpdatePresenter.h"

#include "common/ZlibString.h"
#include "online/OnlineMessage.h"
#include "online/clsLiveUpdate.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modVolltext.h"

#include <QImage>

#include <algorithm>
#include <limits>

namespace hvx {

namespace {

// The 16-bit counters of a list stop at their maximum.
qint16 grown(qint16 count, qint32 by) {
    return qint16(std::clamp<qint64>(qint64(count) + by, 0, std::numeric_limits<qint16>::max()));
}

} // namespace

void frmLiveUpdatePresenter::showDownload() {
    m_view.progressVisible = false;
    m_view.header = text(18);
    m_view.step1Visible = false;
    m_view.zurueckEnabled = m_view.weiterEnabled = false;
    m_view.chkBezahlenVisible = false;
    m_view.busy = true;
    m_view.column1 = text(32);
    m_view.column2 = text(33);
    m_view.lines.clear();
    m_dataConfirmed = m_logosConfirmed = false;
    m_dataUnsure = m_logosUnsure = false;
    m_records.clear();
    {
        Waiting wait(*this);
        changed();
        // Nothing is confirmed once the user stopped: what was confirmed before stays paid.
        if (m_dataReady) {
            m_view.lines.append({Counted(m_markCount, text(131), text(13)), QString()});
            const int line = int(m_view.lines.size()) - 1;
            m_view.progress = 0;
            if (download(m_dataOrder, true, m_logosReady, line) && !m_stopped) {
                m_dataConfirmed = confirm(m_dataOrder, m_dataPriceText, line);
                m_dataUnsure = unanswered(m_dataOrder);
                // Logos that came under the same order share its fate.
                m_logosUnsure = m_dataUnsure && m_logosReady && m_logoCount > 0 && m_logoOrder == m_dataOrder;
                if (m_logosReady && m_dataConfirmed && m_logoCount > 0) {
                    // The logos came with the data.
                    m_view.lines.append({Counted(m_logoCount, text(141), text(14)), QString()});
                    const int logoLine = int(m_view.lines.size()) - 1;
                    if (m_logoOrder != m_dataOrder) {
                        if (!m_stopped) m_logosConfirmed = confirm(m_logoOrder, m_logoPriceText, logoLine);
                        m_logosUnsure = unanswered(m_logoOrder);
                    } else {
                        m_logosConfirmed = true;
                        m_view.lines[logoLine].status = text(15);
                    }
                }
            }
        } else if (m_logosReady && m_logoCount > 0) {
            m_view.lines.append({Counted(m_logoCount, text(141), text(14)), QString()});
            const int line = int(m_view.lines.size()) - 1;
            m_view.progress = 0;
            if (download(m_logoOrder, false, true, line) && !m_stopped) {
                m_logosConfirmed = confirm(m_logoOrder, m_logoPriceText, line);
                m_logosUnsure = unanswered(m_logoOrder);
            }
        }
    }

    keepPaid();
    // An order whose download failed or was refused, or whose confirmation failed, is not
    // left open.
    if (m_lu) m_lu->EndOrders();
    m_view.progressVisible = false;
    m_view.busy = false;
    m_view.zurueckEnabled = true;
    m_view.cmdWeiter = text(8);
    m_view.weiterEnabled = true;
    m_view.cancelEnabled = true;
}

bool frmLiveUpdatePresenter::download(const QString& order, bool records, bool logos, int line) {
    changed();
    if (!m_lu || !m_lu->GetTrademarkById(m_idList, order, records, logos, m_bar.get())) {
        m_view.lines[line] = {m_lu ? m_lu->ErrorDescription() : QString(), text(16)};
        changed();
        return false;
    }
    m_view.progressVisible = true;
    changed();
    while (!m_lu->Eof()) {
        m_records.append({m_lu->Id(), m_lu->StringVar(), m_lu->StringFix(), m_lu->ImageData()});
        m_lu->ReadNext();
    }
    // Logos that came with the data answered their own order too.
    QStringList orders{order};
    if (records && logos) orders << m_logoOrder;
    return delivered(line, orders);
}

bool frmLiveUpdatePresenter::delivered(int line, const QStringList& orders) {
    const QStringList ordered = m_idList.split(u',');
    const auto unordered = [&](const Record& r) { return !ordered.contains(r.id); };
    const auto noPicture = [](const Record& r) { return !r.image.isEmpty() && QImage::fromData(r.image).isNull(); };
    const bool foreign = std::any_of(m_records.cbegin(), m_records.cend(), unordered);
    if (!foreign && std::none_of(m_records.cbegin(), m_records.cend(), noPicture)) return true;
    m_records.clear();
    // A refused delivery's orders are cancelled, not left open at the vendor; the line says
    // why: data that was not ordered, or a logo that is no picture.
    m_lu->RefuseDelivery(orders, foreign ? liveupdate::Refusal::NotRequested : liveupdate::Refusal::NoPicture);
    m_view.lines[line] = {m_lu->ErrorDescription(), text(16)};
    changed();
    return false;
}

bool frmLiveUpdatePresenter::confirm(const QString& order, const QString& priceText, int line) {
    // The price the list showed for this order, not that of the last price request.
    m_lu->setPreisText(priceText);
    // A confirmation left unanswered may have been charged: its line says so at once, and
    // Finish or Cancel asks about its records, the question saying it again. The client's
    // own box would be a second box saying the same: it keeps it back.
    m_lu->setCallerTellsUnanswered(true);
    const bool ok = m_lu->SetSuccess(order, false, QString());
    if (!ok && unanswered(order)) {
        m_unsureAmount.insert(order, m_lu->PreisAnzeige());
        m_unsurePrice.insert(order, m_lu->Preis());
        m_view.lines[line].text = m_lu->ErrorDescription();
    }
    m_view.lines[line].status = text(ok ? 15 : 16);
    changed();
    return ok;
}

bool frmLiveUpdatePresenter::unanswered(const QString& order) const {
    return m_lu && !m_lu->Confirmed(order) && m_lu->ConfirmUnanswered(order);
}

void frmLiveUpdatePresenter::keepPaid() {
    // What was paid for is kept, and so is what may have been (its confirmation went
    // unanswered); a download whose confirmation failed otherwise is dropped.
    const bool data = m_dataConfirmed, logos = m_logosConfirmed;
    const bool dataUnsure = m_dataUnsure && !data, logosUnsure = m_logosUnsure && !logos;
    const qint32 delivered = qint32(m_records.size());
    for (Record& r : m_records) {
        r.data = data;
        r.logos = logos;
        if (data || logos) m_paid.append(r);
        if (dataUnsure || logosUnsure) m_unsure.append({r.id, r.var, r.fix, r.image, dataUnsure, logosUnsure});
    }
    m_records.clear();
    // The lists' counters take them at no price: no charge is known.
    if (dataUnsure) m_unsureCounted.append({true, m_markCount, Currency()});
    if (logosUnsure) m_unsureCounted.append({false, m_logoCount, Currency()});
    QStringList orders;
    if (dataUnsure) orders << m_dataOrder;
    if (logosUnsure && !orders.contains(m_logoOrder)) orders << m_logoOrder;
    for (const QString& order : std::as_const(orders)) {
        const QString amount = m_unsureAmount.value(order);
        if (delivered > 0)
            m_unsureOrders.append({order, amount, delivered, m_unsurePrice.value(order)});
        else
            m_unanswered << liveupdate::ConfirmationUnansweredMessage(order, amount, m_language);
    }
    if (data) {
        m_paidOrders.append({true, m_markCount, m_dataPrice});
        m_paidTotal += m_dataPrice;
        m_dataDone.insert(m_idList);
    }
    if (logos) {
        m_paidOrders.append({false, m_logoCount, m_logoPrice});
        m_paidTotal += m_logoPrice;
        m_logosDone.insert(m_idList, m_logoCount);
    }
}

void frmLiveUpdatePresenter::writeRecords() {
    if (!m_paid.isEmpty()) {
        m_view.progressVisible = true;
        m_view.progress = 0;
        changed();
        try {
            auto b = m_result.Bestand(m_ldx);
            for (qsizetype r = 0; r < m_paid.size(); ++r) {
                const Record& rec = m_paid.at(r);
                std::shared_ptr<clsMarken> target;
                qint32 at = 0;
                for (qint16 bdx = 1; bdx <= b->AnzBestaende() && !target; ++bdx) {
                    if (!b->IsAktiv(bdx)) continue;
                    auto m = b->Marken(bdx);
                    for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx) {
                        if (m->Id(mdx) == rec.id) {
                            target = m;
                            at = mdx;
                            break;
                        }
                    }
                }
                if (target) {
                    if (rec.data) {
                        const QByteArray plain = mq::uncompressOrSame(rec.var);
                        const auto feld = [&](qint32 n) { return modVolltext::FeldWert(plain, rec.fix, n); };
                        target->setId(at, rec.id);
                        target->setBestand(at, feld(1));
                        target->setRegNr(at, feld(2));
                        target->setMarke(at, feld(3));
                        target->setFundstelle(at, feld(25));
                        target->setKlassen(at, feld(101));
                        target->setStand(at, feld(115));
                        target->setStatus(at, hvx_Status(feld(129).toInt()));
                        target->setStringFix(at, rec.fix);
                        target->setStringVar(at, rec.var);
                        target->setOnlineUpdate(at, true);
                    }
                    if (rec.logos) {
                        target->setImageData(at, rec.image);
                        target->setOnlineLogo(at, true);
                    }
                    m_treeStale = true;
                }
                m_view.progress = int((r + 1) * 100 / m_paid.size());
                changed();
            }
        } catch (const RuntimeError&) {
            // A list that cannot be written keeps what it has; the orders still count.
        }
    }
    const bool any = !m_paidOrders.isEmpty();
    try {
        countOrders();
    } catch (const RuntimeError&) {
        // Counters that cannot be written stay as they are; the records are in.
    }
    // A paid download must not be lost at exit without the question to save.
    if (any) m_result.setGeaendert(true);
    m_paid.clear();
    m_paidOrders.clear();
    m_paidTotal = Currency();
}

void frmLiveUpdatePresenter::countOrders() {
    for (const PaidOrder& o : std::as_const(m_paidOrders)) {
        if (o.data) {
            m_result.setOnlineRecherche(m_ldx, true);
            m_result.setOnlineRechercheAnzahl(m_ldx, grown(m_result.OnlineRechercheAnzahl(m_ldx), o.count));
            m_result.setOnlineRechercheKosten(m_ldx, m_result.OnlineRechercheKosten(m_ldx) + o.price);
        } else {
            m_result.setOnlineLogos(m_ldx, true);
            m_result.setOnlineLogosAnzahl(m_ldx, grown(m_result.OnlineLogosAnzahl(m_ldx), o.count));
            m_result.setOnlineLogosKosten(m_ldx, m_result.OnlineLogosKosten(m_ldx) + o.price);
        }
    }
}

} // namespace hvx
