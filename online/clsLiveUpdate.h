#pragma once
// The client of the vendor's web services: order numbers, online searches with their
// records, prices, logo counts, credit, order confirmations, single records, translations
// and free logos. A caller runs one request method and reads the outcome from the
// properties; no method raises an error, and only the confirmation and an error page in
// place of records show a box (through errorPrompt()).
//
// Requests run on a worker thread of the HTTPS transport; the calling (user-interface)
// thread waits, running the event pump and the time-out countdown. One request runs at a
// time in the whole program: a request started while another waits is refused (it reads as
// a blank reply). Two request styles: the new style posts its keys to the base URL, the
// old style to a servlet below it; in both the keys travel in the body, never in the URL.
//
// Wherever the settings come from (LiveUpdateSettings), they are read again before every
// request, so a changed setting applies to the next one.

#include "online/OnlineMessage.h"
#include "online/ReplyReader.h"
#include "platform/Currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace hvx {

class clsBestaende;
class EventPump;
class HttpTransport;
class Progress;
class TransferMonitor;
struct HttpConnectionConfig;

// The settings a request needs: server addresses, account, proxy and firewall, and the
// data stand of the edition in use.
struct LiveUpdateSettings {
    // Addresses of the vendor's fixed servers. Blank: none (online requests are off).
    static const QString kOldServletServer;
    static const QString kDefaultWebService;
    static const QString kOldCreditServer;
    static const QString kOrderAddress;

    QString hvxserver;  // live update server; blank: online requests are off
    QString hvxserver2; // trademark web service
    QString oldServletServer = kOldServletServer; // a base URL equal to this selects the old style
    QString defaultWebService = kDefaultWebService;
    QString oldCreditServer = kOldCreditServer;
    QString CaFile;     // authorities to trust (PEM) in place of the default bundle; blank: the system's
    // Where a preselection order goes when the server names no mail account; blank: kOrderAddress.
    QString orderAddress;
    QString Kontoname;
    QString Kontocode;  // from the secret store
    QString PgmSprache = QStringLiteral("DE");
    qint16 Timeout = 300; // seconds; 0 or less means 300
    bool WebProxy = false;
    bool WebProxyUseWinINet = true;
    QString WebProxyServer;
    qint32 WebProxyPort = 80;
    QString WebProxyUser;
    QString WebProxyPassword;
    QString WebProxyAuthorization;
    bool WebFirewall = false;
    qint32 WebFirewallTyp = 0;
    QString WebFirewallServer;
    qint32 WebFirewallPort = 80;
    QString WebFirewallUser;
    QString WebFirewallPassword;
    bool ShowDebugInfo = false;
    QString PfadTemp;           // the program's temp folder (for LiveUpdate.log)
    QString LogoPfad;           // where paid logo orders unpack their logo files
    qint32 lStandMonat = 1;
    qint32 lStandJahr = 2000;
    QString ProgrammName = QStringLiteral("Vantrel");
    QString ProgrammVersion = QStringLiteral("0.1.0"); // major.minor.revision
    std::shared_ptr<const clsBestaende> catalogue;   // for register codes of replies
    bool RestrictedUser = false; // the program's own folders cannot be written
    // Program updates: the trusted public key of an installation that can update itself
    // (empty: it cannot, and Pullversion fetches nothing), the folder an update is staged
    // in (blank: the per-user one the loader installs from) and the most an update may
    // unpack to.
    QByteArray updateKey;
    QString UpdatePfad;
    qint64 maxUpdateBytes = qint64(256) * 1024 * 1024;
    qsizetype maxReply = qsizetype(64) * 1024 * 1024;
    // The credit display of the main window and its setting (may be empty).
    std::function<void(const QString& caption, bool visible)> showGuthaben;
    std::function<void(bool on)> setCheckContingent;
    // A confirmation went out and was never answered: the vendor may have charged it, and
    // the credit is no longer known here (may be empty).
    std::function<void()> creditMayHaveChanged;

