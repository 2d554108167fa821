/*
 * Turns the outcome of a failed or doubtful request into finished text for the user, in English
 * when the language is exactly "EN" and otherwise in German. Each message picks a fixed sentence
 * by enum value or flag, fills in order number or amount, and only then joins on text that came
 * from outside. Raw replies and transport errors are first sorted into a failure kind and then
 * pass through one common builder, so sentence, blank line and detail look alike. The messages on
 * unanswered and unsent confirmations likewise share their core sentences. Nothing is kept between
 * calls, so the functions may be called in any order.
 */
#include "online/OnlineMessage.h"

#include "online/LiveUpdateText.h"
#include "platform/FormatService.h"

namespace hvx::liveupdate {

namespace {

// An error page can be long; the box shows its beginning.
constexpr qsizetype kMaxDetail = 300;

// Works on its own copy, so the caller's detail stays whole. simplified() also trims the ends and
// folds runs of blanks, so a detail of nothing but blanks or line ends comes back empty. The
// callers rely on that to leave out the heading.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    text = text.simplified();
    // The ellipsis counts towards the limit: 300 characters pass unchanged, while 301 become the
    // first 299 plus the ellipsis, again 300. This runs after the folding, so blanks that are
    // dropped use up none of the room.
    if (text.size() > kMaxDetail) text = text.left(kMaxDetail - 1) + QChar(0x2026);
    return text;
}

} // namespace

// The amount goes through a double only for display, rounded to two decimals. The blank before the
// currency sign is an ordinary one; ConfirmationUnansweredMessage swaps it for one that does not
// break, so the text made here can be passed there as it is.
QString AmountText(Currency amount, const QString& language) {
    return FormatService::of(language).formatNumber(amount.toDouble(), 2, true) + QStringLiteral(" €");
}

// The switch has no default, so a new Failure value needs its own case here; without one the
// sentence stays empty and only the detail would be shown.
QString FailureMessage(Failure failure, const QString& detail, const QString& language) {
    // The connection's own messages are German in either program language; what the
    // server said of a request speaks the program language.
    const bool en = language == u"EN";
    QString sentence;
    // Remembers which side failed, because the heading of the detail must match the sentence: a
    // connection failure gets the German heading even when `language` is "EN".
    bool connection = false;
    switch (failure) {
    case Failure::NoConnection:
        connection = true;
        sentence = QStringLiteral("Fehler beim Verbinden mit dem Vantrel LiveUpdate Server! Bitte prüfen Sie die "
                                  "Internet-Verbindung und die Verbindungseinstellungen in den Optionen und "
                                  "versuchen Sie es dann erneut.");
        break;
    case Failure::Interrupted:
        connection = true;
        sentence = QStringLiteral("Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen! Bitte "
                                  "versuchen Sie es erneut.");
        break;
    case Failure::ServerError:
        sentence = en ? QStringLiteral("The Vantrel LiveUpdate server could not process the request. Please try again "
                                       "later; if the error persists, contact Vantrel support.")
                      : QStringLiteral("Der Vantrel LiveUpdate-Server konnte die Anfrage nicht bearbeiten. Bitte "
                                       "versuchen Sie es später noch einmal; bleibt der Fehler, wenden Sie sich an den "
                                       "Vantrel-Support.");
        break;
    case Failure::BlankReply:
        sentence = en ? QStringLiteral("The Vantrel LiveUpdate server sent an empty reply. Please try again later.")
                      : QStringLiteral("Der Vantrel LiveUpdate-Server hat eine leere Antwort gesendet. Bitte versuchen "
                                       "Sie es später noch einmal.");
        break;
    }
    // Flattened before the test for blank, so a detail such as "\r\n" counts as none and no
    // heading is left standing without text.
    const QString shown = oneLine(detail);
    if (shown.isEmpty()) return sentence;
    const QString head = connection ? QStringLiteral("Fehler: ")
                                    : (en ? QStringLiteral("Server reply: ") : QStringLiteral("Antwort des Servers: "));
    return sentence + QStringLiteral("\r\n\r\n") + head + shown;
}

