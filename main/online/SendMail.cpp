/*
 * Sends one mail with an optional attachment, either over SMTP or through the user's own mail
 * program, and turns a failure into a German or English sentence. The settings are copied from the
 * program parameters beforehand, and the sender and order addresses come from an ini file. The
 * call operator wraps send() and adds an error box, while send() itself only returns the outcome.
 * During a mail the status display is borrowed for a notice and put back afterwards, and an SMTP
 * exchange runs on a second thread whenever a pump is there to keep the window alive.
 */
#include "main/online/SendMail.h"

#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/ProfileFile.h"

#include "platform/Progress.h"

#include <QFileInfo>

#include <future>

namespace hvx {

namespace {

// The fallback at two points: LoadMailSender returns it when the ini file does not load or names
// no sender, and send() uses it when the settings carry an empty sender.
const QString kDefaultSender = QStringLiteral("vorauswahl@vantrel.de");

// One fault with its sentence in both languages, held as UTF-8 and converted only in FaultText.
// Besides "%1" a sentence may hold "%2", the place of the refused address.
struct FaultSentence {
    MailFault fault;
    const char* de;
    const char* en;
};

// What failed and what to do, one sentence each way; "%1" is the time-out in seconds. The
// mail server, its user and password come from the vendor's server with each order, so
// the advice never points to a setting of the program's for them.
const FaultSentence kSentences[] = {
    {MailFault::BadHeader,
     "Ungültige Empfängeradresse oder ungültiger Betreff: Die Nachricht wurde nicht gesendet; bitte prüfen Sie die Angaben.",
     "Invalid recipient address or subject: the message was not sent; please check what you entered."},
    {MailFault::Attachment,
     "Der Anhang kann nicht gelesen werden: Die Nachricht wurde nicht gesendet; bitte prüfen Sie, ob die Datei noch vorhanden ist.",
     "The attachment cannot be read: the message was not sent; please check that the file still exists."},
    {MailFault::BadServer,
     "Der Name des Mailservers, den der Vantrel-Server für den Auftrag genannt hat, ist ungültig: Die Nachricht wurde "
     "nicht gesendet; bitte wenden Sie sich an den Vantrel-Support.",
     "The name of the mail server the Vantrel server named for the order is not valid: the message was not sent; please "
     "contact Vantrel support."},
    {MailFault::Unreachable,
     "Der Mailserver ist nicht erreichbar: Bitte prüfen Sie Ihre Netzwerkverbindung und die Verbindungseinstellungen "
     "(Firewall) in den Optionen und versuchen Sie es dann erneut.",
     "The mail server cannot be reached: please check your network connection and the connection settings (firewall) in "
     "the options, then try again."},
    {MailFault::NoTls,
     "Der Mailserver bietet keine verschlüsselte Verbindung (STARTTLS) an: Die Nachricht wurde nicht gesendet; "
     "bitte wenden Sie sich an den Vantrel-Support.",
     "The mail server offers no encrypted connection (STARTTLS): the message was not sent; please contact Vantrel "
     "support."},
    {MailFault::Certificate,
     "Das Zertifikat des Mailservers ist nicht vertrauenswürdig: Die Nachricht wurde nicht gesendet; bitte fragen Sie "
     "Ihren Administrator oder wenden Sie sich an den Vantrel-Support.",
     "The mail server's certificate is not trusted: the message was not sent; please ask your administrator or contact "
     "Vantrel support."},
    {MailFault::Login,
     "Der Mailserver hat die Anmeldung mit dem Konto des Auftrags abgelehnt: Die Nachricht wurde nicht gesendet; bitte "
     "versuchen Sie es später noch einmal oder wenden Sie sich an den Vantrel-Support.",
     "The mail server refused the login with the order's account: the message was not sent; please try again later or "
     "contact Vantrel support."},
    {MailFault::TimedOut,
     "Der Mailserver hat nicht innerhalb von %1 Sekunden geantwortet: Die Nachricht ist möglicherweise nicht angekommen; "
     "bitte versuchen Sie es später noch einmal.",
     "The mail server did not answer within %1 seconds: the message may not have arrived; please try again later."},
    {MailFault::Broken,
     "Die Verbindung zum Mailserver ist abgebrochen: Die Nachricht ist möglicherweise nicht angekommen; bitte versuchen "
     "Sie es noch einmal.",
     "The connection to the mail server broke off: the message may not have arrived; please try again."},
    {MailFault::Rejected,
     "Der Mailserver hat die Nachricht nicht angenommen: Bitte versuchen Sie es später noch einmal oder wenden Sie sich "
     "an den Vantrel-Support.",
     "The mail server did not accept the message: please try again later or contact Vantrel support."},
    {MailFault::RecipientRefused,
     "Der Mailserver hat die Empfängeradresse%2 abgelehnt: Die Nachricht wurde nicht gesendet; bitte prüfen Sie die "
     "E-Mail-Adresse.",
     "The mail server refused the recipient address%2: the message was not sent; please check the e-mail address."},
    {MailFault::MailProgram,
     "Die Nachricht konnte nicht an Ihr Mailprogramm übergeben werden: Bitte prüfen Sie, ob ein Mailprogramm "
     "eingerichtet ist.",
     "The message could not be handed to your mail program: please check that a mail program is set up."},
    {MailFault::Other,
     "Die Nachricht konnte nicht gesendet werden: Bitte versuchen Sie es später noch einmal oder wenden Sie sich an den "
     "Vantrel-Support.",
     "The message could not be sent: please try again later or contact Vantrel support."},
};

} // namespace

// Looks the fault up in kSentences, fills the placeholders and appends the technical detail. Any
// language but "DE" gets English. TimedOut with "EN" and 45 seconds begins "The mail server did
// not answer within 45 seconds".
QString SendMail::FaultText(const MailOutcome& outcome, const QString& language, int timeoutSeconds) {
    // An outcome without a fault still needs a sentence, since None has no row in the table; it is
    // told as Other.
    const MailFault fault = outcome.fault == MailFault::None ? MailFault::Other : outcome.fault;
    const bool de = language == u"DE";
    QString sentence;
    // A fault without a row leaves the sentence empty, so a new MailFault value needs its entry in
    // kSentences, in both languages.
    for (const FaultSentence& f : kSentences)
        if (f.fault == fault) sentence = QString::fromUtf8(de ? f.de : f.en);
    // A plain replace leaves sentences without the placeholder as they are. It runs before the
    // address goes in, so a "%1" inside an address is not taken for the time-out.
    sentence.replace(QLatin1String("%1"), QString::number(timeoutSeconds));
    // The address may come with line breaks or runs of blanks; simplified() puts it on one line.
    // It is inserted with a leading blank and the language's quotation marks. When it is blank,
    // "%2" vanishes and the sentence reads "the recipient address: the message was not sent"
    // without a gap.
    const QString address = outcome.refusedAddress.simplified();
    sentence.replace(QLatin1String("%2"), address.isEmpty() ? QString()
                                          : de ? QStringLiteral(" \u201E") + address + QStringLiteral("\u201C")
                                               : QStringLiteral(" \u201C") + address + QStringLiteral("\u201D"));
    // The detail stands below the sentence after a blank line, and is left out together with that
    // line when it holds only white space.
    const QString detail = outcome.errorText.trimmed();
    return sentence + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail);
}

