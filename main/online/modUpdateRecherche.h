#pragma once
// Brings hits of the program's current result up to date from the vendor server, without
// any widget: the paid update of one hit (UpdateMarke) or of every hit answered "Ja" in a
// register list (DownloadMarke3), the full record of a hit fetched on demand
// (DownloadVollformat) and the English translation of its goods and services
// (TranslateMarke).
//
// Each call uses a client of its own (Umgebung::makeClient) and drops it on return, so no
// order number, price or record passes from one call to the next. A hit is addressed by
// list, register slot and hit number; its tree node key is "L<ldx>B<bdx>M<mdx>".
//
// While a call waits for the server the window keeps running, so the caller is asked to
// lock the commands that change the result (Umgebung::lock), and before anything is
// written the hit is found again by its id in its register slot: data never lands in a
// hit other than the one asked for. A delivery holding a record of a mark that was not
// asked for is refused before it is confirmed: nothing is paid and nothing written, and
// the order is cancelled at the vendor so that it does not stay open. So is a logo order
// whose delivery holds no logo, or whose hit has gone meanwhile. A logo order leaves out
// the marks whose records say they have no logo (word marks): the payment dialog offers it
// for the others only, at their price, and offers none when no mark can have one.
// Whatever a call writes into the result marks it changed.
//
// The messages are German in both program languages, titled "Vantrel - LiveUpdate", and go
// through errorPrompt(); only what the client says of a failure (after the heading, or
// alone for a reply it refused) speaks the program language, but for a failed connection,
// which the client too tells in German. The question about the records of an order that
// may have been charged speaks the program language too.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace hvx {

class PaymentPort;
class Progress;
class TreeSink;
class clsLiveUpdate;
class clsResult;
struct ProgramContext;

namespace modUpdateRecherche {

// What the procedures use besides the result. Only `context` and `makeClient` are needed;
// every other member may stay empty.
struct Umgebung {
    explicit Umgebung(ProgramContext& c) : context(c) {}

    ProgramContext& context;
    // A new client for one call.
    std::function<std::unique_ptr<clsLiveUpdate>()> makeClient;
    // Shows the payment dialog; null: whatever has to be paid is declined.
    PaymentPort* payment = nullptr;
    // The vendor's web site for the dialog's top-up link (https only; blank: no link).
    QString product;
    // The result tree, coloured by node key; null: no tree to colour.
    TreeSink* tree = nullptr;
    // The main window's progress bar for DownloadMarke3; may be null.
    Progress* progress = nullptr;
    // The hourglass pointer on (true) or back to normal (false).
    std::function<void(bool)> hourglass;
    // true before the first request of a call, false after its last one; calls nest.
    std::function<void(bool)> lock;
};

// The title of every message here.
QString Titel();

// Updates hit `mdx`. With `bVollformat` the full view is fetched directly, without count
// request and payment dialog. True when the chain of requests succeeded, also when the
// server delivered no record; false after a cancelled dialog, a count of no mark, or a
// failed request (reported). A confirmation that went out and was never answered (the
// user's stop, a time-out, a line broken after sending) may have been charged: one question,
// naming the order and its amount, asks before its record is written, and true means it was.
// Raises RuntimeError for an address that is no hit.
bool UpdateMarke(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx, bool bVollformat);

// Updates every hit answered "Ja" in slot `bdx` of list `ldx`, in one order. Results as
// UpdateMarke; an inactive slot or one without "Ja" answers gives false at once, without a
// request or message. Run-time errors are reported and the run goes on.
bool DownloadMarke3(Umgebung& u, qint16 ldx, qint16 bdx);

// Downloads the full record of hit `mdx` by its id; true when it was downloaded and
// written. A failure with a reason is shown, unless `error` is given: then the reason goes
// there and the caller reports it.
bool DownloadVollformat(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx, QString* error = nullptr);

// Adds the English translation of hit `mdx`'s goods and services below them. True when
// the mark should be shown again (translated now, already translated, left alone by rule,
// or a reported connection failure, which stores and confirms nothing); false when the
// hit has no goods or the server gave no translation.
bool TranslateMarke(Umgebung& u, qint16 ldx, qint16 bdx, qint32 mdx);

// ---- rules shared with the live update command ----

// The text colour of an updated hit's node: 150 (dark red) for a status of 50 or more,
// 9699328 (dark blue) below unless the list is an online-edition list (then none).
std::optional<qint32> NodeColour(qint32 status, bool vantrelGo);
// True when a goods text already carries a translation.
bool IstUebersetzt(const QString& waren);
// "L<ldx>B<bdx>M<mdx>"
QString NodeKey(qint16 ldx, qint16 bdx, qint32 mdx);

} // namespace modUpdateRecherche
} // namespace hvx
