// Order numbers, prices, logo counts, credit and the order confirmation.

#include "common/modSprache.h"
#include "common/modUmwandlung.h"
#include "online/LiveUpdateExchange.h"
#include "online/LiveUpdateText.h"
#include "online/OnlineMessage.h"
#include "online/ReplyParsers.h"
#include "online/TransferMonitor.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/FormatService.h"

namespace hvx {

using liveupdate::IsServerError;
using liveupdate::kServlet;
using liveupdate::UrlEncode;
using liveupdate::Val;

namespace {

// The next chunk of an id list: up to the first comma at or after its 1000th character.
QString nextChunk(QString& rest) {
    const qsizetype p = rest.indexOf(u',', 999);
    QString chunk;
    if (p < 0) {
        chunk = rest;
        rest.clear();
    } else {
        chunk = rest.left(p);
        rest = rest.mid(p + 1);
    }
    return chunk;
}

} // namespace

bool clsLiveUpdate::GetAuftragsNr(const QString& auftragsNr) {
    Init();
    if (!auftragsNr.isEmpty()) {
        m_auftragsNr = auftragsNr;
        return true;
    }
    const bool neu = neuerStil();
    const QString version = QStringLiteral("&Version=") + UrlEncode(m_sDatenstandAnzeige);
    QString text;
    qint32 pid = 0;
    if (!neu) {
        liveupdate::setPid(0);
        text = base() + kServlet + QStringLiteral("CalculatePriceServlet") + account() + version +
               QStringLiteral("&Searchtyp=1&Bestaende=CH");
    } else {
        pid = drawPid();
        text = base() + account() + version + QStringLiteral("&GetAuftragsNr=TRUE&PID=") + QString::number(pid) +
               QStringLiteral("&LANG=") + UrlEncode(m_settings.PgmSprache) + machineKeys();
    }
    const Reply r = exchange(text, {});
    if (r.timedOut()) {
        m_errorDescription = liveupdate::TimeoutMessage(m_settings.PgmSprache, true);
        m_status = false;
        return false;
    }
    const QString reply = r.text();
    if (!neu) {
        if (reply.isEmpty() || IsServerError(r.statusLine, reply)) {
            m_status = false;
            m_errorDescription = failureText(r, {});
        } else {
            m_status = true;
            const qsizetype crlf = reply.indexOf(QStringLiteral("\r\n"));
            if (crlf >= 0) m_auftragsNr = vb::Trim(reply.left(crlf));
            drew();
        }
        return m_status;
    }
    const liveupdate::OrderReply o = liveupdate::ParseOrderReply(reply, pid, m_settings.catalogue.get());
    m_status = o.outcome == liveupdate::OrderReply::Ok;
    switch (o.outcome) {
    case liveupdate::OrderReply::NoReply:
        m_errorDescription = failureText(r, {});
        break;
    case liveupdate::OrderReply::WrongNumber: m_errorDescription = modSprache::GetText(13, 55); break;
    case liveupdate::OrderReply::InvalidOrder:
        m_errorDescription = liveupdate::InvalidOrderNumberMessage(m_settings.PgmSprache);
        break;
    case liveupdate::OrderReply::Ok:
        m_auftragsNr = o.auftragsNr;
        drew();
        for (qint16 index : o.pauschal) m_pauschal[std::size_t(index)] = true;
        break;
    }
    return m_status;
}

bool clsLiveUpdate::GetPriceInfo(qint16 searchTyp, const QString& auftragstext, const QString& bestaende, QString& klassen,
                                 const QString& bestaendeKomplett) {
    Init();
    if (klassen.isEmpty()) klassen = QStringLiteral("1-45");
    QString text = base() + kServlet + QStringLiteral("CalculatePriceServlet") + account() + QStringLiteral("&Version=") +
                   UrlEncode(m_sDatenstandAnzeige) + QStringLiteral("&Searchtyp=") + QString::number(searchTyp) +
                   QStringLiteral("&Auftragstext=") + UrlEncode(auftragstext) + QStringLiteral("&Klassen=") +
                   UrlEncode(klassen) + QStringLiteral("&Bestaende=") + UrlEncode(bestaende);
    if (!bestaendeKomplett.isEmpty()) text += QStringLiteral("&BestaendeKomplett=") + UrlEncode(bestaendeKomplett);
    const Reply r = exchange(text, {});
    const QString reply = r.text();
    if (reply.isEmpty() || IsServerError(r.statusLine, reply)) {
        m_status = false;
        m_errorDescription = failureText(r, {});
    } else {
        m_status = true;
        liveupdate::ParsePriceReply(reply, m_auftragsNr, m_preis);
        drew();
    }
    return m_status;
}

bool clsLiveUpdate::GetPriceInfoLogo(const QString& bestaende) {
    Init();
    const QString text = base() + kServlet + QStringLiteral("LogoRequestServlet") + account() +
                         QStringLiteral("&Version=") + UrlEncode(m_sDatenstandAnzeige) + QStringLiteral("&Bestaende=") +
                         UrlEncode(bestaende);
    const Reply r = exchange(text, {});
    const QString reply = r.text();
    bool ok = false;
    if (reply.isEmpty() || IsServerError(r.statusLine, reply)) {
        m_errorDescription = failureText(r, {});
    } else {
        ok = true;
        liveupdate::ParsePriceReply(reply, m_auftragsNr, m_preis);
        drew();
    }
    m_monitor->sTransferText.clear();
    return ok;
}

bool clsLiveUpdate::CountLogos(const QString& ids, const QString& auftragsNr) {
    m_anzLogos = 0;
    bool result = false;
    liveupdate::LogoCounter counter;
    QString rest = ids;
    while (!rest.isEmpty()) {
        const QString chunk = nextChunk(rest);
        const QString text = base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() +
                             QStringLiteral("&PROGNAME=QRSM.EXE&PROGPARM=") +
                             UrlEncode(QStringLiteral("/A=") + auftragsNr + QStringLiteral(" /T=ZB /ID=")) +
                             UrlEncode(chunk) + QStringLiteral("&AuftragsNr=") + UrlEncode(auftragsNr) +
                             QStringLiteral("&ReturnResult");
        const Reply r = exchange(text, {});
        const QString reply = r.text();
        if (IsServerError(r.statusLine, reply)) {
            result = false;
            m_errorDescription = failureText(r, {});
            break;
        }
        if (!counter.add(reply)) {
            result = false;
            m_errorDescription = modSprache::GetText(13, 34);
            break;
        }
        result = true;
        if (m_pump) m_pump->pump();
    }
    m_monitor->sTransferText.clear();
    m_anzLogos = counter.total();
    m_anzLogoString = counter.AnzLogoString();
    return result;
}

bool clsLiveUpdate::GetContingent() {
    Init();
    const qint32 pid = drawPid();
    const QString text = (neuerStil() ? base() : m_settings.oldCreditServer + u'/') + account() +
                         QStringLiteral("&GetContingent=TRUE&PID=") + QString::number(pid) + QStringLiteral("&LANG=") +
                         UrlEncode(m_settings.PgmSprache);
    SendOptions o;
    o.transferProgress = m_monitor->bTransferProgress;
    const Reply r = exchange(text, o);
    const int code = liveupdate::StatusCode(r.statusLine);
    const QString reply = r.text();
    if (code >= 0 && code <= 299) {
        if (reply.isEmpty()) return false;
        if (!UCase(reply).startsWith(QStringLiteral("<H1>")) && !vb::Trim(reply).isEmpty()) {
            const QStringList lines = liveupdate::SplitLines(reply);
            if (lines.size() == 1) return true;
            if (Val(lines.at(0)) != double(pid)) {
                m_errorDescription = modSprache::GetText(13, 55);
                return false;
            }
            m_contingent = lines.at(1);
            return true;
        }
    }
    m_status = false;
    m_errorDescription = failureText(r, {});
    return false;
}

liveupdate::UnconfirmedOrder clsLiveUpdate::leaveUnconfirmed(const QString& auftragsNr, bool quiet) {
    // A cancellation would contradict what was confirmed before: none goes out then.
    if (!m_confirmed.contains(auftragsNr) && !m_confirmUnanswered.contains(auftragsNr)) {
        // The confirmation's failure stays for the caller; the cancellation is a request of
        // its own. It is told in the confirmation's text alone: a box of the connection's
        // would ask for it to be tried again. (The old request style has no cancellation:
        // nothing is sent there.)
        const bool abbruch = m_monitor->bAbbruch;
        m_monitor->bAbbruch = false;
        m_quiet = true;
        sendCancel(auftragsNr, kCancelWait);
        m_quiet = quiet;
        m_monitor->bAbbruch = abbruch;
    }
    return Unconfirmed(auftragsNr);
}

liveupdate::UnconfirmedOrder clsLiveUpdate::Unconfirmed(const QString& auftragsNr) const {
    using liveupdate::UnconfirmedOrder;
    if (m_confirmed.contains(auftragsNr)) return UnconfirmedOrder::ConfirmedBefore;
    if (m_confirmUnanswered.contains(auftragsNr)) return UnconfirmedOrder::PossiblyConfirmed;
    return m_cancelReached.contains(auftragsNr) ? UnconfirmedOrder::Cancelled : UnconfirmedOrder::NotCancelled;
}

bool clsLiveUpdate::SetSuccess(const QString& auftragsNr, bool /*flag*/, const QString& akz) {
    if (!auftragsNr.isEmpty() && m_cancelled.contains(auftragsNr)) {
        m_lastConfirmation = ConfirmationEnd::Refused;
        m_errorDescription = modSprache::GetText(13, 45);
        return false;
    }
    const bool neu = neuerStil();
    const QString userId = m_settings.Kontoname.left(6);
    QString text;
    qint32 pid = 0;
    if (!neu) {
        liveupdate::setPid(0);
        const QString progparm = UrlEncode(QStringLiteral(" /CONFIRM /B=") + m_sLetzteBestaende + QStringLiteral(" /A=") +
                                           auftragsNr + QStringLiteral(" /USERID=") + userId +
                                           QStringLiteral(" /PRICE=") + m_preis);
        text = base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() +
               QStringLiteral("&PROGNAME=ZORBIN.EXE&PROGPARM=") + progparm + QStringLiteral("&AuftragsNr=") +
               UrlEncode(auftragsNr);
    } else {
        pid = drawPid();
        text = base() + account() + QStringLiteral("&AuftragsNr=") + UrlEncode(auftragsNr) +
               QStringLiteral("&CONFIRM=TRUE&B=") + UrlEncode(m_sLetzteBestaende) + QStringLiteral("&USERID=") +
               UrlEncode(userId) + QStringLiteral("&PRICE=") + UrlEncode(m_preis) + QStringLiteral("&PID=") +
               QString::number(pid) + QStringLiteral("&LANG=") + UrlEncode(m_settings.PgmSprache) + machineKeys();
        if (!akz.isEmpty()) text += QStringLiteral("&AKZ=") + UrlEncode(akz);
    }
    // The confirmation tells its own failure, whichever it was: the connection's box would
    // ask for it to be tried again, which must not be done.
    const bool quiet = m_quiet;
    m_quiet = true;
    const Reply r = exchange(text, {});
    m_quiet = quiet;
    const QString reply = r.text();
    // A reply that never arrived is no acceptance, also where a blank reply means one.
    const int code = liveupdate::StatusCode(r.statusLine);
    const bool arrived = r.sent && r.error == 0 && code >= 200 && code <= 299;
    const bool accepted = arrived && (neu ? !reply.isEmpty() && Val(reply) == double(pid) : reply.isEmpty());
    // A confirmation that reached the server and broke off unanswered may have been taken:
    // the user learns that it may have been charged, never that it should be tried again.
    // Within the user's own stop no box comes: the caller tells it once the wait is over;
    // nor for a caller that tells it with its question about the order's records.
    if (!accepted && r.error != 0 && r.connected) {
        m_lastConfirmation = ConfirmationEnd::Unanswered;
        if (!auftragsNr.isEmpty() && !m_confirmUnanswered.contains(auftragsNr)) m_confirmUnanswered << auftragsNr;
        m_errorDescription = liveupdate::ConfirmationUnansweredMessage(auftragsNr, PreisAnzeige(), m_settings.PgmSprache);
        if (m_settings.creditMayHaveChanged) m_settings.creditMayHaveChanged();
        if (!r.stopped && !m_callerTellsUnanswered && !m_callerTellsFailures)
            errorPrompt().ask(modSprache::GetText(13, 33), m_errorDescription, PromptButtons::OK,
                              PromptIcon::Exclamation);
        return false;
    }
    // Stopped before it reached the server: nothing went out, nothing to report.
    if (!accepted && r.stopped) {
        m_lastConfirmation = ConfirmationEnd::Stopped;
        m_errorDescription.clear();
        return false;
    }
    // No connection came about for it: the server never heard it, so it charged nothing.
    // An order with nothing confirmed under it is cancelled at once rather than left for a
    // second confirmation; one with an earlier confirmation keeps what that charged. The
    // user is told which, not asked to try again.
    if (!accepted && r.error != 0 && !r.connected && !auftragsNr.isEmpty()) {
        m_lastConfirmation = ConfirmationEnd::NotSent;
        const liveupdate::UnconfirmedOrder left = leaveUnconfirmed(auftragsNr, quiet);
        m_errorDescription = liveupdate::ConfirmationNotSentMessage(auftragsNr, left, m_settings.PgmSprache);
        if (!m_callerTellsFailures)
            errorPrompt().ask(modSprache::GetText(13, 33), m_errorDescription, PromptButtons::OK,
                              PromptIcon::Exclamation);
        return false;
    }
    if (!accepted) {
        m_lastConfirmation = ConfirmationEnd::Refused;
        return refused(auftragsNr, r, reply);
    }
    m_lastConfirmation = ConfirmationEnd::Accepted;
    if (!auftragsNr.isEmpty() && !m_confirmed.contains(auftragsNr)) m_confirmed << auftragsNr;
    const Currency credit = modUmwandlung::StrToCur(m_contingent);
    if (!vb::Trim(m_contingent).isEmpty() && credit >= Currency()) {
        const Currency rest = credit - modUmwandlung::StrToCur(m_preis);
        const FormatService& de = FormatService::german();
        m_contingent = rest > Currency() ? de.formatGeneral(rest.toDouble()) : QStringLiteral("0");
        if (m_settings.setCheckContingent) m_settings.setCheckContingent(true);
        const QString label =
            m_settings.PgmSprache == u"EN" ? QStringLiteral("Current credit: ") : QStringLiteral("Aktuelles Guthaben: ");
        const Currency shown = rest > Currency() ? rest : Currency();
        if (m_settings.showGuthaben)
            m_settings.showGuthaben(label + liveupdate::AmountText(shown, m_settings.PgmSprache), true);
        return true;
    }
    if (m_bSonderauftrag) return true;
    if (m_settings.setCheckContingent) m_settings.setCheckContingent(false);
    if (m_settings.showGuthaben) m_settings.showGuthaben(QString(), false);
    return true;
}

QString clsLiveUpdate::PreisAnzeige() const {
    return liveupdate::AmountText(Preis(), m_settings.PgmSprache);
}

bool clsLiveUpdate::SetSuccessZorbin(const QString& auftragsNr) {
    const QString progparm = UrlEncode(QStringLiteral(" /CONFIRM /A=") + auftragsNr + QStringLiteral(" /USERID=") +
                                       m_settings.Kontoname.left(6) + QStringLiteral(" /PRICE=") + m_preis);
    const QString text = base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() +
                         QStringLiteral("&PROGNAME=ZORBIN.EXE&PROGPARM=") + progparm + QStringLiteral("&AuftragsNr=") +
                         UrlEncode(auftragsNr);
    SendOptions o;
    o.url = text.left(text.indexOf(u'?')); // the servlet in both styles
    const Reply r = exchange(text, o);
    const QString reply = r.text();
    const int code = liveupdate::StatusCode(r.statusLine);
    if (r.sent && r.error == 0 && code >= 200 && code <= 299 && reply.isEmpty()) return true;
    return refused(auftragsNr, r, reply);
}

bool clsLiveUpdate::refused(const QString& auftragsNr, const Reply& r, const QString& reply) {
    // The reason is kept too: a caller that shows the failed order names this one, not
    // the last failure of an earlier request.
    const QString title = modSprache::GetText(13, 33);
    const bool serverError = IsServerError(r.statusLine, reply);
    if (r.sent && r.error == 0) {
        // The server answered and did not take it: nothing was charged, and the order cannot
        // be confirmed again (its owner closes it), so nothing is to be tried again.
        const QString detail = serverError ? liveupdate::HtmlToText(r.statusLine, reply) : QString();
        m_errorDescription = liveupdate::ConfirmationRefusedMessage(auftragsNr, detail, m_settings.PgmSprache);
    } else {
        m_errorDescription = modSprache::GetText(13, 45);
    }
    if (!m_callerTellsFailures)
        errorPrompt().ask(title, m_errorDescription, PromptButtons::OK,
                          serverError ? PromptIcon::Critical : PromptIcon::Exclamation);
    return false;
}

} // namespace hvx
