// Step 2 of the live update wizard: the marks to update, the data price, the logo offer,
// the total and the payment box.

#include "main/online/frmLiveUpdatePresenter.h"

#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <optional>

namespace hvx {

namespace {

void dropTrailingComma(QString& s) {
    if (s.size() > 1 && s.endsWith(u',')) s.chop(1);
}

} // namespace

void frmLiveUpdatePresenter::collectMarks() {
    m_registerList.clear();
    m_idList.clear();
    for (int& c : m_counts) c = 0;
    m_markCount = 0;
    if (m_view.optMarke) {
        // The tree key again, as at load.
        if (!SplitKey(m_treeKey, m_ldx, m_bdx, m_mdx)) return;
        try {
            auto b = m_result.Bestand(m_ldx);
            auto m = b->Marken(m_bdx);
            m_idList = m->Id(m_mdx);
            int slot = -1;
            const QString letters = Letters(b->BestandsIndex(m_bdx), &slot);
            if (!letters.isEmpty()) {
                m_registerList = letters;
                m_counts[slot] = 1;
            } else {
                m_registerList = m->Bestand(m_mdx);
            }
            m_markCount = 1;
        } catch (const RuntimeError&) {
            // A mark that is no longer there leaves the lists blank.
        }
    } else {
        try {
            auto b = m_result.Bestand(m_ldx);
            for (qint16 bdx = 1; bdx <= b->AnzBestaende(); ++bdx) {
                if (!b->IsAktiv(bdx)) continue;
                auto m = b->Marken(bdx);
                int slot = -1;
                const QString letters = Letters(b->BestandsIndex(bdx), &slot);
                // Once per slot: two German slots give "DE,DE".
                if (m->AnzJa() > 0 && !letters.isEmpty()) m_registerList += letters + u',';
                for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx) {
                    if (m->Antwort(mdx) != hvx_antwort_Ja) continue;
                    if (slot >= 0) ++m_counts[slot];
                    m_idList += m->Id(mdx) + u',';
                    ++m_markCount;
                }
                pump();
            }
        } catch (const RuntimeError&) {
            // Skipped like any failing operation; what was collected stays.
        }
        dropTrailingComma(m_registerList);
        dropTrailingComma(m_idList);
    }
    m_countText = CountText(m_counts);
}

