#include "main/online/SendMail.h"

#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/ProfileFile.h"

#include <QFileInfo>
#include "platform/Progress.h"

namespace hvx {

namespace {
const QString kDefaultSender = QStringLiteral("vorauswahl@vantrel.de");
}

SendMailSettings SendMailSettingsFromParam(const clsParam& p, const QString& sender) {
    SendMailSettings s;
    s.PgmSprache = p.PgmSprache();
    s.sender = sender;
    s.CaFile = p.CaFile();
    s.WebFirewall = p.WebFirewall();
    s.WebFirewallTyp = p.WebFirewallTyp();
    s.WebFirewallServer = p.WebFirewallServer();
    s.WebFirewallPort = p.WebFirewallPort();
    s.WebFirewallUser = p.WebFirewallUser();
    s.WebFirewallPassword = p.WebFirewallPassword();
    return s;
}

QString LoadMailSender(const QString& iniFile) {
    ProfileFile ini(iniFile);
    if (ini.load() != ProfileFile::LoadResult::Loaded) return kDefaultSender;
    const QString v = ini.getString(QStringLiteral("Mail"), QStringLiteral("Absender")).trimmed();
    return v.isEmpty() ? kDefaultSender : v;
}

QString LoadOrderAddress(const QString& iniFile) {
    if (iniFile.isEmpty() || !QFileInfo(iniFile).isFile()) return {};
    ProfileFile ini(iniFile);
    if (ini.load() != ProfileFile::LoadResult::Loaded) return {};
    return ini.getString(QStringLiteral("Mail"), QStringLiteral("Auftrag")).trimmed();
}

void SendMail::pump() {
    if (m_pump) m_pump->pump();
}

bool SendMail::operator()(const QString& recipient, const QString& subject, const QString& text, const QString& user,
                          const QString& password, const QString& server, const QString& attachment,
                          const QString& copy, const QString& blindCopy) {
    m_status.setBusyCursor(true);
    m_status.setVersionVisible(false);
    const QString caption = m_status.creditCaption();
    const bool visible = m_status.creditVisible();
    m_status.setCredit(m_settings.PgmSprache == u"DE" ? QStringLiteral("Nachricht wird gesendet...")
                                                      : QStringLiteral("Sending message..."),
                       true);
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
    if (!server.isEmpty()) {
        SmtpSettings s;
        s.server = server;
        s.user = user;
        s.password = password;
        s.caFile = m_settings.CaFile;
        if (m_settings.WebFirewall) {
            s.firewall = FirewallFromTyp(m_settings.WebFirewallTyp);
            s.firewallHost = m_settings.WebFirewallServer;
            s.firewallPort = m_settings.WebFirewallPort;
            s.firewallUser = m_settings.WebFirewallUser;
            s.firewallPassword = m_settings.WebFirewallPassword;
        }
        outcome = m_port.sendSmtp(m, s);
    } else {
        outcome = m_port.handToMailProgram(m);
    }
    if (!outcome.sent && !outcome.cancelled)
        m_prompt.ask(QString(), QStringLiteral("Error: ") + outcome.errorText, PromptButtons::OK, PromptIcon::Critical);

    m_status.setBusyCursor(false);
    m_status.setVersionVisible(true);
    m_status.setCredit(caption, visible);
    pump();
    return outcome.sent;
}

} // namespace hvx
