#pragma once
// What the user reads when a request to the vendor server fails: one sentence that says
// what failed and what to do, then, after a blank line, what the server or the connection
// said as detail. A failed or broken connection is told in German in both program
// languages; the server's failures speak the program language. Every box and row that
// reports a failed request takes its text from here; no window builds such a text itself.

#include "platform/Currency.h"

#include <QString>

namespace hvx::liveupdate {

// An amount as the program shows one to the user, and as the messages below name it:
// "#,##0.00 €" in `language`'s form ("EN" English "1,234.50 €", anything else German
// "1.234,50 €").
QString AmountText(Currency amount, const QString& language);

enum class Failure {
    NoConnection, // no connection to the server could be made
    Interrupted,  // the connection broke before the whole reply had come
    ServerError,  // the server answered with an error status or an error page
    BlankReply,   // the server answered, but with nothing
};

// The message of `failure`: NoConnection and Interrupted in German whatever `language`
// says, the server's failures in `language` ("EN" English, anything else German). `detail`
// (may be blank: then the message is the sentence alone) follows on a line of its own,
// headed "Antwort des Servers:" / "Server reply:" for the server's failures and "Fehler:"
// for the connection's.
QString FailureMessage(Failure failure, const QString& detail, const QString& language);

// The message of a reply that arrived but is no answer: a status of 300 or more (detail:
// the status line), an error page (detail: its readable text, shortened), otherwise a
// blank reply (detail: the status line). Call it only for a reply that failed.
QString ReplyFailureMessage(const QString& statusLine, const QString& page, const QString& language);

// The message of a connection failure with the transport's code and text (German in both
// languages); `interrupted` when a connection had been made.
QString ConnectionFailureMessage(bool interrupted, int code, const QString& description, const QString& language);

// Why the client did not take a reply that arrived whole.
enum class Refusal {
    NotRequested, // it answered another request (another mark's record, a text that cannot be stored)
    NoLogo,       // a logo order whose delivery holds no logo
    NoRecord,     // a paid order whose delivery holds no record, though marks were counted and priced for it
    NoPicture,    // a delivery whose logo is no picture
};

// What happened to a refused reply, in `language` ("EN" English, anything else German):
// it was not taken and nothing was charged for it.
QString RefusalMessage(Refusal refusal, const QString& language);

// A request that ran past the time-out: "Timeout abgelaufen" / "Timeout expired", with the
// full stop the order-number request puts after it (`fullStop`).
QString TimeoutMessage(const QString& language, bool fullStop);

// The server gave no valid order number: "Ungültige Auftragsnummer" / "Invalid order number".
QString InvalidOrderNumberMessage(const QString& language);

// A confirmation of order `auftragsNr` that the server answered and did not accept: the
// payment is not complete and nothing was charged for it. It asks for nothing to be tried
// again: the order cannot be confirmed a second time (its owner closes it). `detail` (may be
// blank) is what the server's reply said, on a line of its own as FailureMessage puts it.
QString ConfirmationRefusedMessage(const QString& auftragsNr, const QString& detail, const QString& language);

// A confirmation of order `auftragsNr` that went out and was never answered (the time-out,
// a broken connection or the user's stop ended the wait): the vendor may have taken it, so
// the order may have been charged `amount` ("#,##0.00 €" in the language's form; its blanks
// do not break).
QString ConfirmationUnansweredMessage(const QString& auftragsNr, const QString& amount, const QString& language);

// What became of an order whose confirmation never reached the server. Only an order with
// nothing confirmed under it is cancelled; one with an earlier confirmation keeps what that
// confirmation charged (a cancellation after it would contradict it, and none is sent).
enum class UnconfirmedOrder {
    Cancelled,          // its cancellation, sent at once, reached the server
    NotCancelled,       // no cancellation of it reached the server (or none exists, old style)
    ConfirmedBefore,    // an earlier confirmation under it was taken: that charge stands
    PossiblyConfirmed,  // an earlier confirmation under it went unanswered: it may have been charged
};

// A confirmation of order `auftragsNr` that never reached the server (no connection came
// about for it): this confirmation charged nothing, and nothing is to be tried again;
// `order` says what became of the order. Only a cancellation that was sent is called one,
// and an order with a charge is never told as not charged.
QString ConfirmationNotSentMessage(const QString& auftragsNr, UnconfirmedOrder order, const QString& language);

// The same for a confirmation the user's stop kept from the server (it never went out).
QString ConfirmationStoppedMessage(const QString& auftragsNr, UnconfirmedOrder order, const QString& language);

// What becomes of the records an order delivered before its confirmation went unanswered.
// They may have been paid for, so no path throws them away unasked.
enum class PossiblyCharged {
    Kept,    // they are kept and can be loaded
    Discard, // the question before they are thrown away (Yes discards)
    Write,   // the question before they are written into the user's data (Yes writes)
    Filed,   // they were filed in `where`
};

// The one text every path shows for such records: ConfirmationUnansweredMessage of the
// order, then what becomes of its `records` records (`how`).
QString PossiblyChargedMessage(const QString& auftragsNr, const QString& amount, qint32 records, PossiblyCharged how,
                               const QString& language, const QString& where = QString());

} // namespace hvx::liveupdate
