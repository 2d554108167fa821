// Sending mail: a real SMTP server on loopback (STARTTLS, login) and a stand-in for the
// user's mail program on PATH.

#include "main/online/SendMail.h"

#include "main/core/DialogPrompt.h"

#include "platform/ErrorPrompt.h"
#include "support/Screenshot.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QJsonArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace hvx;
using testsupport::SmtpTestServer;

namespace {

// Keeps the last value of everything SendMail sets, so a test can read the state after the call
// returns. Captions are also appended to `shown`, because the progress text is overwritten when
// the old caption comes back and would otherwise be lost.
class RecordingStatus : public SendMailStatus {
public:
    void setBusyCursor(bool b) override { busy = b; }
    void setVersionVisible(bool v) override { versionVisible = v; }
    QString creditCaption() const override { return caption; }
    bool creditVisible() const override { return visible; }
    void setCredit(const QString& c, bool v) override {
        caption = c;
        visible = v;
        shown << c;
    }
    // Hands out the address of the member token, so this object has to outlive the send that polls
    // it. `hideCancel` leaves `cancelCaption` in place, which lets a test check the wording after
    // the button is gone.
    CancelToken* showCancel(const QString& c) override {
        cancelCaption = c;
        cancelShown = true;
        return &cancel;
    }
    void hideCancel() override { cancelShown = false; }
    CancelToken cancel;
    QString cancelCaption;
    bool cancelShown = false;
    bool busy = false;
    bool versionVisible = false; // hidden by the caller before the call
    // A recognisable caption that starts out hidden: a send that blanks it, or restores the text
    // but leaves it visible, fails the comparison afterwards.
    QString caption = QStringLiteral("Guthaben: 12,00 €");
    bool visible = false;
    QStringList shown;
};

// Everything a plain send needs, wired together. Members are initialised in the order they are
// declared and destroyed in reverse, so `send` must stay last: it is built from `*port`, `status`
// and `prompt`.
struct Sender {
    std::unique_ptr<MailPort> port = makeMailPort();
    RecordingStatus status;
    ScriptedPrompt prompt;
    SendMail send{*port, status, prompt};
    // The 300 seconds keep the time-out out of tests that are not about it. `CaFile` names the
    // test server's own authority, against which the server certificate is checked after STARTTLS.
    Sender(const QString& language = QStringLiteral("DE"), int timeoutSeconds = 300) {
        SendMailSettings s;
        s.PgmSprache = language;
        s.timeoutSeconds = timeoutSeconds;
        s.sender = QStringLiteral("vorauswahl@vantrel.de");
        s.CaFile = SmtpTestServer::caFile();
        send.setSettings(s);
    }
    // Blank when nothing was prompted. The check is needed because this is also streamed into
    // failure messages, where the list may be empty and `last()` must not be called on it.
    QString lastPrompt() const { return prompt.requests().isEmpty() ? QString() : prompt.requests().last().text; }
};

} // namespace

