// The main window's online parts in the running program, started with a live update
// server configured: the credit in the status bar at the start and after a charge, the
// failure messages of an online command in the program language, and the online commands
// switched on and off as the options name a server.

#include "../main/ProgramFixture.h"

#include "LiveServerSetup.h"
#include "WizardResult.h"

#include "main/core/DialogPrompt.h"
#include "main/core/ProgramContext.h"
#include "main/mainwindow/MainOnline.h"
#include "main/online/dlgPayment.h"
#include "main/online/frmLiveUpdate.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "main/options/frmParameter.h"
#include "platform/FormatService.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WhenShown.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

using namespace hvx;

// The program started on the sample edition in `language`, not for the first time, with
// the live update server and the tests' account in its settings file.
class OnlineProgram : public programtest::RunningProgram {
protected:
    void startWith(const QString& language, hvx::LiveServerOptions options = livetest::serverOptions()) {
        if (!QFile::exists(programtest::editionFolder() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        server = std::make_unique<LiveServer>(options);
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        writeSettings(language, server->baseUrl("/live"), server->baseUrl("/ws"));
        RunningProgram::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_EQ(param.hvxserver(), server->baseUrl("/live"));
    }
    void writeSettings(const QString& language, const QString& host, const QString& host2) {
        const QString folder = config.path() + QStringLiteral("/h.v.x. - lumitor/Vantrel");
        QDir().mkpath(folder);
        testsupport::writeAll(folder + QStringLiteral("/Vantrel.ini"),
                              ("[Program]\r\nFirstTime=0\r\nLanguage=" + language +
                               "\r\nCheckContingent=1\r\n[Userinfo]\r\nKontoname=000123Kunde\r\nKontocode=code\r\n"
                               "[Connection]\r\nProxy=0\r\nProxyTimeout=20\r\nHost=" +
                               host + "\r\nHost2=" + host2 + "\r\nCaFile=" + livetest::certs("ca.pem") + "\r\n")
                                  .toUtf8());
    }
    void SetUp() override {} // each test starts the program itself
    QLabel* credit() const { return window->lblGuthaben(); }
    // The credit label's text for `amount`, in the program language's form.
    QString creditText(double amount) const {
        return (param.PgmSprache() == u"EN" ? QStringLiteral("Current credit: ") : QStringLiteral("Aktuelles Guthaben: ")) +
               FormatService::of(param.PgmSprache()).formatNumber(amount, 2, true) + QStringLiteral(" €");
    }
    double serverCredit() const { return server->credit().replace(u',', u'.').toDouble(); }
    bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QTreeWidgetItem* node(const QString& key) {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (TreeWidgetSink::keyOf(*it) == key) return *it;
        return nullptr;
    }
    // The program's result holds the marks the server serves, shown in the tree.
    void showServedMarks() {
        QHash<QString, wizardtest::Mark> served;
        auto catalogue = std::shared_ptr<const clsBestaende>(&clsResult::Bestaende(), [](const clsBestaende*) {});
        ASSERT_NO_FATAL_FAILURE(wizardtest::readServed(catalogue, served));
        wizardtest::fillResult(program->context().result, served);
        browser().BuildTree(1);
    }
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

    std::unique_ptr<LiveServer> server;
};

class CreditInProgram : public OnlineProgram, public ::testing::WithParamInterface<const char*> {};

// The start asks the server for the credit; a paid update of a mark lowers it on the
// server, and the status bar shows the server's new credit once the wizard has closed.
TEST_P(CreditInProgram, StatusBarShowsTheServersCreditAtTheStartAndAfterACharge) {
    hvx::LiveServerOptions options = livetest::serverOptions();
    options.credit = QStringLiteral("47,50");
    startWith(QString::fromLatin1(GetParam()), options);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(waitFor([&] { return !credit()->isHidden(); })) << "no credit shown at the start";
    EXPECT_EQ(credit()->text(), creditText(47.5));

    ASSERT_NO_FATAL_FAILURE(showServedMarks());
    commands->ctlToolBar_Click("tree_open");
    QTreeWidgetItem* mark = node("L1B15M3");
    ASSERT_NE(mark, nullptr);
    tree()->setCurrentItem(mark);
    commands->EnableToolbar();
    QAction* item = commands->action("mnuPopLiveUpdate");
    ASSERT_TRUE(item && item->isEnabled());
    withModal<frmLiveUpdate>([item] { item->trigger(); },
                             [&](frmLiveUpdate& w) {
                                 click(w.cmdWeiter());
                                 click(w.chkBezahlen());
                                 click(w.cmdWeiter());
                                 click(w.cmdWeiter()); // Finish
                             });
    ASSERT_LT(serverCredit(), 47.5) << "the update was not charged";
    // What the confirmation worked out shows at once; the server's own figure follows.
    EXPECT_TRUE(waitFor([&] { return credit()->text() == creditText(serverCredit()); })) << credit()->text().toStdString();
    EXPECT_FALSE(credit()->isHidden());
    QStringList asked;
    for (const auto& r : server->requests())
        if (r.keys.contains("GetContingent")) asked << r.path;
    EXPECT_EQ(asked.size(), 2) << "the start's query and one after the charge";
    window->resize(1024, window->height()); // room for every panel at its width
    EXPECT_FALSE(testsupport::screenshot(window->statusBar(), QStringLiteral("statusbar_credit_after_charge_") +
                                                                  QString::fromLatin1(GetParam()))
                     .isEmpty());
    for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.text.toStdString();
}

// The search dialog's payment dialog: once it has closed the status bar shows the server's
// credit, whatever the user chose there. Declined, after the account was topped up on the
// vendor's page meanwhile; then taken, and charged.
TEST_P(CreditInProgram, StatusBarShowsTheServersCreditAfterTheSearchDialogsPaymentDialog) {
    startWith(QString::fromLatin1(GetParam()));
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(waitFor([&] { return credit()->text() == creditText(250.0); })) << credit()->text().toStdString();
    const auto openSearch = [](frmSearchDialog& d) {
        auto* tabs = testsupport::child<QTabBar>(d, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(0);
        MaskModel& m = d.ctlSearch()->model();
        m.BeginUpdate();
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, QLatin1String(iso) == "DE" || QLatin1String(iso) == "CH");
        m.setBestand("ONLINE", true);
        m.EndUpdate();
        m.Eingabezeile(1)->TextSet(QStringLiteral("ROT*"));
        QCoreApplication::processEvents();
    };
    // `act` on the payment dialog once it is up, as the user's click.
    const auto atPayment = [](QObject* owner, std::function<void(dlgPayment&)> act) {
        testsupport::whenShown<dlgPayment>(owner, std::move(act));
    };
    bool declined = false;
    search([&](frmSearchDialog& d) {
        openSearch(d);
        atPayment(&d, [&](dlgPayment& p) {
            server->setCredit(QStringLiteral("300,00"));
            declined = true;
            QTest::mouseClick(p.cmdCancel(), Qt::LeftButton);
        });
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton);
    });
    ASSERT_TRUE(declined) << "no payment dialog";
    // The main window asks once the search dialog has closed.
    EXPECT_TRUE(waitFor([&] { return credit()->text() == creditText(300.0); })) << credit()->text().toStdString();
    bool paid = false;
    search([&](frmSearchDialog& d) {
        openSearch(d);
        atPayment(&d, [&](dlgPayment& p) {
            paid = true;
            QTest::mouseClick(p.option(PaymentPresenter::optList), Qt::LeftButton, {}, QPoint(5, 8));
            QTest::mouseClick(p.cmdOK(), Qt::LeftButton);
        });
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton); // the run
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton); // the hand-over
    });
    ASSERT_TRUE(paid) << "no payment dialog";
    ASSERT_LT(serverCredit(), 300.0) << "the search was not charged";
    EXPECT_TRUE(waitFor([&] { return credit()->text() == creditText(serverCredit()); })) << credit()->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CreditInProgram, ::testing::Values("DE", "EN"));

