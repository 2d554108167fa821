// The manual preselection order from the main window and from the search dialog: the whole
// program against vtr-liveserver over the sample edition and the SMTP server of the tests,
// its order form driven as a user would; the form's checks and the order texts as tables.

#include "../main/ProgramFixture.h"

#include "BoxWindows.h"
#include "LiveServerSetup.h"
#include "OrderStories.h"

#include "common/clsBestaende.h"
#include "main/core/DialogPrompt.h"
#include "main/online/PaymentPresenter.h"
#include "main/online/dlgPayment.h"
#include "main/online/PreselectionOrder.h"
#include "main/online/dlgPreSelection.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/FormatService.h"
#include "platform/RegistryStore.h"
#include "platform/SpecialFolders.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "tests/support/Lookup.h"
#include "tests/support/SampleResult.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TextFit.h"
#include "tests/support/WhenShown.h"
#include "tools/editionmaker/EditionMaker.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTcpServer>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

using namespace hvx;
using testsupport::SmtpTestServer;

namespace {

using livetest::certs;

const QString kOrderAddress = QStringLiteral("auftrag@vantrel.example");
const QString kSuccessDE = QStringLiteral("Ihre Recherche wurde erfolgreich übertragen. Sie erhalten die "
                                          "vorselektierte Recherche in Kürze per Email zurück.");
const QString kMailFailedEN = QStringLiteral("An error occurred while sending the message.");

// Every field of a result the order could touch, as text: lists, registers, marks with
// their record data, and the file name and change flag.
QStringList fingerprint(clsResult& r) {
    QStringList out{r.FileName(), QString::number(r.Geaendert()), QString::number(r.AnzListen())};
    for (qint16 l = 1; l <= r.AnzListen(); ++l) {
        out << r.Name(l) << r.Suchstring(l) << QString::number(r.Recherchetyp(l));
        const auto b = r.Bestand(l);
        for (qint16 k = 1; k <= b->AnzBestaende(); ++k) {
            if (!b->IsAktiv(k)) continue;
            const auto m = b->Marken(k);
            out << QStringLiteral("B%1:%2").arg(k).arg(m->AnzMarken());
            for (qint32 i = 1; i <= m->AnzMarken(); ++i)
                out << m->Id(i) << QString::fromLatin1(m->StringFix(i).toBase64())
                    << QString::fromLatin1(m->StringVar(i).toBase64()) << QString::fromLatin1(m->ImageData(i).toBase64())
                    << QString::number(m->Format(i));
        }
    }
    return out;
}

struct Entry {
    QString company, name, email, message;
};

class PreselectionProgram : public programtest::RunningProgram {
protected:
    void SetUp() override {
        if (!QFile::exists(programtest::editionFolder() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        qputenv("TMPDIR", tmp.path().toUtf8());
        ASSERT_TRUE(smtp.ready());
        options.preselectionPrice = QStringLiteral("1234,50");
        options.mailServer = smtp.server();
        options.mailUser = SmtpTestServer::user();
        options.mailPassword = SmtpTestServer::password();
        options.orderAddress = kOrderAddress;
        server = std::make_unique<LiveServer>(options);
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        const QString folder = config.path() + QStringLiteral("/h.v.x. - lumitor/Vantrel");
        QDir().mkpath(folder);
        testsupport::writeAll(folder + QStringLiteral("/Vantrel.ini"),
                              ("[Program]\r\nFirstTime=0\r\n[Userinfo]\r\nKontoname=000123Lumitor GmbH\r\n"
                               "[Connection]\r\nProxy=0\r\nProxyTimeout=20\r\nHost=" +
                               server->baseUrl("/live") + "\r\nCaFile=" + certs("ca.pem") + "\r\n")
                                  .toUtf8());
        RunningProgram::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_EQ(param.hvxserver(), server->baseUrl("/live"));
    }
    void TearDown() override {
        if (savedMonitor) program->context().transfer = savedMonitor;
        RunningProgram::TearDown();
        livetest::endOfRun(server);
        qputenv("TMPDIR", savedTmp);
    }

    // Two similarity lists over the German and the international register, the second
    // named so that its file name needs mending, and an identity list between them.
    void loadResult() {
        auto shared = std::shared_ptr<clsResult>(&program->context().result, [](clsResult*) {});
        ASSERT_NO_FATAL_FAILURE(sampleresult::fillRegisterLists(shared, {15, 45, 35}));
        clsResult& r = program->context().result;
        r.setRecherchetyp(1, hvx_recherche_Aehnlich);
        r.setSuchstring(1, QStringLiteral("MAR ~ 'SONNE'"));
        r.setRecherchetyp(2, hvx_recherche_Identisch);
        r.setRecherchetyp(3, hvx_recherche_Aehnlich);
        r.setSuchstring(3, QStringLiteral("MAR ~ 'MOND'"));
        r.setName(3, QStringLiteral("a/b c?"));
        r.setGeaendert(true);
        program->filePorts().buildTree();
        QCoreApplication::processEvents();
    }

    // Orders through the menu command; `form` runs on the order form once it shows (fills
    // it and sends by default). The texts of the credit label while the order runs are
    // recorded, and whether the version label and the progress bar ever showed together.
    void order(const Entry& e, const std::function<void(dlgPreSelection&)>& form = {}) {
        QStringList seen;
        QTimer watch;
        watch.setInterval(0);
        bothShown = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QString t = window->lblGuthaben()->text();
            if (seen.isEmpty() || seen.last() != t) seen << t;
            if (!window->lblVersion()->isHidden() && !window->Progressbar()->isHidden()) bothShown = true;
        });
        watch.start();
        withModal<dlgPreSelection>([this] { commands->action("mnuSearchPreselection")->trigger(); },
                                   [&](dlgPreSelection& d) {
                                       auto* preis = testsupport::child<QLabel>(d, "lblPreis");
                                       ASSERT_TRUE(preis);
                                       formCaptions << d.lblPrice()->text() << preis->text();
                                       if (form) return form(d);
                                       fill(d, e);
                                       QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
                                   });
        watch.stop();
        creditTexts = seen;
    }
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80) QTest::keyClick(w, char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void fill(dlgPreSelection& d, const Entry& e) {
        for (QLineEdit* box : {d.txtFirma(), d.txtName(), d.txtEmail()}) box->clear();
        type(d.txtFirma(), e.company);
        type(d.txtName(), e.name);
        type(d.txtEmail(), e.email);
        d.txtNachricht()->setPlainText(e.message);
    }
    // The order files still in the per-user temp folder.
    QStringList leftOrderFiles() const {
        QStringList out;
        QDir dir(vantrelTempFolder());
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(dir.filePath(sub)).entryList(QDir::Files)) out << sub + u'/' + f;
        return out;
    }
    QStringList promptTexts() const {
        QStringList out;
        for (const PromptRequest& r : prompts.prompt->requests()) out << r.text;
        return out;
    }
    bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // The credit label's text for the server's `amount` ("87,50"), German.
    static QString creditText(const QString& amount) {
        return QStringLiteral("Aktuelles Guthaben: ") +
               FormatService::german().formatNumber(livetest::amountOf(amount), 2, true) + QStringLiteral(" €");
    }
    // The last request of an order: the main window's credit query after a charge may
    // follow it. None when there is none.
    LiveServer::Request lastOrderRequest() const {
        const QList<LiveServer::Request>& all = server->requests();
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (!all[i].keys.contains(QStringLiteral("GetContingent"))) return all[i];
        return {};
    }
    const LiveServer::Request* preselectionRequest() const {
        for (const LiveServer::Request& r : server->requests())
            if (r.value("PRESELECTION") == QLatin1String("TRUE")) return &r;
        return nullptr;
    }

    // How the order's confirmation ends: the server takes it; no connection comes about for
    // it (nor for the cancellation that follows); the server answers and refuses it; it is
    // read and never answered until its time-out; the server takes it and breaks the line
    // while it answers, in its body or inside its head (after the status line, before the
    // blank line that ends the head); the user's stop while the server holds it unanswered,
    // or before the connection came about.
    enum class Ending {
        Confirmed,
        NoConnection,
        NoConnectionNorCancel,
        Refused,
        TimeOut,
        BrokenLine,
        CutInHead,
        StopHeld,
        StopEarly,
    };
    static const char* describe(Ending how) {
        static const char* names[] = {"confirmed",  "no connection", "no connection, nor for the cancellation",
                                      "refused",    "time-out",      "line broken after sending",
                                      "reply cut inside its head",
                                      "stop while held", "stop before the connection"};
        return names[int(how)];
    }
    static bool stopping(Ending how) { return how == Ending::StopHeld || how == Ending::StopEarly; }
    // The order stands: the server took its confirmation, or may have (it went out and was
    // never answered).
    static bool stands(Ending how) {
        return how == Ending::Confirmed || how == Ending::TimeOut || how == Ending::BrokenLine ||
               how == Ending::CutInHead || how == Ending::StopHeld;
    }

