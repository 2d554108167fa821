#pragma once
// A server that speaks the vendor's live update protocol over TLS on loopback, answering
// from a data edition through the search object: order numbers, counts and prices, search
// records, credit and confirmations, single records, records by id, translations and free
// logos. Prices per mark and the credit are scripted. Every request is recorded (path and
// keys in their order), and scripted faults replace the answers of the next requests.
//
// Requests are read as posts with a form body (both request styles); a servlet path
// (".../servlet/de.quorvel.hvx.cur.servlet.<Name>") selects the old style's reading. The
// server runs in the thread that created it, on that thread's event loop.

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "LiveServerStory.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QSslServer;
class QSslSocket;

namespace hvx {

class clsBestaende;

struct LiveServerOptions {
    QString edition;       // folder of the data edition
    QString certificate;   // PEM of the server's certificate
    QString privateKey;    // PEM of its key
    quint16 port = 0;      // 0: any free port
    QString credit = QStringLiteral("250,00");
    QString priceList = QStringLiteral("0,10");  // per mark
    QString priceShort = QStringLiteral("0,50");
    QString priceFull = QStringLiteral("1,00");
    QString priceLogo = QStringLiteral("0,20");
    QString stand = QStringLiteral("01/2026");   // stand of every register
    // Prices per mark of single registers in place of the four above, by ISO code:
    // "list;short;full;logo". A negative price: that format is not offered there.
    QHash<QString, QString> registerPrices;
    // Registers of the account's flat rate: their marks are counted but cost nothing.
    QStringList flatRate;
    qint32 firstOrder = 4711;
    qsizetype oversizeBytes = qsizetype(3) * 1024 * 1024;
    // The preselection reply: its price (blank: the full-format price of every hit) and the
    // mail account the order goes through; without `preselectionMail` the reply names none.
    QString preselectionPrice;
    bool preselectionMail = true;
    QString mailServer = QStringLiteral("smtp.vantrel.example");
    QString mailUser = QStringLiteral("preselection");
    QString mailPassword = QStringLiteral("x");
    QString orderAddress = QStringLiteral("order@vantrel.example");
    QString updatePage;      // the answer to the program update check; blank: no newer version
    QByteArray updateArchive; // what a program update download delivers

    // ---- the live update wizard ----
    // Every order confirmation is refused with an error page: the records were delivered,
    // the order is not accepted and nothing is charged.
    bool refuseConfirmations = false;

    // ---- the update of hits ----
    // Records the server holds newer than the edition, by id: the status byte they carry
    // now (50: refused). Every delivery of such a record carries it.
    QHash<QString, int> changedStatus;
    // Logos the server holds, by id, in place of the edition's (also for marks without one).
    QHash<QString, QByteArray> logos;
    // A translation request whose text contains one of these fails (status 500).
    QStringList failTranslations;
};

class LiveServer : public QObject {
public:
    enum class Fault {
        WrongNumber,     // the echoed request number differs
        MissingNumber,   // the first line (request number) is left out
        Status404,
        Status500,
        HtmlPage,        // "<h1>Service Unavailable</h1>" with status 200
        BlankBody,
        ShortCount,      // only the first lines of the reply
        Delay,           // the reply comes after `delayMs`
        CloseMidBody,    // half the announced body, then the connection closes
        // The reply broken off where scriptCut says (its status line and head counted), then
        // the connection closes as after a whole reply, with TLS's own closing message: the
        // request was done here (what it charges stays charged), its reply never came whole.
        Cut,
        RedirectOffHost, // to https://localhost:<port>
        RedirectHttp,    // to http://127.0.0.1:<port>
        Oversize,        // a body of oversizeBytes
        BadCompressed,   // compressed data that does not inflate; an archive whose trailer does not match
        ShortArchive,    // the update's size line announces 4,096 bytes more than the archive that follows
        // Hostile replies (LiveServerHostile.cpp): each waits in the queue for the first
        // request whose reply it can spoil, and spoils that one.
        OtherId,         // the records delivered carry the id of a mark that was not asked for
        NotImage,        // the logos delivered are no pictures
        PipeTranslation, // a translation holding "|" and the text of a field behind it
        TabTranslation,  // a translation holding a TAB and the text of a section behind it
        NoRecords,       // a delivery that holds no record, though its count request counted and priced marks
        // A server that stays silent: the connection stays open until the client gives up,
        // and the request changes nothing here (one that was read is recorded, but hands
        // out no number and charges nothing; a confirmation or cancellation that was read
        // still ends its order's story, as the client sent it). Silent takes the connection of the request it
        // is scripted for (each request comes on a connection of its own), so a `skip`
        // counts as ever but a flag (scriptFaultOn) cannot name it: no request is read.
        Silent,          // the connection is accepted and nothing more: no TLS handshake, no reply
        SilentReply,     // the request is read and never answered
        StallMidBody,    // the head and half the body, then nothing more on an open connection
    };
    struct Request {
        QString path;
        QStringList keys; // in their order
        QList<QString> values;
        QByteArray raw;   // the keys as they arrived, still encoded
        QString value(const QString& key) const;
    };

    explicit LiveServer(LiveServerOptions options, QObject* parent = nullptr);
    ~LiveServer() override;

    // Starts listening on 127.0.0.1; false with `error` set when that fails.
    bool listen(QString* error = nullptr);
    quint16 port() const;
    QString baseUrl(const QString& path = QString()) const; // "https://127.0.0.1:<port>" + path