// The order of the tests decides which detail is shown. A status of 300 or more wins and the page
// is not looked at: a 404 with a long HTML page shows just its status line. An error page under a
// lower status is shown as readable text, cut to length by FailureMessage. Whatever is left is
// reported as blank without testing `page`, which is why a good reply must not be passed in.
QString ReplyFailureMessage(const QString& statusLine, const QString& page, const QString& language) {
    if (StatusCode(statusLine) >= 300) return FailureMessage(Failure::ServerError, statusLine, language);
    if (IsServerError(statusLine, page)) return FailureMessage(Failure::ServerError, HtmlToText(statusLine, page), language);
    return FailureMessage(Failure::BlankReply, statusLine, language);
}

// `language` is only handed on; for the two failures chosen here FailureMessage does not use it.
QString ConnectionFailureMessage(bool interrupted, int code, const QString& description, const QString& language) {
    QString detail = description.trimmed();
    // A code of zero or less counts as no code and is left out. With code 7 and " refused " the
    // detail is "7 - refused", with code 7 and a blank description "7", and with code 0 just
    // "refused". With neither, the message is the sentence alone.
    if (code > 0) detail = detail.isEmpty() ? QString::number(code) : QString::number(code) + QStringLiteral(" - ") + detail;
    return FailureMessage(interrupted ? Failure::Interrupted : Failure::NoConnection, detail, language);
}

QString RefusalMessage(Refusal refusal, const QString& language) {
    const bool en = language == u"EN";
    switch (refusal) {
    case Refusal::NoLogo:
        return en ? QStringLiteral("No logo is available for this order: the server's delivery held no logo. It was not "
                                   "accepted, and nothing was charged.")
                  : QStringLiteral("Zu dieser Bestellung ist kein Logo verfügbar: Die Lieferung des Servers enthielt kein "
                                   "Logo. Sie wurde nicht angenommen, es wurden keine Gebühren berechnet.");
    case Refusal::NoRecord:
        return en ? QStringLiteral("No record came for this order: the server's delivery held none of the marks it had "
                                   "counted. It was not accepted, and nothing was charged. Please try again later.")
                  : QStringLiteral("Zu dieser Bestellung kam kein Datensatz: Die Lieferung des Servers enthielt keine der "
                                   "gezählten Marken. Sie wurde nicht angenommen, es wurden keine Gebühren berechnet. "
                                   "Bitte versuchen Sie es später noch einmal.");
    case Refusal::NoPicture:
        return en ? QStringLiteral("The server's delivery held a logo that is no picture. It was not accepted, and "
                                   "nothing was charged. Please try again later.")
                  : QStringLiteral("Die Lieferung des Servers enthielt ein Logo, das kein Bild ist. Sie wurde nicht "
                                   "angenommen, es wurden keine Gebühren berechnet. Bitte versuchen Sie es später noch "
                                   "einmal.");
    // Leaves the switch for the general text below it, which also serves a value outside the enum,
    // so a refusal is never shown as an empty message.
    case Refusal::NotRequested: break;
    }
    return en ? QStringLiteral("The server's reply did not match the request (it held data that was not asked for). It "
                               "was not accepted, and nothing was charged. Please try again later.")
              : QStringLiteral("Die Antwort des Servers passte nicht zur Anfrage (sie enthielt nicht angeforderte Daten). "
                               "Sie wurde nicht angenommen, es wurden keine Gebühren berechnet. Bitte versuchen Sie es "
                               "später noch einmal.");
}

QString TimeoutMessage(const QString& language, bool fullStop) {
    const QString text = language == u"EN" ? QStringLiteral("Timeout expired") : QStringLiteral("Timeout abgelaufen");
    return fullStop ? text + u'.' : text;
}

QString InvalidOrderNumberMessage(const QString& language) {
    return language == u"EN" ? QStringLiteral("Invalid order number") : QStringLiteral("Ungültige Auftragsnummer");
}

QString ConfirmationRefusedMessage(const QString& auftragsNr, const QString& detail, const QString& language) {
    const bool en = language == u"EN";
    // The order number is filled in before the server's detail is joined on. Were arg() called on
    // the whole text, a "%1" inside the server's reply would be replaced too.
    const QString sentence =
        (en ? QStringLiteral("Failure during payment transaction: the server did not accept the confirmation of order "
                             "%1. Nothing was charged for it.")
            : QStringLiteral("Der Zahlungsvorgang konnte nicht abgeschlossen werden: Der Server hat die Bestätigung des "
                             "Auftrags %1 nicht angenommen. Es wurden keine Gebühren dafür berechnet."))
            .arg(auftragsNr);
    const QString shown = oneLine(detail);
    if (shown.isEmpty()) return sentence;
    const QString head = en ? QStringLiteral("Server reply: ") : QStringLiteral("Antwort des Servers: ");
    return sentence + QStringLiteral("\r\n\r\n") + head + shown;
}

