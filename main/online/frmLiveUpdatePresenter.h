#pragma once
// The live update wizard without its window: brings the selected mark, or every mark
// answered "Ja" in the active register slots of its list, up to date from the vendor
// server — the full records (data), the logos, or both — in four steps:
//
//   1 choice      the mark or the whole list; data and/or logos
//   2 price list  prices and logo counts from the server, a total, and the payment box
//                 when anything costs money
//   3 download    the records by id, each order confirmed once its reply has been read
//   4 finish      the result tree is rebuilt and the wizard closes
//
// A confirmed order is paid for, so its records are kept until Finish writes them into the
// result: Back keeps them, and Cancel after a confirmed order first asks, naming the amount
// charged, whether to discard them — No writes them as Finish does. A download that was
// confirmed is never sent again while the wizard is open (Back and Next list it as done).
// Each confirmation carries the price the list showed for its order. A delivery is matched
// against the order before it is confirmed: a record of a mark that was not ordered, or a
// logo that is no picture, refuses the whole delivery (shown in its line), confirms nothing
// and writes nothing; so do the records of an order whose confirmation failed. Writing
// records marks the result changed.
//
// While steps 2 and 3 wait for the server, Cancel is the stop: the request ends at once,
// nothing more is asked or confirmed, the orders not yet confirmed are cancelled, and the
// wizard closes as Cancel closes it (asking only about records confirmed before the stop);
// the close box and Escape do the same. A confirmation the stop left unanswered may have
// been charged: the wizard says so, with its order number and price, in the box of the
// question or in one of its own; the records that order delivered are not dropped but
// asked about as paid ones are (a question of their own, after that of the paid ones: No
// writes them). The wait's time-out countdown shows meanwhile.
//
// A confirmation that went out and ran into its time-out or lost its line, with no stop,
// is left unanswered alike: its line says that the order may have been charged, and Finish
// asks about its records as Cancel does (No writes them, at no known price).
//
// One client of the vendor server lives from Form_Load until the presenter is dropped,
// so the order numbers of step 2 reach step 3. The presenter shows no message box: a
// request that fails shows in the list. Texts come from group 21 of the catalogue in the
// program language given at construction. The questions of the wizard (Cancel after a
// confirmed order, and what a confirmation left unanswered delivered) go through
// errorPrompt().

#include "platform/Currency.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace hvx {

class clsLiveUpdate;
class clsResult;
class CountdownDisplay;
class Progress;

class frmLiveUpdatePresenter {
public:
    using ClientFactory = std::function<std::unique_ptr<clsLiveUpdate>()>;

    // What the window does for the wizard. Every member may be empty.
    struct Ports {
        ClientFactory makeClient;          // a client of the running program
        std::function<void()> changed;     // show view() again (also in the middle of a step)
        std::function<void()> pump;        // let pending user-interface events run
        std::function<void()> buildTree;   // rebuild the result tree, first list selected
        std::function<void()> close;       // the wizard is done; the window closes
    };

    struct Line {
        QString text;   // first column
        QString status; // second column: price (step 2) or outcome (step 3)
    };
    enum Check { chkMarke, chkLogo, chkMarken, chkLogos, kChecks };

    // Everything the window shows.
    struct View {
        QString caption;            // the window's title
        QString header;             // lblHeader
        bool step1Visible = true;   // frmStep1
        QString lblText, optMarkeCaption, optRechercheCaption;
        bool optMarke = true;       // selected (else optRecherche)
        bool optRechercheEnabled = false;
        QString checkCaption[kChecks];
        bool checked[kChecks] = {};
        bool checkEnabled[kChecks] = {};
        bool listVisible = false;   // lwListe
        QString column1, column2;
        QList<Line> lines;
        QString chkBezahlenCaption;
        bool chkBezahlenVisible = false;
        bool chkBezahlen = false;
        QString cmdZurueck, cmdWeiter, cmdCancel;
        bool zurueckEnabled = false, weiterEnabled = true, cancelEnabled = true;
        bool progressVisible = false; // pbLiveUpdate
        int progress = 0;             // 0 to 100
        bool busy = false;            // the hourglass
        QString countdown;            // the time-out countdown of the request that waits; blank: none
    };

    // `treeKey` is the selected mark node, "L<ldx>B<bdx>M<mdx>"; `language` "DE" or "EN".
    frmLiveUpdatePresenter(clsResult& result, QString language, QString treeKey, Ports ports);
    ~frmLiveUpdatePresenter();
    frmLiveUpdatePresenter(const frmLiveUpdatePresenter&) = delete;
    frmLiveUpdatePresenter& operator=(const frmLiveUpdatePresenter&) = delete;

    // Splits a mark node's key; false when it is none (a list or register node).
    static bool SplitKey(const QString& key, qint16& ldx, qint16& bdx, qint32& mdx);
    // The per-register counts sent with the logo price request: "DE=3;EU=0;IR=1;CH=0".
    static QString CountText(const int counts[4]);
    // The letters of a register code in the register list ("DE" for 15 and 16 ...);
    // blank for registers without them. `slot` receives the count's place (0 DE, 1 EU,
    // 2 IR, 3 CH) or -1.
    static QString Letters(qint16 code, int* slot = nullptr);
    // A count followed directly by the text for one or the text for more.
    static QString Counted(qint32 n, const QString& one, const QString& more) {
        return QString::number(n) + (n == 1 ? one : more);
    }

