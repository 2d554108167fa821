#pragma once
// What the user reads when a request to the vendor server fails: one sentence in the
// program language that says what failed and what to do, then, after a blank line, what
// the server or the connection said as detail. Every box and row that reports a failed
// request takes its text from here; no window builds such a text itself.

#include <QString>

namespace hvx::liveupdate {

enum class Failure {
    NoConnection, // no connection to the server could be made
    Interrupted,  // the connection broke before the whole reply had come
    ServerError,  // the server answered with an error status or an error page
    BlankReply,   // the server answered, but with nothing
};

// The message of `failure` in `language` ("EN" English, anything else German). `detail`
// (may be blank: then the message is the sentence alone) follows on a line of its own,
// headed "Antwort des Servers:" / "Server reply:" for the server's failures and
// "Fehler:" / "Error:" for the connection's.
QString FailureMessage(Failure failure, const QString& detail, const QString& language);

// The message of a reply that arrived but is no answer: a status of 300 or more (detail:
// the status line), an error page (detail: its readable text, shortened), otherwise a
// blank reply (detail: the status line). Call it only for a reply that failed.
QString ReplyFailureMessage(const QString& statusLine, const QString& page, const QString& language);

// The message of a connection failure with the transport's code and text; `interrupted`
// when a connection had been made.
QString ConnectionFailureMessage(bool interrupted, int code, const QString& description, const QString& language);

} // namespace hvx::liveupdate