QString ConfirmationUnansweredMessage(const QString& auftragsNr, const QString& amount, const QString& language) {
    // The amount stays on one line with its currency sign, wherever the text wraps.
    const QString kept = QString(amount).replace(u' ', QChar(0x00A0));
    // Both values go in with one call of arg(), which replaces the markers in a single pass. Two
    // calls in a row would let a "%2" inside the order number be taken for the place of the
    // amount.
    return (language == u"EN"
                ? QStringLiteral("The confirmation of order %1 was sent, but the server did not answer it. The order "
                                 "may have been confirmed and charged (%2).")
                : QStringLiteral("Die Bestätigung des Auftrags %1 wurde gesendet, aber vom Server nicht beantwortet. "
                                 "Der Auftrag wurde möglicherweise bestätigt und berechnet (%2)."))
        .arg(auftragsNr, kept);
}

namespace {

// What an order whose confirmation never reached the server was left as: the sentence that
// follows the one on the confirmation (English starting in lower case), `afterColon` when
// that one ends in a colon.
QString unconfirmedOutcome(UnconfirmedOrder order, bool en, bool afterColon) {
    // Each text must be true for the money involved: the two cases with an earlier confirmation
    // speak only of this confirmation as not charged, since a charge under the same order may
    // stand. A value without a case gives an empty text, which callers must allow for.
    switch (order) {
    case UnconfirmedOrder::Cancelled:
        return en ? QStringLiteral("nothing was charged, and the order was cancelled.")
                  : QStringLiteral("Es wurden keine Gebühren berechnet, und der Auftrag wurde storniert.");
    case UnconfirmedOrder::NotCancelled:
        // The usual wording has a colon of its own. After a sentence that already ends in one,
        // this variant uses a semicolon, so that two colons do not follow each other.
        if (afterColon)
            return en ? QStringLiteral("nothing was charged; the order was not confirmed, and no cancellation of it "
                                       "reached the server.")
                      : QStringLiteral("Es wurden keine Gebühren berechnet; der Auftrag wurde nicht bestätigt, und "
                                       "keine Stornierung erreichte den Server.");
        return en ? QStringLiteral("nothing was charged: the order was not confirmed, and no cancellation of it "
                                   "reached the server.")
                  : QStringLiteral("Es wurden keine Gebühren berechnet: Der Auftrag wurde nicht bestätigt, und keine "
                                   "Stornierung erreichte den Server.");
    case UnconfirmedOrder::ConfirmedBefore:
        return en ? QStringLiteral("this confirmation was not charged; what was confirmed under the order before stays "
                                   "charged.")
                  : QStringLiteral("Diese Bestätigung wurde nicht berechnet; was unter dem Auftrag zuvor bestätigt "
                                   "wurde, bleibt berechnet.");
    case UnconfirmedOrder::PossiblyConfirmed:
        return en ? QStringLiteral("this confirmation was not charged; an earlier confirmation under the order went "
                                   "unanswered and may have been charged.")
                  : QStringLiteral("Diese Bestätigung wurde nicht berechnet; eine frühere Bestätigung unter dem "
                                   "Auftrag blieb unbeantwortet und wurde möglicherweise berechnet.");
    }
    return {};
}

} // namespace

QString ConfirmationNotSentMessage(const QString& auftragsNr, UnconfirmedOrder order, const QString& language) {
    const bool en = language == u"EN";
    const QString sentence =
        en ? QStringLiteral("The confirmation of order %1 could not be sent: no connection to the server came about.")
           : QStringLiteral("Die Bestätigung des Auftrags %1 konnte nicht gesendet werden: Die Verbindung zum Server kam "
                            "nicht zustande.");
    // Asks for the wording that does not follow a colon, as the sentence above ends in a full
    // stop. The English text then needs a capital: "nothing was charged" becomes "Nothing was
    // charged", while the German one already starts with one. The test for empty guards the access
    // to the first character.
    QString outcome = unconfirmedOutcome(order, en, false);
    // A sentence of its own.
    if (!outcome.isEmpty()) outcome[0] = outcome[0].toUpper();
    return sentence.arg(auftragsNr) + u' ' + outcome;
}

