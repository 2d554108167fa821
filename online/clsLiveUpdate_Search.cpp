// The online search and its cancellation.

#include "common/modSprache.h"
#include "common/modUnicode.h"
#include "online/LiveUpdateExchange.h"
#include "online/LiveUpdateText.h"
#include "online/OnlineMessage.h"
#include "online/ReplyParsers.h"
#include "online/TransferMonitor.h"
#include "platform/Progress.h"

namespace hvx {

using liveupdate::kServlet;
using liveupdate::UrlEncode;
using liveupdate::Val;

namespace {

// The delivery format's key (new style) or switch (old style); blank where none is sent.
QString formatKey(qint32 format, bool neu) {
    switch (format) {
    case -1:
    case 2: return neu ? QStringLiteral("&LIST=TRUE&USERID=") : QStringLiteral(" /LIST /USERID=");
    case 1: return neu ? QStringLiteral("&COUNT=TRUE&USERID=") : QStringLiteral(" /COUNT /USERID=");
    case 3: return neu ? QStringLiteral("&SHORT=TRUE&USERID=") : QStringLiteral(" /SHORT /USERID=");
    case 4: return neu ? QStringLiteral("&FULL=TRUE&USERID=") : QStringLiteral(" /FULL /USERID=");
    case 5: return neu ? QStringLiteral("&LOGO=TRUE&USERID=") : QStringLiteral(" /LOGO /USERID=");
    case 6: return neu ? QStringLiteral("&FREECHECK=TRUE&USERID=") : QString();
    case 7: return neu ? QStringLiteral("&PRESELECTION=TRUE&USERID=") : QString();
    default: return {};
    }
}

bool needsHex(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return true;
    return false;
}

} // namespace

bool clsLiveUpdate::Search(const QString& progName, QString suchtext, const QString& ignoreListe,
                           const QString& bestandListe, Progress* progressBar, bool mitLogos, qint32 lieferformat,
                           bool komplett) {
    m_reader.progress = progressBar;
    if (progressBar) {
        progressBar->setValue(0);
        progressBar->setVisible(true);
    }
    m_reader.setEof(false);
    m_sLetzteBestaende = bestandListe;
    if (needsHex(suchtext)) suchtext = modUnicode::UnicodeToHex(suchtext);

    const bool neu = neuerStil();
    const QString key = formatKey(lieferformat, neu);
    const QString userId = key.isEmpty() ? QString() : m_settings.Kontoname.left(6);
    QString text;
    qint32 pid = 0;
    if (neu) {
        text = base() + account() + QStringLiteral("&AuftragsNr=") + UrlEncode(m_auftragsNr) + QStringLiteral("&APP=") +
               UrlEncode(m_settings.ProgrammVersion) + QStringLiteral("&S=") + UrlEncode(suchtext) +
               QStringLiteral("&B=") + UrlEncode(bestandListe) + QStringLiteral("&TIMEOUT=") +
               QString::number(m_settings.timeoutSeconds());
        if (mitLogos) text += QStringLiteral("&LGO=TRUE");
        if (!komplett) text += QStringLiteral("&STAND=") + UrlEncode(m_sDatenstand);
        if (!key.isEmpty()) text += key + UrlEncode(userId);
        pid = drawPid();
        text += QStringLiteral("&PID=") + QString::number(pid);
        if (!ignoreListe.isEmpty()) text += QStringLiteral("&I=") + UrlEncode(ignoreListe);
        text += QStringLiteral("&LANG=") + UrlEncode(m_settings.PgmSprache);
        m_bSonderauftrag = lieferformat == 6 || lieferformat == 7;
    } else {
        QString command = (mitLogos ? QStringLiteral("/P /LGO /NEW /S=") : QStringLiteral("/P /NEW /S=")) +
                          QString(suchtext).replace(u' ', u'|') + QStringLiteral(" /B=") + bestandListe +
                          QStringLiteral(" /A=") + m_auftragsNr;
        if (!komplett) command += QStringLiteral(" /STAND=") + m_sDatenstand;
        if (!key.isEmpty()) command += key + userId;
        if (!ignoreListe.isEmpty()) command += QStringLiteral(" /I=") + ignoreListe;
        liveupdate::setPid(0);
        text = base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() + QStringLiteral("&AuftragsNr=") +
               UrlEncode(m_auftragsNr) + QStringLiteral("&ReturnResult&PROGNAME=") + UrlEncode(progName) +
               QStringLiteral("&PROGPARM=") + UrlEncode(command);
        // The old servlet takes no more than 2100 characters: the ignore list is cut at an id.
        for (qsizetype cut; text.size() > 2100 && (cut = text.lastIndexOf(QStringLiteral("%2C"))) >= 1;)
            text.truncate(cut);
    }

    SendOptions o;
    o.transferProgress = true;
    o.localFile = true;
    const Reply r = exchange(text, o);
    auto fail = [&](const QString& reason) {
        m_reader.setEof(true);
        m_status = false;
        m_errorDescription = failureText(r, reason);
        return false;
    };
    if (r.timedOut()) return fail(liveupdate::TimeoutMessage(m_settings.PgmSprache, false));
    if (lieferformat == 1) writeDebugLog(m_monitor->sTransferText);
    const int code = liveupdate::StatusCode(r.statusLine);
    if (code < 0 || code > 299) return fail(QString()); // the status line is the message's detail
    if (m_monitor->bAbbruch) {
        CancelSearch();
        if (progressBar) progressBar->setVisible(false);
        return true;
    }
    QByteArray reply = r.body;
    if (reply.left(4).toUpper() == "<H1>" || r.blank()) return fail(QString());
    if (neu) {
        const qsizetype crlf = reply.indexOf("\r\n");
        if (crlf < 0 || Val(QString::fromLatin1(reply.left(qMin<qsizetype>(crlf, 24)))) != double(pid)) {
            m_reader.setEof(true);
            m_errorDescription = modSprache::GetText(13, 55);
            return false;
        }
        reply.remove(0, crlf + 2);
    }

    QString standLine;
    QByteArray payload;
    if (lieferformat == 1) {
        liveupdate::CountReply c;
        switch (liveupdate::ParseCountReply(fromAnsi(reply), c)) {
        case liveupdate::CountParse::OneLine: return false;
        case liveupdate::CountParse::TooShort: return fail(QString());
        case liveupdate::CountParse::Ok: break;
        }
        standLine = c.standLine;
        m_anzMarken = c.anzMarken;
        m_anzPay = c.anzPay;
        m_preisList = c.preisList;
        m_preisShort = c.preisShort;
        m_preisFull = c.preisFull;
        m_preisLogo = c.preisLogo;
        m_contingent = c.contingent;
    } else if (lieferformat == 7) {
        liveupdate::PreselectionReply p;
        switch (liveupdate::ParsePreselectionReply(fromAnsi(reply), p)) {
        case liveupdate::CountParse::OneLine: return false;
        case liveupdate::CountParse::TooShort: return fail(QString());
        case liveupdate::CountParse::Ok: break;
        }
        standLine = p.standLine;
        m_anzMarken = p.anzMarken;
        m_anzPay = p.anzPay;
        m_preisList = m_preisShort = m_preisFull = p.preis;
        // The preselection is confirmed at the price its order form shows, never at the price
        // an earlier order on this client left behind (the search dialog orders it under the
        // number of its paid search, with no fresh start of the client in between).
        m_preis = p.preis;
        if (p.hasMail) {
            m_mailServer = p.mailServer;
            m_mailUser = p.mailUser;
            m_mailPassword = p.mailPassword;
            m_mailAdress = p.mailAdress;
        }
    } else {
        if (lieferformat == -1 || (lieferformat >= 2 && lieferformat <= 5)) m_preis = PreisTextFor(lieferformat);
        const qsizetype crlf = reply.indexOf("\r\n");
        standLine = fromAnsi(crlf < 0 ? reply : reply.left(crlf));
        if (crlf >= 0) payload = reply.mid(crlf + 2);
    }
    liveupdate::ApplyStandLine(standLine, m_settings.catalogue.get(), m_stand);
    setReply(payload, false);
    if (m_pump) m_pump->pump();
    m_reader.ReadNext();
    return true;
}

QString clsLiveUpdate::PreisTextFor(qint32 lieferformat) const {
    switch (lieferformat) {
    case -1:
    case 4: return m_preisFull;
    case 2: return m_preisList;
    case 3: return m_preisShort;
    case 5: return m_preisLogo;
    default: return {};
    }
}

bool clsLiveUpdate::CancelSearch() { return CancelOrder(m_auftragsNr); }

bool clsLiveUpdate::CancelOrder(const QString& auftragsNr) {
    sendCancel(auftragsNr, kCancelWait);
    return false;
}

bool clsLiveUpdate::sendCancel(const QString& auftragsNr, int timeoutSeconds) {
    // A copy: the caller may hand in this client's own number, which is cleared below
    // before the request names it.
    const QString nr = auftragsNr;
    m_status = false;
    if (nr.isEmpty() || m_confirmed.contains(nr) || m_cancelled.contains(nr) ||
        m_confirmUnanswered.contains(nr))
        return true;
    m_cancelled << nr;
    if (m_auftragsNr == nr) m_auftragsNr.clear();
    const QString text =
        base() + account() + QStringLiteral("&AuftragsNr=") + UrlEncode(nr) + QStringLiteral("&CANCEL=TRUE");
    if (!neuerStil()) return true;
    SendOptions o;
    o.transferProgress = true;
    o.keepAbbruch = true;
    // A cancellation mostly follows a request that failed or was stopped: a server that
    // let that one run into its time-out does not get a whole one more. After the user's
    // cancel the countdown stops it at its first tick.
    o.timeout = qMin(timeoutSeconds, m_settings.timeoutSeconds());
    // What failed before the cancel stays what the user reads: a cancel that cannot
    // reach a server that has gone says nothing new.
    const QString why = m_errorDescription;
    const Reply r = exchange(text, o);
    m_errorDescription = why;
    const bool reached = r.sent && r.error == 0;
    if (reached) m_cancelReached << nr;
    return reached;
}

void clsLiveUpdate::drew() {
    if (!m_auftragsNr.isEmpty() && !m_drawn.contains(m_auftragsNr)) m_drawn << m_auftragsNr;
}

QStringList clsLiveUpdate::OpenOrders() const {
    QStringList open;
    for (const QString& nr : m_drawn)
        if (!m_confirmed.contains(nr) && !m_cancelled.contains(nr) && !m_confirmUnanswered.contains(nr))
            open << nr;
    return open;
}

void clsLiveUpdate::EndOrders(const QStringList& keep) {
    const bool status = m_status, refused = m_refused, quiet = m_quiet, abbruch = m_monitor->bAbbruch;
    const QString inHand = m_auftragsNr;
    // Housekeeping the user did not ask for: no box, a short wait, and once a cancellation
    // finds no server the others are not sent after it (they would only wait alike).
    m_quiet = true;
    for (const QString& nr : OpenOrders())
        if (!keep.contains(nr) && !sendCancel(nr, kEndOrdersTimeout)) break;
    m_quiet = quiet;
    m_monitor->bAbbruch = abbruch;
    m_status = status;
    m_refused = refused;
    // A number cancelled here is the client's no more.
    m_auftragsNr = m_cancelled.contains(inHand) ? QString() : inHand;
}

} // namespace hvx
