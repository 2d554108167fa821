// The live update wizard's life cycle: loading, the choice of step 1, the buttons and
// the finish. The price list is in frmLiveUpdatePresenter_Prices.cpp, the download in
// frmLiveUpdatePresenter_Download.cpp.

#include "main/online/frmLiveUpdatePresenter.h"

#include "common/modSprache.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QRegularExpression>

namespace hvx {

// pbLiveUpdate as the client's progress display.
class frmLiveUpdatePresenter::Bar : public Progress {
public:
    // Keeps only the reference: the presenter builds this object before its own m_view exists, so
    // nothing of it may be touched here.
    explicit Bar(frmLiveUpdatePresenter& p) : m_p(p) {}
    void setValue(int value) override {
        // Clamped to the 0 to 100 that View promises, so a client reporting 130 shows as 100.
        m_p.m_view.progress = qBound(0, value, 100);
        m_p.changed();
    }
    void setToolTip(const QString&) override {}
    void setVisible(bool visible) override {
        m_p.m_view.progressVisible = visible;
        m_p.changed();
    }

private:
    frmLiveUpdatePresenter& m_p;
};

// The time-out countdown of a wait, shown in the wizard's own window: the wizard is modal,
// so the main window's status bar is out of the user's sight and reach.
class frmLiveUpdatePresenter::Countdown : public Progress {
public:
    explicit Countdown(frmLiveUpdatePresenter& p) : m_p(p) {}
    void setValue(int) override {}
    void setToolTip(const QString& text) override {
        // A text that arrives outside a wait is dropped, otherwise a countdown could stay on
        // screen with no request behind it.
        if (!m_p.m_waiting) return;
        m_p.m_view.countdown = text;
        m_p.changed();
    }
    void setVisible(bool) override {}

private:
    frmLiveUpdatePresenter& m_p;
};

// Opening a wait forgets an earlier stop, so a step must act on m_stopped before it opens another
// Waiting. Without a client there is no monitor to watch, and the wait runs without a countdown.
frmLiveUpdatePresenter::Waiting::Waiting(frmLiveUpdatePresenter& p) : m_p(p) {
    m_p.m_waiting = true;
    m_p.m_stopped = false;
    m_p.m_view.cancelEnabled = true;
    if (m_p.m_lu) m_display = std::make_unique<CountdownDisplay>(m_p.m_lu->monitor(), *m_p.m_countdown);
}

frmLiveUpdatePresenter::Waiting::~Waiting() {
    // The display goes first, and the text is blanked below once nothing can write it any more.
    // m_stopped is left as it is, because ShowStep reads it after the step has returned.
    m_display.reset();
    m_p.m_waiting = false;
    // The step enables Cancel again once it has ended its orders.
    m_p.m_view.cancelEnabled = false;
    m_p.m_view.countdown.clear();
}

frmLiveUpdatePresenter::frmLiveUpdatePresenter(clsResult& result, QString language, QString treeKey, Ports ports)
    : m_result(result), m_language(std::move(language)), m_treeKey(std::move(treeKey)), m_ports(std::move(ports)),
      m_bar(std::make_unique<Bar>(*this)), m_countdown(std::make_unique<Countdown>(*this)) {
    m_view.caption = QStringLiteral("Vantrel - LiveUpdate");
    m_view.chkBezahlenCaption = QStringLiteral("Ich bestätige die Zahlung");
}

// Defined here rather than in the header, where the classes held by the unique_ptr members are
// only declared and could not be deleted.
frmLiveUpdatePresenter::~frmLiveUpdatePresenter() = default;

// Leaves the three outputs untouched on failure, so the caller must set its own defaults.
// "L2B1M40" gives 2, 1 and 40; "L40000B1M1" fits the pattern but is refused, since 40000 exceeds a
// qint16.
bool frmLiveUpdatePresenter::SplitKey(const QString& key, qint16& ldx, qint16& bdx, qint32& mdx) {
    static const QRegularExpression form(QStringLiteral("^L(\\d{1,5})B(\\d{1,5})M(\\d{1,10})$"));
    const QRegularExpressionMatch m = form.match(key);
    if (!m.hasMatch()) return false;
    const int l = m.captured(1).toInt(), b = m.captured(2).toInt();
    // Ten digits can reach 9999999999, which overflows 32 bits, so the number is read as 64 bits
    // and checked before it is narrowed.
    const qint64 k = m.captured(3).toLongLong();
    if (l < 1 || l > 32767 || b < 1 || b > 32767 || k < 1 || k > 2147483647) return false;
    ldx = qint16(l);
    bdx = qint16(b);
    mdx = qint32(k);
    return true;
}

QString frmLiveUpdatePresenter::Letters(qint16 code, int* slot) {
    struct Entry {
        qint16 a, b;
        const char* letters;
        int slot;
    };
    // The last column is the index into the counts that CountText prints, not the row's position:
    // code 36 sits in the second row but counts in slot 2.
    static const Entry table[] = {{15, 16, "DE", 0}, {35, 36, "IR", 2}, {45, 46, "EU", 1}, {55, 56, "CH", 3}};
    for (const Entry& e : table) {
        if (code == e.a || code == e.b) {
            if (slot) *slot = e.slot;
            return QString::fromLatin1(e.letters);
        }
    }
    if (slot) *slot = -1;
    return {};
}

QString frmLiveUpdatePresenter::CountText(const int counts[4]) {
    return QStringLiteral("DE=%1;EU=%2;IR=%3;CH=%4").arg(counts[0]).arg(counts[1]).arg(counts[2]).arg(counts[3]);
}

QString frmLiveUpdatePresenter::text(int nr) const { return modSprache::GetText(21, nr, m_language); }

QString frmLiveUpdatePresenter::price(Currency value) const {
    // Any language other than "EN" falls back to the German number format.
    const FormatService& f = m_language == u"EN" ? FormatService::english() : FormatService::german();
    return f.formatNumber(value.toDouble(), 2, false);
}

void frmLiveUpdatePresenter::changed() {
    if (m_ports.changed) m_ports.changed();
}

void frmLiveUpdatePresenter::pump() {
    if (m_ports.pump) m_ports.pump();
}

void frmLiveUpdatePresenter::Form_Load() {
    m_view.busy = true;
    m_view.header = text(1);
    m_view.lblText = text(2);
    m_view.optMarkeCaption = text(21);
    m_view.optRechercheCaption = text(22);
    for (int c = 0; c < kChecks; ++c) m_view.checkCaption[c] = text(23 + c);
    m_view.cmdWeiter = text(5);
    m_view.cmdZurueck = text(6);
    m_view.cmdCancel = text(7);
    // A key that is no mark node leaves list 0, which fails the range check below, so no list is
    // read and the whole-list option stays disabled.
    if (!SplitKey(m_treeKey, m_ldx, m_bdx, m_mdx)) m_ldx = m_bdx = 0, m_mdx = 0;
    m_markCount = m_logoCount = 0;
    m_dataPrice = m_logoPrice = Currency();
    m_records.clear();
    m_dataOrder.clear();
    m_logoOrder.clear();
    qint32 ja = 0;
    if (m_ldx >= 1 && m_ldx <= m_result.AnzListen()) {
        try {
            auto b = m_result.Bestand(m_ldx);
            // Adds up the marks answered "Ja" over the active slots; one such mark is enough to
            // offer the whole list.
            for (qint16 bdx = 1; bdx <= b->AnzBestaende(); ++bdx)
                if (b->IsAktiv(bdx)) ja += b->Marken(bdx)->AnzJa();
        } catch (const RuntimeError&) {
            // A list that cannot be read offers only the mark.
        }
    }
    m_view.optRechercheEnabled = ja > 0;
    m_view.optMarke = true;
    applyChoice();
    m_step = 1;
    // A second load keeps the existing client and initialises it again. With no factory m_lu stays
    // null, which is why its other uses here test it first.
    if (!m_lu && m_ports.makeClient) m_lu = m_ports.makeClient();
    if (m_lu) m_lu->Init();
    m_view.busy = false;
    changed();
}

// Next needs a ticked box on the side of the selected option. With optMarke selected and just
// chkLogo ticked it is enabled; with both of that side's boxes cleared it is not.
void frmLiveUpdatePresenter::applyNextRule() {
    const bool* c = m_view.checked;
    m_view.weiterEnabled = ((c[chkMarken] || c[chkLogos]) && !m_view.optMarke) ||
                           ((c[chkMarke] || c[chkLogo]) && m_view.optMarke);
}

// Ticks and enables both boxes of the selected side and clears and disables the other two, so Next
// ends up enabled after each switch and earlier single choices are lost.
void frmLiveUpdatePresenter::applyChoice() {
    const bool mark = m_view.optMarke;
    m_view.checked[chkMarke] = m_view.checked[chkLogo] = mark;
    m_view.checked[chkMarken] = m_view.checked[chkLogos] = !mark;
    m_view.checkEnabled[chkMarke] = m_view.checkEnabled[chkLogo] = mark;
    m_view.checkEnabled[chkMarken] = m_view.checkEnabled[chkLogos] = !mark;
    applyNextRule();
}

void frmLiveUpdatePresenter::optMarke_Click() {
    // Clicking the option that is already selected must do nothing, or applyChoice would tick
    // boxes the user had cleared.
    if (m_step != 1 || m_view.optMarke) return;
    m_view.optMarke = true;
    applyChoice();
    changed();
}

void frmLiveUpdatePresenter::optRecherche_Click() {
    if (m_step != 1 || !m_view.optMarke || !m_view.optRechercheEnabled) return;
    m_view.optMarke = false;
    applyChoice();
    changed();
}

void frmLiveUpdatePresenter::check_Click(Check box, bool ticked) {
    // kChecks is itself a value of the enum, so the range test protects the arrays. Boxes of the
    // side not selected are refused, which keeps them cleared.
    if (box < 0 || box >= kChecks || !m_view.checkEnabled[box]) return;
    m_view.checked[box] = ticked;
    applyNextRule();
    changed();
}

void frmLiveUpdatePresenter::chkBezahlen_Click(bool ticked) {
    m_view.chkBezahlen = ticked;
    // Here the payment box alone decides Next, without applyNextRule.
    m_view.weiterEnabled = ticked;
    changed();
}

void frmLiveUpdatePresenter::cmdWeiter_Click() {
    if (!m_view.weiterEnabled || m_closed) return;
    ++m_step;
    ShowStep();
}

void frmLiveUpdatePresenter::cmdZurueck_Click() {
    if (!m_view.zurueckEnabled || m_closed) return;
    m_step = 1;
    ShowStep();
}

void frmLiveUpdatePresenter::cmdCancel_Click() {
    // During a wait Cancel merely requests the stop. ShowStep calls this method again once the
    // step has returned, and that second call does the closing.
    if (m_waiting) return stop();
    if (!m_view.cancelEnabled || m_closed) return;
    m_view.progress = 0;
    // What was paid for is lost only when the user says so; what may have been charged is
    // told in the same box.
    if (!m_paidOrders.isEmpty()) {
        // Must come before tellUnanswered, because offerUnsure overwrites m_paid and m_paidOrders.
        if (!discardPaid()) writeRecords();
        m_unanswered.clear(); // told in that question
    }
    tellUnanswered();
    close();
}

void frmLiveUpdatePresenter::tellUnanswered() {
    if (!m_unanswered.isEmpty())
        errorPrompt().ask(m_view.caption, m_unanswered.join(QStringLiteral("\r\n\r\n")), PromptButtons::OK,
                          PromptIcon::Exclamation);
    m_unanswered.clear();
    offerUnsure();
}

void frmLiveUpdatePresenter::offerUnsure() {
    if (m_unsureOrders.isEmpty()) return;
    QStringList text;
    for (const UnsureOrder& o : std::as_const(m_unsureOrders))
        text << liveupdate::PossiblyChargedMessage(o.auftragsNr, o.betrag, o.records, liveupdate::PossiblyCharged::Discard,
                                                   m_language);
    // One answer covers all the listed orders, and anything but an explicit Yes keeps their
    // records.
    const bool discard = errorPrompt().ask(m_view.caption, text.join(QStringLiteral("\r\n\r\n")), PromptButtons::YesNo,
                                           PromptIcon::Question, PromptAnswer::No) == PromptAnswer::Yes;
    if (!discard) {
        // Assigned, not appended: after a Yes to the Cancel question m_paid can still hold the
        // records the user gave up, and these must not be written now.
        m_paid = m_unsure;
        m_paidOrders = m_unsureCounted;
        writeRecords();
        // Their records stand in the list at no price: the list names each such order, so
        // that its costs say it may have been charged.
        for (const UnsureOrder& o : std::as_const(m_unsureOrders)) {
            // Caught for each order separately, so that one that cannot be added does not keep the
            // following ones out of the list.
            try {
                m_result.addUnbestaetigterAuftrag(m_ldx, {o.auftragsNr, o.preis, 0});
            } catch (const RuntimeError&) {
            }
        }
    }
    // Emptied after either answer, so the same orders are not asked about twice.
    m_unsureOrders.clear();
    m_unsure.clear();
    m_unsureCounted.clear();
}

bool frmLiveUpdatePresenter::discardPaid() {
    const QString amount = price(m_paidTotal) + QStringLiteral(" €");
    const QString question =
        m_language == u"EN"
            ? QStringLiteral("The downloaded data have been confirmed and charged (%1), but they are not yet "
                             "written into the trademarks.\r\n\r\nDiscard them?")
            : QStringLiteral("Die heruntergeladenen Daten wurden bereits bestätigt und berechnet (%1), aber noch "
                             "nicht in die Marken übernommen.\r\n\r\nSollen sie verworfen werden?");
    // The amount is filled in before the unanswered texts are put in front, so a percent sign
    // followed by a digit in those is not taken for a placeholder.
    QString text = question.arg(amount);
    if (!m_unanswered.isEmpty())
        text = m_unanswered.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n\r\n") + text;
    return errorPrompt().ask(m_view.caption, text, PromptButtons::YesNo, PromptIcon::Question, PromptAnswer::No) ==
           PromptAnswer::Yes;
}

void frmLiveUpdatePresenter::stop() {
    // Further clicks on Cancel or the close box during the same wait have no effect.
    if (m_stopped) return;
    m_stopped = true;
    m_view.cancelEnabled = false;
    // The request that waits ends at the countdown's next tick, without a box.
    if (m_lu) m_lu->monitor().bAbbruch = true;
    changed();
}

bool frmLiveUpdatePresenter::queryClose() {
    // True tells the window it may close. After close() has run, this answers at once, so the
    // window's own closing does not start a second Cancel.
    if (m_closed) return true;
    if (m_waiting) {
        stop();
        return false;
    }
    if (!m_view.cancelEnabled) return false;
    cmdCancel_Click();
    return true;
}

void frmLiveUpdatePresenter::ShowStep() {
    switch (m_step) {
    case 1: showChoice(); break;
    case 2: showPrices(); break;
    case 3: showDownload(); break;
    // finish() closes the wizard, yet the lines below still use the members, so the close port
    // must not delete the presenter directly.
    case 4: finish(); break;
    default: break;
    }
    if (m_step >= 1 && m_step <= 3) m_view.progress = 0;
    changed();
    if (m_stopped) {
        // The wait is over: the stop was the user's Cancel.
        m_stopped = false;
        // cmdCancel_Click does nothing while Cancel is disabled, and the end of the wait has
        // disabled it, so it is enabled first.
        m_view.cancelEnabled = true;
        cmdCancel_Click();
    }
}

void frmLiveUpdatePresenter::showChoice() {
    m_view.progressVisible = false;
    m_view.header = text(1);
    m_view.zurueckEnabled = false;
    m_view.cmdWeiter = text(5);
    // Step 1 is left through an enabled Next, so on Back the ticks kept from then still allow it.
    m_view.weiterEnabled = true;
    m_view.step1Visible = true;
    m_view.listVisible = false;
    m_view.chkBezahlenVisible = false;
}

void frmLiveUpdatePresenter::finish() {
    // The confirmed records are written first, since a No in tellUnanswered replaces m_paid with
    // the unsure ones.
    writeRecords();
    // What may have been charged is told, and asked about, as Cancel does.
    tellUnanswered();
    // Finish rebuilds the tree even when nothing was written.
    m_treeStale = true;
    close();
}

void frmLiveUpdatePresenter::close() {
    // Set before any port runs, so an event that comes back through one finds the wizard closed
    // and cannot start another step or Cancel.
    m_closed = true;
    // The prices of a list the user leaves without downloading end with the wizard.
    if (m_lu) m_lu->EndOrders();
    // Records written by a download show in the tree also when the user cancels afterwards.
    if (m_treeStale && m_ports.buildTree) m_ports.buildTree();
    m_treeStale = false;
    changed();
    if (m_ports.close) m_ports.close();
}

} // namespace hvx