QString ConfirmationStoppedMessage(const QString& auftragsNr, UnconfirmedOrder order, const QString& language) {
    const bool en = language == u"EN";
    const QString sentence =
        en ? QStringLiteral("The confirmation of order %1 was stopped before it reached the server: ")
           : QStringLiteral("Die Bestätigung des Auftrags %1 wurde angehalten, bevor sie den Server erreichte: ");
    // No blank is added, because the sentence already ends in a colon and a blank, and the outcome
    // keeps its lower-case start in English.
    return sentence.arg(auftragsNr) + unconfirmedOutcome(order, en, true);
}

QString PossiblyChargedMessage(const QString& auftragsNr, const QString& amount, qint32 records, PossiblyCharged how,
                               const QString& language, const QString& where) {
    const bool en = language == u"EN";
    // Only exactly one record takes the singular, whose texts carry no count; 0 falls to the
    // plural and reads "The 0 records".
    const bool one = records == 1;
    QString next;
    switch (how) {
    case PossiblyCharged::Kept:
        next = en ? (one ? QStringLiteral("The record it delivered is kept and can be loaded.")
                         : QStringLiteral("The %1 records it delivered are kept and can be loaded."))
                  : (one ? QStringLiteral("Der Datensatz, den er geliefert hat, bleibt erhalten und kann geladen werden.")
                         : QStringLiteral("Die %1 Datensätze, die er geliefert hat, bleiben erhalten und können geladen "
                                          "werden."));
        break;
    case PossiblyCharged::Discard:
        next = en ? (one ? QStringLiteral("The record it delivered has not been loaded yet.\r\n\r\nDiscard it?")
                         : QStringLiteral("The %1 records it delivered have not been loaded yet.\r\n\r\nDiscard them?"))
                  : (one ? QStringLiteral("Der Datensatz, den er geliefert hat, wurde noch nicht übernommen.\r\n\r\n"
                                          "Soll er verworfen werden?")
                         : QStringLiteral("Die %1 Datensätze, die er geliefert hat, wurden noch nicht übernommen.\r\n\r\n"
                                          "Sollen sie verworfen werden?"));
        break;
    case PossiblyCharged::Write:
        next = en ? (one ? QStringLiteral("The record it delivered has not been written yet.\r\n\r\nWrite it?")
                         : QStringLiteral("The %1 records it delivered have not been written yet.\r\n\r\nWrite them?"))
                  : (one ? QStringLiteral("Der Datensatz, den er geliefert hat, wurde noch nicht übernommen.\r\n\r\n"
                                          "Soll er übernommen werden?")
                         : QStringLiteral("Die %1 Datensätze, die er geliefert hat, wurden noch nicht übernommen.\r\n\r\n"
                                          "Sollen sie übernommen werden?"));
        break;
    // The singular text here has a "%2" but no "%1". arg() fills the lowest marker it finds, so
    // without the test for "%1" below, the count 1 would land where the file name belongs. This is
    // also the one case that shows `where`, so a caller must pass it, or the quotes stay empty.
    case PossiblyCharged::Filed:
        next = en ? (one ? QStringLiteral("The record it delivered was filed in \"%2\".")
                         : QStringLiteral("The %1 records it delivered were filed in \"%2\"."))
                  : (one ? QStringLiteral("Der Datensatz, den er geliefert hat, wurde in \"%2\" abgelegt.")
                         : QStringLiteral("Die %1 Datensätze, die er geliefert hat, wurden in \"%2\" abgelegt."));
        break;
    }
    // Only the texts that name them carry the count and the file.
    if (next.contains(QStringLiteral("%1"))) next = next.arg(records);
    // Comes after the count and uses a plain replace, so a file name that itself contains "%1" is
    // shown as it is.
    if (next.contains(QStringLiteral("%2"))) next.replace(QStringLiteral("%2"), where);
    // The first part has its own markers filled before `next` is joined on, so its arg() call
    // cannot touch the file name.
    return ConfirmationUnansweredMessage(auftragsNr, amount, language) + u' ' + next;
}

} // namespace hvx::liveupdate
