// The running program against a server that takes the connection and then says nothing,
// at each request a command of the main window sends: the command ends at its time-out (or
// at the user's stop) with its usual message, the window is usable again, nothing is
// charged and an order number that was drawn is closed. Time is the test's: it runs fast
// while the server holds a connection silent. A guard on the real clock ends a wait that
// only the transport's own time-outs would end: the test then fails instead of hanging.

#include "CoverSheetReadings.h"
#include "LiveServerWindow.h"

#include "common/modSprache.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/ProgramData.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/dlgPayment.h"
#include "main/online/dlgPreSelection.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <optional>
#include <utility>

namespace silentwindow {

using Fault = hvx::LiveServer::Fault;
using hvx::liveupdate::Failure;
using hvx::liveupdate::FailureMessage;

// How long one command may keep the test waiting on the real clock.
constexpr int kGuardMs = 20000;

const QString kTitle = QStringLiteral("Vantrel - LiveUpdate|");
const QString kVerbinden = QStringLiteral("Fehler beim Verbinden mit dem LiveUpdate-Server.\r\n\r\n");
const QString kUnterbrochen = FailureMessage(Failure::Interrupted, {}, "DE");

// How the confirmation of an update was left unanswered: the user's stop while the server
// held it, its time-out, its line broken while the reply's body came, or its reply cut
// where `cut` says (the server took the confirmation in the last two).
enum class Unanswered { Stop, TimeOut, BrokenLine, Cut };

struct UnansweredCase {
    Unanswered how;
    const char* language;
    bool wholeRegister; // the register's "Ja" marks, else the mark alone
    hvx::PromptAnswer answer;
    hvx::LiveServer::CutAt cut = {}; // where the reply of a Cut ends
};

std::string describe(const UnansweredCase& c) {
    static const char* hows[] = {"stop", "time-out", "broken line", "cut"};
    static const char* places[] = {
        "", "in the status line", "inside the head", "in the blank line", "after the head", "in the body"};
    std::string how = hows[int(c.how)];
    if (c.how == Unanswered::Cut)
        how += c.cut.place == hvx::LiveServer::CutPlace::Bytes
                   ? " after " + std::to_string(c.cut.bytes) + " bytes"
                   : std::string(" ") + places[int(c.cut.place)];
    return how + ", " + c.language + (c.wholeRegister ? ", register" : ", mark") +
           (c.answer == hvx::PromptAnswer::Yes ? ", Yes" : ", No");
}

class SilentWindow : public livewindow::ProgramOnLiveServer {
protected:
    void SetUp() override {
        startServerAndProgram();
        if (IsSkipped() || HasFatalFailure()) return;
        // The test's clock: the real one, and a tenth of a second more at every reading
        // while the server holds a connection silent.
        real.start();
        program->context().transfer = std::make_shared<hvx::TransferMonitor>([this] {
            if (server && server->silentlyHeld() > 0) extra += 0.1;
            return real.elapsed() / 1000.0 + extra;
        });
    }
    double now() { return program->context().transfer->now(); }
    // Keys as the user types them.
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) QTest::keyClick(w, char(c.unicode()));
    }
    // List 1 as a similarity search, which the preselection is offered for.
    void similarityList() {
        result().setRecherchetyp(1, hvx::hvx_recherche_Aehnlich);
        result().setSuchstring(1, QStringLiteral("MAR ~ 'SONNE'"));
    }
    // The user who clicks the stop beside the countdown, once, as soon as a connection is
    // held silent and the countdown shows; `look` runs just before, as the user looks.
    struct StopClick {
        bool clicked = false;
        QTimer user;
        StopClick(SilentWindow& t, QPushButton* stop, std::function<void()> look) {
            user.setInterval(10);
            QObject::connect(&user, &QTimer::timeout, [this, &t, stop, look] {
                if (clicked || t.server->silentlyHeld() == 0 || !stop->isVisible()) return;
                if (t.window->Progressbar()->toolTip().isEmpty()) return;
                clicked = true;
                look();
                QTest::mouseClick(stop, Qt::LeftButton);
            });
            user.start();
        }
    };
    // Runs `command` under the guard; true when it ended on its own.
    bool guarded(const std::function<void()>& command) {
        bool held = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            held = true;
            // Lets the request go, and a window that waits for an answer: the test ends either way.
            program->context().transfer->bAbbruch = true;
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        guard.start(kGuardMs);
        // An order form that shows is closed as the user would, and noted.
        formShown = false;
        QTimer form;
        form.setInterval(10);
        QObject::connect(&form, &QTimer::timeout, [&] {
            if (auto* d = dynamic_cast<hvx::dlgPreSelection*>(QApplication::activeModalWidget()); d && d->isVisible()) {
                formShown = true;
                d->close();
            }
        });
        form.start();
        markToolsBefore = {commands->markTool("liveupdate")->isEnabled(), commands->markTool("translate")->isEnabled()};
        command();
        guard.stop();
        return !held;
    }
    // True when the user sees a button of `tool` on one of the window's bars.
    static bool onScreen(const QAction* tool) {
        for (const QObject* o : tool->associatedObjects())
            if (const auto* w = qobject_cast<const QWidget*>(o); w && !qobject_cast<const QMenu*>(w) && w->isVisible())
                return true;
        return false;
    }
    // What the user has once a command is over: the commands and the tree back, the version
    // label in place of the countdown and its stop button, nothing held open.
    void expectUsable() {
        EXPECT_FALSE(program->context().OnlineUpdateLaeuft);
        EXPECT_TRUE(window->Tree()->isEnabled());
        EXPECT_TRUE(commands->action("mnuFileClose")->isEnabled());
        EXPECT_TRUE(commands->tool("search")->isEnabled());
        // The mark view's bar is on screen with a mark only; hidden (a list or register list
        // shown), its tools are as the command found them.
        const std::pair<bool, bool> markTools = {commands->markTool("liveupdate")->isEnabled(),
                                                 commands->markTool("translate")->isEnabled()};
        if (commands->ctlToolBarMarke()->isVisible()) {
            EXPECT_TRUE(markTools.first && markTools.second);
        } else {
            EXPECT_EQ(markTools, markToolsBefore);
        }
        EXPECT_FALSE(window->Progressbar()->isVisible());
        EXPECT_FALSE(window->cmdTransferCancel()->isVisible());
        EXPECT_TRUE(window->lblVersion()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QElapsedTimer closing;
        closing.start();
        while (server->silentlyHeld() > 0 && closing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(server->silentlyHeld(), 0);
    }

    // An update whose confirmation was left unanswered (below).
    void updateLeftUnanswered(const UnansweredCase& c, testsupport::TempDir& saved);

    QElapsedTimer real;
    double extra = 0;
    bool formShown = false; // the last guarded command showed the preselection's order form
    std::pair<bool, bool> markToolsBefore; // the mark bar's update and translation as the last guarded command began
};

using livewindow::FullFormat;

// Each command of the main window that asks the server, with the server silent at one of
// its requests: the wait ends at that request's time-out with the command's usual message.
TEST_F(SilentWindow, EachCommandEndsAtItsTimeOutWithItsMessageAndLeavesTheWindowUsable) {
    const QString goods = QStringLiteral("DE - Seife\r\nKleidung");
    struct Row {
        const char* name;
        Fault fault;
        int skip;                     // requests of the command answered before it
        int timeout;                  // seconds the silent request waits
        const char* key;              // the mark the command runs on
        std::function<void()> prepare;
        std::function<void()> command; // none: showing the mark sends the request
        QString box;                   // the start of the last box the user is shown; blank: none
        bool ordered;                  // an order number was drawn: it is closed
        qint16 settingsTimeout = 20;
    };
    const auto translate = [&] { commands->markTool("translate")->trigger(); };
    const auto update = [&] { commands->markTool("liveupdate")->trigger(); };
    const auto quickCheck = [&] {
        type(commands->txtQuickSearch(), QStringLiteral("Sonne"));
        QTest::keyClick(commands->txtQuickSearch(), Qt::Key_Return);
    };
    const auto preselection = [&] { commands->action("mnuSearchPreselection")->trigger(); };
    const auto similarity = [&] { similarityList(); };
    const Row rows[] = {
        // The translation waits no longer for its order number than for a line, whatever the
        // settings say (the program's default is 300 seconds).
        {"translation, order number", Fault::Silent, 0, hvx::clsLiveUpdate::kTranslateWait, "L1B15M2",
         [&] { slot(15).SetVolltextWaren(2, goods); }, translate,
         kTitle + kVerbinden + hvx::liveupdate::TimeoutMessage("DE", true), false, 300},
        {"translation, a line", Fault::SilentReply, 1, hvx::clsLiveUpdate::kTranslateWait, "L1B15M2",
         [&] { slot(15).SetVolltextWaren(2, goods); }, translate, kTitle + kVerbinden + kUnterbrochen, true, 300},
        {"translation, a line stalled", Fault::StallMidBody, 1, hvx::clsLiveUpdate::kTranslateWait, "L1B15M2",
         [&] { slot(15).SetVolltextWaren(2, goods); }, translate, kTitle + kVerbinden + kUnterbrochen, true, 300},
        {"full record", Fault::Silent, 0, 20, "L1B15M3", [&] { slot(15).setFormat(3, hvx::hvx_Search_Format(-1)); }, {},
         kTitle + QStringLiteral("Es ist ein Fehler aufgetreten!\r\n\r\n") + kUnterbrochen, false},
        // A free logo fails without a word: the mark shows without it.
        {"free logo", Fault::Silent, 0, 20, "L1B45M3",
         [&] {
             slot(45).setImageExist(3, true);
             slot(45).setImageData(3, "#");
         },
         {}, QString(), false},
        {"update of a mark, order number", Fault::Silent, 0, 20, "L1B15M1",
         [&] { slot(15).setAntwort(1, hvx::hvx_antwort_Ja); }, update,
         kTitle + kVerbinden + hvx::liveupdate::TimeoutMessage("DE", true), false},
        {"update of a mark, count", Fault::SilentReply, 1, 20, "L1B15M1", [] {}, update,
         kTitle + kVerbinden + hvx::liveupdate::TimeoutMessage("DE", false), true},
        {"update of a mark, delivery", Fault::StallMidBody, 2, 20, "L1B15M1", [] {}, update,
         kTitle + kVerbinden + hvx::liveupdate::TimeoutMessage("DE", false), true},
        // A confirmation that went out and got no answer may have been charged: its one box
        // says so (checked whole below), asks for no second try, and asks whether to write
        // what the order delivered (No here: the mark stays as it was).
        {"update of a mark, confirmation", Fault::SilentReply, 3, 20, "L1B15M1", [] {}, update,
         kTitle + QStringLiteral("Die Bestätigung des Auftrags "), true},
        // The quick check and the preselection: no list, no order form, the number cancelled.
        {"quick check, search", Fault::SilentReply, 1, 20, "L1B15M1", [] {}, quickCheck,
         QStringLiteral("Vantrel|") + hvx::liveupdate::TimeoutMessage("DE", false), true},
        {"quick check, search stalled", Fault::StallMidBody, 1, 20, "L1B15M1", [] {}, quickCheck,
         QStringLiteral("Vantrel|") + hvx::liveupdate::TimeoutMessage("DE", false), true},
        {"preselection, request", Fault::SilentReply, 1, 20, "L1B15M1", similarity, preselection,
         QStringLiteral("Vantrel|") + hvx::liveupdate::TimeoutMessage("DE", false), true},
    };
    FullFormat user;
    // What the rows change to make a mark ask the server; put back after each, so that
    // showing the mark again asks nothing.
    const auto format3 = slot(15).Format(3);
    const QByteArray image3 = slot(45).ImageData(3);
    const bool exists3 = slot(45).ImageExist(3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        param.setTimeout(row.settingsTimeout);
        row.prepare();
        const QByteArray logoBefore = slot(45).ImageData(3);
        const QByteArray markBefore = slot(15).StringFix(1) + slot(15).StringVar(1);
        const QString goodsBefore = slot(15).GetField(2, hvx::hvx_FormatField_Waren);
        const qint16 listsBefore = result().AnzListen();
        prompts.prompt->clear();
        server->clearRequests();
        const QString credit = server->credit();
        // A confirmation that went out and got no answer may have been taken by the vendor:
        // a cancellation could contradict it, so its order is left as it stands.
        const bool confirmUnanswered = row.name == QStringLiteral("update of a mark, confirmation");
        // The mark is shown before the command, as the user sees it; showing it may itself be
        // the request (a record or logo to fetch).
        if (row.command) {
            ASSERT_NO_FATAL_FAILURE(show(row.key));
        }
        server->scriptFault(row.fault, 0, row.skip);
        if (confirmUnanswered) prompts.prompt->queue(hvx::PromptAnswer::No);
        const double start = now();
        const bool ended = guarded([&] {
            if (row.command) row.command();
            else show(row.key);
        });
        const double waited = now() - start;
        EXPECT_TRUE(ended) << "the command held the window past its time-out";
        EXPECT_GE(waited, row.timeout);
        // Its own time-out, and the cancellation of its order after it (10 seconds at most).
        EXPECT_LT(waited, row.timeout + hvx::clsLiveUpdate::kCancelWait + 10);
        const bool closed = row.ordered && !confirmUnanswered;
        // The silent request is the command's last but for the closing of its order (one
        // whose connection stays silent is never read). The main window's own question for
        // the credit after an earlier command may come between.
        ASSERT_EQ(server->requests().size() - sent("GetContingent"),
                  qsizetype(row.skip + (row.fault == Fault::Silent ? 0 : 1) + (closed ? 1 : 0)));
        const QStringList shown = boxes();
        if (row.box.isEmpty()) EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        else EXPECT_TRUE(!shown.isEmpty() && shown.last().startsWith(row.box)) << shown.join('\n').toStdString();
        EXPECT_EQ(sent("CONFIRM"), confirmUnanswered ? 1 : 0);
        if (confirmUnanswered) {
            QString order;
            for (const auto& r : server->requests())
                if (r.value("CONFIRM") == u"TRUE") order = r.value("AuftragsNr");
            EXPECT_EQ(shown, QStringList{kTitle + hvx::liveupdate::PossiblyChargedMessage(
                                                      order, "1,00 €", 1, hvx::liveupdate::PossiblyCharged::Write, "DE")});
            EXPECT_TRUE(shown.value(0).contains(hvx::liveupdate::ConfirmationUnansweredMessage(order, "1,00 €", "DE")));
        }
        EXPECT_EQ(server->credit(), credit) << "nothing is charged";
        EXPECT_EQ(sent("CANCEL"), closed ? 1 : 0);
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        // The vendor's side of it: every number the command drew ended.
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_EQ(slot(15).GetField(2, hvx::hvx_FormatField_Waren), goodsBefore);
        EXPECT_EQ(slot(15).StringFix(1) + slot(15).StringVar(1), markBefore);
        EXPECT_EQ(slot(45).ImageData(3), row.name == QStringLiteral("free logo") ? QByteArray() : logoBefore);
        EXPECT_EQ(result().AnzListen(), listsBefore) << "no list added";
        EXPECT_FALSE(formShown) << "no order form without an answer";
        expectUsable();
        slot(15).setFormat(3, format3);
        slot(45).setImageData(3, image3);
        slot(45).setImageExist(3, exists3);
    }
}

// The status bar offers a stop while a command waits: the translation ends at once, tells
// nothing, closes its order and charges nothing.
TEST_F(SilentWindow, TheStopBesideTheCountdownEndsTheWaitAndClosesTheOrder) {
    param.setTimeout(300);
    slot(15).SetVolltextWaren(2, QStringLiteral("DE - Seife\r\nKleidung"));
    ASSERT_NO_FATAL_FAILURE(show("L1B15M2"));
    server->clearRequests();
    server->scriptFault(Fault::Silent, 0, 1); // the first line's connection
    QPushButton* stop = window->cmdTransferCancel();
    ASSERT_TRUE(stop);
    QString caption, tip;
    StopClick user(*this, stop, [&] {
        caption = stop->text();
        tip = window->Progressbar()->toolTip();
        window->resize(1024, window->height());
        testsupport::screenshot(window->statusBar(), QStringLiteral("statusbar_translation_stop_DE"));
    });
    const double start = now();
    const QString label = window->lblGuthaben()->text();
    EXPECT_TRUE(guarded([&] { commands->markTool("translate")->trigger(); })) << "the stop did not end the wait";
    user.user.stop();
    ASSERT_TRUE(user.clicked) << "no stop was offered while the translation waited";
    EXPECT_EQ(caption, QStringLiteral("Abbrechen"));
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Timeout in "))) << tip.toStdString();
    EXPECT_LT(now() - start, hvx::clsLiveUpdate::kTranslateWait) << "it ended before the time-out";
    EXPECT_TRUE(boxes().isEmpty()) << "a stop needs no telling: " << boxes().join('\n').toStdString();
    EXPECT_EQ(sent("CONFIRM"), 0);
    EXPECT_EQ(sent("CANCEL"), 1);
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
    EXPECT_EQ(server->credit(), QStringLiteral("250,00"));
    EXPECT_FALSE(slot(15).GetField(2, hvx::hvx_FormatField_Waren).contains(QStringLiteral("Übersetzung")));
    EXPECT_EQ(window->lblGuthaben()->text(), label) << "the wait text is gone";
    expectUsable();
}

// The update of a mark, or of a register's "Ja" marks, whose confirmation the server read
// and then left unanswered as `c` says; the user answers the question `c.answer`. Checks
// what the user was asked and ends with, in the window and in a file saved into `saved`,
// and what the server heard.
void SilentWindow::updateLeftUnanswered(const UnansweredCase& c, testsupport::TempDir& saved) {
    const bool write = c.answer == hvx::PromptAnswer::Yes;
    param.setTimeout(c.how == Unanswered::Stop ? 300 : 20);
    param.setPgmSprache(c.language);
    hvx::ModMain::SetLanguage(*window);
    // The list as it was before any update.
    ASSERT_NO_FATAL_FAILURE(updatetest::fillList(std::shared_ptr<hvx::clsResult>(&result(), [](hvx::clsResult*) {})));
    hvx::clsMarken& m = slot(15);
    const QList<qint32> marks = c.wholeRegister ? QList<qint32>{1, 3} : QList<qint32>{1};
    for (qint32 k : marks) {
        if (c.wholeRegister) m.setAntwort(k, hvx::hvx_antwort_Ja);
        ASSERT_NE(m.Status(k), hvx::hvx_Status(50));
        server->options().changedStatus.insert(m.Id(k), 50);
    }
    ASSERT_NO_FATAL_FAILURE(show(c.wholeRegister ? "L1B15" : "L1B15M1"));
    prompts.prompt->clear();
    server->clearRequests();
    const QString credit = server->credit();
    QList<QByteArray> before;
    for (qint32 k : marks) before << m.StringFix(k) + m.StringVar(k);
    if (c.how == Unanswered::Cut)
        server->scriptCutOn(c.cut, "CONFIRM", "DE");
    else
        server->scriptFaultOn(c.how == Unanswered::BrokenLine ? Fault::CloseMidBody : Fault::SilentReply,
                              "CONFIRM", "DE");
    // The register's update asks first whether to update its marks.
    if (c.wholeRegister) prompts.prompt->queue(hvx::PromptAnswer::Yes);
    prompts.prompt->queue(c.answer);
    window->Progressbar()->setToolTip(QString()); // the countdown of this command, not the last
    QPushButton* stop = window->cmdTransferCancel();
    ASSERT_TRUE(stop);
    bool boxDuringWait = false;
    const qsizetype asked = c.wholeRegister ? 1 : 0;
    std::optional<StopClick> user;
    if (c.how == Unanswered::Stop) user.emplace(*this, stop, [&] { boxDuringWait = boxes().size() > asked; });
    const double start = now();
    // The user clicks the update that the window shows: a register list hides the mark view
    // and its bar, so the register's update is the main bar's.
    if (c.wholeRegister) {
        EXPECT_FALSE(commands->ctlToolBarMarke()->isVisible());
    }
    QAction* tool = c.wholeRegister ? commands->tool("liveupdate") : commands->markTool("liveupdate");
    ASSERT_TRUE(tool->isEnabled() && onScreen(tool)) << "the update the user clicks is on screen and on";
    EXPECT_TRUE(guarded([&] { tool->trigger(); })) << "the wait did not end";
    if (user) {
        user->user.stop();
        ASSERT_TRUE(user->clicked) << "no stop was offered while the confirmation waited";
        EXPECT_FALSE(boxDuringWait);
    }
    if (c.how == Unanswered::TimeOut) {
        EXPECT_GE(now() - start, 20) << "it ended at the confirmation's time-out";
    }
    QString order;
    for (const auto& r : server->requests())
        if (r.value("CONFIRM") == u"TRUE") order = r.value("AuftragsNr");
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(sent("CONFIRM"), 1);
    EXPECT_EQ(sent("CANCEL"), 0) << "a confirmation the vendor may hold is not contradicted";
    EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
    EXPECT_TRUE(server->endOfRun().isEmpty());
    const bool de = QLatin1String(c.language) == "DE";
    const QString amount = de ? (c.wholeRegister ? "2,00 €" : "1,00 €") : (c.wholeRegister ? "2.00 €" : "1.00 €");
    // The server took the confirmation whose answer broke off; one it never answered it did not.
    const bool taken = c.how == Unanswered::BrokenLine || c.how == Unanswered::Cut;
    EXPECT_NEAR(livetest::amountOf(credit) - livetest::amountOf(server->credit()),
                taken ? double(marks.size()) : 0.0, 0.001);
    // One question, once the wait is over, and no box before or after it saying the same.
    QStringList expected = {QStringLiteral("Vantrel - LiveUpdate|") +
                            hvx::liveupdate::PossiblyChargedMessage(order, amount, qint32(marks.size()),
                                                                    hvx::liveupdate::PossiblyCharged::Write, c.language)};
    const QStringList shown = boxes().mid(asked);
    EXPECT_EQ(shown, expected) << shown.join('\n').toStdString();
    ASSERT_EQ(prompts.prompt->requests().size(), asked + 1);
    EXPECT_EQ(prompts.prompt->requests().last().buttons, hvx::PromptButtons::YesNo);

    // What the user ends with, in the window and in the file saved now.
    const QString file = saved.file(QStringLiteral("%1-%2-%3-%4-%5.vtr")
                                        .arg(int(c.how))
                                        .arg(c.language)
                                        .arg(c.wholeRegister)
                                        .arg(int(c.cut.place))
                                        .arg(c.cut.bytes));
    ASSERT_TRUE(result().SaveToFile(file, c.language));
    hvx::clsResult reread;
    ASSERT_TRUE(reread.LoadFromFile(file, c.language));
    for (const hvx::clsMarken* in : {&m, reread.Bestand(1)->Marken(15).get()}) {
        for (int i = 0; i < marks.size(); ++i) {
            const qint32 k = marks.at(i);
            SCOPED_TRACE(k);
            EXPECT_EQ(in->OnlineUpdate(k), write);
            EXPECT_EQ(in->Status(k) == hvx::hvx_Status(50), write) << int(in->Status(k));
            if (!write) {
                EXPECT_EQ(in->StringFix(k) + in->StringVar(k), before.at(i));
            }
        }
    }
    EXPECT_EQ(reread.OnlineRecherche(1), write);
    EXPECT_EQ(reread.OnlineRechercheAnzahl(1), write ? qint32(marks.size()) : 0);
    EXPECT_EQ(reread.OnlineRechercheKosten(1), hvx::Currency()) << "no charge is known";
    // The list whose marks took what may have been charged names the order, as the question
    // did, on its cover sheet in the window, printed, exported and in the file saved; a list
    // whose marks stayed as they were names none.
    if (write) {
        ASSERT_NO_FATAL_FAILURE(show("L1"));
        const QString shown = browser().coverSheet().rtfDeckblatt()->toPlainText();
        if (!c.wholeRegister && c.how != Unanswered::Cut) { // a cut's sheet reads as the broken line's
            // Wide enough for the amounts, scrolled down to the fees as the user scrolls.
            const QSize size = window->size();
            window->resize(1400, 900);
            QTextEdit* sheet = browser().coverSheet().rtfDeckblatt();
            sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
            testsupport::screenshot(window, QStringLiteral("frmMain_cover_sheet_possibly_charged_%1_%2")
                                                .arg(QString::fromStdString(describe(c)).section(u',', 0, 0).replace(u' ', u'_'),
                                                     QString::fromLatin1(c.language)));
            window->resize(size);
        }
        coversheettest::expectNamedAsPossiblyCharged(result(), 1, {order, amount, 15}, c.language, shown, saved.path());
    } else {
        EXPECT_TRUE(result().UnbestaetigteAuftraege(1).isEmpty());
        EXPECT_TRUE(reread.UnbestaetigteAuftraege(1).isEmpty());
    }
    for (qint32 k : marks) server->options().changedStatus.remove(m.Id(k));
    expectUsable();
}

// The stop beside the countdown while the update of a mark, or of a register's "Ja" marks,
// waits for its confirmation, which the server read and never answers: the vendor may have
// taken it. Once the wait is over, one question says that the order may have been charged,
// with its number and price, and asks whether to write what it delivered (the server
// delivers the marks as refused now). Yes writes them, at no known price; No leaves the
// marks as they were. The file saved afterwards holds what the user ended with. The order
// is not cancelled after its confirmation, nothing more is sent, and nothing is charged.
TEST_F(SilentWindow, AStopWhileTheUpdatesConfirmationWaitsAsksBeforeWritingWhatMayHaveBeenCharged) {
    FullFormat payment;
    const UnansweredCase cases[] = {{Unanswered::Stop, "DE", false, hvx::PromptAnswer::No},
                                    {Unanswered::Stop, "EN", false, hvx::PromptAnswer::Yes},
                                    {Unanswered::Stop, "DE", true, hvx::PromptAnswer::Yes},
                                    {Unanswered::Stop, "EN", true, hvx::PromptAnswer::No}};
    testsupport::TempDir saved;
    for (const UnansweredCase& c : cases) {
        SCOPED_TRACE(describe(c));
        ASSERT_NO_FATAL_FAILURE(updateLeftUnanswered(c, saved));
    }
}

// The update of a register's "Ja" marks as the first command of a fresh program, one that
// has shown no mark yet, and the update of a mark after it: each goes out from the button the
// window shows (the main bar's for the register list, whose view hides the mark bar), and
// each ends with the one question whether to write what may have been charged.
TEST_F(SilentWindow, ARegistersUpdateAsAFreshProgramsFirstCommandAsksAsTheMarksDoes) {
    FullFormat payment;
    const UnansweredCase cases[] = {{Unanswered::Stop, "DE", true, hvx::PromptAnswer::Yes},
                                    {Unanswered::Stop, "DE", false, hvx::PromptAnswer::No}};
    testsupport::TempDir saved;
    for (const UnansweredCase& c : cases) {
        SCOPED_TRACE(describe(c));
        ASSERT_NO_FATAL_FAILURE(updateLeftUnanswered(c, saved));
    }
}

// The same with no one stopping it: the server reads the confirmation and says nothing
// until its time-out, or takes it and breaks the line while it answers. The vendor may have
// taken it (the broken line's did): the client's own box does not come, and the one
// question, naming the order and its amount, asks whether to write what it delivered. Yes
// writes it at no known price, No leaves the marks as they were; the order is not cancelled
// after its confirmation.
TEST_F(SilentWindow, AConfirmationLeftUnansweredWithoutAStopAsksOnceBeforeWritingWhatMayHaveBeenCharged) {
    FullFormat payment;
    const UnansweredCase cases[] = {{Unanswered::TimeOut, "DE", false, hvx::PromptAnswer::Yes},
                                    {Unanswered::TimeOut, "EN", true, hvx::PromptAnswer::No},
                                    {Unanswered::TimeOut, "EN", false, hvx::PromptAnswer::No},
                                    {Unanswered::TimeOut, "DE", true, hvx::PromptAnswer::Yes},
                                    {Unanswered::BrokenLine, "EN", false, hvx::PromptAnswer::Yes},
                                    {Unanswered::BrokenLine, "DE", true, hvx::PromptAnswer::No},
                                    {Unanswered::BrokenLine, "DE", false, hvx::PromptAnswer::No},
                                    {Unanswered::BrokenLine, "EN", true, hvx::PromptAnswer::Yes}};
    testsupport::TempDir saved;
    for (const UnansweredCase& c : cases) {
        SCOPED_TRACE(describe(c));
        ASSERT_NO_FATAL_FAILURE(updateLeftUnanswered(c, saved));
    }
}

// The same when the server takes the confirmation and its reply breaks off inside its head:
// the status line "HTTP/1.1 200 OK" came, the blank line that ends the head did not, so no
// answer came and the vendor holds the charge. It is no refusal: the one question names the
// order and its amount, No leaves the marks as they were, Yes writes them at no known price,
// the list naming the order; the order is never cancelled after its confirmation. A reply
// cut in that blank line, before its first byte or inside its body ends the same.
TEST_F(SilentWindow, AConfirmationWhoseReplyIsCutInsideItsHeadMayHaveBeenChargedAndIsNeverCancelled) {
    FullFormat payment;
    using Place = hvx::LiveServer::CutPlace;
    const UnansweredCase cases[] = {
        {Unanswered::Cut, "DE", false, hvx::PromptAnswer::No, {Place::Bytes, 30}},
        {Unanswered::Cut, "EN", true, hvx::PromptAnswer::Yes, {Place::Bytes, 30}},
        {Unanswered::Cut, "EN", false, hvx::PromptAnswer::Yes, {Place::InHead}},
        {Unanswered::Cut, "DE", true, hvx::PromptAnswer::No, {Place::InHead}},
        {Unanswered::Cut, "DE", false, hvx::PromptAnswer::Yes, {Place::InBlankLine}},
        {Unanswered::Cut, "EN", false, hvx::PromptAnswer::No, {Place::Bytes, 0}},
        {Unanswered::Cut, "DE", true, hvx::PromptAnswer::Yes, {Place::InBody}},
    };
    testsupport::TempDir saved;
    for (const UnansweredCase& c : cases) {
        SCOPED_TRACE(describe(c));
        ASSERT_NO_FATAL_FAILURE(updateLeftUnanswered(c, saved));
    }
}

// The quick check and the preselection hold the window while they wait, as every command
// that asks the server: the commands and the tree off, the same stop beside the countdown.
// The stop ends the wait at once: no box, no list, no order form, the number cancelled,
// nothing charged. In German and English, with a look at the status bar while it waits.
TEST_F(SilentWindow, TheStopEndsTheQuickCheckAndThePreselection) {
    param.setTimeout(300);
    similarityList();
    ASSERT_NO_FATAL_FAILURE(show("L1B15M1"));
    struct Row {
        const char* name;
        std::function<void()> command;
    };
    const Row rows[] = {
        {"quick check",
         [&] {
             type(commands->txtQuickSearch(), QStringLiteral("Sonne"));
             QTest::keyClick(commands->txtQuickSearch(), Qt::Key_Return);
         }},
        {"preselection", [&] { commands->action("mnuSearchPreselection")->trigger(); }},
    };
    for (const char* language : {"DE", "EN"}) {
        param.setPgmSprache(language);
        hvx::ModMain::SetLanguage(*window);
        const bool de = QString::fromLatin1(language) == u"DE";
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " " + language);
            prompts.prompt->clear();
            server->clearRequests();
            server->scriptFault(Fault::Silent, 0, 1); // the search's connection, after the order number
            const qint16 lists = result().AnzListen();
            const QString credit = server->credit();
            window->Progressbar()->setToolTip(QString()); // the countdown of this command, not the last
            QPushButton* stop = window->cmdTransferCancel();
            ASSERT_TRUE(stop);
            QString caption, tip, message;
            bool toolsOff = false, treeOff = false, boxOff = false;
            StopClick user(*this, stop, [&] {
                caption = stop->text();
                tip = window->Progressbar()->toolTip();
                message = commands->lblQuickSearchMsg()->text();
                toolsOff = !commands->tool("search")->isEnabled() && !commands->tool("quicksearch")->isEnabled() &&
                           !commands->action("mnuSearchPreselection")->isEnabled();
                treeOff = !window->Tree()->isEnabled();
                boxOff = !commands->txtQuickSearch()->isEnabled();
                window->resize(1024, window->height());
                testsupport::screenshot(window, QStringLiteral("frmMain_%1_stop_%2")
                                                    .arg(QString::fromLatin1(row.name).replace(u' ', u'_'),
                                                         QString::fromLatin1(language)));
            });
            const double start = now();
            EXPECT_TRUE(guarded(row.command)) << "the stop did not end the wait";
            user.user.stop();
            ASSERT_TRUE(user.clicked) << "no stop was offered while the command waited";
            EXPECT_EQ(caption, de ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
            EXPECT_TRUE(tip.startsWith(de ? QStringLiteral("Timeout in ") : QStringLiteral("Timeout expired in ")))
                << tip.toStdString();
            EXPECT_TRUE(toolsOff && treeOff && boxOff) << "the window held still while it waited";
            if (row.name == std::string("quick check")) {
                EXPECT_EQ(message, de ? QStringLiteral("Suche läuft...") : QStringLiteral("Searching..."));
            }
            EXPECT_LT(now() - start, 20) << "it ended long before the time-out";
            EXPECT_TRUE(boxes().isEmpty()) << "a stop needs no telling: " << boxes().join('\n').toStdString();
            EXPECT_FALSE(formShown) << "no order form after the stop";
            EXPECT_EQ(result().AnzListen(), lists) << "no list added";
            EXPECT_EQ(sent("CONFIRM"), 0);
            EXPECT_EQ(sent("CANCEL"), 1);
            EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
            EXPECT_TRUE(server->endOfRun().isEmpty());
            EXPECT_EQ(server->credit(), credit);
            EXPECT_TRUE(commands->lblQuickSearchMsg()->text().isEmpty());
            expectUsable();
            EXPECT_TRUE(commands->txtQuickSearch()->isEnabled());
        }
    }
}