    // The waits' clock: the real one, and a tenth of a second more at every reading while
    // the server holds a connection silent, so that a time-out comes at once. The program
    // gets its own back when the test ends.
    void fastClock() {
        real.start();
        savedMonitor = program->context().transfer;
        program->context().transfer = std::make_shared<TransferMonitor>([this] {
            if (server && server->silentlyHeld() > 0) extra += 0.1;
            return real.elapsed() / 1000.0 + extra;
        });
    }
    // The server set up to end the confirmation of the next order as `how`: `before`
    // requests of the order come before it; `registers` is the order's register list.
    void endConfirmationAs(Ending how, int before, const QString& registers) {
        server->options().refuseConfirmations = how == Ending::Refused;
        param.setTimeout(stopping(how) ? 300 : 20); // a stop ends the wait, else the time-out
        switch (how) {
        case Ending::Confirmed:
        case Ending::Refused: break;
        case Ending::NoConnection:
        case Ending::StopEarly: server->scriptFault(LiveServer::Fault::Silent, 0, before); break;
        case Ending::NoConnectionNorCancel:
            server->scriptFault(LiveServer::Fault::Silent, 0, before);
            server->scriptFault(LiveServer::Fault::Silent);
            break;
        case Ending::TimeOut:
        case Ending::StopHeld: server->scriptFaultOn(LiveServer::Fault::SilentReply, "CONFIRM", registers); break;
        case Ending::BrokenLine: server->scriptFaultOn(LiveServer::Fault::CloseMidBody, "CONFIRM", registers); break;
        case Ending::CutInHead:
            server->scriptCutOn({LiveServer::CutPlace::InHead}, "CONFIRM", registers);
            break;
        }
    }
    // The user who clicks `stop` once, as soon as the server holds a connection silent.
    struct StopUser {
        bool clicked = false;
        QTimer user;
        StopUser(LiveServer& server, const std::function<QPushButton*()>& stop) {
            user.setInterval(10);
            QObject::connect(&user, &QTimer::timeout, [this, &server, stop] {
                QPushButton* button = stop();
                if (clicked || server.silentlyHeld() == 0 || !button || !button->isVisible()) return;
                clicked = true;
                QTest::mouseClick(button, Qt::LeftButton);
            });
            user.start();
        }
    };

    // The one box an order ending as `how` leaves, in `language`, for order `nr` at
    // `amount`, its confirmation mailed to `email` (or refused there: `mailed` false), up to
    // the mail server's own words on the refusal, which follow in the main window's box of
    // an order that may stand.
    static QString endingBox(Ending how, const QString& language, const QString& nr, const QString& amount,
                             const QString& email, bool mailed) {
        const bool de = language == u"DE";
        using namespace hvx::liveupdate;
        const QString possibly =
            (de ? "Ihre Recherche wurde an Vantrel gesendet. " : "Your search has been sent to Vantrel. ") +
            ConfirmationUnansweredMessage(nr, amount, language) + "\r\n\r\n" +
            (de ? "Hat der Server die Bestätigung angenommen, wird die Vorauswahl bearbeitet, und Sie erhalten die "
                  "vorselektierte Recherche in Kürze per Email zurück; andernfalls wird sie nicht bearbeitet, und es "
                  "wird nichts berechnet. Bitte prüfen Sie in Ihrem Konto, ob der Auftrag berechnet wurde, bevor Sie "
                  "die Vorauswahl erneut beauftragen."
                : "If the server took the confirmation, the preselection will be processed and you will get back the "
                  "pre-selected results shortly via email; if not, it will not be processed and nothing is charged. "
                  "Please check on your account whether the order was charged before you order the preselection "
                  "again.") +
            (mailed ? QString()
             : de   ? QStringLiteral("\r\n\r\nAuftragsbestätigung konnte nicht gesendet werden. Bitte prüfen Sie "
                                     "die eingegebene Emailadresse.")
                    : QStringLiteral("\r\n\r\nThe order confirmation could not be sent. Please check the e-mail "
                                     "address you entered."));
        const QString confirmationVoid =
            !mailed ? QString()
            : de    ? " Die Auftragsbestätigung an \u201E" + email + "\u201C gilt nicht."
                    : " The order confirmation to \u201C" + email + "\u201D does not apply.";
        const QString voided =
            QStringLiteral("\r\n\r\n") +
            (de ? "Die manuelle Vorauswahl ist damit nicht beauftragt: Die Auftragsmail an Vantrel ist ungültig und "
                  "wird nicht bearbeitet, und Sie erhalten keine vorselektierte Recherche."
                : "The manual preselection has therefore not been ordered: the order mail to Vantrel is void and will "
                  "not be processed, and no pre-selected results will come.") +
            confirmationVoid + u' ';
        const QString whenBack = de ? "Bitte beauftragen Sie die Vorauswahl erneut, sobald die Verbindung zum Server "
                                      "wieder besteht."
                                    : "Please order the preselection again once the connection to the server is back.";
        switch (how) {
        case Ending::Confirmed:
            return de ? kSuccessDE
                      : "Your search has been successfully transferred. You will get back the pre-selected results "
                        "shortly via email.";
        case Ending::NoConnection:
            return ConfirmationNotSentMessage(nr, UnconfirmedOrder::Cancelled, language) + voided + whenBack;
        case Ending::NoConnectionNorCancel:
            return ConfirmationNotSentMessage(nr, UnconfirmedOrder::NotCancelled, language) + voided + whenBack;
        // The server's words (its error status) follow the sentence.
        case Ending::Refused:
            return ConfirmationRefusedMessage(nr, "HTTP/1.1 500 Internal Server Error", language) + voided +
                   (de ? "Bitte beauftragen Sie die Vorauswahl später erneut."
                       : "Please order the preselection again later.");
        case Ending::TimeOut:
        case Ending::BrokenLine:
        case Ending::CutInHead:
        case Ending::StopHeld: return possibly;
        case Ending::StopEarly:
            return (de ? "Die Bestätigung des Auftrags " + nr +
                             " wurde angehalten, bevor sie den Server erreichte: Es wurden keine Gebühren berechnet, "
                             "und der Auftrag wurde storniert."
                       : "The confirmation of order " + nr +
                             " was stopped before it reached the server: nothing was charged, and the order was "
                             "cancelled.") +
                   voided +
                   (de ? "Sie können die Vorauswahl jederzeit erneut beauftragen."
                       : "You can order the preselection again at any time.");
        }
        return {};
    }

