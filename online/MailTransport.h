#pragma once
// Sending one plain-text mail with at most one attachment: over SMTP through libcurl, or
// handed to the user's mail program (xdg-email) when no mail server is given.
//
// What the SMTP path keeps true: the account's user and password never go over a plain
// connection (STARTTLS is required, or SMTPS is used from the start), the server's
// certificate and host name are verified, and no address or subject with a line break is
// sent (it could add headers or recipients of its own).

#include "online/HttpTransport.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace hvx {

struct MailMessage {
    QString from;
    QString to;
    QString cc;  // blank: none
    QString bcc; // blank: none
    QString subject;
    QString text;       // plain text; any line ends
    QString attachment; // full path of one file, or blank
};

struct SmtpSettings {
    // "host", "host:port" or "smtps://host[:port]". Plain SMTP on port 25 unless given,
    // and it must offer STARTTLS; smtps:// is TLS from the start (port 465 unless given).
    QString server;
    QString user;
    QString password;
    QString caFile; // certificates of the authorities to trust (PEM); blank: the system's
    HttpConnectionConfig::Firewall firewall = HttpConnectionConfig::Firewall::None;
    QString firewallHost;
    qint32 firewallPort = 1080;
    QString firewallUser;
    QString firewallPassword;
    // The bound of the whole exchange, QUIT included: connecting, every reply awaited and
    // every stretch without progress end within it.
    int timeoutSeconds = 60;
    const CancelToken* cancel = nullptr; // tested at least once a second while the mail goes
};

// What kept a mail from going, for the user's message.
enum class MailFault {
    None,
    BadHeader,   // a line break in an address or the subject, an address read as an option
    Attachment,  // the attachment cannot be read
    BadServer,   // the server's name cannot be used
    Unreachable, // no connection to the server (name unknown, refused)
    NoTls,       // the server offers no STARTTLS
    Certificate, // the server's certificate or name does not verify
    Login,       // the server refused the login
    TimedOut,    // no answer within the time-out
    Broken,      // the connection broke off
    Rejected,    // the server did not take the sender or the message
    RecipientRefused, // the server refused a recipient's address (RCPT)
    MailProgram, // no mail program, or it did not take the mail
    Other,
};

struct MailOutcome {
    bool sent = false;      // handed over
    bool cancelled = false; // the user cancelled (in the mail program, or while it went): no message
    MailFault fault = MailFault::None;
    // The detail of a failure, in no language of its own: the header or file that was
    // refused, the mail program's exit code, or curl's own text. The caller says in the
    // program language what it means (`fault`).
    QString errorText;
    QString refusedAddress; // RecipientRefused: the address the server refused, when known
    int serverCode = 0;     // RecipientRefused, Rejected: the server's reply code, when known
};

// Blank when the message may go; else the header that may not ("To: ...", "Subject: ..."):
// a line break in an address or the subject, an address that would be read as an option,
// no recipient.
QString CheckMailHeaders(const MailMessage& message);

// The message as MIME text with CR LF line ends: UTF-8 text, the attachment in base64
// under its file name; a long subject is folded so that no header line exceeds 78
// characters where it can break (RFC 5322), text beyond ASCII as encoded words (RFC 2047).
// Fails (blank result, `error` set to the attachment's path) when the attachment is
// unreadable.
QByteArray BuildMimeMessage(const MailMessage& message, QString* error);

// The mail port: the SMTP path and the hand-over to the mail program. Both block.
class MailPort {
public:
    virtual ~MailPort() = default;
    virtual MailOutcome sendSmtp(const MailMessage& message, const SmtpSettings& settings) = 0;
    virtual MailOutcome handToMailProgram(const MailMessage& message) = 0;
};

// libcurl for SMTP; `xdg-email` from PATH for the mail program (exit code 0: handed over).
std::unique_ptr<MailPort> makeMailPort();

// The arguments given to xdg-email for `message`.
QStringList MailProgramArguments(const MailMessage& message);

} // namespace hvx