    // ---- the window's events ----
    void Form_Load();
    void optMarke_Click();
    void optRecherche_Click();
    void check_Click(Check box, bool ticked);
    void chkBezahlen_Click(bool ticked);
    void cmdWeiter_Click();
    void cmdZurueck_Click();
    void cmdCancel_Click();
    // The window's close box and Escape: Cancel (false: stay open, as while a wait is being
    // stopped; the wizard closes once it has ended).
    bool queryClose();

    const View& view() const { return m_view; }
    qint16 Step() const { return m_step; }
    bool closed() const { return m_closed; }
    // What the last price list and download found (for the window's tests).
    qint32 markCount() const { return m_markCount; }
    qint32 logoCount() const { return m_logoCount; }
    QString registerList() const { return m_registerList; }
    QString idList() const { return m_idList; }
    QString countText() const { return m_countText; }

private:
    struct Record {
        QString id;
        QByteArray var, fix, image;
        bool data = false, logos = false; // what of it was paid for and is written
    };
    // A confirmed order whose records wait for Finish: what it adds to the list's counters.
    struct PaidOrder {
        bool data; // else logos
        qint32 count;
        Currency price;
    };
    class Bar;
    class Countdown;
    // Within its scope a step waits for the server: Cancel stays enabled as the stop, and
    // the countdown shows.
    class Waiting {
    public:
        explicit Waiting(frmLiveUpdatePresenter& p);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        frmLiveUpdatePresenter& m_p;
        std::unique_ptr<CountdownDisplay> m_display;
    };

    QString text(int nr) const;
    QString price(Currency value) const;
    void changed();
    void pump();
    void ShowStep();
    void applyNextRule();    // algorithm 2
    void applyChoice();      // algorithm 3
    void showChoice();       // step 1
    void showPrices();       // step 2
    void showDownload();     // step 3
    void finish();           // step 4
    void collectMarks();
    void offerLogos(int logoLine);
    bool download(const QString& order, bool records, bool logos, int line);
    // True when every record of the download answers the order; otherwise the delivery is
    // refused, `orders` are cancelled and the list line says why.
    bool delivered(int line, const QStringList& orders);
    bool confirm(const QString& order, const QString& priceText, int line);
    // True when the confirmation of `order` went out and was never answered (the user's
    // stop, a time-out, a line broken after sending).
    bool unanswered(const QString& order) const;
    void keepPaid();
    bool discardPaid();      // the Cancel question; true: the user gives the paid records up
    // At the wizard's end: each confirmation left unanswered that delivered nothing kept is
    // told in one box, then the records of those that did are asked about (offerUnsure).
    void tellUnanswered();
    // The question on the records of orders whose confirmation went unanswered; No (or a
    // user who does not answer) writes them as Finish does.
    void offerUnsure();
    void writeRecords();
    void countOrders();
    void close();
    // The user's Cancel while a step waits for the server.
    void stop();

    clsResult& m_result;
    QString m_language;
    QString m_treeKey;
    Ports m_ports;
    std::unique_ptr<clsLiveUpdate> m_lu;
    std::unique_ptr<Progress> m_bar; // a Bar
    std::unique_ptr<Progress> m_countdown; // a Countdown
    bool m_waiting = false; // step 2 or 3 waits for the server
    bool m_stopped = false; // and the user stopped it
    View m_view;
    bool m_closed = false;

    qint16 m_step = 1;
    qint16 m_ldx = 0, m_bdx = 0;
    qint32 m_mdx = 0;
    qint32 m_markCount = 0, m_logoCount = 0;
    int m_counts[4] = {};
    QString m_countText;
    QString m_registerList, m_idList;
    Currency m_dataPrice, m_logoPrice;
    QString m_dataOrder, m_logoOrder;
    QString m_dataPriceText, m_logoPriceText; // the prices as the server sent them, for the confirmations
    bool m_dataReady = false, m_logosReady = false;
    bool m_dataConfirmed = false, m_logosConfirmed = false;
    QList<Record> m_records;       // the delivery of the running step 3
    QList<Record> m_paid;          // records of confirmed orders, written at Finish
    QList<PaidOrder> m_paidOrders; // the confirmed orders, counted at Finish
    Currency m_paidTotal;          // what they were charged
    // What the client said of each confirmation left unanswered while it delivered nothing
    // that is kept, for Cancel and Finish.
    QStringList m_unanswered;
    // The orders whose confirmation was left unanswered after their records came, and those
    // records: they may have been paid for.
    struct UnsureOrder {
        QString auftragsNr, betrag;
        qint32 records;
        Currency preis; // the amount betrag shows
    };
    QList<UnsureOrder> m_unsureOrders;
    QList<Record> m_unsure;
    QList<PaidOrder> m_unsureCounted;     // what they add to the list's counters (no price)
    QHash<QString, QString> m_unsureAmount; // by order: the amount its confirmation carried
    QHash<QString, Currency> m_unsurePrice; // ... as a value
    bool m_dataUnsure = false, m_logosUnsure = false; // of the running step 3
    // Id lists whose data were downloaded and confirmed while the wizard is open, and
    // those whose logos were, with the number of logos.
    QSet<QString> m_dataDone;
    QHash<QString, qint32> m_logosDone;
    bool m_treeStale = false; // records were written since the tree was last built
};

} // namespace hvx