    // What the user and the server end with after an order whose confirmation ended as
    // `how` and showed `boxes`, the server's records cleared before it, `mails` mails sent
    // before it and `credit` the account's credit before it, its confirmation mailed to
    // `email`: the one box (`title`, `amount` as the order form showed it); the mails; the
    // story of the order's number at the server and the charge (`price`). Returns the
    // order's number.
    QString expectEnding(Ending how, const QList<PromptRequest>& boxes, const QString& language, const QString& title,
                         const QString& amount, double price, int mails, const QString& credit,
                         const QString& email = QStringLiteral("kunde@example.de")) {
        const bool mailed = !email.endsWith(u"@refused.example");
        const LiveServer::Request* request = preselectionRequest();
        if (!request) {
            ADD_FAILURE() << "no preselection request";
            return {};
        }
        const QString nr = request->value("AuftragsNr");
        EXPECT_FALSE(nr.isEmpty());

        // The box.
        QStringList texts;
        for (const PromptRequest& r : boxes) texts << r.text;
        EXPECT_EQ(boxes.size(), 1) << texts.join("\n----\n").toStdString();
        if (boxes.isEmpty()) return nr;
        const QString expected = endingBox(how, language, nr, amount, email, mailed);
        if (mailed || !stands(how)) {
            EXPECT_EQ(boxes[0].text, expected) << boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes[0].text.startsWith(expected + "\r\n\r\n")) << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.contains("553")) << "the mail server's own words follow";
        }
        EXPECT_EQ(boxes[0].title, title);
        EXPECT_EQ(boxes[0].icon, how == Ending::Confirmed && mailed ? PromptIcon::Information : PromptIcon::Exclamation);
        if (how != Ending::Confirmed) {
            EXPECT_TRUE(boxes[0].text.contains(nr)) << "the box names the order";
        }
        if (how != Ending::Confirmed)
            for (const char* success : {"erfolgreich", "successfully"})
                EXPECT_FALSE(boxes[0].text.contains(QLatin1String(success))) << "no success: " << success;

        // The mails: the order with its file to the vendor, then the confirmation to the user
        // (unless the mail server refused the address).
        EXPECT_EQ(smtp.mailCount(), mails + (mailed ? 2 : 1));
        if (smtp.mailCount() == mails + (mailed ? 2 : 1)) {
            EXPECT_EQ(smtp.mail(mails + 1)["to"].toString(), kOrderAddress);
            EXPECT_EQ(smtp.mail(mails + 1)["subject"].toString(), "Manuelle Vorauswahl");
            EXPECT_EQ(smtp.mail(mails + 1)["attachments"].toArray().size(), 1);
            if (mailed) {
                EXPECT_EQ(smtp.mail(mails + 2)["to"].toString(), email);
                EXPECT_EQ(smtp.mail(mails + 2)["subject"].toString(), "VANTREL - Auftragsbestätigung");
            }
            // Both end with the order's number in a line of its own: the vendor tells the
            // order mail of this number from any other.
            const QString numberLine = "\r\n\r\nAuftragsnummer: " + nr + "\r\n";
            for (int m = mails + 1; m <= smtp.mailCount(); ++m)
                EXPECT_TRUE(smtp.mail(m)["text"].toString().endsWith(numberLine))
                    << smtp.mail(m)["text"].toString().toStdString();
        }

        // The story of the order's number: what ended it, as the server heard it.
        QStringList story;
        for (const LiveServer::Request& r : server->requests()) {
            if (r.value("AuftragsNr") != nr) continue;
            if (r.value("CONFIRM") == u"TRUE") story << "CONFIRM";
            if (r.value("CANCEL") == u"TRUE") story << "CANCEL";
        }
        const QStringList expectedStory = [how]() -> QStringList {
            switch (how) {
            case Ending::Confirmed:
            case Ending::TimeOut:
            case Ending::BrokenLine:
            case Ending::CutInHead:
            case Ending::StopHeld: return {"CONFIRM"};
            case Ending::Refused: return {"CONFIRM", "CANCEL"};
            case Ending::NoConnection:
            case Ending::StopEarly: return {"CANCEL"};
            case Ending::NoConnectionNorCancel: return {};
            }
            return {};
        }();
        EXPECT_EQ(story, expectedStory);
        // Nothing goes after the confirmation of an order that stands: a cancellation would
        // contradict it (the main window's credit query aside).
        if (stands(how)) {
            EXPECT_EQ(lastOrderRequest().value("CONFIRM"), "TRUE");
        }
        EXPECT_TRUE(waitFor([&] { return server->silentlyHeld() == 0; })) << "a connection left open";
        // Nothing is left open but a number whose cancellation found no server: the run's
        // end names it, once.
        if (how == Ending::NoConnectionNorCancel) {
            server->setExpectProtocolFaults(true);
            const QStringList open = server->endOfRun();
            server->setExpectProtocolFaults(false);
            EXPECT_EQ(open.size(), 1);
            EXPECT_TRUE(open.value(0).startsWith("order " + nr + " left open")) << open.join('\n').toStdString();
        } else {
            EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
            EXPECT_TRUE(server->endOfRun().isEmpty());
        }
        // Charged the order's price where the server took the confirmation, else nothing.
        const bool taken = how == Ending::Confirmed || how == Ending::BrokenLine || how == Ending::CutInHead;
        EXPECT_DOUBLE_EQ(livetest::amountOf(credit) - livetest::amountOf(server->credit()), taken ? price : 0.0)
            << credit.toStdString() << " -> " << server->credit().toStdString();
        return nr;
    }

    // `box` as the program shows it, pictured as `shot`: the texts it shows cut (none when
    // all is well).
    static QStringList picture(const PromptRequest& box, const QString& shot) {
        QStringList cut;
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible()) return;
            poll.stop();
            shown = true;
            testsupport::WindowTextCheck::settle();
            cut = testsupport::cutTexts(window);
            EXPECT_FALSE(testsupport::screenshot(window, shot).isEmpty());
            window->accept();
        });
        poll.start();
        DialogPrompt().ask(box);
        EXPECT_TRUE(shown) << "the box never showed";
        return cut;
    }

    QElapsedTimer real;
    double extra = 0;
    std::shared_ptr<TransferMonitor> savedMonitor;

    QByteArray savedTmp = qgetenv("TMPDIR");
    testsupport::TempDir tmp;
    SmtpTestServer smtp;
    LiveServerOptions options = livetest::serverOptions(programtest::editionFolder() + u'/');
    std::unique_ptr<LiveServer> server;
    QStringList formCaptions, creditTexts;
    bool bothShown = false; // the status bar grew a second row
};

TEST_F(PreselectionProgram, MainWindowOrderMailsTheResultConfirmsAndKeepsTheResultOpenAndUnchanged) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    const QStringList before = fingerprint(program->context().result);
    const int topNodes = window->Tree()->topLevelItemCount();
    QAction* command = commands->action("mnuSearchPreselection");
    ASSERT_TRUE(command->isEnabled());
    EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    ASSERT_TRUE(commands->tool("preselection")->isEnabled());
    prompts.prompt->queue(PromptAnswer::OK); // the success message
    // Whether the status bar's progress bar stands behind each message as it shows.
    struct BarWatch : ErrorPrompt {
        std::shared_ptr<ScriptedPrompt> answers;
        frmMain* window = nullptr;
        QList<bool> barShown;
        PromptAnswer ask(const PromptRequest& r) override {
            barShown << !window->Progressbar()->isHidden();
            return answers->ask(r);
        }
        using ErrorPrompt::ask;
    };
    auto watch = std::make_shared<BarWatch>();
    watch->answers = prompts.prompt;
    watch->window = window;
    const auto installed = setErrorPrompt(watch);
    order({"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte\nschnell."});
    setErrorPrompt(installed);
    EXPECT_EQ(watch->barShown, QList<bool>{false}) << "a full bar stood behind the success message";

    // The request: registers of both similarity lists, the second list's expression.
    const LiveServer::Request* request = preselectionRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->value("S"), "MAR ~ 'MOND'");
    EXPECT_EQ(request->value("B"), "DE,IR");
    EXPECT_EQ(request->value("LGO"), "TRUE");
    EXPECT_EQ(formCaptions, (QStringList{"1.234,50 €", "Preis für manuelle Vorauswahl:"}));

    ASSERT_EQ(smtp.mailCount(), 2) << promptTexts().join(" | ").toStdString();
    const QJsonObject m = smtp.mail(1);
    EXPECT_EQ(m["to"].toString(), kOrderAddress);
    EXPECT_EQ(m["mail_from"].toString(), "vorauswahl@vantrel.de");
    EXPECT_EQ(m["subject"].toString(), "Manuelle Vorauswahl");
    const QString body = m["text"].toString();
    // The order text, and after it the order number in a line of its own.
    EXPECT_EQ(body.toStdString(), QStringLiteral("Firma:     Lumitor GmbH\r\n\r\nName:      Jörg Maß\r\n\r\nEmail:     kunde@example.de\r\n"
                                   "\r\nPreis:     1.234,50 €\r\n\r\nNachricht: Bitte\r\nschnell.\r\n"
                                   "\r\nAuftragsnummer: %1\r\n").arg(request->value("AuftragsNr")).toStdString());
    const QJsonArray parts = m["attachments"].toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0]["filename"].toString(), "a_b_c_.vtr");

    // The attachment reads back as the whole result, the similarity lists without record data.
    const QString copy = dir.file("order.vtr");
    testsupport::writeAll(copy, QByteArray::fromBase64(parts[0]["data"].toString().toLatin1()));
    clsResult back;
    ASSERT_TRUE(back.LoadFromFile(copy, "DE"));
    ASSERT_EQ(back.AnzListen(), 3);
    int blanked = 0, kept = 0;
    for (qint16 l = 1; l <= 3; ++l) {
        const auto b = back.Bestand(l);
        for (qint16 k = 1; k <= b->AnzBestaende(); ++k) {
            if (!b->IsAktiv(k)) continue;
            const auto marks = b->Marken(k);
            for (qint32 i = 1; i <= marks->AnzMarken(); ++i) {
                SCOPED_TRACE(QStringLiteral("L%1B%2M%3").arg(l).arg(k).arg(i).toStdString());
                if (back.Recherchetyp(l) == hvx_recherche_Aehnlich) {
                    EXPECT_TRUE(marks->StringFix(i).isEmpty());
                    EXPECT_TRUE(marks->StringVar(i).isEmpty());
                    EXPECT_TRUE(marks->ImageData(i).isEmpty());
                    EXPECT_EQ(marks->Format(i), -1);
                    ++blanked;
                } else {
                    EXPECT_FALSE(marks->StringFix(i).isEmpty());
                    ++kept;
                }
            }
        }
    }
    EXPECT_GT(blanked, 0);
    EXPECT_GT(kept, 0);

    const QJsonObject c = smtp.mail(2);
    EXPECT_EQ(c["to"].toString(), "kunde@example.de");
    EXPECT_EQ(c["subject"].toString(), "VANTREL - Auftragsbestätigung");
    EXPECT_TRUE(c["text"].toString().startsWith("Sehr geehrter Vantrel Kunde, \r\n\r\nvielen Dank für Ihren Auftrag"));
    EXPECT_TRUE(c["text"].toString().endsWith(body));
    EXPECT_TRUE(c["attachments"].toArray().isEmpty());

    // Confirmed under the order number of the request (the last request of the order; the
    // main window's credit query may follow it); the success message alone; the result open
    // as it was, every list with every record, still to be saved.
    const LiveServer::Request last = lastOrderRequest();
    EXPECT_EQ(last.value("CONFIRM"), "TRUE");
    EXPECT_EQ(last.value("AuftragsNr"), request->value("AuftragsNr"));
    const QStringList texts = promptTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[0], kSuccessDE);
    EXPECT_EQ(prompts.prompt->requests()[0].title, "Manuelle Vorauswahl");
    EXPECT_EQ(prompts.prompt->requests()[0].icon, PromptIcon::Information);
    EXPECT_EQ(fingerprint(program->context().result), before);
    EXPECT_EQ(window->Tree()->topLevelItemCount(), topNodes);

    // The contact data stay for the next order; no order file is left; the status bar is
    // as it was, having said that a message is sent, but for the credit the charge left.
    EXPECT_EQ(GetSetting("VANTREL", "PreSelection", "Name"), "Jörg Maß");
    EXPECT_EQ(GetSetting("VANTREL", "PreSelection", "EMail"), "kunde@example.de");
    EXPECT_EQ(GetSetting("VANTREL", "PreSelection", "Company"), "Lumitor GmbH");
    EXPECT_TRUE(leftOrderFiles().isEmpty()) << leftOrderFiles().join(", ").toStdString();
    EXPECT_TRUE(creditTexts.contains("Nachricht wird gesendet...")) << creditTexts.join(" | ").toStdString();
    EXPECT_TRUE(waitFor([&] { return window->lblGuthaben()->text() == creditText(server->credit()); }))
        << window->lblGuthaben()->text().toStdString();
    EXPECT_FALSE(window->lblGuthaben()->isHidden());
    EXPECT_FALSE(window->lblVersion()->isHidden());
    EXPECT_TRUE(window->Progressbar()->isHidden());
    EXPECT_FALSE(bothShown) << "the status bar showed the version label and the progress bar in two rows";
}