    // Seconds of the time-out as it applies: 0 or less reads as 300.
    int timeoutSeconds() const { return Timeout > 0 ? Timeout : 300; }
};

class clsLiveUpdate {
public:
    using SettingsSource = std::function<LiveUpdateSettings()>;

    // A client over `transport` (the libcurl one when null), reporting through `monitor`
    // (the program's; one of its own when null) and waiting through `pump` (may be null).
    explicit clsLiveUpdate(SettingsSource settings, std::shared_ptr<HttpTransport> transport = nullptr,
                           std::shared_ptr<TransferMonitor> monitor = nullptr, std::shared_ptr<EventPump> pump = nullptr);
    ~clsLiveUpdate();
    clsLiveUpdate(const clsLiveUpdate&) = delete;
    clsLiveUpdate& operator=(const clsLiveUpdate&) = delete;

    // True when this installation can update itself: only then does Pullversion fetch.
    static bool CanUpdateItself(const LiveUpdateSettings& s) { return IsConfigured(s) && !s.updateKey.isEmpty(); }
    bool CanUpdateItself() const { return CanUpdateItself(m_settings); }

    // True when a live update server is configured (the online commands are on).
    static bool IsConfigured(const LiveUpdateSettings& s) { return !s.hvxserver.trimmed().isEmpty(); }

    // ---- properties ----
    bool Eof() const { return m_reader.Eof(); }
    bool Status() const { return m_status; }
    QString AuftragsNr() const { return m_auftragsNr; }
    Currency Preis() const;
    Currency PreisList() const;
    Currency PreisShort() const;
    Currency PreisFull() const;
    Currency PreisLogo() const;
    Currency Contingent() const;
    QByteArray StringVar() const { return m_reader.StringVar; }
    QByteArray StringFix() const { return m_reader.StringFix; }
    QByteArray ImageData() const { return m_reader.ImageData; }
    // Subscript outside 0..500 raises RuntimeError(9).
    QString Stand(qint16 index) const;
    bool Pauschal(qint16 index) const;
    qint32 AnzMarken() const { return m_anzMarken; }
    qint32 AnzPay() const { return m_anzPay; }
    qint32 AnzLogos() const { return m_anzLogos; }
    QString AnzLogoString() const { return m_anzLogoString; }
    QString Id() const { return m_reader.Id; }
    QString Treffer() const { return m_reader.Treffer; }
    QString WeitereTreffer() const { return m_reader.WeitereTreffer; }
    bool ProgUpdate() const { return m_progUpdate; }
    QString ErrorDescription() const { return m_errorDescription; }
    qint16 Filter() const { return m_reader.Filter; }
    QString MailServer() const { return m_mailServer; }
    QString MailUser() const { return m_mailUser; }
    QString MailPassword() const { return m_mailPassword; }
    QString MailAdress() const { return m_mailAdress; }
    // The price and credit texts as the server sent them.
    QString PreisText() const { return m_preis; }
    QString ContingentText() const { return m_contingent; }
    // Preis as the user reads it: "#,##0.00 €" in the program language's form.
    QString PreisAnzeige() const;
    // The price text the next confirmation carries and lowers the credit by. A caller that
    // asked for several prices before confirming (the live update wizard) gives each order
    // back the price it showed for it.
    void setPreisText(const QString& text) { m_preis = text; }
    // The price text of the last count request that a delivery in `lieferformat` takes
    // into Preis (2 list, 3 short, 4 and -1 full, 5 logo); blank for any other format.
    QString PreisTextFor(qint32 lieferformat) const;