// Puts the language's error prefix before FaultText, for a box that has no other heading; callers
// that build the fault into a text of their own use FaultText directly.
QString SendMail::ErrorText(const MailOutcome& outcome, const QString& language, int timeoutSeconds) {
    return (language == u"DE" ? QStringLiteral("Fehler: ") : QStringLiteral("Error: ")) +
           FaultText(outcome, language, timeoutSeconds);
}

// Copies the values out of the parameters, so a later change to them does not reach settings
// already made.
SendMailSettings SendMailSettingsFromParam(const clsParam& p, const QString& sender) {
    SendMailSettings s;
    s.PgmSprache = p.PgmSprache();
    s.sender = sender;
    s.CaFile = p.CaFile();
    // Zero or a negative value counts as not set and becomes 300 seconds; a stored 45 stays 45.
    // The same number limits the exchange and is named in the time-out sentence.
    s.timeoutSeconds = p.Timeout() > 0 ? p.Timeout() : 300;
    s.WebFirewall = p.WebFirewall();
    s.WebFirewallTyp = p.WebFirewallTyp();
    s.WebFirewallServer = p.WebFirewallServer();
    s.WebFirewallPort = p.WebFirewallPort();
    s.WebFirewallUser = p.WebFirewallUser();
    s.WebFirewallPassword = p.WebFirewallPassword();
    return s;
}

// Always yields a non-empty sender, as a missing file, a missing entry and a blank one all end in
// the default.
QString LoadMailSender(const QString& iniFile) {
    ProfileFile ini(iniFile);
    if (ini.load() != ProfileFile::LoadResult::Loaded) return kDefaultSender;
    const QString v = ini.getString(QStringLiteral("Mail"), QStringLiteral("Absender")).trimmed();
    return v.isEmpty() ? kDefaultSender : v;
}

// Unlike the sender, the order address has no default: an empty path, a path that is no file, a
// failed load or a blank entry gives an empty string, which the caller has to test before sending.
QString LoadOrderAddress(const QString& iniFile) {
    if (iniFile.isEmpty() || !QFileInfo(iniFile).isFile()) return {};
    ProfileFile ini(iniFile);
    if (ini.load() != ProfileFile::LoadResult::Loaded) return {};
    return ini.getString(QStringLiteral("Mail"), QStringLiteral("Auftrag")).trimmed();
}

