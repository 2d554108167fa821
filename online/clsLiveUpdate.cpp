// The client object: state, set-up, the connection settings and the exchange that every
// request method runs. The request methods are in clsLiveUpdate_*.cpp.

#include "online/clsLiveUpdate.h"

#include "common/modSprache.h"
#include "common/modUmwandlung.h"
#include "online/HttpTransport.h"
#include "online/LiveUpdateExchange.h"
#include "online/OnlineMessage.h"
#include "online/LiveUpdateText.h"
#include "online/TransferMonitor.h"
#include "online/modComputer.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace hvx {

// LiveUpdateSettings copies three of these as member defaults whenever one is built, so a settings
// object must not be created by a static initialiser in another source file: the order of
// construction across source files is not fixed. kOrderAddress is read in Init instead.
const QString LiveUpdateSettings::kOldServletServer = QStringLiteral("https://servlet.vantrel.example");
const QString LiveUpdateSettings::kDefaultWebService = QStringLiteral("https://service.vantrel.example");
const QString LiveUpdateSettings::kOldCreditServer = QStringLiteral("https://credit.vantrel.example");
const QString LiveUpdateSettings::kOrderAddress = QStringLiteral("order@vantrel.example");

namespace {

// Shared by all clients in the program: setPid and drawPid overwrite it, and lPID reads whatever
// was stored last, 0 before the first store.
std::atomic<qint32> g_pid{0};
// Program-wide claim on the one request slot: exchange() takes it with an atomic swap and gives it
// back after its worker has ended.
std::atomic<bool> g_running{false};

// Events of the worker thread, handed to the monitor on the user-interface thread.
class Channel : public HttpEvents {
public:
    void connected(int code, const QString& d) override { push({Kind::Connected, code, d, 0, {}}); }
    void transfer(qint64 bytes, const QByteArray& piece) override { push({Kind::Transfer, 0, {}, bytes, piece}); }
    void disconnected(int code, const QString& d) override { push({Kind::Disconnected, code, d, 0, {}}); }

    // Swaps the whole queue out under the lock and calls the monitor after releasing it, so a slow
    // handler never blocks the worker's next push. Events reach the monitor in the order they were
    // pushed.
    void drain(TransferMonitor& m) {
        std::deque<Event> events;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            events.swap(m_events);
        }
        for (const Event& e : events) {
            switch (e.kind) {
            case Kind::Connected: m.Connected(e.code, e.text); break;
            case Kind::Transfer: m.Transfer(e.bytes, e.piece); break;
            case Kind::Disconnected: m.Disconnected(e.code, e.text); break;
            }
        }
    }

private:
    enum class Kind { Connected, Transfer, Disconnected };
    // The field order matters: the three overrides above fill this by position, with 0 or empty
    // values for what their kind does not use.
    struct Event {
        Kind kind;
        int code;
        QString text;
        qint64 bytes;
        QByteArray piece;
    };
    void push(Event e) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(e));
    }
    std::mutex m_mutex;
    std::deque<Event> m_events;
};

} // namespace

void liveupdate::setPid(qint32 pid) { g_pid.store(pid); }

// A null transport or monitor is replaced here, so both can be used unchecked afterwards; the pump
// may stay null and is tested before each use in exchange().
clsLiveUpdate::clsLiveUpdate(SettingsSource settings, std::shared_ptr<HttpTransport> transport,
                             std::shared_ptr<TransferMonitor> monitor, std::shared_ptr<EventPump> pump)
    : m_source(std::move(settings)), m_transport(transport ? std::move(transport) : makeCurlTransport()),
      m_monitor(monitor ? std::move(monitor) : std::make_shared<TransferMonitor>()), m_pump(std::move(pump)) {
    // The reader holds a plain pointer. m_pump is declared before m_reader, so the pump outlives
    // it on destruction.
    m_reader.pump = m_pump.get();
    // Captures this, which holds because the client cannot be copied. Quiet state and program name
    // are read when the error page arrives, so a later setQuiet still counts.
    m_reader.onErrorPage = [this](const QString& text) {
        if (m_quiet) return;
        errorPrompt().ask(m_settings.ProgrammName, text, PromptButtons::OK, PromptIcon::Critical);
    };
    Init();
}