    // ---- matching a delivery against its order ----
    // The ids of the current record and of every record still unread, in reply order,
    // without moving the reader: a caller matches a delivery against what it ordered
    // before anything is confirmed or written. Empty at the end of the reply.
    QStringList DeliveredIds() const;
    // True when the current record or one still unread holds logo data.
    bool DeliveredLogo() const;
    // Refuses the delivery in hand: nothing is left to read, Status is false, Refused true
    // and ErrorDescription says what happened and that nothing was charged. Always false.
    bool RefuseReply(liveupdate::Refusal why = liveupdate::Refusal::NotRequested);
    // Refuses a paid delivery as RefuseReply does and cancels the orders it answered at the
    // vendor (CancelOrder, each number once, blanks skipped), so that none of them stays
    // open; nothing is confirmed. The refusal's message stays. Always false.
    bool RefuseDelivery(const QStringList& auftragsNrn, liveupdate::Refusal why = liveupdate::Refusal::NotRequested);
    // True when the last request's reply was refused (RefuseReply), not failed: the caller
    // says so rather than report a connection failure. Cleared by the next request.
    bool Refused() const { return m_refused; }

    // ---- requests ----
    void Init();
    bool GetAuftragsNr(const QString& auftragsNr);
    bool GetPriceInfo(qint16 searchTyp, const QString& auftragstext, const QString& bestaende, QString& klassen,
                      const QString& bestaendeKomplett);
    bool GetPriceInfoLogo(const QString& bestaende);
    bool CountLogos(const QString& ids, const QString& auftragsNr);
    bool GetContingent();
    bool Search(const QString& progName, QString suchtext, const QString& ignoreListe, const QString& bestandListe,
                Progress* progressBar, bool mitLogos, qint32 lieferformat, bool komplett);
    bool CancelSearch();
    // Tells the vendor that order `auftragsNr` is given up (what CancelSearch sends for the
    // running search's order); sent in the new style only, its reply not examined. Status
    // becomes false. Always false. Under one order number the vendor hears one story: an
    // order this client confirmed something of stays as confirmed (what was refused since
    // is simply not confirmed), and one it cancelled is not cancelled again; neither is
    // sent then. A cancelled order is this client's order no more: its number is cleared.
    // It waits kCancelWait seconds at most (the settings' time-out when that is shorter).
    bool CancelOrder(const QString& auftragsNr);
    static constexpr int kCancelWait = 10;
    // True when this client confirmed something of order `auftragsNr`, or cancelled it.
    bool Confirmed(const QString& auftragsNr) const { return m_confirmed.contains(auftragsNr); }
    bool Cancelled(const QString& auftragsNr) const { return m_cancelled.contains(auftragsNr); }
    // Every order number the program draws ends with one confirmation or one cancellation.
    // The numbers this client drew from the server (order-number and price requests) that
    // nothing has closed since, in the order drawn: none of them confirmed, none cancelled,
    // and none whose confirmation went out and broke off unanswered (the vendor may have
    // taken it: a cancellation could contradict it). A number a caller handed in
    // (GetAuftragsNr with a number) is its drawer's to end.
    QStringList OpenOrders() const;
    // Cancels each of OpenOrders but those in `keep` (orders the caller still means to
    // confirm): the owner of a client calls it when its work is done, however it ended.
    // Quietly (no box), each cancellation waiting at most kEndOrdersTimeout seconds; after
    // one that reaches no server the rest stay open (a later call tries them again).
    // Status, Refused, ErrorDescription, the monitor's abort flag and the number in hand are
    // what they were.
    void EndOrders(const QStringList& keep = {});
    static constexpr int kEndOrdersTimeout = 5;
    bool ReadNext();
    // A cancelled order is never confirmed: nothing is sent, and the result is false. One
    // box tells of a confirmation that failed (the connection's own box does not come), and
    // ErrorDescription holds its text: one the server answered without taking it was not
    // charged (nothing is to be tried again: the caller closes the order); one for which no
    // connection came about never reached the server, so it charged nothing: an order with
    // nothing confirmed under it is cancelled at once (quietly: only this box tells whether
    // the cancellation reached the server), one confirmed before keeps that charge and is not
    // cancelled, and the text says which (Unconfirmed); one that went out and was never answered may
    // have been taken, so its order counts as ended (OpenOrders, ConfirmUnanswered) and the
    // text says that it may have been charged, naming the order and its price. The user's stop (the
    // monitor's abort flag) shows no box: a confirmation it broke off before it reached the
    // server leaves ErrorDescription blank; one that went out has the text above, for the
    // caller to tell once the wait is over. A caller that tells such a confirmation itself
    // (setCallerTellsUnanswered) gets no box for it either, nor one that tells every failed
    // confirmation itself (setCallerTellsFailures) for any.
    bool SetSuccess(const QString& auftragsNr, bool flag, const QString& akz);
    // How the last SetSuccess ended: taken, answered without being taken (or its order was
    // cancelled before), never sent for want of a connection, stopped by the user before it
    // reached the server, or sent and never answered. None before the first.
    enum class ConfirmationEnd { None, Accepted, Refused, NotSent, Stopped, Unanswered };
    ConfirmationEnd LastConfirmation() const { return m_lastConfirmation; }
    // What order `auftragsNr` is left as when a confirmation of it did not reach the server:
    // confirmed (or possibly confirmed) under an earlier confirmation, cancelled by a
    // cancellation that reached the server, or neither.
    liveupdate::UnconfirmedOrder Unconfirmed(const QString& auftragsNr) const;
    // True when a confirmation of `auftragsNr` went out and was never answered.
    bool ConfirmUnanswered(const QString& auftragsNr) const { return m_confirmUnanswered.contains(auftragsNr); }
    // The confirmation through the old servlet in both styles; touches no credit.
    bool SetSuccessZorbin(const QString& auftragsNr);
    // A record delivered under another id than `id` (case aside) is refused as RefuseReply says.
    bool GetTrademark(const QString& id);
    bool GetTrademarkById(const QString& ids, const QString& auftragsNr, bool records, bool logos, Progress* progressBar);
    bool GetMarke(const QString& bestand, const QString& regNr, const QString& auftragsNr, Progress* progressBar);
    // A translation holding "|" or TAB (which would split the record it is stored in) is
    // refused as RefuseReply says. Waits kTranslateWait seconds at most.
    QString Translate(const QString& text);
    static constexpr int kTranslateWait = 60;
    QByteArray GetLogo4Free(const QString& id);
    // Paid logo orders: the archive is tested, unpacked into LogoPfad and then confirmed;
    // only a confirmation the server accepted makes them succeed.
    bool GetLogo(const QString& bestand, const QString& regNr, const QString& auftragsNr);
    bool GetLogos(const QStringList& keys);
    // The download page of a newer program version, or blank (also on any failure; a
    // server error page's text goes to ErrorDescription). Waits at most 10 seconds.
    QString CheckProgUpdate();
    // Downloads the program update and stages it for the loader: the reply must answer this
    // request, the archive pass its check sum, hold only plain entries within the size
    // limit, and carry a manifest signed with updateKey for a version newer than the
    // running one whose files match it. Only then does the staged update replace the one
    // before. No download file is left in any case; the reason of a refusal is in
    // ErrorDescription.
    bool Pullversion();

