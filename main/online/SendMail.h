#pragma once
// The main window's SendMail: one plain-text mail with at most one attachment, over SMTP
// when a mail server is given, else handed to the user's mail program. Both entry points
// of the preselection order send their mails through it. While it works the status bar's
// credit label says that a message is being sent; afterwards it is as it was.

#include "online/MailTransport.h"

#include <QString>

namespace hvx {

class ErrorPrompt;
class EventPump;
class clsParam;

// The parts of the main window's status bar that sending shows on.
class SendMailStatus {
public:
    virtual ~SendMailStatus() = default;
    virtual void setBusyCursor(bool busy) = 0;
    virtual void setVersionVisible(bool visible) = 0;
    virtual QString creditCaption() const = 0;
    virtual bool creditVisible() const = 0;
    virtual void setCredit(const QString& caption, bool visible) = 0;
    // The user's cancel while a mail goes over SMTP: shown (with its caption in the
    // program language) for the time of sending, then hidden. Null: nothing to cancel with.
    virtual CancelToken* showCancel(const QString& caption) {
        (void)caption;
        return nullptr;
    }
    virtual void hideCancel() {}
};

struct SendMailSettings {
    QString PgmSprache;   // "DE": German status text
    QString sender;       // the vendor's sender address (From)
    QString CaFile;       // blank: the system's authorities
    int timeoutSeconds = 300; // the program's time-out: the longest a mail may take
    bool WebFirewall = false;
    qint32 WebFirewallTyp = 0;
    QString WebFirewallServer;
    qint32 WebFirewallPort = 1080;
    QString WebFirewallUser;
    QString WebFirewallPassword;
};

// The settings of `param`, with the sender address of the program's address file.
SendMailSettings SendMailSettingsFromParam(const clsParam& param, const QString& sender);

// The sender address from the program data file "Adressen.ini", section "Mail", key
// "Absender"; blank or missing: the built-in one.
QString LoadMailSender(const QString& iniFile);
// The vendor's order address for orders without a mail account: "Adressen.ini", section
// "Mail", key "Auftrag"; blank or missing: blank (the client's built-in one).
QString LoadOrderAddress(const QString& iniFile);

class SendMail {
public:
    SendMail(MailPort& port, SendMailStatus& status, ErrorPrompt& prompt, EventPump* pump = nullptr)
        : m_port(port), m_status(status), m_prompt(prompt), m_pump(pump) {}

    void setSettings(const SendMailSettings& settings) { m_settings = settings; }
    const SendMailSettings& settings() const { return m_settings; }

    // True when the mail was handed over. A failure shows ErrorText in a box (a cancel shows
    // nothing) and gives false. Over SMTP the mail goes on a thread of its own while the
    // window keeps working and the user may cancel; it ends within the time-out whatever
    // the server does.
    bool operator()(const QString& recipient, const QString& subject, const QString& text, const QString& user,
                    const QString& password, const QString& server, const QString& attachment, const QString& copy,
                    const QString& blindCopy);
    // The same without the box: a caller that has more to say about the failure reports it
    // in one box of its own (FaultText).
    MailOutcome send(const QString& recipient, const QString& subject, const QString& text, const QString& user,
                     const QString& password, const QString& server, const QString& attachment, const QString& copy,
                     const QString& blindCopy);

    // What failed and what to do, one sentence in the program language ("DE" German, else
    // English), then after a blank line the transport's detail.
    static QString FaultText(const MailOutcome& outcome, const QString& language, int timeoutSeconds);
    // The message SendMail shows for a failed `outcome` (without the title): "Fehler: " /
    // "Error: " and FaultText.
    static QString ErrorText(const MailOutcome& outcome, const QString& language, int timeoutSeconds);

private:
    void pump();
    MailOutcome sendOverSmtp(const MailMessage& message, SmtpSettings settings);

    MailPort& m_port;
    SendMailStatus& m_status;
    ErrorPrompt& m_prompt;
    EventPump* m_pump;
    SendMailSettings m_settings;
};

} // namespace hvx