TEST(SendMail, DeliversTextAndAttachmentOverStartTlsAndCarriesNoAttachmentIntoTheNextMail) {
    SmtpTestServer server;
    ASSERT_TRUE(server.ready());
    testsupport::TempDir dir;
    static const char kBytes[] = "VTR\0\x01\xff binary";
    // The length is passed explicitly because the bytes contain a NUL, at which a plain C string
    // would end. `sizeof` minus one drops only the literal's own terminator: 13 bytes, repeated
    // 200 times, make 2,600.
    const QByteArray attachment = QByteArray(kBytes, sizeof kBytes - 1).repeated(200);
    testsupport::writeAll(dir.file("Müller Recherche.vtr"), attachment);

    Sender s;
    const QString text = QStringLiteral("Firma:     Lumitor GmbH\r\nName:      Jörg Maß\r\nPreis:     1.234,50 €\r\n");
    // Nine strings in a row, so the compiler catches no mix-up: recipient, subject, text, user,
    // password, server, attachment path, copy, blind copy.
    ASSERT_TRUE(s.send(QStringLiteral("auftrag@example.de"), QStringLiteral("Manuelle Vorauswahl"), text,
                       SmtpTestServer::user(), SmtpTestServer::password(), server.server(),
                       dir.file("Müller Recherche.vtr"), QStringLiteral("kopie@example.de"),
                       QStringLiteral("blind@example.de")))
        << s.lastPrompt().toStdString();
    EXPECT_TRUE(s.prompt.requests().isEmpty());
    // `value(0)` yields a blank string if no caption was ever set, so the check fails instead of
    // reading past the end of the list.
    EXPECT_EQ(s.status.shown.value(0), QStringLiteral("Nachricht wird gesendet..."));
    EXPECT_EQ(s.status.caption, QStringLiteral("Guthaben: 12,00 €")); // as it was, hidden as before
    EXPECT_FALSE(s.status.visible);
    // The flag starts out false, so true here means the call itself made the version visible
    // again.
    EXPECT_TRUE(s.status.versionVisible);
    EXPECT_FALSE(s.status.busy);

    // Stops the test here if nothing arrived, as the checks below read the mail itself. Mails are
    // numbered from 1 in order of arrival.
    ASSERT_EQ(server.mailCount(), 1);
    const QJsonObject m = server.mail(1);
    EXPECT_EQ(m["mail_from"].toString(), QStringLiteral("vorauswahl@vantrel.de"));
    // These are the envelope recipients, the addresses the server was told to deliver to. The
    // blind copy has to appear here and nowhere in the headers, otherwise it is either not
    // delivered or visible to the others.
    EXPECT_EQ(m["rcpt_tos"].toArray().toVariantList(),
              (QVariantList{"auftrag@example.de", "kopie@example.de", "blind@example.de"}));
    EXPECT_EQ(m["to"].toString(), QStringLiteral("auftrag@example.de"));
    EXPECT_EQ(m["cc"].toString(), QStringLiteral("kopie@example.de"));
    EXPECT_EQ(m["bcc"].toString(), QString()); // the blind copy is no header
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("Manuelle Vorauswahl"));
    EXPECT_EQ(m["text"].toString(), text); // CR LF line ends, as given
    const QJsonArray parts = m["attachments"].toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0]["filename"].toString(), QStringLiteral("Müller Recherche.vtr"));
    // The server reports the attachment in base64 because JSON strings cannot carry raw bytes.
    // Comparing the decoded bytes covers the NUL and the 0xff as well as the length.
    EXPECT_EQ(QByteArray::fromBase64(parts[0]["data"].toString().toLatin1()), attachment);

    // The next mail: no attachment, no copies, a subject beyond ASCII.
    ASSERT_TRUE(s.send(QStringLiteral("kunde@example.de"), QStringLiteral("VANTREL - Auftragsbestätigung"),
                       QStringLiteral("Danke"), SmtpTestServer::user(), SmtpTestServer::password(), server.server(),
                       QString(), QString(), QString()));
    // The same Sender sent both mails, so an attachment, copy or recipient kept from the first
    // would turn up in this one.
    ASSERT_EQ(server.mailCount(), 2);
    const QJsonObject c = server.mail(2);
    EXPECT_EQ(c["subject"].toString(), QStringLiteral("VANTREL - Auftragsbestätigung"));
    EXPECT_EQ(c["rcpt_tos"].toArray().size(), 1);
    EXPECT_EQ(c["cc"].toString(), QString());
    EXPECT_TRUE(c["attachments"].toArray().isEmpty());
}