// The preselection is charged when it is confirmed, and its reply names no credit: the
// status bar's credit shows what the account holds after the charge, as the server says.
struct PreselectionCredit : PreselectionProgram {
    void SetUp() override {
        options.credit = QStringLiteral("100,00");
        PreselectionProgram::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        server->options().preselectionPrice = QStringLiteral("12,50");
    }
};

TEST_F(PreselectionCredit, StatusBarShowsTheCreditLeftAfterTheCharge) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    QLabel* credit = window->lblGuthaben();
    ASSERT_TRUE(waitFor([&] { return credit->text() == "Aktuelles Guthaben: 100,00 €"; })) << credit->text().toStdString();
    prompts.prompt->queue(PromptAnswer::OK); // the success message
    order({"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte."});
    ASSERT_EQ(promptTexts(), QStringList{kSuccessDE});
    ASSERT_EQ(server->credit(), "87,50") << "the order was not charged";
    EXPECT_TRUE(waitFor([&] { return credit->text() == "Aktuelles Guthaben: 87,50 €"; })) << credit->text().toStdString();
    EXPECT_FALSE(credit->isHidden());
}

TEST_F(PreselectionProgram, FailedOrderMailLeavesTheResultWholeAndNoFileBehind) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    SmtpTestServer plain(SmtpTestServer::Mode::Plain);
    ASSERT_TRUE(plain.ready());
    // A loopback port without a listener.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    struct Case {
        const char* name;
        QString server, password;
        QString sentence; // what failed, first in the box after the order's failure
    } cases[] = {
        {"refused connection", refused, SmtpTestServer::password(), "The mail server cannot be reached"},
        {"failed login", smtp.server(), QStringLiteral("falsch"), "The mail server refused the login"},
        {"no STARTTLS", plain.server(), SmtpTestServer::password(), "The mail server offers no encrypted connection"},
    };
    param.setPgmSprache("EN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->options().mailServer = c.server;
        server->options().mailPassword = c.password;
        prompts.prompt->clear();
        const QStringList before = fingerprint(program->context().result);
        const qsizetype requests = server->requests().size();
        order({"", "Jörg Maß", "kunde@example.de", "x"});
        // One box in the program language: the order did not go, and why.
        const QStringList texts = promptTexts();
        ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[0].startsWith(kMailFailedEN + "\r\n\r\n" + c.sentence)) << texts[0].toStdString();
        EXPECT_FALSE(texts[0].contains("Error:")) << texts[0].toStdString();
        EXPECT_EQ(prompts.prompt->requests()[0].title, "Manuelle Vorauswahl");
        EXPECT_EQ(fingerprint(program->context().result), before);
        EXPECT_TRUE(leftOrderFiles().isEmpty()) << leftOrderFiles().join(", ").toStdString();
        for (qsizetype i = requests; i < server->requests().size(); ++i)
            EXPECT_NE(server->requests()[i].value("CONFIRM"), "TRUE");
        EXPECT_TRUE(creditTexts.contains("Sending message...")) << creditTexts.join(" | ").toStdString();
        EXPECT_FALSE(window->lblVersion()->isHidden());
        EXPECT_TRUE(window->Progressbar()->isHidden());
        EXPECT_FALSE(bothShown) << "the status bar showed the version label and the progress bar in two rows";
    }
    EXPECT_EQ(smtp.mailCount(), 0);
    EXPECT_EQ(plain.mailCount(), 0);
}

// The confirmation mail to an address the mail server refuses (553): the order went out and
// counts, and one box in the program language says so, that the confirmation is missing,
// and that the server refused the address. The result stays as it was.
TEST_F(PreselectionProgram, RefusedConfirmationAddressIsSaidInOneBoxInTheProgramLanguage) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    struct Case {
        const char* language;
        QString title, text; // the box's title and its whole text up to the mail server's own words
    } cases[] = {
        {"DE", "Manuelle Vorauswahl",
         kSuccessDE + "\r\n\r\nAuftragsbestätigung konnte nicht gesendet werden. Bitte prüfen Sie die eingegebene "
                      "Emailadresse.\r\n\r\nDer Mailserver hat die Empfängeradresse \u201Ekunde@refused.example\u201C "
                      "abgelehnt: Die Nachricht wurde nicht gesendet; bitte prüfen Sie die E-Mail-Adresse.\n\n"},
        {"EN", "Manual preselection",
         "Your search has been successfully transferred. You will get back the pre-selected results shortly via "
         "email.\r\n\r\nThe order confirmation could not be sent. Please check the e-mail address you entered.\r\n\r\n"
         "The mail server refused the recipient address \u201Ckunde@refused.example\u201D: the message was not sent; "
         "please check the e-mail address.\n\n"},
    };
    int mails = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        param.setPgmSprache(c.language);
        prompts.prompt->clear();
        const QStringList before = fingerprint(program->context().result);
        const qsizetype requests = server->requests().size();
        order({"", "Jörg Maß", "kunde@refused.example", "x"});
        // The order mail went; the confirmation was refused at RCPT.
        ASSERT_EQ(smtp.mailCount(), ++mails);
        EXPECT_EQ(smtp.mail(mails)["to"].toString(), kOrderAddress);
        const QList<PromptRequest> boxes = prompts.prompt->requests();
        ASSERT_EQ(boxes.size(), 1) << promptTexts().join(" | ").toStdString();
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].icon, PromptIcon::Exclamation);
        EXPECT_TRUE(boxes[0].text.startsWith(c.text)) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains("553")) << "the server's own words follow";
        EXPECT_FALSE(boxes[0].text.contains("broke off") || boxes[0].text.contains("abgebrochen"));
        // The order counts: it is confirmed to the server once.
        int confirmed = 0;
        for (qsizetype i = requests; i < server->requests().size(); ++i)
            confirmed += server->requests()[i].value("CONFIRM") == QLatin1String("TRUE");
        EXPECT_EQ(confirmed, 1);
        EXPECT_EQ(fingerprint(program->context().result), before);

        // The box as the user sees it.
        QTimer poll;
        poll.setInterval(10);
        QString shot;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                poll.stop();
                shot = testsupport::screenshot(box, QStringLiteral("preselection_refused_address_%1")
                                                        .arg(QString::fromLatin1(c.language)));
                box->accept();
            }
        });
        poll.start();
        DialogPrompt().ask(boxes[0]);
        EXPECT_FALSE(shot.isEmpty());
    }
    // The mail is German whatever the program language.
    EXPECT_EQ(smtp.mail(2)["subject"].toString(), "Manuelle Vorauswahl");
}