    // The request number of the running new-style request (program-wide).
    static qint32 lPID();
    // The connection settings that SetProxy gives the HTTPS layer.
    static HttpConnectionConfig SetProxy(const LiveUpdateSettings& s);

    TransferMonitor& monitor() { return *m_monitor; }

    // A quiet client shows no box for what fails (a broken connection, an error page in
    // place of records): the failure is in ErrorDescription alone. For the requests the
    // program sends on its own, such as the credit and the program update check of the
    // start, which go on silently without a server.
    void setQuiet(bool quiet) { m_quiet = quiet; }

    // A caller that tells of a confirmation left unanswered itself, together with what
    // becomes of the records its order delivered (one box, not two saying the same), keeps
    // SetSuccess from showing its box for it; ErrorDescription and ConfirmUnanswered say it
    // as ever. A confirmation that failed otherwise still shows its own box.
    void setCallerTellsUnanswered(bool tells) { m_callerTellsUnanswered = tells; }
    // A caller that tells every failed confirmation itself, in one box with what the failure
    // means for what it ordered (a preselection whose order mail has gone), keeps SetSuccess
    // from showing any box of its own. ErrorDescription, LastConfirmation, Unconfirmed and
    // ConfirmUnanswered say what happened as ever; a confirmation the user's stop broke off
    // before it reached the server leaves ErrorDescription blank.
    void setCallerTellsFailures(bool tells) { m_callerTellsFailures = tells; }