clsLiveUpdate::~clsLiveUpdate() = default;

qint32 clsLiveUpdate::lPID() { return g_pid.load(); }

// The upper bound of bounded() is exclusive: it yields 0 to 55000, so the number lies between
// 10000 and 65000. It is stored before it is returned, so lPID agrees with the request being
// built.
qint32 clsLiveUpdate::drawPid() {
    const qint32 pid = 10000 + qint32(QRandomGenerator::global()->bounded(55001));
    g_pid.store(pid);
    return pid;
}

// Rereads the settings and empties the results of earlier requests. The lists of drawn, confirmed
// and cancelled orders are left alone, as are m_status, the credit text and the list, short, full
// and logo prices.
void clsLiveUpdate::Init() {
    m_settings = m_source ? m_source() : LiveUpdateSettings();
    m_auftragsNr.clear();
    m_preis.clear();
    m_reader.StringFix.clear();
    m_reader.StringVar.clear();
    m_reader.ImageData.clear();
    m_reader.clear();
    m_stand.fill(QString());
    m_pauschal.fill(false);
    m_reader.Id.clear();
    m_reader.Treffer.clear();
    m_anzMarken = m_anzPay = m_anzLogos = 0;
    m_anzLogoString.clear();
    m_progUpdate = false;
    m_monitor->sTransferText.clear();
    m_errorDescription.clear();
    m_reader.progress = nullptr;
    m_reader.setReply({}, true);
    m_reader.Filter = 0;
    m_sLetzteBestaende.clear();
    // Month 1 of 2000 gives "01/2000" for display and "012000" for the form without a separator.
    m_sDatenstandAnzeige = modUmwandlung::ZeroPad(m_settings.lStandMonat, 2) + u'/' +
                           modUmwandlung::ZeroPad(m_settings.lStandJahr, 4);
    m_sDatenstand = modUmwandlung::ZeroPad(m_settings.lStandMonat, 2) + modUmwandlung::ZeroPad(m_settings.lStandJahr, 4);
    m_mailServer.clear();
    m_mailUser.clear();
    m_mailPassword.clear();
    m_mailAdress = m_settings.orderAddress.isEmpty() ? LiveUpdateSettings::kOrderAddress : m_settings.orderAddress;
}

// Only case is ignored in the comparison: a trailing slash on one of the two addresses already
// makes them differ and selects the new style.
bool clsLiveUpdate::neuerStil() const {
    return LCase(m_settings.hvxserver) != LCase(m_settings.oldServletServer);
}

HttpConnectionConfig clsLiveUpdate::SetProxy(const LiveUpdateSettings& s) {
    HttpConnectionConfig c;
    c.userAgent = s.ProgrammName + u' ' + s.ProgrammVersion + QStringLiteral(" - h.v.x. - lumitor, Germany");
    // The manual proxy fields apply only with WebProxy on and WebProxyUseWinINet off; in the other
    // cases they keep the defaults of the config.
    c.systemProxy = !s.WebProxy || s.WebProxyUseWinINet;
    if (!c.systemProxy) {
        c.proxyServer = s.WebProxyServer;
        c.proxyPort = s.WebProxyPort;
        c.proxyUser = s.WebProxyUser;
        c.proxyPassword = s.WebProxyPassword;
        c.proxyAuthorization = s.WebProxyAuthorization;
    }
    // Independent of the proxy choice above: both can be set for one connection.
    if (s.WebFirewall) {
        c.firewall = FirewallFromTyp(s.WebFirewallTyp);
        c.firewallHost = s.WebFirewallServer;
        c.firewallPort = s.WebFirewallPort;
        c.firewallUser = s.WebFirewallUser;
        c.firewallPassword = s.WebFirewallPassword;
    }
    c.timeoutSeconds = s.timeoutSeconds();
    c.caFile = s.CaFile;
    c.maxReply = s.maxReply;
    return c;
}

// Must open the key list, because exchange() cuts the request text at its first "?": what follows
// becomes the body. Name and code are encoded so that an "&" in them cannot start a new key.
QString clsLiveUpdate::account() const {
    return QStringLiteral("?Username=") + liveupdate::UrlEncode(m_settings.Kontoname) + QStringLiteral("&Password=") +
           liveupdate::UrlEncode(m_settings.Kontocode);
}