void frmLiveUpdatePresenter::showPrices() {
    m_view.progressVisible = false;
    m_view.header = text(17);
    // The requests below let the user's clicks run while they wait: Back waits for the price
    // list, so that it is not written over a step the user moved on to; Cancel stops the wait.
    m_view.zurueckEnabled = false;
    m_view.cancelEnabled = false;
    m_view.column1 = text(30);
    m_view.column2 = text(31);
    m_view.lines.clear();
    m_view.step1Visible = false;
    m_view.listVisible = true;
    m_view.cmdWeiter = text(5);
    m_view.weiterEnabled = false;
    m_view.chkBezahlen = false;
    m_view.chkBezahlenVisible = false;
    m_dataReady = m_logosReady = false;

    const bool* c = m_view.checked;
    bool dataWanted = c[chkMarke] || c[chkMarken];
    bool logosWanted = c[chkLogo] || c[chkLogos];
    int dataLine = -1, logoLine = -1;
    if (dataWanted) {
        dataLine = int(m_view.lines.size());
        m_view.lines.append({text(132), QString()});
    }
    if (logosWanted) {
        logoLine = int(m_view.lines.size());
        m_view.lines.append({text(142), QString()});
    }
    changed();

    // A price list shown before (Back, then Next again) is void: its orders end before new
    // prices are asked for.
    if (m_lu) m_lu->EndOrders();
    m_dataPrice = m_logoPrice = Currency();
    m_dataPriceText.clear();
    m_logoPriceText.clear();
    m_logoCount = 0;
    collectMarks();
    std::optional<Waiting> wait;
    wait.emplace(*this);
    changed();

    // What this wizard downloaded and confirmed already is listed as done, not offered
    // again: it was paid for once.
    if (dataWanted && m_dataDone.contains(m_idList)) {
        dataWanted = false;
        m_view.lines[dataLine] = {Counted(m_markCount, text(51), text(52)), text(15)};
    }
    if (logosWanted && m_logosDone.contains(m_idList)) {
        logosWanted = false;
        m_view.lines[logoLine] = {Counted(m_logosDone.value(m_idList), text(61), text(62)), text(15)};
    }

    if (dataWanted) {
        QString klassen = QStringLiteral("1-45");
        if (m_lu && m_lu->GetPriceInfo(1, m_result.Name(m_ldx), m_registerList, klassen, QString())) {
            m_dataPrice = m_lu->Preis();
            m_dataPriceText = m_lu->PreisText();
            m_dataOrder = m_lu->AuftragsNr();
            m_view.lines[dataLine] = {m_markCount == 0 ? text(50) : Counted(m_markCount, text(51), text(52)),
                                      price(m_dataPrice)};
            m_dataReady = true;
        } else {
            m_view.lines[dataLine] = {text(20), QString()};
        }
        changed();
    }
    // A connection that failed for the data has been told once in its box; the logos would
    // only fail and tell it again. After the user's stop nothing more is asked.
    if (logosWanted && (m_stopped || (dataWanted && !m_dataReady && m_lu && m_lu->monitor().bAbbruch))) {
        m_view.lines[logoLine] = {text(20), QString()};
        changed();
    } else if (logosWanted) {
        offerLogos(logoLine);
    }

    wait.reset();
    // Only the orders the download goes under stay open: a logo price asked for before the
    // server counted the logos, and a data price asked for only to price the logos, end here.
    if (m_lu) {
        QStringList offered;
        if (m_dataReady) offered << m_dataOrder;
        if (m_logosReady) offered << m_logoOrder;
        m_lu->EndOrders(offered);
    }
    m_view.lines.append({QString(120, u'-'), QString(17, u'-')});
    m_view.lines.append({text(12), price(m_dataPrice + m_logoPrice)});

    m_view.zurueckEnabled = true;
    m_view.cancelEnabled = true;
    const bool ready = m_dataReady || m_logosReady;
    if ((m_dataPrice != Currency() || m_logoPrice != Currency()) && ready) {
        m_view.chkBezahlenVisible = true;
        m_view.chkBezahlen = false;
        m_view.weiterEnabled = false;
    } else if (ready) {
        m_view.chkBezahlen = true;
        m_view.chkBezahlenVisible = false;
        m_view.weiterEnabled = true;
    }
    if (!m_dataReady && m_logoCount == 0) m_view.weiterEnabled = false;
}

void frmLiveUpdatePresenter::offerLogos(int logoLine) {
    Line& line = m_view.lines[logoLine];
    const auto failed = [&](const QString& why) {
        line = {why, QString()};
        changed();
    };
    if (!m_lu || !m_lu->GetPriceInfoLogo(m_countText)) return failed(text(20));
    line = {text(9), QString()};
    changed();
    pump();
    if (m_stopped) return failed(text(20));
    if (!m_lu->CountLogos(m_idList, m_lu->AuftragsNr())) return failed(m_lu->ErrorDescription());
    m_logoCount = m_lu->AnzLogos();
    m_countText = m_lu->AnzLogoString();
    if (m_stopped) return failed(text(20));
    if (!m_dataReady) {
        QString klassen = QStringLiteral("1-45");
        if (!m_lu->GetPriceInfo(1, m_result.Name(m_ldx), m_registerList, klassen, QString())) return failed(text(20));
        m_dataPrice = m_lu->Preis();
        m_dataPriceText = m_lu->PreisText();
        m_dataOrder = m_lu->AuftragsNr();
    }
    if (m_dataPrice == Currency()) {
        // The logos come with the data order.
        m_logoPrice = Currency();
        m_logoPriceText = m_dataPriceText;
        m_logoOrder = m_dataOrder;
    } else {
        if (m_stopped || !m_lu->GetPriceInfoLogo(m_countText)) return failed(text(20));
        if (!m_dataReady) m_dataPrice = Currency();
        m_logoPrice = m_lu->Preis();
        m_logoPriceText = m_lu->PreisText();
        m_logoOrder = m_lu->AuftragsNr();
    }
    line = m_logoCount == 0 ? Line{text(60), QString()} : Line{Counted(m_logoCount, text(61), text(62)), price(m_logoPrice)};
    m_logosReady = true;
    changed();
}

} // namespace hvx