// The quick check against a server that fails: one box, in the program language, saying
// what failed and what to do, with the server's own words as detail; a failed connection
// is told in German in both languages.
struct FailureCase {
    const char* name;
    const char* language;
    std::optional<LiveServer::Fault> fault; // none: the server is gone
    const char* sentence;                   // the box starts so
    const char* detail;                     // and ends so
};

class FailureMessages : public OnlineProgram, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureMessages, QuickCheckSaysWhatFailedInTheProgramLanguage) {
    const FailureCase& c = GetParam();
    startWith(QString::fromLatin1(c.language));
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(waitFor([&] { return !credit()->isHidden(); }));
    prompts.prompt->clear();
    if (c.fault) {
        server->scriptFault(*c.fault);
    } else {
        // The server's port is closed: nobody answers there any more.
        server.reset();
    }
    commands->txtQuickSearch()->setText(QStringLiteral("SONNE"));
    commands->ctlToolBar_Click("quicksearch");
    const QList<PromptRequest> boxes = prompts.prompt->requests();
    ASSERT_FALSE(boxes.isEmpty());
    for (const PromptRequest& box : boxes) {
        SCOPED_TRACE(box.text.toStdString());
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.sentence)));
        EXPECT_TRUE(box.text.endsWith(QString::fromUtf8(c.detail)));
    }
    // The status bar is as before: the version label alone in its place.
    EXPECT_TRUE(window->Progressbar()->isHidden());
    EXPECT_FALSE(window->lblVersion()->isHidden());

    // The box as the user sees it.
    QTimer poll;
    poll.setInterval(10);
    QString shot;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            shot = testsupport::screenshot(box, QStringLiteral("online_error_%1").arg(QString::fromLatin1(c.name)));
            box->accept();
        }
    });
    poll.start();
    DialogPrompt().ask(boxes.last());
    EXPECT_FALSE(shot.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailureMessages,
    ::testing::Values(
        FailureCase{"Status500_DE", "DE", LiveServer::Fault::Status500,
                    "Der Vantrel LiveUpdate-Server konnte die Anfrage nicht bearbeiten. Bitte versuchen Sie es später",
                    "\r\n\r\nAntwort des Servers: HTTP/1.1 500 Internal Server Error"},
        FailureCase{"Status500_EN", "EN", LiveServer::Fault::Status500,
                    "The Vantrel LiveUpdate server could not process the request. Please try again later",
                    "\r\n\r\nServer reply: HTTP/1.1 500 Internal Server Error"},
        FailureCase{"HtmlPage_DE", "DE", LiveServer::Fault::HtmlPage,
                    "Der Vantrel LiveUpdate-Server konnte die Anfrage nicht bearbeiten.",
                    "\r\n\r\nAntwort des Servers: Service Unavailable"},
        FailureCase{"HtmlPage_EN", "EN", LiveServer::Fault::HtmlPage,
                    "The Vantrel LiveUpdate server could not process the request.",
                    "\r\n\r\nServer reply: Service Unavailable"},
        FailureCase{"BlankBody_DE", "DE", LiveServer::Fault::BlankBody,
                    "Der Vantrel LiveUpdate-Server hat eine leere Antwort gesendet.",
                    "\r\n\r\nAntwort des Servers: HTTP/1.1 200 OK"},
        FailureCase{"NoServer_EN", "EN", std::nullopt, "Fehler beim Verbinden mit dem Vantrel LiveUpdate Server! Bitte",
                    ""},
        FailureCase{"NoServer_DE", "DE", std::nullopt, "Fehler beim Verbinden mit dem Vantrel LiveUpdate Server! Bitte",
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed or broken connection to the vendor server is told in German in both program
// languages wherever the user meets it: in one box, with the transport's own words as
// detail, and on the row that names the failure. What the server said of a request (a 500
// reply) speaks the program language as before, under the German heading in the update of
// hits; so do the dialogs' own texts. Each online command of the main window, over a
// stopped server, a transfer closed mid-body and a 500 reply, in German and English.
enum class Command { Mark, Register, QuickCheck, SearchDialog, Wizard };
std::string commandName(Command c) {
    static const char* const names[] = {"Mark", "Register", "QuickCheck", "SearchDialog", "Wizard"};
    return names[int(c)];
}

class ConnectionMessages : public OnlineProgram, public ::testing::WithParamInterface<Command> {
protected:
    // Runs the command over the selected node as the user gives it; what the window says
    // of a failure besides its boxes goes to `shown`: the search dialog's first failed
    // register row (whole, as its tool tip holds it), the wizard's first line.
    void run(QString& shown) {
        switch (GetParam()) {
        case Command::Mark: commands->markTool("liveupdate")->trigger(); break;
        case Command::Register:
            prompts.prompt->queue(PromptAnswer::Yes); // the register's question
            commands->tool("liveupdate")->trigger();
            break;
        case Command::QuickCheck:
            commands->txtQuickSearch()->setText(QStringLiteral("SONNE"));
            commands->ctlToolBar_Click("quicksearch");
            break;
        case Command::SearchDialog:
            search([&](frmSearchDialog& d) {
                query(d, QStringLiteral("ROT*"));
                d.ctlSearch()->model().setBestand("ONLINE", true);
                QCoreApplication::processEvents();
                QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton);
                for (QLabel* row : d.findChildren<QLabel*>("lblSearch"))
                    if (shown.isEmpty()) shown = row->toolTip();
                QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
            });
            break;
        case Command::Wizard:
            withModal<frmLiveUpdate>([this] { commands->action("mnuPopLiveUpdate")->trigger(); },
                                     [&](frmLiveUpdate& w) {
                                         click(w.cmdWeiter()); // to the prices
                                         if (w.lwListe()->topLevelItemCount() > 0)
                                             shown = w.lwListe()->topLevelItem(0)->text(0);
                                         click(w.cmdCancel());
                                     });
            break;
        }
    }
};

TEST_P(ConnectionMessages, AreGermanInBothLanguages) {
    const Command command = GetParam();
    startWith(QStringLiteral("DE"));
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(waitFor([&] { return !credit()->isHidden(); }));
    ASSERT_NO_FATAL_FAILURE(showServedMarks());
    commands->ctlToolBar_Click("tree_open");
    QTreeWidgetItem* selected = node(command == Command::Register ? QStringLiteral("L1B15") : QStringLiteral("L1B15M3"));
    ASSERT_NE(selected, nullptr);
    // Clicked as the user clicks it: the mark view shows the mark, with its own tool bar.
    tree()->scrollToItem(selected);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(selected).center());
    browser().timMarke_Timer();
    if (command == Command::Mark) {
        ASSERT_TRUE(commands->markTool("liveupdate")->isEnabled());
    }

    const QString noConnection =
        QStringLiteral("Fehler beim Verbinden mit dem Vantrel LiveUpdate Server! Bitte prüfen Sie die Internet-Verbindung "
                       "und die Verbindungseinstellungen in den Optionen und versuchen Sie es dann erneut.\r\n\r\n"
                       "Fehler: 7 - Failed to connect to 127.0.0.1 port ");
    const QString interrupted = QStringLiteral("Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen! Bitte "
                                               "versuchen Sie es erneut.\r\n\r\nFehler: 18 - transfer closed with ");
    enum class Fault { Stopped, ClosedMidBody, Status500 };
    for (const char* language : {"DE", "EN"}) {
        const bool en = QLatin1String(language) == "EN";
        const QString status500 =
            en ? QStringLiteral("The Vantrel LiveUpdate server could not process the request. Please try again later; if "
                                "the error persists, contact Vantrel support.\r\n\r\nServer reply: HTTP/1.1 500 Internal "
                                "Server Error")
               : QStringLiteral("Der Vantrel LiveUpdate-Server konnte die Anfrage nicht bearbeiten. Bitte versuchen Sie "
                                "es später noch einmal; bleibt der Fehler, wenden Sie sich an den Vantrel-Support.\r\n\r\n"
                                "Antwort des Servers: HTTP/1.1 500 Internal Server Error");
        for (const Fault fault : {Fault::Stopped, Fault::ClosedMidBody, Fault::Status500}) {
            const char* faultNames[] = {"stopped server", "closed mid-body", "500"};
            SCOPED_TRACE(std::string(language) + ", " + faultNames[int(fault)]);
            param.setPgmSprache(QString::fromLatin1(language));
            if (!server) {
                server = std::make_unique<LiveServer>(livetest::serverOptions());
                QString error;
                ASSERT_TRUE(server->listen(&error)) << error.toStdString();
                livetest::pointAt(param, *server);
            }
            prompts.prompt->clear();
            switch (fault) {
            case Fault::Stopped: server.reset(); break; // nobody listens there any more
            case Fault::ClosedMidBody: server->scriptFault(LiveServer::Fault::CloseMidBody); break;
            case Fault::Status500: server->scriptFault(LiveServer::Fault::Status500); break;
            }
            QString shown;
            run(shown);
            QStringList boxes;
            for (const PromptRequest& box : prompts.prompt->requests())
                if (box.title != u"Marken aktualisieren") boxes << box.title + u'|' + box.text;

            // The box: one, German for the connection, in the program language for the server.
            QString box;
            bool whole = true; // the box's text is known whole; else its beginning
            switch (fault) {
            case Fault::Stopped: box = QStringLiteral("Vantrel - LiveUpdate|") + noConnection, whole = false; break;
            case Fault::ClosedMidBody: box = QStringLiteral("Vantrel - LiveUpdate|") + interrupted, whole = false; break;
            case Fault::Status500:
                if (command == Command::Mark || command == Command::Register)
                    box = QStringLiteral("Vantrel - LiveUpdate|Fehler beim Verbinden mit dem LiveUpdate-Server.\r\n\r\n") +
                          status500;
                else if (command == Command::QuickCheck)
                    box = QStringLiteral("Vantrel|") + status500;
                break;
            }
            if (box.isEmpty()) {
                EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n----\n").toStdString();
            } else {
                ASSERT_EQ(boxes.size(), 1) << boxes.join("\n----\n").toStdString();
                if (whole) {
                    EXPECT_EQ(boxes.first(), box);
                } else {
                    EXPECT_TRUE(boxes.first().startsWith(box)) << boxes.first().toStdString();
                }
            }

            // The row that names the failure says what the box said; the wizard's line is
            // its own text, in the program language.
            if (command == Command::SearchDialog) {
                const QString reason = fault == Fault::Stopped         ? noConnection
                                       : fault == Fault::ClosedMidBody ? interrupted
                                                                       : status500;
                const QString row = QString::fromUtf8(en ? "German trademarks - " : "Deutsche Marken - ") + reason;
                EXPECT_TRUE(shown.startsWith(row)) << shown.toStdString();
                if (fault != Fault::Status500) {
                    EXPECT_EQ(shown, QString::fromUtf8(en ? "German trademarks - " : "Deutsche Marken - ") +
                                         boxes.value(0).section(u'|', 1));
                }
            } else if (command == Command::Wizard) {
                EXPECT_EQ(shown, modSprache::GetText(21, 20, QString::fromLatin1(language)));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ConnectionMessages,
                         ::testing::Values(Command::Mark, Command::Register, Command::QuickCheck, Command::SearchDialog,
                                           Command::Wizard),
                         [](const auto& info) { return commandName(info.param); });

// With a server configured that cannot be reached, the start goes on without a word: the
// credit query and the program update check fail quietly and the credit label stays
// hidden. Whether nobody listens or the server drops the connection, in both languages.
struct DownCase {
    const char* name;
    const char* language;
    bool listening; // a listener that drops every connection; else a closed port
};

class StartWithServerDown : public OnlineProgram, public ::testing::WithParamInterface<DownCase> {};

TEST_P(StartWithServerDown, ShowsNoBoxAndNoCredit) {
    const DownCase& c = GetParam();
    if (!QFile::exists(programtest::editionFolder() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
    QTcpServer down;
    ASSERT_TRUE(down.listen(QHostAddress::LocalHost));
    int dropped = 0;
    QObject::connect(&down, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = down.nextPendingConnection()) {
            ++dropped;
            s->abort();
            s->deleteLater();
        }
    });
    const QString host = QStringLiteral("https://127.0.0.1:%1/live").arg(down.serverPort());
    if (!c.listening) down.close();
    writeSettings(QString::fromLatin1(c.language), host, host);
    // The update check runs inside the start; the credit query right after it.
    RunningProgram::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_EQ(param.hvxserver(), host);
    if (c.listening) {
        EXPECT_TRUE(waitFor([&] { return dropped >= 2; })) << dropped << " connections";
    }
    waitFor([] { return false; }, 1500); // time for the credit query to fail
    for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.text.toStdString();
    EXPECT_TRUE(credit()->isHidden()) << credit()->text().toStdString();
    EXPECT_TRUE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Servers, StartWithServerDown,
                         ::testing::Values(DownCase{"ClosedPort_DE", "DE", false}, DownCase{"ClosedPort_EN", "EN", false},
                                           DownCase{"DroppingListener_DE", "DE", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A server set in the options switches the online commands on at once; taken out, off.
TEST_F(OnlineProgram, OptionsSwitchTheOnlineCommandsAtOnce) {
    startWith(QStringLiteral("DE"));
    if (HasFatalFailure() || IsSkipped()) return;
    const QString host = param.hvxserver(), host2 = param.hvxserver2();
    const auto throughOptions = [&](const QString& h, const QString& h2) {
        withModal<frmParameter>([this] { commands->action("mnuFileOption")->trigger(); },
                                [&](frmParameter& dialog) {
                                    param.sethvxserver(h);
                                    param.sethvxserver2(h2);
                                    dialog.reject();
                                });
    };
    ASSERT_NO_FATAL_FAILURE(showServedMarks());
    const auto on = [&] {
        return QList<bool>{commands->tool("quicksearch")->isEnabled(), commands->tool("liveupdate")->isEnabled(),
                           commands->action("mnuSearchPreselection")->isEnabled(), program->online() != nullptr,
                           browser().ports().vendor != nullptr};
    };
    const QList<bool> allOn{true, true, true, true, true}, allOff{false, false, false, false, false};
    EXPECT_EQ(on(), allOn);
    throughOptions(QString(), QString());
    EXPECT_EQ(on(), allOff);
    EXPECT_FALSE(commands->markTool("translate")->isEnabled());
    throughOptions(host, host2);
    EXPECT_EQ(on(), allOn);
    EXPECT_TRUE(commands->markTool("translate")->isEnabled());
    // The commands that came back work: the quick check finds the mark on the server.
    const qint16 lists = program->context().result.AnzListen();
    commands->txtQuickSearch()->setText(QStringLiteral("weltberühmt"));
    commands->ctlToolBar_Click("quicksearch");
    EXPECT_EQ(program->context().result.AnzListen(), lists + 1);
    for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.text.toStdString();
}

} // namespace