// Every way the confirmation of an order from the main window can end, in German and
// English, after both mails went. Only a confirmation the server took is told as a success.
// One that went out and was never answered (its time-out, a line broken after sending, the
// user's stop beside the countdown while the server held it) may have been charged: one box
// says that the search went to the vendor, names the order and the amount the form showed,
// and what the user may expect; the order is neither confirmed again nor cancelled. One
// that never reached the server (no connection, the stop before one came about) or that
// the server refused charged nothing and is cancelled: one box says so, that the mails are
// void, and what to do. The result stays as it was.
TEST_F(PreselectionProgram, HowTheConfirmationEndedIsToldInOneBoxThatSaysWhetherTheOrderStands) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    // The start's credit query has been answered; the account holds enough for every order.
    ASSERT_TRUE(waitFor([&] { return window->lblGuthaben()->text() == creditText(server->credit()); }))
        << window->lblGuthaben()->text().toStdString();
    server->setCredit(QStringLiteral("100000,00"));
    fastClock();
    const struct {
        Ending how;
        const char* language;
        const char* email = "kunde@example.de"; // the mail server refuses "@refused.example" at RCPT
    } cases[] = {
        {Ending::Confirmed, "DE"},    {Ending::Confirmed, "EN"},
        {Ending::NoConnection, "DE"}, {Ending::NoConnection, "EN"},
        {Ending::NoConnectionNorCancel, "DE"}, {Ending::NoConnectionNorCancel, "EN"},
        {Ending::Refused, "DE"},      {Ending::Refused, "EN"},
        {Ending::TimeOut, "DE"},      {Ending::TimeOut, "EN"},
        {Ending::BrokenLine, "DE"},   {Ending::BrokenLine, "EN"},
        {Ending::CutInHead, "DE"},    {Ending::CutInHead, "EN"},
        {Ending::StopHeld, "DE"},     {Ending::StopHeld, "EN"},
        {Ending::StopEarly, "DE"},    {Ending::StopEarly, "EN"},
        // The confirmation mail refused: the box of an order that may stand says so too, that
        // of one that does not stand has no confirmation to void.
        {Ending::TimeOut, "EN", "kunde@refused.example"}, {Ending::NoConnection, "DE", "kunde@refused.example"},
    };
    for (const auto& c : cases) {
        const bool mailed = QLatin1String(c.email) == "kunde@example.de";
        SCOPED_TRACE(std::string(describe(c.how)) + ", " + c.language + (mailed ? "" : ", confirmation mail refused"));
        const bool de = QLatin1String(c.language) == "DE";
        param.setPgmSprache(c.language);
        prompts.prompt->clear();
        server->clearRequests();
        const QString credit = server->credit();
        const int mails = smtp.mailCount();
        const QStringList before = fingerprint(program->context().result);
        // The order number and the preselection request come before the confirmation.
        endConfirmationAs(c.how, 2, QStringLiteral("DE,IR"));
        std::optional<StopUser> user;
        if (stopping(c.how)) user.emplace(*server, [this] { return window->cmdTransferCancel(); });
        order({"Lumitor GmbH", "Jörg Maß", QString::fromLatin1(c.email), "x"});
        if (user) {
            user->user.stop();
            ASSERT_TRUE(user->clicked) << "the confirmation was never held";
        }
        expectEnding(c.how, prompts.prompt->requests(), c.language, de ? "Manuelle Vorauswahl" : "Manual preselection",
                     de ? "1.234,50 €" : "1,234.50 €", 1234.5, mails, credit, QString::fromLatin1(c.email));
        EXPECT_EQ(fingerprint(program->context().result), before);
        // The boxes of an order that does not stand and of one that may, as the user sees them.
        if ((c.how == Ending::NoConnection || c.how == Ending::TimeOut) && mailed &&
            prompts.prompt->requests().size() == 1) {
            const QString shot = QStringLiteral("preselection_%1_%2")
                                     .arg(c.how == Ending::NoConnection ? "not_ordered" : "possibly_charged",
                                          QString::fromLatin1(c.language));
            EXPECT_EQ(picture(prompts.prompt->requests()[0], shot), QStringList());
        }
        // After a charge the main window asks the server for the credit: its answer comes
        // before the next order.
        if (c.how == Ending::Confirmed) {
            const QString now =
                FormatService::of(c.language).formatNumber(livetest::amountOf(server->credit()), 2, true);
            EXPECT_TRUE(waitFor([&] { return window->lblGuthaben()->text().endsWith(now + " €"); }))
                << window->lblGuthaben()->text().toStdString();
        }
    }
    server->options().refuseConfirmations = false;
}

// An address that is not one well-formed address is refused in the form, before anything
// is sent or charged; typing into the address kept from the last order is one such.
TEST_F(PreselectionProgram, MalformedAddressSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    SaveSetting("VANTREL", "PreSelection", "EMail", "ww@example.org");
    const QString warning = QStringLiteral("Bitte geben Sie eine gültige E-Mail Adresse ein.");
    struct Case {
        const char* name;
        QString typed; // typed at the end of what the box holds
        bool clearFirst;
    } cases[] = {
        {"typed after the kept address", "ww@example.org", false},
        {"two addresses", "a@example.org, b@example.org", true},
        {"name with angle brackets", "Jörg <kunde@example.de>", true},
        {"no top-level domain", "kunde@example", true},
        {"full stop and at sign only", ".@", true},
        {"read as an option", "-kunde@example.de", true},
    };
    const qsizetype requests = server->requests().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.prompt->clear();
        bool stayedOpen = false;
        QString sentAddress;
        order({}, [&](dlgPreSelection& d) {
            d.txtName()->setText("Jörg");
            if (c.clearFirst) d.txtEmail()->clear();
            d.txtEmail()->setFocus();
            d.txtEmail()->end(false);
            type(d.txtEmail(), c.typed);
            sentAddress = d.txtEmail()->text();
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
            stayedOpen = d.isVisible();
            QTest::mouseClick(d.cmdCancel(), Qt::LeftButton);
        });
        EXPECT_TRUE(stayedOpen) << sentAddress.toStdString();
        EXPECT_EQ(promptTexts(), QStringList{warning}) << sentAddress.toStdString();
    }
    EXPECT_EQ(smtp.mailCount(), 0);
    for (qsizetype i = requests; i < server->requests().size(); ++i)
        EXPECT_NE(server->requests()[i].value("CONFIRM"), "TRUE");
    EXPECT_EQ(GetSetting("VANTREL", "PreSelection", "EMail"), "ww@example.org");
}

TEST_F(PreselectionProgram, NoSimilarityListCancelAndAFailedRequestSendNothing) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    clsResult& r = program->context().result;
    // Cancel in the form: nothing written or sent, the registry untouched.
    order({}, [](dlgPreSelection& d) { QTest::mouseClick(d.cmdCancel(), Qt::LeftButton); });
    EXPECT_EQ(smtp.mailCount(), 0);
    EXPECT_EQ(r.AnzListen(), 3);
    EXPECT_FALSE(RegistryStore().keyExists("Software\\VB and VBA Program Settings\\VANTREL\\PreSelection"));

    // The request fails, or its reply breaks off: one box says why, no form, nothing sent,
    // nothing confirmed, and the number it was asked under is cancelled.
    const int statusBarHeight = window->statusBar()->height();
    const struct {
        LiveServer::Fault fault;
        const char* box;
        bool contains; // the box holds the text, else it starts with it
    } failures[] = {
        {LiveServer::Fault::HtmlPage, "Service Unavailable", true},
        {LiveServer::Fault::CloseMidBody, "Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!", false},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.box);
        server->clearRequests();
        server->scriptFault(f.fault, 0, 1);
        prompts.prompt->clear();
        // An order form that shows is closed as the user would, and noted.
        bool formShown = false;
        QTimer form;
        form.setInterval(10);
        QObject::connect(&form, &QTimer::timeout, [&] {
            if (auto* d = dynamic_cast<dlgPreSelection*>(QApplication::activeModalWidget()); d && d->isVisible()) {
                formShown = true;
                d->close();
            }
        });
        form.start();
        commands->action("mnuSearchPreselection")->trigger();
        form.stop();
        EXPECT_FALSE(formShown);
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_TRUE(f.contains ? promptTexts()[0].contains(f.box) : promptTexts()[0].startsWith(f.box))
            << promptTexts()[0].toStdString();
        EXPECT_EQ(smtp.mailCount(), 0);
        EXPECT_TRUE(livetest::ordersWith(*server, "CONFIRM").isEmpty());
        EXPECT_EQ(livetest::ordersWith(*server, "CANCEL"), server->issuedOrders());
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_EQ(r.AnzListen(), 3);
        EXPECT_FALSE(window->lblVersion()->isHidden());
        // The status bar is as before: no progress bar left below the version label.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->Progressbar()->isHidden());
        EXPECT_EQ(window->statusBar()->height(), statusBarHeight);
    }

    // Without a similarity list: the warning, no request at all.
    r.setRecherchetyp(1, hvx_recherche_Identisch);
    r.setRecherchetyp(3, hvx_recherche_Identisch);
    prompts.prompt->clear();
    const qsizetype requests = server->requests().size();
    commands->action("mnuSearchPreselection")->trigger();
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(promptTexts()[0], "Die geladene Liste enthält keine Ähnlichkeitsrecherche!\r\n\r\n"
                                "Die manuelle Vorauswahl wird derzeit nur für Ähnlichkeitsrecherchen angeboten.");
    EXPECT_EQ(prompts.prompt->requests()[0].title, "Manuelle Vorauswahl beauftragen...");
    EXPECT_EQ(server->requests().size(), requests);
    EXPECT_FALSE(window->lblVersion()->isHidden());
    EXPECT_TRUE(window->Progressbar()->isHidden());
}

TEST_F(PreselectionProgram, WithoutMailAccountTheMailProgramGetsBothMails) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    server->options().preselectionMail = false;
    // The stand-in records each call's arguments, NUL-separated, in a file of its own.
    testsupport::TempDir bin;
    testsupport::writeAll(bin.file("xdg-email"), "#!/bin/sh\nd=\"$(dirname \"$0\")\"\nn=$(ls \"$d\" | wc -l)\n"
                                                 "printf '%s\\0' \"$@\" > \"$d/call$n\"\n");
    QFile::setPermissions(bin.file("xdg-email"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    prompts.prompt->queue(PromptAnswer::OK);
    prompts.prompt->queue(PromptAnswer::No);
    order({"", "Jörg Maß", "kunde@example.de", "Bitte prüfen."});
    qputenv("PATH", path);
    const auto call = [&](int n) {
        QStringList out;
        for (const QByteArray& a : testsupport::readAll(bin.file(QStringLiteral("call%1").arg(n))).split('\0'))
            out << QString::fromUtf8(a);
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    };
    const QStringList first = call(1);
    ASSERT_EQ(first.size(), 8) << first.join(" | ").toStdString();
    EXPECT_EQ(first.mid(0, 3), (QStringList{"--utf8", "--subject", "Manuelle Vorauswahl"}));
    EXPECT_EQ(first[3], "--body");
    EXPECT_TRUE(first[4].startsWith("Firma:     \n\nName:      Jörg Maß\n")) << first[4].toStdString();
    EXPECT_TRUE(first[4].contains("Nachricht: Bitte prüfen.")) << first[4].toStdString();
    EXPECT_EQ(first[5], "--attach");
    EXPECT_TRUE(first[6].endsWith("/a_b_c_.vtr")) << first[6].toStdString();
    EXPECT_TRUE(QFile::exists(first[6])) << "the mail program reads the attachment later";
    EXPECT_TRUE(first[6].startsWith(vantrelTempFolder() + u'/'));
    EXPECT_EQ(first[7], LiveUpdateSettings::kOrderAddress);
    const QStringList second = call(2);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.last(), "kunde@example.de");
    EXPECT_TRUE(second.contains("VANTREL - Auftragsbestätigung"));
    EXPECT_FALSE(second.contains("--attach"));
    EXPECT_EQ(lastOrderRequest().value("CONFIRM"), "TRUE");
    EXPECT_EQ(promptTexts().value(0), kSuccessDE);
}