// Each key starts with "&", so this can only be appended to text that already has its "?", such as
// account().
QString clsLiveUpdate::machineKeys() const {
    using liveupdate::UrlEncode;
    return QStringLiteral("&USER=") + UrlEncode(modComputer::GetWindowsUser()) + QStringLiteral("&COMPUTER=") +
           UrlEncode(modComputer::GetMachineName()) + QStringLiteral("&DOMAIN=") +
           UrlEncode(modComputer::GetUserDomain()) + QStringLiteral("&DNS=") + UrlEncode(modComputer::GetUserDnsDomain()) +
           QStringLiteral("&OS=") + UrlEncode(modComputer::GetOSName()) + QStringLiteral("&MAC=") +
           UrlEncode(modComputer::GetMacAddresses());
}

// Blocks the caller until the transport is done, yet keeps events, pump and countdown going on
// this thread. Failures come back in the Reply; r.sent stays unset when the request was refused
// before it started.
clsLiveUpdate::Reply clsLiveUpdate::exchange(const QString& requestText, const SendOptions& o) {
    m_settings = m_source ? m_source() : m_settings;
    m_refused = false;
    TransferMonitor& mon = *m_monitor;
    Reply r;
    // The request's own time-out wins over the settings', and setLongestWait caps either: with no
    // own value, 300 in the settings and a cap of 60, the request waits 60 seconds.
    r.timeout = o.timeout > 0 ? o.timeout : m_settings.timeoutSeconds();
    if (m_longestWait > 0) r.timeout = qMin(r.timeout, m_longestWait);
    // With keepAbbruch a cancel raised before this request stays in force; otherwise it starts
    // uncancelled.
    if (!o.keepAbbruch) mon.bAbbruch = false;
    mon.sTransferText.clear();
    mon.bTransferProgress = o.transferProgress;
    mon.LocalFile = o.localFile;
    mon.PgmSprache = m_settings.PgmSprache;
    mon.ProgrammName = m_settings.ProgrammName;

    const qsizetype q = requestText.indexOf(u'?');
    // In the old style the text before "?" is itself the address. Without a "?" q is -1, left()
    // returns the whole text and the body stays empty.
    const QString url = neuerStil() ? (o.url.isEmpty() ? base() : o.url) : requestText.left(q);
    // The swap stands last so that the slot is claimed only when the other checks pass. If it was
    // already taken, it stays with the running request, and this return must not release it.
    if (vb::Trim(m_settings.hvxserver).isEmpty() || url.isEmpty() || g_running.exchange(true)) return r;
    if (m_pump) m_pump->pump();

    HttpRequest request;
    request.url = url;
    request.body = q < 0 ? QByteArray() : requestText.mid(q + 1).toLatin1();
    request.config = SetProxy(m_settings);
    // Replaces the settings' time-out that SetProxy filled in, so the transport and the countdown
    // work with the same limit.
    request.config.timeoutSeconds = r.timeout;

    mon.Quiet = m_quiet;
    // The countdown runs from the start in every phase of the request, not from the
    // connection: a server or proxy that takes the connection and never answers the TLS
    // handshake or the tunnel's CONNECT ends at the time-out and at a cancel as one that
    // never answers the request does.
    mon.startRequest();
    Channel channel;
    std::atomic<bool> interrupt{false}, done{false};
    HttpResult result;
    // The worker uses channel, interrupt, done and result by reference, so it must be joined
    // before this method returns. done is set after result is written.
    std::thread worker([&] {
        result = m_transport->exchange(request, channel, interrupt);
        done.store(true);
    });
    double lastTick = mon.now();
    while (!done.load()) {
        channel.drain(mon);
        if (m_pump) m_pump->pump();
        if (mon.now() - lastTick >= 1.0) {
            // Advances by one second rather than to the present time, so no tick is lost: if the
            // pump holds this thread for 3 seconds, the next passes make up three ticks, one each.
            lastTick += 1.0;
            // Only asks the transport to stop; the loop goes on until the worker reports that it
            // has returned.
            if (mon.Tick(r.timeout)) interrupt.store(true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    worker.join();
    // Picks up events pushed between the loop's last drain and the worker's end; without it the
    // end of the reply could be missing from sTransferText.
    channel.drain(mon);
    mon.Quiet = false;
    // Released only after the last events are delivered, so a request started from within the pump
    // cannot mix its data with this one.
    g_running.store(false);

    r.seconds = mon.Elapsed();
    r.sent = true;
    r.error = result.error;
    r.errorText = result.errorText;
    r.connected = result.connected;
    // The time-out and the user's cancel both raise interrupt; only the latter counts as stopped.
    r.stopped = interrupt.load() && !r.timedOut();
    r.statusLine = m_statusLine = result.statusLine;
    // A broken or interrupted transfer leaves no reply: a part of one would read as a whole.
    if (result.error == 0) r.body = o.localFile ? result.body : mon.sTransferText;
    // A transfer that failed on its own (not stopped by the time-out or the user) keeps its
    // reason: a step that ends on the monitor's abort flag then still says what happened.
    else if (!interrupt.load()) m_errorDescription = failureText(r, {});
    mon.LocalFile = false;
    return r;
}

// Picks the message by how far the request got: not sent or broken off, answered with a server
// error or nothing, or answered with something unusable. A time-out or a status line counts as
// having connected. A given reason goes on the line before.
QString clsLiveUpdate::failureText(const Reply& r, const QString& reason) const {
    const QString page = r.text();
    const QString& language = m_settings.PgmSprache;
    QString text;
    if (!r.sent || r.error != 0)
        text = liveupdate::ConnectionFailureMessage(r.connected || !r.statusLine.isEmpty() || r.timedOut(), r.error, r.errorText,
                                                    language);
    else if (liveupdate::IsServerError(r.statusLine, page) || r.blank())
        text = liveupdate::ReplyFailureMessage(r.statusLine, page, language);
    else
        text = modSprache::GetText(13, 34);
    return reason.isEmpty() ? text : reason + QStringLiteral("\r\n") + text;
}

void clsLiveUpdate::writeDebugLog(const QByteArray& text) const {
    if (!m_settings.ShowDebugInfo || m_settings.PfadTemp.isEmpty()) return;
    QString folder = m_settings.PfadTemp;
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString path = folder + QStringLiteral("LiveUpdate.log");
    // Checked before the entry is written, so the log can pass 1,000,000 bytes by one entry before
    // it starts afresh. A missing file has size 0.
    if (QFileInfo(path).size() > 1000000) QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::Append)) return;
    f.write(toAnsi(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))) + ' ' + text + "\r\n");
}