    // Where a cut reply ends: after its first `bytes` bytes, or at a place of its own, found
    // in the reply as it is written: half the status line; inside the head, after the
    // status line and before the blank line that ends it; inside that blank line (its CR
    // sent, its LF not); after the whole head, no byte of the body; half the body.
    enum class CutPlace { Bytes, InStatusLine, InHead, InBlankLine, AfterHead, InBody };
    struct CutAt {
        CutPlace place = CutPlace::Bytes;
        qsizetype bytes = 0;
    };
    // The bytes of `head` + `body` a cut at `at` sends (at most all of them).
    static qsizetype cutLength(const CutAt& at, const QByteArray& head, const QByteArray& body);

    // The request after the next `skip` requests gets `fault` (faults queue in order).
    void scriptFault(Fault fault, int delayMs = 0, int skip = 0);
    // The same for Fault::Cut, ending its reply at `at`.
    void scriptCut(CutAt at, int skip = 0);
    // In the same queue: the next request that sets `flag` (e.g. "CONFIRM") to TRUE for the
    // register `iso` (its "B" key) gets `fault`; the requests before it are answered.
    void scriptFaultOn(Fault fault, const QString& flag, const QString& iso);
    void scriptCutOn(CutAt at, const QString& flag, const QString& iso);
    const QList<Request>& requests() const { return m_requests; }
    // Forgets the recorded requests and the order numbers handed out; what the stories of
    // those numbers hold stays (a client may still tell them on).
    void clearRequests() {
        m_requests.clear();
        m_issued.clear();
    }
    // The order numbers handed out (order-number and price requests), in their order; those
    // of them that no confirmation or cancellation of the recorded requests has closed.
    const QStringList& issuedOrders() const { return m_issued; }
    QStringList openOrders() const;
    QString credit() const { return m_credit; }
    // The account topped up or charged elsewhere (the vendor's account page).
    void setCredit(const QString& credit) { m_credit = credit; }
    // The answers' options; a change applies from the next request on.
    LiveServerOptions& options() { return m_options; }
    // Each recorded request is also appended to this file, one line: path TAB keys joined by
    // "," TAB "N=" and the order number it names (or hands out) TAB "STEP=" and its step in
    // that order's story (ISSUE, COUNT, DELIVERY, CONFIRM, CANCEL; blank: none) TAB "IDS="
    // and the marks it counts or delivers, joined by ","; a request that breaks its order's
    // story ends with TAB "PROTOCOL-FAULT=" and why.
    void setRecordFile(const QString& path) { m_recordFile = path; }

    // The requests that broke the story of their order number, each as why, in their order.
    const QStringList& protocolFaults() const { return m_protocolFaults; }
    // Every protocol fault of every server of this process is also told to `observer`
    // (the tests fail the test that is running), unless its server expects them.
    static void setProtocolFaultObserver(std::function<void(const QString&)> observer);
    // A server whose requests break the story on purpose (a test of the story itself).
    void setExpectProtocolFaults(bool on) { m_expectFaults = on; }
    // The program's run is over (the server shuts down, or a test's program is done): every
    // order number still open, handed out to the client and closed by neither a confirmation
    // nor a cancellation, is a protocol fault, recorded as those of the requests are (the
    // list, the observer, a line of the record file naming the number). Returns them; each
    // number is told once. A number counts as handed out once a whole reply carrying it has
    // been written to the client: one whose reply broke off, never went or no longer
    // answered its request is no client's to close.
    QStringList endOfRun();
    // The program update on offer: the page the check answers and the archive a download gets.
    void setUpdate(const QString& page, const QByteArray& archive) {
        m_options.updatePage = page;
        m_options.updateArchive = archive;
    }

    static bool faultFromName(const QString& name, Fault& fault);
    // The connections a silent fault holds open that the client has not closed yet: a
    // test's clock may run fast while there are any.
    qsizetype silentlyHeld() const;

    class Edition; // the data edition behind the answers (LiveServerEdition.h)

private:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray location;
    };
    struct Scripted {
        Fault fault;
        int delayMs;
        int skip;
        QString flag, iso; // set: waits for the request they name instead of counting
        CutAt cut = {};
    };
    void onConnection();
    void onReadable(QSslSocket* socket);
    void handle(QSslSocket* socket, const QByteArray& path, const QByteArray& body);
    Reply answer(const Request& r, bool& hasNumber, bool& compressed);
    // The program update check and download (LiveServerUpdate.cpp); false for other requests.
    bool answerUpdate(const Request& r, const QByteArray& head, Reply& reply, bool& compressed) const;
    // `issued`: the order number the reply hands out (blank: none).
    void send(QSslSocket* socket, const Reply& reply, const Scripted* fault, const QString& issued);
    void hold(QAbstractSocket* connection);
    // A request or the end of the run broke an order's story: listed, and told the observer.
    void protocolFault(const QString& why);
    // One line appended to the record file, when there is one.
    void record(const QString& line);

    LiveServerOptions m_options;
    std::unique_ptr<QSslServer> m_server;
    std::shared_ptr<clsBestaende> m_catalogue;
    QList<Request> m_requests;
    QStringList m_issued; // order numbers handed out
    std::deque<Scripted> m_faults;
    QString m_credit;
    qint32 m_nextOrder;
    QString m_recordFile;
    std::unique_ptr<Edition> m_edition;
    // The hostile fault spoiling the reply being built (LiveServerHostile.h); none: blank.
    std::optional<Fault> m_hostile;
    // The request being answered as its order's story sees it, and the stories.
    OrderEvent m_event;
    OrderStories m_stories;
    QStringList m_protocolFaults;
    bool m_expectFaults = false;
    QList<QPointer<QAbstractSocket>> m_held;
};

} // namespace hvx