TEST_F(PreselectionProgram, TheFormWarnsAndStaysOpenUntilItsEntriesAreValid) {
    ASSERT_NO_FATAL_FAILURE(loadResult());
    QStringList warnings;
    bool stayedOpen = true;
    prompts.prompt->queue(PromptAnswer::OK);
    order({}, [&](dlgPreSelection& d) {
        // The defaults: the account as company, the German request as message.
        EXPECT_EQ(d.txtFirma()->text(), "000123Lumitor GmbH");
        EXPECT_EQ(d.txtNachricht()->toPlainText(), "Wir bitten um die manuelle Vorselektion der beigefügten Recherche.");
        fill(d, {"", "  ", "kunde@example.de", "x"});
        QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        stayedOpen = stayedOpen && d.isVisible();
        EXPECT_EQ(d.txtName()->text(), QString()); // trimmed back into the box
        fill(d, {"", "Jörg", "a b@c.de", "x"});
        QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        stayedOpen = stayedOpen && d.isVisible();
        warnings = promptTexts();
        QTest::mouseClick(d.cmdCancel(), Qt::LeftButton);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(warnings, (QStringList{"Bitte geben Sie einen Namen ein.", "Bitte geben Sie eine gültige E-Mail Adresse ein."}));
    EXPECT_EQ(smtp.mailCount(), 0);
}

TEST(PreselectionForm, ChecksAndOrderFileNames) {
    struct Case {
        Entry e;
        int warning;
    } cases[] = {
        {{"", "", "a@b.de", "x"}, 7},         {{"", "Name", "a@b.de", " "}, 8},  {{"", "Name", "a b@c.de", "x"}, 9},
        {{"", "Name", "abc", "x"}, 9},        {{"", "Name", "a@b", "x"}, 9},     {{"", "Name", "", "x"}, 9},
        {{"", "Name", "a@b.de\r\nBcc: x@y.de", "x"}, 9},
        {{"", "Name", ".@", "x"}, 9},         {{"  ", " Name ", " a@b.de ", "x"}, 0},
        {{"", "Name", "ww@example.orgww@example.org", "x"}, 9},
        {{"", "Name", "a@b.de,c@d.de", "x"}, 9},
        {{"", "Name", "a@b.de;c@d.de", "x"}, 9},
        {{"", "Name", "<a@b.de>", "x"}, 9},
        {{"", "Name", "a..b@c.de", "x"}, 9},
        {{"", "Name", "a@-b.de", "x"}, 9},
        {{"", "Name", "a@b.d", "x"}, 9},
        {{"", "Name", "a@b..de", "x"}, 9},
        {{"", "Name", "-a@b.de", "x"}, 9},
        {{"", "Name", "jörg.maß+vtr@bücher.example.de", "x"}, 0},
        {{"", "Name", "o'neil@example.co.uk", "x"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e.email.toStdString());
        PreselectionContact contact{c.e.company, c.e.name, c.e.email, c.e.message};
        EXPECT_EQ(preselection::CheckContact(contact), c.warning);
    }
    PreselectionContact trimmed{"  ", " Name ", " a@b.de ", "x"};
    preselection::CheckContact(trimmed);
    EXPECT_EQ(trimmed.Company, QString());
    EXPECT_EQ(trimmed.Name, "Name");
    EXPECT_EQ(trimmed.EMail, "a@b.de");

    EXPECT_EQ(preselection::OrderFileName("a/b c?"), "a_b_c_.vtr");
    EXPECT_EQ(preselection::OrderFileName("   "), "temp.vtr");
    EXPECT_EQ(preselection::OrderFileName(""), "temp.vtr");
    EXPECT_EQ(preselection::OrderFileName("Sonne"), "Sonne.vtr");
}

TEST(PreselectionForm, ScreenshotsInBothLanguages) {
    testsupport::TempDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    for (const char* language : {"DE", "EN"}) {
        dlgPreSelection d(QString::fromLatin1(language), "000123Lumitor GmbH");
        d.lblPrice()->setText("1.234,50 €");
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The default message is German in both languages.
        EXPECT_EQ(d.txtNachricht()->toPlainText(), "Wir bitten um die manuelle Vorselektion der beigefügten Recherche.");
        EXPECT_EQ(d.cmdOK()->text(), QLatin1String(language) == "DE" ? "Senden" : "Send");
        EXPECT_FALSE(testsupport::screenshot(&d, QStringLiteral("dlgPreSelection_%1").arg(QLatin1String(language))).isEmpty());
    }
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace

// The order from the search dialog of the running program, as a new user gives it: the
// professional page with `(MAR ~ 'SONNE') OR (ADA > '01.01.1800' AND STS <= '20')`, the
// registers ticked in the dialog's register list, the run, "Manuelle Vorauswahl", the order
// form sent. The local data and the server hold the same edition, of more German marks than
// a search loads; the server prices the preselection at 1,00 € a mark, so the price names
// the count the server made for the registers it was asked for.
class PreselectionFromSearchDialog : public PreselectionProgram {
protected:
    static void SetUpTestSuite() {
        big = std::make_unique<testsupport::TempDir>();
        edition::EditionOptions o;
        o.folder = big->path();
        o.counts = {{15, 14000}, {35, 7}, {45, 9}, {55, 11}, {65, 13}};
        QString error;
        if (!edition::writeEdition(o, &error)) big.reset();
        ASSERT_NE(big, nullptr) << error.toStdString();
    }
    static void TearDownTestSuite() { big.reset(); }
    void SetUp() override {
        if (!big) GTEST_SKIP() << "no edition";
        options.edition = big->path() + u'/';
        options.credit = QStringLiteral("100000,00"); // an online run may be priced in full
        PreselectionProgram::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        server->options().preselectionPrice.clear();
        server->options().priceFull = QStringLiteral("1,00");
        // The search dialog draws its order numbers from the web service, with the account.
        param.sethvxserver2(server->baseUrl("/ws"));
        param.setKontocode("code");
        param.setPreSearch(false);
    }

    // How the user sets the registers before a run: `ticks` as the list ends up, each box
    // that differs clicked.
    static void tick(frmSearchDialog& d, const QStringList& ticks) {
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("lwBestand"));
        ASSERT_TRUE(list);
        for (QTreeWidgetItemIterator it(list); *it; ++it) {
            QTreeWidgetItem* item = *it;
            const QString iso = item->data(0, Qt::UserRole).toString();
            if (item->childCount() > 0 || (item->checkState(0) == Qt::Checked) == ticks.contains(iso)) continue;
            list->scrollToItem(item);
            const QRect r = list->visualItemRect(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
            ASSERT_EQ(item->checkState(0) == Qt::Checked, ticks.contains(iso)) << iso.toStdString();
        }
    }
    // The professional page with the rows of the order's search.
    static void professional(frmSearchDialog& d, bool online) {
        auto* tabs = testsupport::child<QTabBar>(d, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(2);
        MaskModel& m = d.ctlSearch()->model();
        for (qint16 i = 1; i <= m.Rows(); ++i)
            if (RowModel* row = m.Eingabezeile(i)) row->TextSet(QString());
        m.SetSaveString(1, "|MAR|~|SONNE");
        m.SetSaveString(2, "1|ADA|>|01.01.1800");
        m.SetSaveString(3, "0|STS|=|1");
        QCoreApplication::processEvents();
        ASSERT_EQ(d.presenter().Suchstring(), kExpression);
        // The online switch as the case wants it.
        auto* chkOnline = d.findChild<QCheckBox*>(QStringLiteral("chkOnline"));
        ASSERT_TRUE(chkOnline);
        if (chkOnline->isChecked() != online)
            QTest::mouseClick(chkOnline, Qt::LeftButton, {}, QPoint(5, chkOnline->height() / 2));
        ASSERT_EQ(m.Bestand("ONLINE"), online);
    }
    // The run.
    static void run(frmSearchDialog& d) {
        // An online run is priced first: the user takes the list format.
        if (d.ctlSearch()->model().Bestand("ONLINE"))
            testsupport::whenShown<dlgPayment>(&d, [](dlgPayment& p) {
                QTest::mouseClick(p.option(PaymentPresenter::optList), Qt::LeftButton, {}, QPoint(5, 8));
                QTest::mouseClick(p.cmdOK(), Qt::LeftButton);
            });
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton);
        ASSERT_EQ(d.presenter().Step, 3) << d.presenter().sError.toStdString();
    }
    // The marks of the order's search in the register `iso` alone, counted by a search of
    // its own over the edition (the dialog's run stops at the limit of hits it loads).
    static qint32 marksOf(const QString& iso) {
        static QMap<QString, qint32> counted;
        if (!counted.contains(iso)) {
            clsSearch direct;
            direct.setIndexpath(big->path() + u'/');
            const qint16 code = clsResult::Bestaende().DBIndexFromISO(iso);
            direct.FileSet(QString::number(code));
            direct.ExecuteJoin(1, kExpression);
            EXPECT_EQ(direct.ErrorCode(), 0) << iso.toStdString();
            counted[iso] = direct.CountBestand(code);
        }
        return counted[iso];
    }
    // The main window's credit query after the last charge has been answered, its label in
    // either language: the program asks one thing of the server at a time.
    bool creditAnswered() {
        return waitFor([&] {
            const QString t = window->lblGuthaben()->text();
            const double credit = livetest::amountOf(server->credit());
            return t == creditText(server->credit()) ||
                   t == "Current credit: " + FormatService::english().formatNumber(credit, 2, true) + " €";
        });
    }
    static inline const QString kExpression = QStringLiteral("(MAR ~ 'SONNE') OR (ADA > '01.01.1800' AND STS <= '20')");

    static inline std::unique_ptr<testsupport::TempDir> big;
};

TEST_F(PreselectionFromSearchDialog, ThePreselectionAsksForExactlyTheTickedRegistersOnEveryPath) {
    const struct Case {
        const char* language;
        QStringList before; // ticks of a first run, followed by Back; none: no first run
        QStringList ticks;  // ticks of the run the order is given for; none: as they stand
        const char* registers;
        bool online = false; // the online switch on: the whole search is priced first
    } cases[] = {
        // The German and the Community register ticked.
        {"DE", {}, {"DE", "EU"}, "DE,EU"},
        // The next search with the ticks as the last one left them, online.
        {"DE", {}, {}, "DE,EU", true},
        // The Swiss and Austrian registers ticked too.
        {"EN", {}, {"DE", "IR", "EU", "CH", "AT"}, "DE,IR,EU,CH,AT"},
        // A first run, Back, another register ticked, the run again, online.
        {"EN", {"DE", "EU"}, {"DE", "IR", "EU"}, "DE,IR,EU", true},
    };
    int mails = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.language, c.registers).toStdString());
        // The main window's credit query of the start, or of the last order's charge, has
        // been answered: the program asks one thing of the server at a time.
        const QString credit = param.PgmSprache() == u"EN"
                                   ? QStringLiteral("Current credit: ") +
                                         FormatService::english().formatNumber(livetest::amountOf(server->credit()), 2, true) +
                                         QStringLiteral(" €")
                                   : creditText(server->credit());
        ASSERT_TRUE(waitFor([&] { return window->lblGuthaben()->text() == credit; }))
            << window->lblGuthaben()->text().toStdString();
        param.setPgmSprache(c.language);
        program->context().IndexPfad = big->path() + u'/';
        server->clearRequests();
        prompts.prompt->clear();
        prompts.prompt->setDefault(PromptAnswer::OK);
        QString price;
        bool offered = false;
        search([&](frmSearchDialog& d) {
            ASSERT_NO_FATAL_FAILURE(professional(d, c.online));
            if (!c.before.isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(tick(d, c.before));
                ASSERT_NO_FATAL_FAILURE(run(d));
                testsupport::clickOn(button(d, "cmdZurück"));
                ASSERT_EQ(d.presenter().Step, 1);
            }
            if (!c.ticks.isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(tick(d, c.ticks));
            }
            ASSERT_NO_FATAL_FAILURE(run(d));
            QPushButton* order = button(d, "cmdVorauswahl");
            ASSERT_TRUE(order);
            offered = order->isEnabled();
            ASSERT_TRUE(offered) << d.presenter().view().lblSuche.toStdString();
            withModal<dlgPreSelection>([&] { QTest::mouseClick(order, Qt::LeftButton); },
                                       [&](dlgPreSelection& f) {
                                           price = f.lblPrice()->text();
                                           fill(f, {"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte."});
                                           QTest::mouseClick(f.cmdOK(), Qt::LeftButton);
                                       });
        });
        ASSERT_TRUE(offered);
        const QStringList ticked = QString::fromLatin1(c.registers).split(u',');
        qint64 count = 0, all = 0;
        for (const QString& iso : ticked) count += marksOf(iso);
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) all += marksOf(QString::fromLatin1(iso));
        ASSERT_GT(count, 10000);

        // What the server heard and counted: the ticked registers, each once.
        const LiveServer::Request* request = preselectionRequest();
        ASSERT_NE(request, nullptr) << promptTexts().join(" | ").toStdString();
        EXPECT_EQ(request->value("B"), c.registers);
        EXPECT_EQ(price, PaymentPresenter::Amount(Currency::fromUnits(count), c.language));
        if (ticked.size() < 5 && count == all) ADD_FAILURE() << "the case cannot tell the ticked registers from all";

        // What was mailed: the price of that count, and the search over those registers.
        ASSERT_EQ(smtp.mailCount(), mails + 2) << promptTexts().join(" | ").toStdString();
        const QJsonObject m = smtp.mail(mails + 1);
        mails += 2;
        EXPECT_TRUE(m["text"].toString().contains("Preis:     " + PaymentPresenter::Amount(Currency::fromUnits(count)) + "\r\n"))
            << m["text"].toString().toStdString();
        const QJsonArray parts = m["attachments"].toArray();
        ASSERT_EQ(parts.size(), 1);
        const QString file = dir.file("order.vtr");
        testsupport::writeAll(file, QByteArray::fromBase64(parts[0]["data"].toString().toLatin1()));
        clsResult back;
        ASSERT_TRUE(back.LoadFromFile(file, "DE"));
        ASSERT_EQ(back.AnzListen(), 1);
        // The registers the run searched before it stopped at its limit of hits, none
        // beyond those ticked.
        EXPECT_EQ(back.Suchstring(1), kExpression);
        QStringList active;
        const auto b = back.Bestand(1);
        for (qint16 k = 1; k <= b->AnzBestaende(); ++k)
            if (b->IsAktiv(k)) active << clsResult::Bestaende().ISOFromDBIndex(k);
        EXPECT_FALSE(active.isEmpty());
        for (const QString& iso : active) EXPECT_TRUE(ticked.contains(iso)) << iso.toStdString();

        // Confirmed under its number: charged once, as the success message says.
        EXPECT_EQ(lastOrderRequest().value("CONFIRM"), "TRUE");
        ASSERT_FALSE(prompts.prompt->requests().isEmpty());
        EXPECT_EQ(prompts.prompt->requests().last().icon, PromptIcon::Information)
            << promptTexts().join(" | ").toStdString();
    }
}