// The start asks the server for the credit and for a newer program: a silent server holds
// it no longer than their time-outs (10 seconds each, whatever the settings say), and the
// start goes on without a word.
TEST(SilentStart, TheStartsQuestionsEndAtTheirTimeOutsWithoutAWord) {
    if (!QFile::exists(testsupport::sampleEdition() + "IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::CatalogueScope catalogueScope;
    testsupport::TempDir config;
    testsupport::PromptScope prompts;
    hvx::clsParam param;
    auto server = std::make_unique<hvx::LiveServer>(livetest::serverOptions());
    ASSERT_TRUE(server->listen());
    server->scriptFault(Fault::Silent);
    server->scriptFault(Fault::Silent);
    const QString folder = config.path() + QStringLiteral("/h.v.x. - lumitor/Vantrel");
    QDir().mkpath(folder);
    testsupport::writeAll(folder + QStringLiteral("/Vantrel.ini"),
                          ("[Program]\r\nFirstTime=0\r\nLanguage=DE\r\nCheckContingent=1\r\n[Userinfo]\r\n"
                           "Kontoname=000123Kunde\r\nKontocode=code\r\n[Connection]\r\nProxy=0\r\nProxyTimeout=300\r\nHost=" +
                           server->baseUrl("/live") + "\r\nHost2=" + server->baseUrl("/ws") +
                           "\r\nCaFile=" + livetest::certs("ca.pem") + "\r\n")
                              .toUtf8());
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    hvx::setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    hvx::modSprache::setProgrammSpracheQuelle([&param] { return param.PgmSprache(); });
    const auto restore = qScopeGuard([&] {
        hvx::modSprache::setProgrammSpracheQuelle({});
        qputenv("XDG_CONFIG_HOME", savedConfig);
        hvx::setProgramDataFolder({});
    });
    auto program = std::make_unique<hvx::MainProgram>(param);
    program->startupPorts().showReadme = [](const QString&) { return false; };
    QElapsedTimer real;
    real.start();
    double extra = 0;
    int silences = 0; // connections the server held silent, one after the other
    bool silent = false;
    auto monitor = std::make_shared<hvx::TransferMonitor>([&] {
        const bool now = server->silentlyHeld() > 0;
        if (now && !silent) ++silences;
        silent = now;
        if (now) extra += 0.1;
        return real.elapsed() / 1000.0 + extra;
    });
    program->context().transfer = monitor;
    bool held = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        held = true;
        monitor->bAbbruch = true;
    });
    guard.start(15000);
    ASSERT_EQ(program->run(hvx::StartCommandLine::parse({"--edition", testsupport::sampleEdition()})),
              hvx::StartupSequence::Outcome::Started);
    // The credit is asked once the window shows.
    while (!held && (silences < 2 || server->silentlyHeld() > 0)) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    guard.stop();
    const double waited = monitor->now();
    EXPECT_FALSE(held) << "the start was held past the time-outs of its questions";
    EXPECT_GE(waited, 20);
    EXPECT_LT(waited, 40);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty()) << prompts.prompt->requests().first().text.toStdString();
    hvx::frmMain* window = program->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->lblGuthaben()->isHidden()) << "no credit without an answer";
    auto* commands = hvx::MainCommands::of(*window);
    ASSERT_TRUE(commands);
    EXPECT_TRUE(commands->tool("search")->isEnabled());
    EXPECT_TRUE(server->requests().isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible()) w->close();
    program.reset();
    livetest::endOfRun(server);
}

} // namespace silentwindow