// Does nothing without a pump, so the other methods can call it unconditionally.
void SendMail::pump() {
    if (m_pump) m_pump->pump();
}

// Takes the settings by value because it adds the cancel token to them; the caller's copy stays
// without it.
MailOutcome SendMail::sendOverSmtp(const MailMessage& message, SmtpSettings settings) {
    CancelToken* cancel = m_status.showCancel(m_settings.PgmSprache == u"DE" ? QStringLiteral("Abbrechen")
                                                                             : QStringLiteral("Cancel"));
    // The token is cleared before the exchange starts, so that a stop given during an earlier mail
    // does not end this one. The status display may offer no token, and the exchange then runs
    // without a cancel.
    if (cancel) cancel->reset();
    settings.cancel = cancel;
    MailOutcome outcome;
    // Without a pump nothing has to be kept painting, so the exchange simply blocks the calling
    // thread.
    if (!m_pump) {
        outcome = m_port.sendSmtp(message, settings);
    } else {
        // The exchange blocks: it runs beside the window, which goes on painting and takes
        // the user's cancel. The port sees only its own copies and the token.
        auto running = std::async(std::launch::async, [this, &message, &settings] { return m_port.sendSmtp(message, settings); });
        while (running.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) pump();
        // The worker holds references to the message and the settings, so this function must not
        // return before it has ended. The loop above leaves only when the result is ready, looking
        // every 20 ms and pumping in between; get() then hands over the outcome.
        outcome = running.get();
    }
    m_status.hideCancel();
    return outcome;
}

// A mail the user cancelled returns false without a box, since the user knows of it already. A
// false result therefore does not imply that an error was shown.
bool SendMail::operator()(const QString& recipient, const QString& subject, const QString& text, const QString& user,
                          const QString& password, const QString& server, const QString& attachment,
                          const QString& copy, const QString& blindCopy) {
    const MailOutcome outcome = send(recipient, subject, text, user, password, server, attachment, copy, blindCopy);
    if (!outcome.sent && !outcome.cancelled)
        m_prompt.ask(QString(), ErrorText(outcome, m_settings.PgmSprache, m_settings.timeoutSeconds), PromptButtons::OK,
                     PromptIcon::Critical);
    return outcome.sent;
}

// Reports nothing to the user itself; the caller judges the outcome.
MailOutcome SendMail::send(const QString& recipient, const QString& subject, const QString& text, const QString& user,
                           const QString& password, const QString& server, const QString& attachment,
                           const QString& copy, const QString& blindCopy) {
    m_status.setBusyCursor(true);
    m_status.setVersionVisible(false);
    // Caption and visibility must be read before setCredit overwrites them with the sending
    // notice, because they are what is restored at the end.
    const QString caption = m_status.creditCaption();
    const bool visible = m_status.creditVisible();
    m_status.setCredit(m_settings.PgmSprache == u"DE" ? QStringLiteral("Nachricht wird gesendet...")
                                                      : QStringLiteral("Sending message..."),
                       true);
    // Lets the notice appear before the mail starts, as the hand-over to the mail program does not
    // pump while it runs.
    pump();

    MailMessage m;
    m.from = m_settings.sender.isEmpty() ? kDefaultSender : m_settings.sender;
    m.to = recipient;
    m.cc = copy;
    m.bcc = blindCopy;
    m.subject = subject;
    m.text = text;
    m.attachment = attachment;
    MailOutcome outcome;
    // The server name alone picks the route: with one the mail goes over SMTP, with an empty one
    // to the user's mail program, where user, password, time-out and firewall settings play no
    // part.
    if (!server.isEmpty()) {
        SmtpSettings s;
        s.server = server;
        s.user = user;
        s.password = password;
        s.caFile = m_settings.CaFile;
        s.timeoutSeconds = m_settings.timeoutSeconds;
        // With the firewall switched off its fields keep the defaults of SmtpSettings, even if the
        // parameters still hold a host or a password.
        if (m_settings.WebFirewall) {
            s.firewall = FirewallFromTyp(m_settings.WebFirewallTyp);
            s.firewallHost = m_settings.WebFirewallServer;
            s.firewallPort = m_settings.WebFirewallPort;
            s.firewallUser = m_settings.WebFirewallUser;
            s.firewallPassword = m_settings.WebFirewallPassword;
        }
        outcome = sendOverSmtp(m, s);
    } else {
        outcome = m_port.handToMailProgram(m);
    }
    // Both routes come through here, sent or not, so the cursor, the version label and the former
    // credit text return before the caller shows any box.
    m_status.setBusyCursor(false);
    m_status.setVersionVisible(true);
    m_status.setCredit(caption, visible);
    pump();
    return outcome;
}

} // namespace hvx