    // No request of this client waits longer than `seconds` (0: each waits its own time-out,
    // the settings' or the request's). For a command that promises the user an end: the
    // translation waits no longer for its order number and confirmation than for itself.
    void setLongestWait(int seconds) { m_longestWait = seconds; }

private:
    struct Reply;
    struct SendOptions;
    Reply exchange(const QString& requestText, const SendOptions& options);
    bool neuerStil() const;
    static qint32 drawPid();
    QString base() const { return m_settings.hvxserver; }
    QString account() const; // "?Username=" + name + "&Password=" + code, encoded
    QString machineKeys() const;
    QString failureText(const Reply& r, const QString& reason) const;
    // A confirmation of `auftragsNr` the server did not accept, or that never reached it: its
    // reason in ErrorDescription and, unless the caller tells failures, in a box. Always false.
    bool refused(const QString& auftragsNr, const Reply& r, const QString& reply);
    void writeDebugLog(const QByteArray& text) const;
    void setReply(const QByteArray& payload, bool zeilensaetze);
    bool logoOrder(const QString& serverParameter, const QString& auftragsNr, int ordered, int* files);
    QString progUpdateRequest(bool pull, qint32 pid) const;
    bool stageUpdate(const QByteArray& archive);

    SettingsSource m_source;
    LiveUpdateSettings m_settings;
    std::shared_ptr<HttpTransport> m_transport;
    std::shared_ptr<TransferMonitor> m_monitor;
    std::shared_ptr<EventPump> m_pump;
    ReplyReader m_reader;

    bool m_status = false;
    QString m_auftragsNr;
    QString m_preis, m_preisList, m_preisShort, m_preisFull, m_preisLogo, m_contingent;
    std::array<QString, 501> m_stand;
    std::array<bool, 501> m_pauschal{};
    qint32 m_anzMarken = 0, m_anzPay = 0, m_anzLogos = 0;
    QString m_anzLogoString;
    bool m_progUpdate = false;
    QString m_errorDescription;
    QString m_mailServer, m_mailUser, m_mailPassword, m_mailAdress;
    QString m_sDatenstandAnzeige, m_sDatenstand;
    QString m_sLetzteBestaende;
    bool m_bSonderauftrag = false;
    QString m_statusLine; // of the last reply
    bool m_quiet = false;
    bool m_callerTellsUnanswered = false;
    bool m_callerTellsFailures = false;
    bool m_refused = false;
    int m_longestWait = 0;
    // The orders this client confirmed (something of) and those it cancelled; kept for the
    // client's lifetime, across Init.
    QStringList m_confirmed, m_cancelled;
    // The numbers it drew from the server, and those whose confirmation broke off unanswered.
    QStringList m_drawn, m_confirmUnanswered;
    // The numbers whose cancellation reached the server (it answered).
    QStringList m_cancelReached;
    ConfirmationEnd m_lastConfirmation = ConfirmationEnd::None;
    void drew(); // the number in hand was just drawn
    // After a confirmation of `auftragsNr` that found no server: cancels the order unless
    // something was confirmed under it before (the client's `quiet` state is restored), and
    // says what the order is left as.
    liveupdate::UnconfirmedOrder leaveUnconfirmed(const QString& auftragsNr, bool quiet);
    // CancelOrder waiting at most `timeoutSeconds` (the settings' time-out when that is
    // shorter); false when the cancellation went out and no answer came (the server was
    // not reached).
    bool sendCancel(const QString& auftragsNr, int timeoutSeconds);
};

} // namespace hvx