// The same from the search dialog, on its own client, for the endings that need no stop
// beside a countdown: the one box, titled "Manuelle Vorauswahl" in both languages, names the
// order and the price the form showed. An order that stands closes the dialog; one whose
// confirmation the server did not take leaves the dialog open, its order offered again.
TEST_F(PreselectionFromSearchDialog, HowTheConfirmationEndedIsToldInOneBoxAndAnOrderThatDoesNotStandKeepsTheDialog) {
    fastClock();
    const struct {
        Ending how;
        const char* language;
    } cases[] = {
        {Ending::Confirmed, "DE"}, {Ending::NoConnection, "EN"}, {Ending::NoConnectionNorCancel, "DE"},
        {Ending::Refused, "EN"},   {Ending::TimeOut, "DE"},      {Ending::BrokenLine, "EN"},
        {Ending::CutInHead, "DE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(describe(c.how)) + ", " + c.language);
        ASSERT_TRUE(creditAnswered()) << window->lblGuthaben()->text().toStdString();
        param.setPgmSprache(c.language);
        program->context().IndexPfad = big->path() + u'/';
        prompts.prompt->clear();
        prompts.prompt->setDefault(PromptAnswer::OK);
        const QString credit = server->credit();
        const int mails = smtp.mailCount();
        QString price;
        QList<PromptRequest> boxes;
        bool stayed = false, offeredAgain = false;
        search([&](frmSearchDialog& d) {
            ASSERT_NO_FATAL_FAILURE(professional(d, false));
            ASSERT_NO_FATAL_FAILURE(tick(d, {"DE", "EU"}));
            ASSERT_NO_FATAL_FAILURE(run(d));
            QPushButton* order = button(d, "cmdVorauswahl");
            ASSERT_TRUE(order && order->isEnabled()) << d.presenter().view().lblSuche.toStdString();
            server->clearRequests();
            // The order number and the preselection request come before the confirmation.
            endConfirmationAs(c.how, 2, QStringLiteral("DE,EU"));
            withModal<dlgPreSelection>([&] { QTest::mouseClick(order, Qt::LeftButton); },
                                       [&](dlgPreSelection& f) {
                                           price = f.lblPrice()->text();
                                           fill(f, {"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte."});
                                           QTest::mouseClick(f.cmdOK(), Qt::LeftButton);
                                       });
            boxes = prompts.prompt->requests();
            stayed = d.isVisible();
            offeredAgain = order->isEnabled();
        });
        const qint64 count = marksOf("DE") + marksOf("EU");
        ASSERT_EQ(price, PaymentPresenter::Amount(Currency::fromUnits(count), c.language));
        // The boxes of the order, before the dialog closed.
        const QString nr =
            expectEnding(c.how, boxes, c.language, "Manuelle Vorauswahl", price, double(count), mails, credit);
        EXPECT_EQ(stayed, !stands(c.how)) << "the dialog closes after an order that stands, and only then";
        if (!stands(c.how)) {
            EXPECT_TRUE(offeredAgain) << "the order is offered again";
        }
        EXPECT_FALSE(nr.isEmpty());
    }
    server->options().refuseConfirmations = false;
}

// The dialog's Cancel while its preselection order waits for the server stops the wait as
// the main window's stop does, within a second: long before the time-out (300 seconds here,
// on the test's fast clock). While it waits the dialog offers nothing but that stop, and the
// countdown shows. Stopped before the server heard the confirmation, the order does not
// stand: its number is cancelled, and the one box, over the dialog, says so, that the mails
// are void and that the preselection can be ordered again, which the dialog, still open,
// offers; the next order goes under a number of its own, which both of its mails name.
// Stopped while the server held the confirmation unanswered, the order may have been
// charged: the one box, over the dialog, says so, and the dialog closes after it. Stopped
// during the preselection request, no form and no box come, and the number is cancelled.
TEST_F(PreselectionFromSearchDialog, TheDialogsCancelStopsTheOrdersWaitAndItsOneBoxComesOverTheDialog) {
    fastClock();
    const QString record = dir.file("record.txt");
    server->setRecordFile(record);
    enum class Held { Request, Confirmation };
    const struct Case {
        Held held;
        Ending how;
        const char* language;
        bool orderAgain = false;
    } cases[] = {
        {Held::Confirmation, Ending::StopEarly, "DE", true},
        {Held::Confirmation, Ending::StopEarly, "EN"},
        {Held::Confirmation, Ending::StopHeld, "DE"},
        {Held::Confirmation, Ending::StopHeld, "EN"},
        {Held::Request, Ending::StopEarly, "EN"},
    };
    const auto now = [this] { return program->context().transfer->now(); };
    for (const Case& c : cases) {
        const bool request = c.held == Held::Request;
        SCOPED_TRACE(std::string(request ? "the request, " : "the confirmation, ") + describe(c.how) + ", " +
                     c.language);
        ASSERT_TRUE(creditAnswered()) << window->lblGuthaben()->text().toStdString();
        param.setPgmSprache(c.language);
        const bool de = QLatin1String(c.language) == "DE";
        program->context().IndexPfad = big->path() + u'/';
        prompts.prompt->clear();
        prompts.prompt->setDefault(PromptAnswer::OK);
        QFile::remove(record);
        const QString credit = server->credit();
        const int mails = smtp.mailCount();
        livewindow::BoxWindows boxes(prompts.prompt);
        // What the user saw and did.
        struct User {
            bool clicked = false, othersOff = false;
            int forms = 0;
            double at = 0;   // the test's clock at the click
            QString price;   // as the form showed it
        } user;
        double ended = 0;
        bool stayed = false, offeredAgain = false, backAgain = false, cancelAgain = false;
        QString first, second; // the orders' numbers
        search([&](frmSearchDialog& d) {
            ASSERT_NO_FATAL_FAILURE(professional(d, false));
            ASSERT_NO_FATAL_FAILURE(tick(d, {"DE", "EU"}));
            ASSERT_NO_FATAL_FAILURE(run(d));
            QPushButton* order = button(d, "cmdVorauswahl");
            QPushButton* cancel = button(d, "cmdCancel");
            QPushButton* back = button(d, "cmdZurück");
            auto* bar = d.findChild<QProgressBar*>(QStringLiteral("pbSearch"));
            ASSERT_TRUE(order && cancel && back && bar);
            ASSERT_TRUE(order->isEnabled()) << d.presenter().view().lblSuche.toStdString();
            ASSERT_TRUE(back->isEnabled() && cancel->isEnabled());
            server->clearRequests();
            if (request) {
                param.setTimeout(300);
                server->scriptFault(LiveServer::Fault::Silent, 0, 1); // after the order number
            } else {
                endConfirmationAs(c.how, 2, QStringLiteral("DE,EU"));
            }
            // The user sends the order form when it shows, and clicks Cancel once the server
            // holds the connection the order waits on and the countdown shows.
            const QString countdown = de ? QStringLiteral("Timeout in ") : QStringLiteral("Timeout expired in ");
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* f = dynamic_cast<dlgPreSelection*>(QApplication::activeModalWidget()); f && f->isVisible()) {
                    if (f->property("sent").toBool()) return;
                    f->setProperty("sent", true);
                    ++user.forms;
                    user.price = f->lblPrice()->text();
                    fill(*f, {"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte."});
                    QTest::mouseClick(f->cmdOK(), Qt::LeftButton);
                    return;
                }
                if (user.clicked || server->silentlyHeld() == 0 || !cancel->isEnabled()) return;
                if (!bar->isVisible() || !bar->toolTip().startsWith(countdown)) return;
                user.clicked = true;
                user.othersOff = !order->isEnabled() && !back->isEnabled() && !button(d, "cmdWeiter")->isEnabled();
                user.at = now();
                QTest::mouseClick(cancel, Qt::LeftButton);
            });
            poll.start();
            QTest::mouseClick(order, Qt::LeftButton);
            ended = now();
            poll.stop();
            stayed = d.isVisible();
            offeredAgain = order->isEnabled();
            backAgain = back->isEnabled();
            cancelAgain = cancel->isEnabled();
            const double price = double(marksOf("DE") + marksOf("EU"));
            first = request ? server->issuedOrders().value(0)
                            : expectEnding(c.how, prompts.prompt->requests(), c.language, "Manuelle Vorauswahl",
                                           user.price, price, mails, credit);
            if (!c.orderAgain || !stayed) return;

            // The order again, with the server answering.
            server->clearRequests();
            prompts.prompt->clear();
            boxes.clear();
            poll.start();
            QTest::mouseClick(order, Qt::LeftButton);
            poll.stop();
            const LiveServer::Request* again = preselectionRequest();
            ASSERT_NE(again, nullptr);
            second = again->value("AuftragsNr");
            EXPECT_EQ(lastOrderRequest().value("CONFIRM"), "TRUE");
            EXPECT_EQ(lastOrderRequest().value("AuftragsNr"), second);
            EXPECT_EQ(promptTexts(), QStringList{kSuccessDE});
            EXPECT_EQ(boxes.over(), QStringList{"frmSearch"});
        });
        ASSERT_TRUE(user.clicked) << "the order never waited with the Cancel offered and the countdown shown";
        EXPECT_TRUE(user.othersOff) << "the dialog offered more than the stop while the order waited";
        EXPECT_LT(ended - user.at, 20) << "the wait ended long before its time-out";
        EXPECT_EQ(user.forms, request ? 0 : (c.orderAgain ? 2 : 1));
        const bool standing = stands(c.how);
        // The box over the dialog it speaks of, which stays for an order that does not stand
        // and offers it again, as it offered everything before.
        if (request) {
            EXPECT_TRUE(prompts.prompt->requests().isEmpty()) << promptTexts().join('\n').toStdString();
        } else if (!c.orderAgain) {
            EXPECT_EQ(boxes.over(), QStringList{"frmSearch"});
        }
        EXPECT_EQ(stayed, !standing);
        if (!standing) {
            EXPECT_TRUE(offeredAgain && backAgain && cancelAgain) << "the dialog offers what it offered before";
        }
        // The server's side: each number closed by one confirmation or one cancellation.
        ASSERT_FALSE(first.isEmpty());
        const orderstory::Stories stories = orderstory::readStories(record);
        EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
        QStringList told = {request ? QStringLiteral("A: CANCEL")
                                    : standing ? QStringLiteral("A: DELIVERY CONFIRM")
                                             : QStringLiteral("A: DELIVERY CANCEL")};
        if (c.orderAgain) told << QStringLiteral("B: DELIVERY CONFIRM");
        EXPECT_EQ(stories.told, told) << stories.told.join('\n').toStdString();
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        if (request) {
            EXPECT_EQ(server->credit(), credit);
            EXPECT_EQ(smtp.mailCount(), mails);
        }
        if (c.orderAgain) {
            // The order given again went under a number of its own, which its mails name,
            // as the first order's mails named the first: the vendor tells the void order
            // mail from the next.
            EXPECT_FALSE(second.isEmpty());
            EXPECT_NE(second, first);
            ASSERT_EQ(smtp.mailCount(), mails + 4);
            for (int m = 1; m <= 4; ++m)
                EXPECT_TRUE(smtp.mail(mails + m)["text"].toString().endsWith(
                    "\r\nAuftragsnummer: " + (m <= 2 ? first : second) + "\r\n"))
                    << m;
            EXPECT_DOUBLE_EQ(livetest::amountOf(credit) - livetest::amountOf(server->credit()),
                             double(marksOf("DE") + marksOf("EU")));
        }
    }
    server->options().refuseConfirmations = false;
}