// Hands over the status line first, so the reader has it by the time it takes the payload.
void clsLiveUpdate::setReply(const QByteArray& payload, bool zeilensaetze) {
    m_reader.statusLine = m_statusLine;
    m_reader.setReply(payload, zeilensaetze);
}

// Prices are kept as the server's text and converted on each call, which lets PreisText return the
// original wording.
Currency clsLiveUpdate::Preis() const { return modUmwandlung::StrToCur(m_preis); }
Currency clsLiveUpdate::PreisList() const { return modUmwandlung::StrToCur(m_preisList); }
Currency clsLiveUpdate::PreisShort() const { return modUmwandlung::StrToCur(m_preisShort); }
Currency clsLiveUpdate::PreisFull() const { return modUmwandlung::StrToCur(m_preisFull); }
Currency clsLiveUpdate::PreisLogo() const { return modUmwandlung::StrToCur(m_preisLogo); }
Currency clsLiveUpdate::Contingent() const { return modUmwandlung::StrToCur(m_contingent); }

QString clsLiveUpdate::Stand(qint16 index) const {
    // The arrays hold 501 entries, so 500 is the last valid index. The test must precede the cast,
    // which would turn -1 into a huge unsigned number.
    if (index < 0 || index > 500) throw RuntimeError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return m_stand[std::size_t(index)];
}

bool clsLiveUpdate::Pauschal(qint16 index) const {
    if (index < 0 || index > 500) throw RuntimeError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return m_pauschal[std::size_t(index)];
}

bool clsLiveUpdate::ReadNext() { return m_reader.ReadNext(); }

} // namespace hvx