TEST(SendMail, RefusedConnectionFailedLoginPlainServerAndUntrustedCertificateShowTheErrorAndSendNothing) {
    // Started together: each takes a moment to come up.
    SmtpTestServer good, plain(SmtpTestServer::Mode::Plain), untrusted(SmtpTestServer::Mode::Untrusted);
    ASSERT_TRUE(good.ready() && plain.ready() && untrusted.ready());
    // A loopback port that was free a moment ago and has no listener.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the initialisation, so `bind` lets the system choose a free one and
    // `getsockname` reads it back. The socket never listens and is closed at once, so a connection
    // to that port is refused.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is held in network byte order and has to be converted before it is written as a
    // number.
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(ntohs(a.sin_port));

    struct Case {
        const char* name;
        QString server;
        QString password;
        // The server that must have taken no mail; null where there is no server to ask.
        SmtpTestServer* store;
        // Text expected anywhere in the message, such as the server's reply code 553. Blank makes
        // the check pass for every message, since any string contains the empty one.
        QString errorPart;
        QString sentence; // what failed and what to do, in the program language, first
        // Cases that leave this out get an ordinary recipient; only the refused recipient sets its
        // own.
        QString to = QStringLiteral("auftrag@example.de");
    } cases[] = {
        // The mail account comes from the vendor's server: no advice points to a setting
        // the program does not have.
        {"refused", refused, SmtpTestServer::password(), nullptr, QString(),
         QStringLiteral("Error: The mail server cannot be reached: please check your network connection and the "
                        "connection settings (firewall) in the options")},
        {"failed login", good.server(), QStringLiteral("falsch"), &good, QString(),
         QStringLiteral("Error: The mail server refused the login with the order's account: the message was not sent")},
        {"no STARTTLS", plain.server(), SmtpTestServer::password(), &plain, QStringLiteral("STARTTLS"),
         QStringLiteral("Error: The mail server offers no encrypted connection (STARTTLS)")},
        {"untrusted certificate", untrusted.server(), SmtpTestServer::password(), &untrusted, QString(),
         QStringLiteral("Error: The mail server's certificate is not trusted")},
        // A refused recipient is the server's refusal, not a broken connection.
        {"refused recipient", good.server(), SmtpTestServer::password(), &good, QStringLiteral("553"),
         QStringLiteral("Error: The mail server refused the recipient address \u201Ckunde@refused.example\u201D: the "
                        "message was not sent; please check the e-mail address"),
         QStringLiteral("kunde@refused.example")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sender s(QStringLiteral("EN"));
        EXPECT_FALSE(s.send(c.to, QStringLiteral("Manuelle Vorauswahl"),
                            QStringLiteral("x"), SmtpTestServer::user(), c.password, c.server, QString(), QString(),
                            QString()));
        // Exactly one prompt: the failure is neither swallowed nor reported twice. As an ASSERT it
        // also ends the whole test, so later cases do not run after it fails.
        ASSERT_EQ(s.prompt.requests().size(), 1);
        EXPECT_TRUE(s.lastPrompt().startsWith(QStringLiteral("Error: "))) << s.lastPrompt().toStdString();
        EXPECT_GT(s.lastPrompt().size(), 8);
        EXPECT_TRUE(s.lastPrompt().contains(c.errorPart)) << s.lastPrompt().toStdString();
        EXPECT_TRUE(s.lastPrompt().startsWith(c.sentence)) << s.lastPrompt().toStdString();
        // curl's own words come after, as the detail.
        EXPECT_GT(s.lastPrompt().indexOf(QStringLiteral("\n\n")), c.sentence.size()) << s.lastPrompt().toStdString();
        EXPECT_EQ(s.prompt.requests().last().icon, PromptIcon::Critical);
        EXPECT_EQ(s.status.shown.value(0), QStringLiteral("Sending message..."));
        // The caption has to come back after a failure just as after a success.
        EXPECT_EQ(s.status.caption, QStringLiteral("Guthaben: 12,00 €"));
        EXPECT_TRUE(s.status.versionVisible);
        // `good` serves two cases, the failed login and the refused recipient, and its count must
        // still be 0 after both.
        if (c.store) {
            EXPECT_EQ(c.store->mailCount(), 0);
        }
    }
}

namespace {

// Puts a stand-in xdg-email first on PATH that records its arguments (NUL-separated) and
// ends with the given code.
struct MailProgramStandIn {
    testsupport::TempDir dir;
    QByteArray oldPath = qgetenv("PATH");
    explicit MailProgramStandIn(int exitCode) {
        // The script finds its own directory through `$0` and writes `args` there before it exits,
        // so the arguments are recorded even when the exit code reports failure. NUL as separator
        // lets an argument contain line breaks, as a mail body does.
        testsupport::writeAll(dir.file("xdg-email"), "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/args\"\nexit " +
                                                         QByteArray::number(exitCode) + "\n");
        // Without the execute permission the search along PATH would pass over the script.
        QFile::setPermissions(dir.file("xdg-email"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the new directory because the script itself still needs
        // `dirname`.
        qputenv("PATH", dir.path().toLocal8Bit() + ':' + oldPath);
    }
    ~MailProgramStandIn() { qputenv("PATH", oldPath); }
    bool called() const { return QFile::exists(dir.file("args")); }
    QStringList arguments() const {
        QStringList out;
        // Each argument ends with a NUL, so splitting leaves one empty piece too many: "a", NUL,
        // "b", NUL gives "a", "b" and "". Only that last piece is removed; empty arguments in
        // between are kept.
        for (const QByteArray& a : testsupport::readAll(dir.file("args")).split('\0')) out << QString::fromUtf8(a);
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
};

} // namespace

TEST(SendMail, WithoutServerHandsTheMailToTheMailProgram) {
    {
        MailProgramStandIn standIn(0);
        Sender s;
        ASSERT_TRUE(s.send(QStringLiteral("auftrag@example.de"), QStringLiteral("Manuelle Vorauswahl"),
                           QStringLiteral("Zeile 1\r\nZeile 2"), QStringLiteral("u"), QStringLiteral("p"), QString(),
                           QStringLiteral("/tmp/Recherche.vtr"), QString(), QStringLiteral("blind@example.de")))
            << s.lastPrompt().toStdString();
        EXPECT_TRUE(s.prompt.requests().isEmpty());
        // The blank server name selects the mail program. User and password are not passed on, CR
        // LF in the body becomes LF, the blank copy yields no option at all, and the recipient
        // comes last. The attachment goes over as a path.
        EXPECT_EQ(standIn.arguments(),
                  (QStringList{"--utf8", "--bcc", "blind@example.de", "--subject", "Manuelle Vorauswahl", "--body",
                               "Zeile 1\nZeile 2", "--attach", "/tmp/Recherche.vtr", "auftrag@example.de"}));
        EXPECT_EQ(s.status.shown.value(0), QStringLiteral("Nachricht wird gesendet..."));
    }
    {
        MailProgramStandIn standIn(4); // the mail program failed
        Sender s;
        EXPECT_FALSE(s.send(QStringLiteral("auftrag@example.de"), QStringLiteral("Betreff"), QStringLiteral("x"),
                            QString(), QString(), QString(), QString(), QString(), QString()));
        // Shows that the program was really started and that the error comes from its exit code 4,
        // not from a failure to find it.
        EXPECT_TRUE(standIn.called());
        EXPECT_TRUE(s.lastPrompt().startsWith(QStringLiteral("Fehler: Die Nachricht konnte nicht an Ihr Mailprogramm")));
    }
}

// A line break would end the header it stands in and turn the rest into a header of its own, such
// as another Bcc. The cases cover CR LF, LF alone, CR alone and a break at the very end.
TEST(SendMail, LineBreakInAnAddressOrTheSubjectIsRefusedOnBothPaths) {
    struct Case {
        const char* name;
        QString to, subject, copy, blindCopy;
    } cases[] = {
        {"recipient", QStringLiteral("a@b.de\r\nBcc: x@y.de"), QStringLiteral("s"), QString(), QString()},
        {"subject", QStringLiteral("a@b.de"), QStringLiteral("s\nBcc: x@y.de"), QString(), QString()},
        {"copy", QStringLiteral("a@b.de"), QStringLiteral("s"), QStringLiteral("c@d.de\rX: y"), QString()},
        {"blind copy", QStringLiteral("a@b.de"), QStringLiteral("s"), QString(), QStringLiteral("c@d.de\n")},
    };
    MailProgramStandIn standIn(0);
    for (const Case& c : cases) {
        // A server name selects SMTP, a blank one the mail program. Nothing needs to listen on the
        // named port: the message expected is the one about invalid input, not about the
        // connection.
        for (const QString& server : {QStringLiteral("127.0.0.1:1"), QString()}) {
            SCOPED_TRACE(std::string(c.name) + (server.isEmpty() ? " / mail program" : " / SMTP"));
            Sender s;
            EXPECT_FALSE(s.send(c.to, c.subject, QStringLiteral("x"), QStringLiteral("u"), QStringLiteral("p"), server,
                                QString(), c.copy, c.blindCopy));
            EXPECT_TRUE(s.lastPrompt().startsWith(QStringLiteral("Fehler: Ungültige"))) << s.lastPrompt().toStdString();
        }
    }
    EXPECT_FALSE(standIn.called());
}

namespace {

// Lets the test's clock run while SendMail waits, and cancels once `after` has passed.
struct CancellingPump : EventPump {
    // Points at the token that `RecordingStatus::showCancel` hands to SendMail, so a request made
    // here reaches the running send. While it is null nothing is cancelled.
    CancelToken* token = nullptr;
    QElapsedTimer clock;
    qint64 after = -1; // ms; -1: never
    void pump() override {
        // `after` is tested first, so a pump that never cancels does not read the clock. Once the
        // time has passed, every further call repeats the request.
        if (after >= 0 && clock.elapsed() >= after && token) token->requestCancel();
    }
};

} // namespace

TEST(SendMail, AServerThatFallsSilentHoldsTheMailNoLongerThanTheTimeOutAndTheUserMayCancel) {
    SmtpTestServer afterData(SmtpTestServer::Mode::StallAfterData), onQuit(SmtpTestServer::Mode::StallOnQuit);
    ASSERT_TRUE(afterData.ready() && onQuit.ready());
    // Short, to keep the test quick. The expected message below spells out the 3 seconds, so both
    // have to change together.
    constexpr int kTimeout = 3;
    struct Case {
        const char* name;
        SmtpTestServer* server;
        qint64 cancelAfterMs; // -1: the user waits
        // Silence on QUIT still counts as sent, because the server has already taken the mail by
        // then; reporting a failure would invite the user to send it twice.
        bool sent;
        QString message; // blank: none
        // The limit plus a second of slack: 3 * 1000 + 1000 = 4,000 ms for the time-out. The
        // cancelled case allows 1,500 ms, below the time-out, so it cannot pass by merely waiting
        // for that.
        qint64 atMostMs;
    } cases[] = {
        {"silent after the end of DATA", &afterData, -1, false,
         QStringLiteral("Fehler: Der Mailserver hat nicht innerhalb von 3 Sekunden geantwortet"), kTimeout * 1000 + 1000},
        {"silent on QUIT after taking the mail", &onQuit, -1, true, QString(), kTimeout * 1000 + 1000},
        {"cancelled while the server is silent", &afterData, 500, false, QString(), 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MailPort> port = makeMailPort();
        RecordingStatus status;
        ScriptedPrompt prompt;
        CancellingPump pump;
        pump.token = &status.cancel;
        pump.after = c.cancelAfterMs;
        // Built by hand because Sender passes no pump. The pump, the prompt and the status are
        // declared before `send` and so outlive it.
        SendMail send(*port, status, prompt, &pump);
        SendMailSettings settings;
        settings.PgmSprache = QStringLiteral("DE");
        settings.CaFile = SmtpTestServer::caFile();
        settings.timeoutSeconds = kTimeout;
        send.setSettings(settings);
        // Started right before the call, since the same clock decides when to cancel and measures
        // how long the send took.
        pump.clock.start();
        const bool sent = send(QStringLiteral("auftrag@example.de"), QStringLiteral("Manuelle Vorauswahl"),
                               QStringLiteral("x"), SmtpTestServer::user(), SmtpTestServer::password(),
                               c.server->server(), QString(), QString(), QString());
        const qint64 took = pump.clock.elapsed();
        EXPECT_EQ(sent, c.sent);
        EXPECT_LE(took, c.atMostMs);
        EXPECT_EQ(status.cancelCaption, QStringLiteral("Abbrechen"));
        EXPECT_FALSE(status.cancelShown);
        if (c.message.isEmpty()) {
            // The text after `<<` is evaluated only when the check fails, that is when there is a
            // first request to read.
            EXPECT_TRUE(prompt.requests().isEmpty()) << prompt.requests().first().text.toStdString();
        } else {
            ASSERT_EQ(prompt.requests().size(), 1);
            EXPECT_TRUE(prompt.requests().first().text.startsWith(c.message)) << prompt.requests().first().text.toStdString();
        }
        EXPECT_EQ(status.caption, QStringLiteral("Guthaben: 12,00 €"));
    }
    // The mail whose QUIT went unanswered was delivered once, not repeated.
    EXPECT_EQ(onQuit.mailCount(), 1);
}

TEST(SendMail, ALongSubjectIsFoldedAndArrivesWhole) {
    SmtpTestServer server;
    ASSERT_TRUE(server.ready());
    QString words;
    // The running number makes each word different, so a lost, doubled or swapped piece shows. The
    // loop stops after "Widerspruch107 " at 1,510 characters.
    for (int i = 0; words.size() < 1500; ++i) words += QStringLiteral("Widerspruch%1 ").arg(i);
    // Each subject is too long for one line in its own way: blanks to fold at, no blank at all,
    // letters that need encoding (600 of them are 1,200 bytes in UTF-8), and blanks at the ends
    // that folding could disturb.
    const struct {
        const char* name;
        QString subject;
    } cases[] = {
        {"1,500 characters of words", words.trimmed()},
        {"1,200 characters without a blank", QString(1200, u'X')},
        {"600 characters beyond ASCII", QString(600, QChar(0x00e4))},
        {"a blank at each end", QStringLiteral(" Vorauswahl ") + QString(1000, u'y') + u' '},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sender s;
        ASSERT_TRUE(s.send(QStringLiteral("auftrag@example.de"), c.subject, QStringLiteral("x"), SmtpTestServer::user(),
                           SmtpTestServer::password(), server.server(), QString(), QString(), QString()))
            << s.lastPrompt().toStdString();
        // The server is shared, so its count grows by one with each case, and `n` is then also the
        // number of the mail just sent.
        ASSERT_EQ(server.mailCount(), ++n);
        // Blanks at the ends are no part of a subject a reader shows.
        EXPECT_EQ(server.mail(n)["subject"].toString().trimmed(), c.subject.trimmed());
        // 998 is the longest line the mail standard allows, not counting CR LF. Splitting at LF
        // leaves a CR on the line, which makes the check stricter by one.
        for (const QByteArray& line : server.raw(n).split('\n')) EXPECT_LE(line.size(), 998);
    }
}

TEST(SendMail, TheErrorBoxSaysWhatFailedAndWhatToDoInTheProgramLanguageBeforeCurlsWords) {
    SmtpTestServer server;
    ASSERT_TRUE(server.ready());
    for (const QString& language : {QStringLiteral("DE"), QStringLiteral("EN")}) {
        SCOPED_TRACE(language.toStdString());
        std::unique_ptr<MailPort> port = makeMailPort();
        RecordingStatus status;
        DialogPrompt prompt; // the program's own box, closed below
        SendMail send(*port, status, prompt);
        SendMailSettings settings;
        settings.PgmSprache = language;
        settings.CaFile = SmtpTestServer::caFile();
        send.setSettings(settings);
        QString shown;
        QTimer poll;
        poll.setInterval(10);
        // The box blocks `send` in an event loop of its own, and this timer runs inside that loop.
        // The captured variables all live until the end of the iteration, after `send` has
        // returned.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Null until the box is open; the next tick then tries again.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Stopped first, so that events handled during the screenshot or the key press
                // cannot run this a second time.
                poll.stop();
                shown = box->text();
                testsupport::screenshot(box, QStringLiteral("sendmail-login-refused-") + language.toLower());
                // Closes the box through its default button. Without it `send` would never return.
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        // Has to run before the call, which does not come back while the box is open.
        poll.start();
        EXPECT_FALSE(send(QStringLiteral("auftrag@example.de"), QStringLiteral("Manuelle Vorauswahl"), QStringLiteral("x"),
                          SmtpTestServer::user(), QStringLiteral("falsch"), server.server(), QString(), QString(),
                          QString()));
        EXPECT_TRUE(shown.startsWith(language == u"DE"
                                         ? QStringLiteral("Fehler: Der Mailserver hat die Anmeldung mit dem Konto des "
                                                          "Auftrags abgelehnt")
                                         : QStringLiteral("Error: The mail server refused the login with the order's "
                                                          "account")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("\n\n"))) << shown.toStdString();
    }
    EXPECT_EQ(server.mailCount(), 0);
}
