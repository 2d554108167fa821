// Single records, records by id, translation and the free logo.

#include "common/ZlibString.h"
#include "common/modSprache.h"
#include "online/LiveUpdateExchange.h"
#include "online/LiveUpdateText.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "platform/Progress.h"

namespace hvx {

using liveupdate::kServlet;
using liveupdate::UrlEncode;
using liveupdate::Val;

namespace {

// Upper-casing the first four bytes catches "<h1>" as well. The callers take a reply that opens
// with this heading for an error page, not for data.
bool startsWithH1(const QByteArray& reply) { return reply.left(4).toUpper() == "<H1>"; }

// The leading number of a reply's first line.
double firstLineNumber(const QByteArray& reply) {
    const qsizetype crlf = reply.indexOf("\r\n");
    const QByteArray line = crlf < 0 ? reply : reply.left(crlf);
    // 24 bytes are enough for the number and keep a long first line of binary data out of the
    // conversion.
    return Val(QString::fromLatin1(line.left(24)));
}

// Inflates a whole reply; blank when it is no compressed text or does not inflate.
QByteArray inflateReply(const QByteArray& reply) {
    // kMaxInflated bounds what a small compressed reply may grow to. Callers see a failure as an
    // empty array, the same as a reply that inflates to nothing.
    QByteArray plain;
    if (mq::uncompress(reply, plain, ReplyReader::kMaxInflated) != mq::Ok) return {};
    return plain;
}

} // namespace

// Fetches one record from the single-record service, without an order number. The id goes out in
// upper case, so the check of the returned id ignores case and outer blanks.
bool clsLiveUpdate::GetTrademark(const QString& id) {
    Init();
    const QString service = vb::Trim(m_settings.hvxserver2);
    // A blank service, or one equal to the old servlet server, falls back to the default web
    // service. Otherwise the final slash decides: "S" becomes "S/SingleRequest.aspx?Username=",
    // while "S/" becomes "S/?Username=".
    QString address;
    if (service.isEmpty() || LCase(service) == LCase(m_settings.oldServletServer))
        address = m_settings.defaultWebService + QStringLiteral("/?Username=");
    else if (!service.endsWith(u'/'))
        address = service + QStringLiteral("/SingleRequest.aspx?Username=");
    else
        address = service + QStringLiteral("?Username=");
    address += UrlEncode(m_settings.Kontoname) + QStringLiteral("&Password=") + UrlEncode(m_settings.Kontocode) +
               QStringLiteral("&ID=") + UrlEncode(UCase(id)) + QStringLiteral("&LANG=") + UrlEncode(m_settings.PgmSprache);
    m_reader.Id = id;
    SendOptions o;
    o.url = address.left(address.indexOf(u'?'));
    const Reply r = exchange(address, o);
    const int code = liveupdate::StatusCode(r.statusLine);
    if (code >= 1 && code <= 299) {
        // An empty body under a good status returns without touching m_status or the error text
        // here.
        if (r.body.isEmpty()) return false;
        if (!startsWithH1(r.body) && !r.blank()) {
            setReply(r.body, false);
            m_reader.ReadNext();
            // A record of another mark must never land in the hit asked for.
            if (UCase(vb::Trim(m_reader.Id)) != UCase(vb::Trim(id))) return RefuseReply();
            return true;
        }
    }
    m_status = false;
    m_errorDescription = failureText(r, {});
    return false;
}

// Asks for the ids in chunks under one order number, inflates each reply and joins the texts, then
// hands the whole to m_reader once. An empty id list sends no request and still returns true.
bool clsLiveUpdate::GetTrademarkById(const QString& ids, const QString& auftragsNr, bool records, bool logos,
                                     Progress* progressBar) {
    m_reader.setEof(false);
    m_reader.progress = progressBar;
    if (progressBar) {
        progressBar->setValue(0);
        progressBar->setVisible(true);
    }
    // Records alone give M, logos alone L; both flags, or neither, give B.
    const QString kind = records && !logos   ? QStringLiteral(" /T=M /ID=")
                         : logos && !records ? QStringLiteral(" /T=L /ID=")
                                             : QStringLiteral(" /T=B /ID=");
    QByteArray antwort;
    QString rest = ids;
    while (!rest.isEmpty()) {
        // The cut falls on a comma, so no id is split. With ids of 10 characters the first comma
        // at or after index 999 is at 1000: the chunk holds 91 ids, and the rest starts at 1001,
        // behind the comma.
        const qsizetype p = rest.indexOf(u',', 999);
        const QString chunk = p < 0 ? rest : rest.left(p);
        rest = p < 0 ? QString() : rest.mid(p + 1);
        const QString text = base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() +
                             QStringLiteral("&PROGNAME=QRSM.EXE&PROGPARM=") +
                             UrlEncode(QStringLiteral("/A=") + auftragsNr + kind + chunk) +
                             QStringLiteral("&AuftragsNr=") + UrlEncode(auftragsNr) + QStringLiteral("&ReturnResult");
        SendOptions o;
        o.transferProgress = true;
        if (m_pump) m_pump->pump();
        const Reply r = exchange(text, o);
        if (!r.body.isEmpty()) {
            if (m_pump) m_pump->pump();
            antwort += inflateReply(r.body);
        }
        // An empty reply to a later chunk also ends the whole call: the text gathered so far is
        // dropped and the reader stands at its end.
        if (r.body.isEmpty() || vb::Trim(fromAnsi(antwort)).isEmpty()) {
            m_reader.setEof(true);
            m_status = false;
            m_errorDescription = failureText(r, {});
            return false;
        }
    }
    setReply(antwort, true);
    if (m_pump) m_pump->pump();
    // Moves to the first record, so the caller can use the reader's fields at once.
    m_reader.ReadNext();
    return true;
}

// Fetches one mark and splits its record here by position, filling the reader's fields directly
// instead of going through ReadNext. The failure returns set neither m_status nor an error text
// here.
bool clsLiveUpdate::GetMarke(const QString& bestand, const QString& regNr, const QString& auftragsNr,
                             Progress* progressBar) {
    m_reader.progress = progressBar;
    if (progressBar) {
        progressBar->setValue(0);
        progressBar->setVisible(true);
    }
    const QString text = base() + kServlet + QStringLiteral("UpdateSearchServlet") + account() +
                         QStringLiteral("&PROGNAME=QRS.EXE&PROGPARM=") +
                         UrlEncode(QStringLiteral("/P /S=REGNR=") + vb::Trim(regNr) + QStringLiteral(" /B=") + bestand +
                                   QStringLiteral(" /A=") + auftragsNr + QStringLiteral(" /STAND=") + m_sDatenstand) +
                         QStringLiteral("&AuftragsNr=") + UrlEncode(auftragsNr) + QStringLiteral("&ReturnResult");
    SendOptions o;
    o.transferProgress = true;
    const Reply r = exchange(text, o);
    if (r.body.isEmpty()) return false;
    const QByteArray plain = inflateReply(r.body);
    const qsizetype header = plain.indexOf("\r\n");
    // The first line is a header and must not be blank; the record begins behind its line break.
    if (plain.isEmpty() || header < 0 || vb::Trim(fromAnsi(plain.left(header))).isEmpty()) return false;
    const QByteArray record = plain.mid(header + 2);
    m_reader.StringFix = record.left(100);
    // The first 100 bytes are the fixed part. The search starts behind them, so a line break
    // inside that part does not end the record. With the end at 340 the variable part is 240
    // bytes; without a line break it runs to the end of the reply.
    const qsizetype end = record.indexOf("\r\n", 100);
    QByteArray var = record.mid(100, end < 0 ? -1 : end - 100);
    const qsizetype bar = var.indexOf('|');
    if (bar >= 0) {
        m_reader.Id = fromAnsi(var.left(bar));
        var.remove(0, bar + 1);
    }
    // The marker is four bytes long: BA hex, then "TR|". The last one counts, so an earlier match
    // stays in the text. What follows it goes to Treffer, and marker and tail are cut off.
    const qsizetype tr = var.lastIndexOf("\xBATR|");
    if (tr >= 0) {
        m_reader.Treffer = fromAnsi(var.mid(tr + 4));
        var.truncate(tr);
    }
    while (var.contains("^^^")) var.replace("^^^", "^^");
    // Runs of "^" are down to two at most by now. The loop is needed because one pass turns five
    // into four, not into two.
    m_reader.StringVar = var;
    if (m_pump) m_pump->pump();
    m_monitor->sTransferText.clear();
    return true;
}

QString clsLiveUpdate::Translate(const QString& text) {
    m_status = false;
    // With this set, SetSuccess leaves the credit display alone after an accepted confirmation
    // when m_contingent is blank.
    m_bSonderauftrag = true;
    const qint32 pid = drawPid();
    // The old request style has no translation: nothing is sent, and m_status stays false.
    if (!neuerStil()) return {};
    const QString request = base() + account() + QStringLiteral("&AuftragsNr=") + UrlEncode(m_auftragsNr) +
                            QStringLiteral("&PID=") + QString::number(pid) + QStringLiteral("&LANG=") +
                            UrlEncode(m_settings.PgmSprache) + QStringLiteral("&TRANS=") + UrlEncode(text);
    SendOptions o;
    o.transferProgress = true;
    o.timeout = kTranslateWait;
    if (m_pump) m_pump->pump();
    const Reply r = exchange(request, o);
    const int code = liveupdate::StatusCode(r.statusLine);
    QString reason;
    if (code < 0 || code > 299) {
        reason = r.statusLine;
    } else {
        // After the user's stop the result is blank and no error text is set here.
        if (m_monitor->bAbbruch) return {};
        if (!r.body.isEmpty() && !startsWithH1(r.body)) {
            // The server repeats the number sent as PID in its first line, which ties the reply to
            // this request. For 4711 a reply of "4711", a line break and "Haus" yields "Haus".
            if (firstLineNumber(r.body) == double(pid)) {
                const qsizetype crlf = r.body.indexOf("\r\n");
                const QByteArray translation = crlf < 0 ? QByteArray() : r.body.mid(crlf + 2);
                // The goods are stored as one field of a record whose fields are joined by
                // "|" and whose sections by TAB: a translation holding either would split
                // the record and overwrite the fields behind it.
                if (translation.contains('|') || translation.contains('\t')) {
                    RefuseReply();
                    return {};
                }
                // A reply with the number alone gives a blank translation with m_status true, so
                // callers must go by m_status, not by the text.
                m_status = true;
                return fromAnsi(translation);
            }
            m_errorDescription = modSprache::GetText(13, 55);
            return {};
        }
    }
    m_status = false;
    const QString reply = r.text();
    m_errorDescription = failureText(r, reason);
    return {};
}

QByteArray clsLiveUpdate::GetLogo4Free(const QString& id) {
    m_status = false;
    const qint32 pid = drawPid();
    const QString request = base() + account() + QStringLiteral("&PID=") + QString::number(pid) +
                            QStringLiteral("&LANG=") + UrlEncode(m_settings.PgmSprache) + QStringLiteral("&B=") +
                            UrlEncode(id.left(2)) + QStringLiteral("&S=") +
                            UrlEncode(QStringLiteral("ID = '") + vb::Trim(id) + u'\'') + QStringLiteral("&FREELOGO=TRUE");
    if (!neuerStil()) return {};
    SendOptions o;
    o.transferProgress = true;
    if (m_pump) m_pump->pump();
    const Reply r = exchange(request, o);
    const int code = liveupdate::StatusCode(r.statusLine);
    QString reason;
    if (code < 0 || code > 299) {
        reason = r.statusLine;
    } else {
        if (m_monitor->bAbbruch) return {};
        if (!r.body.isEmpty() && !startsWithH1(r.body)) {
            if (firstLineNumber(r.body) != double(pid)) {
                m_errorDescription = modSprache::GetText(13, 55);
                return {};
            }
            // Lines 1 and 2, then "LOGO|", the id and "|" are passed by position.
            const qsizetype l1 = r.body.indexOf("\r\n");
            const qsizetype l2 = l1 < 0 ? -1 : r.body.indexOf("\r\n", l1 + 2);
            const qsizetype b1 = l2 < 0 ? -1 : r.body.indexOf('|', l2 + 2);
            const qsizetype b2 = b1 < 0 ? -1 : r.body.indexOf('|', b1 + 1);
            const qsizetype b3 = b2 < 0 ? -1 : r.body.indexOf('|', b2 + 1);
            // Each search starts behind the match before it and passes -1 on, so this one test
            // proves that all the separators were found. In "LOGO|DE1|5|abcde" on the third line,
            // b2 and b3 enclose the length 5, and the image starts behind b3.
            if (b3 >= 0) {
                const double n = Val(QString::fromLatin1(r.body.mid(b2 + 1, qMin<qsizetype>(b3 - b2 - 1, 24))));
                m_status = true;
                // The length decides where the image ends, since its bytes may hold bars or line
                // breaks themselves. It is capped at the body size before the conversion, so a
                // huge number cannot overflow; zero or less gives an empty image.
                return r.body.mid(b3 + 1, n > 0 ? qsizetype(qMin(n, double(r.body.size()))) : 0);
            }
        }
    }
    m_status = false;
    const QString reply = r.text();
    m_errorDescription = failureText(r, reason);
    return {};
}

// Lists the ids from the reader's current record onwards, duplicates included; m_reader itself
// does not move.
QStringList clsLiveUpdate::DeliveredIds() const {
    QStringList ids;
    if (m_reader.Eof()) return ids;
    ids << m_reader.Id;
    // A copy reads on without showing progress or an error page.
    ReplyReader ahead = m_reader;
    ahead.progress = nullptr;
    ahead.pump = nullptr;
    ahead.onErrorPage = nullptr;
    while (ahead.ReadNext()) ids << ahead.Id;
    return ids;
}

bool clsLiveUpdate::DeliveredLogo() const {
    if (m_reader.Eof()) return false;
    // The current record is tested first, because ReadNext on the copy already goes past it.
    if (!m_reader.ImageData.isEmpty()) return true;
    ReplyReader ahead = m_reader;
    ahead.progress = nullptr;
    ahead.pump = nullptr;
    ahead.onErrorPage = nullptr;
    while (ahead.ReadNext())
        if (!ahead.ImageData.isEmpty()) return true;
    return false;
}

// Empties the reader and puts it at its end, so nothing of the refused reply can be used and
// DeliveredIds and DeliveredLogo find nothing. It returns false in every case, so a caller can
// return its result directly.
bool clsLiveUpdate::RefuseReply(liveupdate::Refusal why) {
    m_reader.clear();
    m_reader.setEof(true);
    m_reader.StringFix.clear();
    m_reader.StringVar.clear();
    m_reader.ImageData.clear();
    m_status = false;
    m_refused = true;
    m_errorDescription = liveupdate::RefusalMessage(why, m_settings.PgmSprache);
    return false;
}

bool clsLiveUpdate::RefuseDelivery(const QStringList& auftragsNrn, liveupdate::Refusal why) {
    // The cancellations go first: their exchanges would clear what the refusal leaves.
    QStringList sent;
    for (const QString& nr : auftragsNrn) {
        // Each order is cancelled once: "5", "", "5", "7" cancels 5 and 7.
        if (nr.isEmpty() || sent.contains(nr)) continue;
        sent << nr;
        // The result is not looked at: the delivery is refused whether or not the cancellation
        // succeeds.
        CancelOrder(nr);
    }
    return RefuseReply(why);
}

} // namespace hvx
