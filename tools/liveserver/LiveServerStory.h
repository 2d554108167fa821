#pragma once
// What the local live update server holds every order number to. Under one number the
// vendor hears one story: the number is handed out, marks are counted, a delivery of
// exactly the marks of the last count follows, and the number is closed by a confirmation
// at the price that count showed or by one cancellation. Rounds of count, delivery and
// confirmation may follow each other under one number (a search over several registers);
// a delivery left unconfirmed is simply not bought. Never: a step under no order number or
// under one this server did not hand out, any request after a
// cancellation (no confirmation, no second cancellation, no further count or delivery), a
// cancellation after a confirmation, a second confirmation without a delivery between, a
// delivery of marks the last count did not name, a confirmation of a delivery other than
// the last count named or at a price it did not show, a preselection confirmed at a price
// other than its reply quoted, a confirmation that charges for nothing delivered under its
// number. A logo order is delivered under its own number or with the data of another
// order (the live update wizard fetches marks and logos in one download under the data's
// number): its confirmation then follows no delivery of its own.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace hvx {

// One request as the story sees it.
struct OrderEvent {
    enum Kind { None, Issue, Count, Delivery, Confirm, Cancel };
    Kind kind = None;
    QString nr;          // the order number the request names (Issue: the number handed out)
    QString part;        // which request of its kind: requests of one part in a row are one (chunks)
    QStringList ids;     // Count and Delivery: the marks it names, when known
    bool idsKnown = false;
    bool logos = false;  // Issue: the number of a logo order; Delivery: it carries logos
    qint32 format = 0;   // Delivery: the delivery format (2 list, 3 short, 4 full, 5 logo, 7 preselection)
    std::array<QString, 4> prices; // Count: the price per format 2..5 the reply shows
    bool priced = false;
    QString price;       // Confirm: the price confirmed; Issue, preselection Delivery: the price quoted
};

class OrderStories {
public:
    // Why `e` breaks the story of its number; blank when it does not.
    QString check(const OrderEvent& e) const;
    // Takes `e` into its number's story (a request the server answered as done).
    void apply(const OrderEvent& e);
    // "COUNT", "DELIVERY", ... as the record file names the steps.
    static QString stepName(OrderEvent::Kind kind);
    // The reply that hands out `nr` reached the client whole: the number is the client's to
    // close. Until then no client holds it (the reply broke off, or never went).
    void heard(const QString& nr);
    // The program's run is over: why each number still open breaks its story (handed out
    // and heard, then closed by neither a confirmation nor a cancellation), in the order the
    // numbers were handed out. Each is told once.
    QStringList endOfRun();

private:
    struct Story {
        bool cancelled = false;
        int confirms = 0;
        bool counted = false, countKnown = false;
        QStringList countIds;
        std::array<QString, 4> countPrices;
        bool countPriced = false;
        QString quoted;
        bool delivered = false, deliveryKnown = false;
        QStringList deliveredIds;
        qint32 deliveredFormat = 0;
        QString deliveredPrice; // a preselection's price as its reply quoted it
        bool logoOrder = false;
        int logosOutAtIssue = 0; // deliveries of logos before the number was handed out
        QString last; // kind and part of the last request
        QStringList steps; // the story told so far, as the record file names the steps
        bool heard = false, told = false;
    };
    QHash<QString, Story> m_stories;
    QStringList m_handedOut;  // the numbers in the order they were handed out
    int m_logoDeliveries = 0; // under any number
};

} // namespace hvx
