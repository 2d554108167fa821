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
};

struct SendMailSettings {
    QString PgmSprache;   // "DE": German status text
    QString sender;       // the vendor's sender address (From)
    QString CaFile;       // blank: the system's authorities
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

    // True when the mail was handed over. A failure shows "Error: " and its description
    // (a cancel in the mail program shows nothing) and gives false.
    bool operator()(const QString& recipient, const QString& subject, const QString& text, const QString& user,
                    const QString& password, const QString& server, const QString& attachment, const QString& copy,
                    const QString& blindCopy);

private:
    void pump();

    MailPort& m_port;
    SendMailStatus& m_status;
    ErrorPrompt& m_prompt;
    EventPump* m_pump;
    SendMailSettings m_settings;
};

} // namespace hvx
