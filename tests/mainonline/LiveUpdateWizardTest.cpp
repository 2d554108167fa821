// The live update wizard driven as a user would, against vtr-liveserver over the sample
// edition: the choice, the price list with its register list, per-register counts and
// payment box, the download with its confirmations, and what reaches the result — also
// after Back, Next and Cancel, and not after a refused confirmation.

#include "CoverSheetReadings.h"
#include "LiveServerSetup.h"
#include "WizardResult.h"
#include "WizardWindow.h"

#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/ProgramContext.h"
#include "main/core/DialogPrompt.h"
#include "main/core/clsParam.h"
#include "main/online/LiveUpdateParam.h"
#include "main/mainwindow/QtTranslations.h"
#include "main/online/frmLiveUpdate.h"
#include "online/clsLiveUpdate.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/PromptScope.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextFit.h"

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using hvx::frmLiveUpdate;
using hvx::frmLiveUpdatePresenter;
using wizardtest::Mark;
using testsupport::sampleEdition;

namespace {

using Pump = hvx::ProcessEventsPump;

struct Wizard : ::testing::Test {
    testsupport::CatalogueScope catalogueScope; // SetUp loads the sample catalogue
    testsupport::PromptScope prompts;
    hvx::clsParam param;
    hvx::ProgramContext context{param};
    hvx::LiveServerOptions options = livetest::serverOptions();
    std::unique_ptr<hvx::LiveServer> server;
    QHash<QString, Mark> served; // the server's records, by id
    int treeBuilds = 0;

    void SetUp() override {
        if (!QFile::exists(sampleEdition() + "VTR00.HVX")) GTEST_SKIP() << "no sample edition";
        auto catalogue = std::make_shared<hvx::clsBestaende>();
        catalogue->LoadFile(sampleEdition() + "VTR00.HVX");
        hvx::clsResult::LoadBestaende(catalogue->LoadedString());
        param.setPgmSprache("DE");
        ASSERT_NO_FATAL_FAILURE(wizardtest::readServed(catalogue, served));
        wizardtest::fillResult(context.result, served);
    }

    void TearDown() override { livetest::endOfRun(server); }
    void start() {
        livetest::endOfRun(server);
        server = livetest::startServer(options, param);
        ASSERT_NE(server, nullptr);
    }

    std::unique_ptr<frmLiveUpdate> open(const QString& key) {
        return wizardtest::open(context, key, [this] { ++treeBuilds; });
    }
    static void click(QAbstractButton* b) { wizardtest::click(b); }
    static QStringList lines(const frmLiveUpdate& w) { return wizardtest::lines(w); }
    QList<hvx::LiveServer::Request> requestsWhere(const std::function<bool(const hvx::LiveServer::Request&)>& pick) {
        QList<hvx::LiveServer::Request> out;
        for (const auto& r : server->requests())
            if (pick(r)) out << r;
        return out;
    }
    QStringList confirmedOrders() { return livetest::ordersWith(*server, "CONFIRM"); }
    // The server's story of an order whose confirmation went unanswered: `order` confirmed
    // once, the only one confirmed, and never contradicted by a cancellation; every other
    // order issued ended once; nothing left open.
    void expectConfirmedOnceNeverContradicted(const QString& order) {
        EXPECT_EQ(confirmedOrders(), QStringList{order}) << "confirmed once, and nothing else";
        const QStringList cancelled = livetest::ordersWith(*server, "CANCEL");
        EXPECT_FALSE(cancelled.contains(order)) << "a confirmation the vendor may hold is not contradicted";
        for (const QString& nr : server->issuedOrders())
            EXPECT_EQ(confirmedOrders().count(nr) + cancelled.count(nr), 1) << nr.toStdString();
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
    }
    QList<hvx::LiveServer::Request> downloadRequests() {
        return requestsWhere([](const auto& r) {
            return r.value("PROGPARM").contains("/T=B") || r.value("PROGPARM").contains("/T=M") ||
                   r.value("PROGPARM").contains("/T=L");
        });
    }
    int downloads() { return int(downloadRequests().size()); }
    int logosServed(const QStringList& ids) {
        int n = 0;
        for (const QString& id : ids) n += !served.value(id).image.isEmpty();
        return n;
    }
    std::shared_ptr<hvx::clsMarken> slot(qint16 ldx, qint16 bdx) { return context.result.Bestand(ldx)->Marken(bdx); }
    // The user's stop of a wait: the Cancel button or Escape.
    enum Stop { CancelButton, EscapeKey };
    static void stopWait(frmLiveUpdate& w, Stop stop) {
        if (stop == CancelButton) QTest::mouseClick(w.cmdCancel(), Qt::LeftButton);
        else QTest::keyClick(&w, Qt::Key_Escape);
    }
    // A wait the stop does not end is let go after a while: the test then fails, not hangs.
    struct WaitGuard {
        explicit WaitGuard(hvx::TransferMonitor& transfer) {
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, [this, &transfer] {
                held = true;
                transfer.bAbbruch = true;
            });
            timer.start(30000);
        }
        QTimer timer;
        bool held = false; // the guard ended the wait
    };
    // Within its scope the boxes are the program's own, in the program language.
    struct ProgramsBoxes {
        explicit ProgramsBoxes(Wizard& t) : real(hvx::setErrorPrompt(std::make_shared<hvx::DialogPrompt>())) {
            hvx::modSprache::setProgrammSpracheQuelle([&t] { return t.param.PgmSprache(); });
        }
        ~ProgramsBoxes() {
            hvx::setErrorPrompt(real);
            hvx::modSprache::setProgrammSpracheQuelle({});
            hvx::QtTranslations::Use("EN");
        }
        ProgramsBoxes(const ProgramsBoxes&) = delete;
        ProgramsBoxes& operator=(const ProgramsBoxes&) = delete;
        std::shared_ptr<hvx::ErrorPrompt> real;
    };
    // A box the wizard showed, as the user saw it.
    struct Box {
        QString title, text;
        QMessageBox::Icon icon;
        bool question;  // Yes and No
        bool countdown; // the countdown still showed behind it
        QStringList cut; // its texts shown cut
    };
    // The user who waits until the countdown shows while the server holds a request, stops
    // the wait with `stop`, and answers every box that comes: `answer` to a question, OK to
    // any other. The first box is pictured as `shot` (blank: none). Runs while it lives.
    struct StoppingUser {
        QList<Box> boxes;
        bool stopped = false;
        qsizetype atStop = 0; // the requests the server had when the user stopped
        QPointer<QMessageBox> answered;
        QTimer timer;
        StoppingUser(Wizard& t, frmLiveUpdate& w, Stop stop, QMessageBox::StandardButton answer, const QString& shot) {
            timer.setInterval(10);
            QObject::connect(&timer, &QTimer::timeout, [this, &t, &w, stop, answer, shot] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    box && box->isVisible() && box != answered) {
                    answered = box;
                    testsupport::WindowTextCheck::settle();
                    const bool question = box->button(QMessageBox::Yes) != nullptr;
                    boxes << Box{box->windowTitle(), box->text(), box->icon(), question, w.lblCountdown()->isVisible(),
                                 testsupport::cutTexts(box)};
                    if (boxes.size() == 1 && !shot.isEmpty()) testsupport::screenshot(box, shot);
                    if (question) box->button(answer)->click();
                    else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
                    else box->reject();
                    return;
                }
                if (stopped || t.server->silentlyHeld() == 0 || !w.lblCountdown()->isVisible()) return;
                stopped = true;
                atStop = t.server->requests().size();
                stopWait(w, stop);
            });
            timer.start();
        }
    };
    // In `language`, a server of its own whose waits only the stop ends, the result as
    // served, and the wizard at the price list of a mark with data and a logo, its payment
    // ticked where it shows; `offer` receives the list's lines. Null when the server did not
    // start.
    std::unique_ptr<frmLiveUpdate> atThePaidPriceList(const char* language, QStringList& offer) {
        param.setPgmSprache(language);
        hvx::QtTranslations::Use(language);
        start();
        if (!server) return nullptr;
        param.setTimeout(300);
        context.result.Init();
        wizardtest::fillResult(context.result, served);
        context.result.setGeaendert(false);
        treeBuilds = 0;
        auto w = open("L1B15M3");
        click(w->cmdWeiter());
        offer = lines(*w);
        if (w->chkBezahlen()->isVisible()) click(w->chkBezahlen());
        return w;
    }
    // True once the server holds no connection the wizard waited on (5 seconds at most).
    bool heldConnectionsClosed() {
        QElapsedTimer closing;
        closing.start();
        while (server->silentlyHeld() > 0 && closing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return server->silentlyHeld() == 0;
    }
    // Steps 1 to 3 over the whole list with data and logos, paying when asked.
    void downloadWholeList(frmLiveUpdate& w, const QString& shots = QString()) {
        click(w.optRecherche());
        if (!shots.isEmpty()) testsupport::screenshot(&w, shots + "-1-choice");
        click(w.cmdWeiter());
        if (!shots.isEmpty()) testsupport::screenshot(&w, shots + "-2-prices");
        if (w.chkBezahlen()->isVisible()) click(w.chkBezahlen());
        click(w.cmdWeiter());
        if (!shots.isEmpty()) testsupport::screenshot(&w, shots + "-3-download");
    }
};

const QStringList kWholeList = {"DE3020000000", "DE3020000010", "DE3020000030", "IR800000"};

TEST_F(Wizard, RegisterListAndPerRegisterCountsFollowTheChoice) {
    start();
    struct Case {
        const char* key;
        bool wholeList;
        const char* registers;
        const char* counts;
        const char* ids;
    } cases[] = {
        {"L1B15M2", true, "DE,IR", "DE=3;EU=0;IR=1;CH=0", "DE3020000000,DE3020000010,DE3020000030,IR800000"},
        // Two German slots give DE twice; the slot without letters sends its id only.
        {"L2B15M1", true, "DE,DE", "DE=3;EU=0;IR=0;CH=0", "DE3020000000,DE3020000010,DE3020000030,AT250010"},
        {"L1B35M1", false, "IR", "DE=0;EU=0;IR=1;CH=0", "IR800000"},
        // A mark of a register without letters: its stored register code, no counts.
        {"L1B65M1", false, "AT", "DE=0;EU=0;IR=0;CH=0", "AT250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        server->clearRequests();
        auto w = open(c.key);
        if (c.wholeList) click(w->optRecherche());
        click(w->cmdWeiter());
        const auto price = requestsWhere([](const auto& r) { return r.keys.contains("Auftragstext"); });
        const auto logo = requestsWhere([](const auto& r) {
            return r.keys.contains("Bestaende") && !r.keys.contains("Searchtyp");
        });
        ASSERT_GE(price.size(), 1);
        ASSERT_GE(logo.size(), 1);
        EXPECT_EQ(price.first().value("Bestaende"), c.registers);
        EXPECT_EQ(price.first().value("Auftragstext"), context.result.Name(c.key[1] - '0'));
        EXPECT_EQ(price.first().value("Klassen"), "1-45");
        EXPECT_EQ(logo.first().value("Bestaende"), c.counts);
        EXPECT_EQ(w->presenter().idList(), c.ids);
        const int marks = int(QString(c.ids).split(u',').size());
        EXPECT_EQ(lines(*w).first(), QString::number(marks) +
                                         (marks == 1 ? " Marke steht zum Herunterladen bereit|1,00"
                                                     : " Marken stehen zum Herunterladen bereit|1,00"));
        click(w->cmdCancel());
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(confirmedOrders().isEmpty());
    EXPECT_FALSE(context.result.Geaendert());
}

TEST_F(Wizard, PaymentBoxShowsForAPriceAndStaysHiddenForNone) {
    struct Case {
        const char* dataPrice;
        const char* logoPrice;
        bool box;
    } cases[] = {{"1,00", "0,20", true}, {"0,00", "0,00", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataPrice);
        options.priceFull = c.dataPrice;
        options.priceLogo = c.logoPrice;
        start();
        auto w = open("L1B15M3");
        click(w->cmdWeiter());
        EXPECT_EQ(w->lblHeader()->text(), "LiveUpdate - Zahlungsbestätigung");
        EXPECT_EQ(w->chkBezahlen()->text(), "Ich bestätige die Zahlung");
        EXPECT_EQ(w->chkBezahlen()->isVisible(), c.box);
        EXPECT_EQ(w->cmdWeiter()->isEnabled(), !c.box);
        const QStringList l = lines(*w);
        ASSERT_EQ(l.size(), 4);
        EXPECT_EQ(l.at(2), QString(120, u'-') + u'|' + QString(17, u'-'));
        EXPECT_TRUE(l.at(3).startsWith("Gesamt|"));
        if (c.box) {
            click(w->chkBezahlen());
            EXPECT_TRUE(w->cmdWeiter()->isEnabled());
            click(w->chkBezahlen());
            EXPECT_FALSE(w->cmdWeiter()->isEnabled());
        } else {
            // Free logos come with the data order: one order, one confirmation.
            EXPECT_EQ(l.at(3), "Gesamt|0,00");
            click(w->cmdWeiter());
            EXPECT_EQ(confirmedOrders().size(), 1);
        }
        click(w->cmdCancel());
        server.reset();
    }
}

TEST_F(Wizard, PriceListLinesOfDataAndLogoOffers) {
    using C = frmLiveUpdatePresenter;
    const QString dashes = QString(120, u'-') + u'|' + QString(17, u'-');
    ASSERT_FALSE(served.value("DE3020000030").image.isEmpty()) << "the combined mark has a logo";
    ASSERT_TRUE(served.value("DE3020000000").image.isEmpty()) << "the word mark has none";
    struct Case {
        const char* name;
        const char* key;
        std::initializer_list<C::Check> untick;
        const char* dataPrice;
        bool failFirst; // the first request of the step fails
        QStringList lines;
        bool next, box;
        int logoPriceRequests;
    } cases[] = {
        {"data only", "L1B15M1", {C::chkLogo}, "1,00", false,
         {"1 Marke steht zum Herunterladen bereit|1,00", dashes, "Gesamt|1,00"}, false, true, 0},
        {"data price fails", "L1B15M1", {C::chkLogo}, "1,00", true,
         {"Fehler beim Verbinden mit dem LiveUpdate Server|", dashes, "Gesamt|0,00"}, false, false, 0},
        // The data order is asked for to price the logos, and counts nothing in the total.
        {"logos only", "L1B15M3", {C::chkMarke}, "1,00", false,
         {"1 Logo steht zum Herunterladen bereit|0,20", dashes, "Gesamt|0,20"}, false, true, 2},
        {"no logo", "L1B15M1", {C::chkMarke}, "1,00", false,
         {"Kein Logo zu dieser Marke verfügbar|", dashes, "Gesamt|0,00"}, false, false, 2},
        {"logo offer fails", "L1B15M3", {C::chkMarke}, "1,00", true,
         {"Fehler beim Verbinden mit dem LiveUpdate Server|", dashes, "Gesamt|0,00"}, false, false, 1},
        // Free data: the logos come with the data order, no price of their own.
        {"free data", "L1B15M3", {}, "0,00", false,
         {"1 Marke steht zum Herunterladen bereit|0,00", "1 Logo steht zum Herunterladen bereit|0,00", dashes,
          "Gesamt|0,00"},
         true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.priceFull = c.dataPrice;
        start();
        auto w = open(c.key);
        for (C::Check k : c.untick) click(w->check(k));
        if (c.failFirst) server->scriptFault(hvx::LiveServer::Fault::HtmlPage);
        click(w->cmdWeiter());
        EXPECT_EQ(lines(*w), c.lines);
        EXPECT_EQ(w->cmdWeiter()->isEnabled(), c.next);
        EXPECT_EQ(w->chkBezahlen()->isVisible(), c.box);
        EXPECT_EQ(requestsWhere([](const auto& r) { return r.keys.contains("Bestaende") && !r.keys.contains("Searchtyp"); })
                      .size(),
                  c.logoPriceRequests);
        click(w->cmdCancel());
        EXPECT_TRUE(confirmedOrders().isEmpty()) << "Cancel in step 2 confirms nothing";
        server.reset();
    }
    EXPECT_FALSE(context.result.Geaendert());
}

TEST_F(Wizard, BackAndCancelWaitForThePriceList) {
    start();
    // The presenter without a window: every state it shows while the requests run.
    QList<frmLiveUpdatePresenter::View> shown;
    frmLiveUpdatePresenter* presenter = nullptr;
    frmLiveUpdatePresenter::Ports ports;
    ports.makeClient = [this] { return hvx::MakeLiveUpdate(context, std::make_shared<Pump>()); };
    ports.changed = [&] {
        if (presenter) shown << presenter->view();
    };
    frmLiveUpdatePresenter p(context.result, "DE", "L1B15M3", ports);
    presenter = &p;
    p.Form_Load();
    shown.clear();
    p.cmdWeiter_Click();
    ASSERT_GE(shown.size(), 3);
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(shown.at(i).zurueckEnabled);
        // Once the prices are asked, Cancel is the stop of the wait, which closes the wizard
        // only after the step has ended (CancelStopsAWaitForTheServerAtOnce); before that
        // it is off.
        EXPECT_EQ(shown.at(i).cancelEnabled, i > 0);
    }
    ASSERT_FALSE(shown.first().lines.isEmpty());
    EXPECT_EQ(shown.first().lines.first().text, "Überprüfen der Updateinformationen...");
    EXPECT_TRUE(p.view().zurueckEnabled);
    EXPECT_TRUE(p.view().cancelEnabled);
    EXPECT_TRUE(p.queryClose());
    EXPECT_TRUE(p.closed());
}

// A wait for the server that only the user can end (the time-out is five minutes): the
// wizard's Cancel stays enabled as the stop while it waits, the countdown shows beside it,
// and the stop (Cancel or Escape) ends the wait at once. The wizard closes with nothing
// confirmed, written or charged, no box, and every order number it drew cancelled. The
// wait of the download (a delivery that stalls or never answers) and of the price list.
TEST_F(Wizard, CancelStopsAWaitForTheServerAtOnce) {
    using Fault = hvx::LiveServer::Fault;
    enum Step { PriceList, Download };
    struct Case {
        const char* name;
        Step step;
        Fault fault;
        Stop stop;
        const char* language;
    };
    const Case cases[] = {
        {"download stalls mid-body", Download, Fault::StallMidBody, CancelButton, "DE"},
        {"download never answered", Download, Fault::SilentReply, EscapeKey, "DE"},
        {"download stalls mid-body", Download, Fault::StallMidBody, CancelButton, "EN"},
        {"data price never answered", PriceList, Fault::SilentReply, CancelButton, "DE"},
        {"data price never answered", PriceList, Fault::SilentReply, EscapeKey, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.stop == EscapeKey ? ", Escape, " : ", Cancel, ") + c.language);
        const bool de = QString::fromLatin1(c.language) == u"DE";
        param.setPgmSprache(c.language);
        ASSERT_NO_FATAL_FAILURE(start());
        param.setTimeout(300); // only the stop ends the wait
        wizardtest::fillResult(context.result, served);
        context.result.setGeaendert(false);
        prompts.prompt->clear();
        const QString credit = server->credit();
        qsizetype atStop = 0; // the requests the server had when the user stopped
        auto w = open("L1B15M1");
        click(w->optRecherche());
        if (c.step == PriceList) server->scriptFault(c.fault);
        // The user who waits until the countdown shows, looks, and stops the wait.
        bool stopped = false, cancelOffered = false, othersOff = false;
        QString caption, countdown;
        QElapsedTimer sinceStop;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (stopped || server->silentlyHeld() == 0 || !w->lblCountdown()->isVisible()) return;
            stopped = true;
            cancelOffered = w->cmdCancel()->isEnabled();
            othersOff = !w->cmdWeiter()->isEnabled() && !w->cmdZurueck()->isEnabled();
            caption = w->cmdCancel()->text();
            countdown = w->lblCountdown()->text();
            testsupport::screenshot(w.get(), QStringLiteral("frmLiveUpdate_stop_%1_%2")
                                                 .arg(c.step == PriceList ? "prices" : "download", c.language));
            sinceStop.start();
            atStop = server->requests().size();
            stopWait(*w, c.stop);
        });
        WaitGuard guard(*context.transfer);
        user.start();
        click(w->cmdWeiter());
        if (c.step == Download && w->isVisible()) {
            if (w->chkBezahlen()->isVisible()) click(w->chkBezahlen());
            server->clearRequests();
            server->scriptFault(c.fault);
            click(w->cmdWeiter());
        }
        user.stop();
        guard.timer.stop();
        ASSERT_TRUE(stopped) << "no countdown showed while the wizard waited";
        EXPECT_FALSE(guard.held) << "the stop did not end the wait";
        EXPECT_LT(sinceStop.elapsed(), 10000) << "the wait ended soon after the stop";
        EXPECT_TRUE(cancelOffered) << "Cancel is the stop while the wizard waits";
        EXPECT_TRUE(othersOff);
        EXPECT_EQ(caption, de ? "Abbrechen" : "Cancel");
        EXPECT_TRUE(countdown.startsWith(de ? "Timeout in " : "Timeout expired in ")) << countdown.toStdString();
        EXPECT_FALSE(w->isVisible()) << "the wizard closes as Cancel closes it";
        EXPECT_TRUE(w->presenter().closed());
        EXPECT_TRUE(prompts.prompt->requests().isEmpty()) << prompts.prompt->requests().first().text.toStdString();
        EXPECT_TRUE(confirmedOrders().isEmpty()) << "nothing confirmed by the stop";
        // After the stop the server hears only the cancellations of the orders drawn.
        for (qsizetype i = atStop; i < server->requests().size(); ++i)
            EXPECT_EQ(server->requests().at(i).value("CANCEL"), "TRUE") << server->requests().at(i).keys.join(',').toStdString();
        if (c.step == Download) {
            EXPECT_FALSE(livetest::ordersWith(*server, "CANCEL").isEmpty()) << "the orders drawn are cancelled";
        }
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_EQ(server->credit(), credit);
        EXPECT_EQ(treeBuilds, 0);
        for (const QString& id : kWholeList) {
            SCOPED_TRACE(id.toStdString());
            for (qint16 bdx : {15, 35})
                for (qint32 mdx = 1; mdx <= slot(1, bdx)->AnzMarken(); ++mdx)
                    if (slot(1, bdx)->Id(mdx) == id) {
                        EXPECT_FALSE(slot(1, bdx)->OnlineUpdate(mdx));
                    }
        }
        EXPECT_FALSE(context.result.Geaendert());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(heldConnectionsClosed()) << "the connection the wizard waited on is closed";
    }
}

// The user's stop while the logo order's confirmation waits for a server that never
// answers, after the data order was confirmed: a stop is no failed payment. No box tells of
// one or asks to try again; the first box is the question whether to discard the records
// already paid, naming what they cost, and the countdown has gone when it comes. The
// server heard each order confirmed once at most and nothing but cancellations after the
// stop; every number it handed out ended with one confirmation or one cancellation, and
// the credit fell by the data order's price alone. The second box asks about the logo,
// whose order may have been charged, with its number and price. No keeps the paid data
// and the logo; Yes gives them up.
TEST_F(Wizard, AStopDuringTheLogoConfirmationAsksAboutThePaidDataAndThenThePossiblyChargedLogo) {
    struct Case {
        const char* language;
        Stop stop;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"DE", CancelButton, QMessageBox::No},
        {"EN", EscapeKey, QMessageBox::No},
        {"DE", EscapeKey, QMessageBox::Yes},
        {"EN", CancelButton, QMessageBox::Yes},
    };
    const ProgramsBoxes boxesAsShown(*this);
    for (const Case& c : cases) {
        const bool de = QString::fromLatin1(c.language) == u"DE";
        const bool keep = c.answer == QMessageBox::No;
        SCOPED_TRACE(std::string(c.language) + (c.stop == EscapeKey ? ", Escape" : ", Cancel") + (keep ? ", No" : ", Yes"));
        QStringList offer;
        auto w = atThePaidPriceList(c.language, offer);
        ASSERT_TRUE(w);
        const QString credit = server->credit();
        ASSERT_EQ(offer.size(), 4) << offer.join('/').toStdString();
        const QString dataPrice = offer.first().section(u'|', 1);
        ASSERT_EQ(dataPrice, de ? "1,00" : "1.00");
        ASSERT_TRUE(w->chkBezahlen()->isVisible());
        ASSERT_TRUE(w->chkBezahlen()->isChecked());

        // The user waits until the countdown shows, stops the wait, and answers every box
        // that comes: OK, or the case's answer to a question.
        WaitGuard guard(*context.transfer);
        StoppingUser user(*this, *w, c.stop, c.answer,
                          c.answer == QMessageBox::No
                              ? QStringLiteral("frmLiveUpdate_stop_logo_confirmation_%1").arg(c.language)
                              : QString());
        const QList<Box>& boxes = user.boxes;
        // The download and the data order's confirmation are answered; the logo order's
        // confirmation is read and never answered.
        server->scriptFault(hvx::LiveServer::Fault::SilentReply, 0, 2);
        click(w->cmdWeiter());
        // A box the last click left open is answered.
        QElapsedTimer waited;
        waited.start();
        while (w->isVisible() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        user.timer.stop();
        guard.timer.stop();
        ASSERT_TRUE(user.stopped) << "no countdown showed while the logo confirmation waited";
        const qsizetype atStop = user.atStop;
        EXPECT_FALSE(guard.held) << "the stop did not end the wait";
        EXPECT_FALSE(w->isVisible()) << "the wizard closes as Cancel closes it";

        // What the user saw: the question alone, after the countdown had gone.
        const QString amount = dataPrice + " €";
        ASSERT_FALSE(boxes.isEmpty()) << "the paid records are not given up without a word";
        for (const Box& b : boxes) {
            EXPECT_TRUE(b.question) << "a box other than the question: " << (b.title + " | " + b.text).toStdString();
            EXPECT_FALSE(b.text.contains(hvx::modSprache::GetText(13, 45, c.language))) << b.text.toStdString();
            EXPECT_FALSE(b.countdown) << "the countdown still ran behind: " << b.text.toStdString();
        }
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes.first().text.contains("(" + amount + ")")) << boxes.first().text.toStdString();

        // What the server heard: the held request was the logo order's confirmation, after the
        // data order's; after the stop only cancellations.
        const QStringList confirmed = confirmedOrders();
        ASSERT_EQ(confirmed.size(), 2) << confirmed.join(',').toStdString();
        EXPECT_NE(confirmed.at(0), confirmed.at(1));
        ASSERT_GE(atStop, 1);
        EXPECT_EQ(server->requests().at(atStop - 1).value("CONFIRM"), "TRUE");
        EXPECT_EQ(server->requests().at(atStop - 1).value("AuftragsNr"), confirmed.at(1));
        // The logo order, whose confirmation got no answer, may have been charged: the second
        // box says so, with its number and price, and asks about its logo alone.
        const QString logoAmount = offer.at(1).section(u'|', 1) + " €";
        EXPECT_FALSE(boxes.first().text.contains(confirmed.at(1))) << boxes.first().text.toStdString();
        EXPECT_EQ(QString(boxes.at(1).text).replace("\r\n", "\n"),
                  hvx::liveupdate::PossiblyChargedMessage(confirmed.at(1), QString(logoAmount).replace(u' ', QChar(0xA0)), 1,
                                                          hvx::liveupdate::PossiblyCharged::Discard, c.language)
                      .replace("\r\n", "\n"));
        EXPECT_TRUE(boxes.at(1).question);
        for (qsizetype i = atStop; i < server->requests().size(); ++i)
            EXPECT_EQ(server->requests().at(i).value("CANCEL"), "TRUE") << server->requests().at(i).keys.join(',').toStdString();
        // The story of every number: one confirmation or one cancellation.
        const QStringList cancelled = livetest::ordersWith(*server, "CANCEL");
        ASSERT_FALSE(server->issuedOrders().isEmpty());
        for (const QString& nr : server->issuedOrders())
            EXPECT_EQ(confirmed.count(nr) + cancelled.count(nr), 1) << nr.toStdString();
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        // The charge: the data order's price, as the question named it.
        EXPECT_NEAR(livetest::amountOf(credit) - livetest::amountOf(server->credit()), livetest::amountOf(dataPrice), 0.001);

        // What reached the result: the paid data and the logo that may have been charged on
        // No (the logo at no known price), nothing on Yes.
        auto m = slot(1, 15);
        EXPECT_EQ(m->OnlineUpdate(3), keep);
        EXPECT_EQ(m->Marke(3) != "alt", keep);
        EXPECT_EQ(m->OnlineLogo(3), keep);
        EXPECT_EQ(!m->ImageData(3).isEmpty() && !QImage::fromData(m->ImageData(3)).isNull(), keep);
        EXPECT_EQ(context.result.OnlineRecherche(1), keep);
        EXPECT_EQ(context.result.OnlineRechercheKosten(1), keep ? hvx::Currency::fromUnits(1) : hvx::Currency());
        EXPECT_EQ(context.result.OnlineLogos(1), keep);
        EXPECT_EQ(context.result.OnlineLogosKosten(1), hvx::Currency());
        EXPECT_EQ(context.result.Geaendert(), keep);
        EXPECT_EQ(treeBuilds, keep ? 1 : 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(heldConnectionsClosed()) << "the connection the wizard waited on is closed";
        server.reset();
    }
}

// The user's stop (Escape or Cancel) while the data order's confirmation waits for a server
// that read it and never answers: the vendor may have taken it. One box, after the wait is
// over, tells that the order may have been charged, with its number and the price the list
// showed, in the program language and whole under each of the tests' fonts, and asks
// whether to discard the record it delivered. The server heard the confirmation once,
// nothing after the stop but cancellations of other orders, and the order is not cancelled
// after its confirmation; its credit is as before (the server took nothing for what it
// never answered). No (after Escape) writes the record, at no known price; Yes (after
// Cancel) leaves the result as it was.
TEST_F(Wizard, AConfirmationAStopLeftUnansweredIsToldWithItsNumberAndAmount) {
    const ProgramsBoxes boxesAsShown(*this);
    for (const char* language : {"DE", "EN"}) {
        const bool de = QLatin1String(language) == "DE";
        int run = 0;
        for (const char* family : testsupport::kDesktopFamilies) {
            const Stop stop = run++ % 2 == 0 ? EscapeKey : CancelButton;
            SCOPED_TRACE(std::string(language) + ", " + family + (stop == EscapeKey ? ", Escape" : ", Cancel"));
            const testsupport::WidgetFont font{QString::fromLatin1(family)};
            ASSERT_TRUE(testsupport::familyInUse(QString::fromLatin1(family))) << family;
            QStringList offer;
            auto w = atThePaidPriceList(language, offer);
            ASSERT_TRUE(w);
            const QString credit = server->credit();
            ASSERT_EQ(offer.size(), 4) << offer.join('/').toStdString();
            const QString dataPrice = offer.first().section(u'|', 1);
            ASSERT_EQ(dataPrice, de ? "1,00" : "1.00");
            ASSERT_TRUE(w->chkBezahlen()->isChecked());

            WaitGuard guard(*context.transfer);
            const bool keep = stop == EscapeKey;
            StoppingUser user(*this, *w, stop, keep ? QMessageBox::No : QMessageBox::Yes,
                              QLatin1String(family) == "Noto Sans"
                                  ? QStringLiteral("frmLiveUpdate_confirmation_unanswered_%1").arg(language)
                                  : QString());
            const QList<Box>& boxes = user.boxes;
            // The download is answered; the data order's confirmation is read and never answered.
            server->scriptFaultOn(hvx::LiveServer::Fault::SilentReply, "CONFIRM", "");
            click(w->cmdWeiter());
            QElapsedTimer waited;
            waited.start();
            while ((w->isVisible() || boxes.isEmpty()) && waited.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            user.timer.stop();
            guard.timer.stop();
            ASSERT_TRUE(user.stopped) << "no countdown showed while the confirmation waited";
            const qsizetype atStop = user.atStop;
            EXPECT_FALSE(guard.held) << "the stop did not end the wait";
            EXPECT_FALSE(w->isVisible()) << "the wizard closes as Cancel closes it";

            // What the server heard: the held request was the data order's confirmation; after
            // the stop only cancellations, none of that order.
            ASSERT_GE(atStop, 1);
            const hvx::LiveServer::Request held = server->requests().at(atStop - 1);
            EXPECT_EQ(held.value("CONFIRM"), "TRUE");
            const QString order = held.value("AuftragsNr");
            ASSERT_FALSE(order.isEmpty());
            EXPECT_NEAR(livetest::amountOf(held.value("PRICE")), livetest::amountOf(dataPrice), 0.001);
            for (qsizetype i = atStop; i < server->requests().size(); ++i)
                EXPECT_EQ(server->requests().at(i).value("CANCEL"), "TRUE")
                    << server->requests().at(i).keys.join(',').toStdString();
            expectConfirmedOnceNeverContradicted(order);
            EXPECT_NEAR(livetest::amountOf(server->credit()), livetest::amountOf(credit), 0.001);

            // What the user was told: one box, after the wait, naming the order and its price,
            // and asking about its record.
            ASSERT_EQ(boxes.size(), 1) << "the order that may have been charged is not dropped without a word";
            const Box& b = boxes.first();
            EXPECT_TRUE(b.question);
            EXPECT_EQ(b.title, "Vantrel - LiveUpdate");
            EXPECT_EQ(b.icon, QMessageBox::Question);
            EXPECT_FALSE(b.countdown) << "the countdown still ran behind";
            EXPECT_EQ(QString(b.text).replace("\r\n", "\n"),
                      hvx::liveupdate::PossiblyChargedMessage(order, de ? "1,00 €" : "1.00 €", 1,
                                                              hvx::liveupdate::PossiblyCharged::Discard, language)
                          .replace("\r\n", "\n"));
            EXPECT_TRUE(b.text.startsWith(
                      de ? QStringLiteral("Die Bestätigung des Auftrags %1 wurde gesendet, aber vom Server nicht "
                                          "beantwortet. Der Auftrag wurde möglicherweise bestätigt und berechnet "
                                          "(1,00\u00A0€).")
                               .arg(order)
                         : QStringLiteral("The confirmation of order %1 was sent, but the server did not answer it. The "
                                          "order may have been confirmed and charged (1.00\u00A0€).")
                               .arg(order)))
                << b.text.toStdString();
            EXPECT_TRUE(b.cut.isEmpty()) << b.cut.join('\n').toStdString();

            // The record that may have been paid for reached the result on No, at no known
            // price; on Yes nothing did.
            auto m = slot(1, 15);
            EXPECT_EQ(m->OnlineUpdate(3), keep);
            EXPECT_EQ(m->Marke(3) != "alt", keep);
            EXPECT_FALSE(m->OnlineLogo(3));
            EXPECT_EQ(context.result.OnlineRecherche(1), keep);
            EXPECT_EQ(context.result.OnlineRechercheKosten(1), hvx::Currency());
            EXPECT_EQ(context.result.Geaendert(), keep);
            EXPECT_EQ(treeBuilds, keep ? 1 : 0);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_TRUE(heldConnectionsClosed()) << "the connection the wizard waited on is closed";
            server.reset();
        }
    }
}

// The data order's confirmation read by a server that never answers it until the time-out,
// or taken and its line broken while the answer came (in its body, or inside its head, after
// the status line "HTTP/1.1 200 OK" and before the blank line that ends the head, or before
// its first byte), with no one stopping the wait: the vendor may have taken it (the broken
// line's did; a reply so cut is no refusal). No box comes while the wizard stands at
// its download: the order's line says that it may have been charged, with its number and
// the price the list showed. Finish, or Cancel, then asks once whether to discard the
// record it delivered: No writes it into the result, at no known price, the list naming the
// order as possibly charged, Yes leaves the result as it was; the file saved afterwards
// holds what the user ended with. The server heard the confirmation once and never a
// cancellation of that order; every number it handed out ended.
TEST_F(Wizard, AConfirmationLeftUnansweredWithoutAStopIsAskedAboutAtFinishOrCancel) {
    // The time-out passes at once while the server holds a request.
    QElapsedTimer real;
    real.start();
    double extra = 0;
    context.transfer = std::make_shared<hvx::TransferMonitor>([&] {
        if (server && server->silentlyHeld() > 0) extra += 0.1;
        return real.elapsed() / 1000.0 + extra;
    });
    enum End { Finish, Cancel };
    using Place = hvx::LiveServer::CutPlace;
    struct Case {
        hvx::LiveServer::Fault fault;
        const char* language;
        End end;
        hvx::PromptAnswer answer;        // to "discard?"
        hvx::LiveServer::CutAt cut = {}; // where the reply of Fault::Cut ends
    };
    const Case cases[] = {
        {hvx::LiveServer::Fault::SilentReply, "DE", Finish, hvx::PromptAnswer::No},
        {hvx::LiveServer::Fault::SilentReply, "EN", Cancel, hvx::PromptAnswer::Yes},
        {hvx::LiveServer::Fault::SilentReply, "EN", Finish, hvx::PromptAnswer::Yes},
        {hvx::LiveServer::Fault::CloseMidBody, "EN", Cancel, hvx::PromptAnswer::No},
        {hvx::LiveServer::Fault::CloseMidBody, "DE", Finish, hvx::PromptAnswer::Yes},
        {hvx::LiveServer::Fault::CloseMidBody, "DE", Cancel, hvx::PromptAnswer::No},
        {hvx::LiveServer::Fault::Cut, "DE", Finish, hvx::PromptAnswer::No, {Place::Bytes, 30}},
        {hvx::LiveServer::Fault::Cut, "EN", Cancel, hvx::PromptAnswer::Yes, {Place::Bytes, 30}},
        {hvx::LiveServer::Fault::Cut, "EN", Finish, hvx::PromptAnswer::No, {Place::InHead}},
        {hvx::LiveServer::Fault::Cut, "DE", Cancel, hvx::PromptAnswer::No, {Place::InHead}},
        {hvx::LiveServer::Fault::Cut, "EN", Cancel, hvx::PromptAnswer::No, {Place::InBlankLine}},
        {hvx::LiveServer::Fault::Cut, "DE", Finish, hvx::PromptAnswer::Yes, {Place::Bytes, 0}},
        {hvx::LiveServer::Fault::Cut, "EN", Finish, hvx::PromptAnswer::No, {Place::InBody}},
    };
    testsupport::TempDir saved;
    int row = 0;
    for (const Case& c : cases) {
        const bool timeOut = c.fault == hvx::LiveServer::Fault::SilentReply;
        const bool cut = c.fault == hvx::LiveServer::Fault::Cut;
        const bool de = QLatin1String(c.language) == "DE";
        const bool keep = c.answer == hvx::PromptAnswer::No;
        static const char* places[] = {
            "",           "in the status line", "inside the head", "in the blank line", "after the head",
            "in the body"};
        const std::string how = !cut ? (timeOut ? "time-out" : "broken line")
                                : c.cut.place == Place::Bytes
                                    ? "cut after " + std::to_string(c.cut.bytes) + " bytes"
                                    : std::string("cut ") + places[int(c.cut.place)];
        SCOPED_TRACE(how + ", " + c.language + (c.end == Finish ? ", Finish" : ", Cancel") +
                     (keep ? ", No" : ", Yes"));
        QStringList offer;
        auto w = atThePaidPriceList(c.language, offer);
        ASSERT_TRUE(w);
        param.setTimeout(20);
        const QString credit = server->credit();
        ASSERT_EQ(offer.size(), 4) << offer.join('/').toStdString();
        const QString dataPrice = offer.first().section(u'|', 1);
        ASSERT_EQ(dataPrice, de ? "1,00" : "1.00");
        ASSERT_TRUE(w->chkBezahlen()->isChecked());
        prompts.prompt->clear();

        // The download is answered; the data order's confirmation is not.
        if (cut)
            server->scriptCutOn(c.cut, "CONFIRM", "");
        else
            server->scriptFaultOn(c.fault, "CONFIRM", "");
        WaitGuard guard(*context.transfer);
        click(w->cmdWeiter());
        guard.timer.stop();
        ASSERT_FALSE(guard.held) << "the wait did not end";
        ASSERT_TRUE(w->isVisible());
        const QStringList confirmed = confirmedOrders();
        ASSERT_EQ(confirmed.size(), 1) << confirmed.join(',').toStdString();
        const QString order = confirmed.first();
        const QString amount = dataPrice + " €";
        EXPECT_TRUE(prompts.prompt->requests().isEmpty())
            << "a box while the wizard stands: " << prompts.prompt->requests().first().text.toStdString();
        const QStringList shown = lines(*w);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), hvx::liveupdate::ConfirmationUnansweredMessage(order, amount, c.language) + u'|' +
                                     hvx::modSprache::GetText(21, 16, c.language));
        EXPECT_TRUE(w->cmdWeiter()->isEnabled());
        EXPECT_TRUE(w->cmdCancel()->isEnabled());
        if (c.end == Finish && !cut) // a cut's list reads as the broken line's
            testsupport::screenshot(w.get(), QStringLiteral("frmLiveUpdate_unanswered_%1_%2")
                                                 .arg(timeOut ? "timeout" : "broken", c.language));

        // The user ends the wizard, and is asked once.
        prompts.prompt->queue(c.answer);
        click(c.end == Finish ? w->cmdWeiter() : w->cmdCancel());
        EXPECT_FALSE(w->isVisible());
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        const hvx::PromptRequest& asked = prompts.prompt->requests().first();
        EXPECT_EQ(asked.title, "Vantrel - LiveUpdate");
        EXPECT_EQ(asked.buttons, hvx::PromptButtons::YesNo);
        EXPECT_EQ(asked.text, hvx::liveupdate::PossiblyChargedMessage(order, amount, 1,
                                                                      hvx::liveupdate::PossiblyCharged::Discard, c.language));

        // What the server heard: the confirmation once, never contradicted; the logo order,
        // never confirmed, cancelled.
        expectConfirmedOnceNeverContradicted(order);
        EXPECT_NEAR(livetest::amountOf(credit) - livetest::amountOf(server->credit()),
                    timeOut ? 0.0 : livetest::amountOf(dataPrice), 0.001);

        // What the user ends with, in the result and in the file saved now.
        EXPECT_EQ(context.result.Geaendert(), keep);
        const QString file = saved.file(
            QStringLiteral("%1-%2-%3-%4.vtr").arg(timeOut).arg(c.language).arg(int(c.end)).arg(row++));
        ASSERT_TRUE(context.result.SaveToFile(file, c.language));
        hvx::clsResult reread;
        ASSERT_TRUE(reread.LoadFromFile(file, c.language));
        for (hvx::clsResult* r : {&context.result, &reread}) {
            auto m = r->Bestand(1)->Marken(15);
            EXPECT_EQ(m->OnlineUpdate(3), keep);
            EXPECT_EQ(m->Marke(3) != "alt", keep);
            EXPECT_FALSE(m->OnlineLogo(3));
            EXPECT_EQ(r->OnlineRecherche(1), keep);
            EXPECT_EQ(r->OnlineRechercheKosten(1), hvx::Currency()) << "no charge is known";
        }
        // The list that took the record names its order as possibly charged, with the price
        // the list showed, wherever its cover sheet is read; one that did not names nothing.
        if (keep) {
            const QString shown = coversheettest::shownCoverSheet(context, 1);
            coversheettest::expectNamedAsPossiblyCharged(context.result, 1, {order, amount, 0}, c.language, shown,
                                                         saved.path());
        } else {
            EXPECT_TRUE(context.result.UnbestaetigteAuftraege(1).isEmpty());
            EXPECT_TRUE(reread.UnbestaetigteAuftraege(1).isEmpty());
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(heldConnectionsClosed()) << "the connection the wizard waited on is closed";
        server.reset();
    }
}

TEST_F(Wizard, ConfirmedDownloadFollowedByCancelKeepsItsRecords) {
    start();
    auto w = open("L1B15M1");
    downloadWholeList(*w, "liveupdate-de");
    const int logos = logosServed(kWholeList);
    EXPECT_EQ(w->lblHeader()->text(), "LiveUpdate - Download");
    QStringList expected = {"4 Marken werden heruntergeladen...|Erfolgreich"};
    if (logos > 0)
        expected << QString::number(logos) +
                        (logos == 1 ? " Logo wird heruntergeladen...|Erfolgreich" : " Logos werden heruntergeladen...|Erfolgreich");
    EXPECT_EQ(lines(*w), expected);
    EXPECT_EQ(w->cmdWeiter()->text(), "Fertigstellen");
    EXPECT_TRUE(w->cmdZurueck()->isEnabled());
    EXPECT_EQ(confirmedOrders().size(), logos > 0 ? 2 : 1);

    click(w->cmdCancel());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(treeBuilds, 1) << "the tree shows what was written";
    hvx::clsResult& r = context.result;
    EXPECT_TRUE(r.Geaendert()) << "a paid download is not lost at exit";
    EXPECT_TRUE(r.OnlineRecherche(1));
    EXPECT_EQ(r.OnlineRechercheAnzahl(1), 4);
    EXPECT_EQ(r.OnlineRechercheKosten(1), hvx::Currency::fromUnits(1));
    EXPECT_EQ(r.OnlineLogos(1), logos > 0);
    EXPECT_EQ(r.OnlineLogosAnzahl(1), logos);
    struct Hit {
        qint16 bdx;
        qint32 mdx;
        bool updated; // answered "Ja"
    } hits[] = {{15, 1, true}, {15, 3, true}, {35, 1, true}, {15, 4, false}, {35, 2, false}, {45, 1, false}};
    for (const auto& [bdx, mdx, updated] : hits) {
        auto m = slot(1, bdx);
        const QString id = m->Id(mdx);
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(m->OnlineUpdate(mdx), updated);
        EXPECT_EQ(m->OnlineLogo(mdx), updated && logos > 0);
        if (updated) {
            EXPECT_EQ(m->StringFix(mdx), served.value(id).fix);
            EXPECT_NE(m->Marke(mdx), "alt");
            EXPECT_EQ(m->ImageData(mdx), served.value(id).image);
        } else {
            EXPECT_EQ(m->Marke(mdx), "alt");
        }
    }
}

TEST_F(Wizard, BackAndNextAgainConfirmNothingTwice) {
    start();
    auto w = open("L1B15M1");
    downloadWholeList(*w);
    const QStringList confirmed = confirmedOrders();
    ASSERT_FALSE(confirmed.isEmpty());
    EXPECT_EQ(downloads(), 1);
    const qint16 counted = context.result.OnlineRechercheAnzahl(1);

    // Back and Next: the download is listed as done and offered for nothing.
    click(w->cmdZurueck());
    EXPECT_TRUE(w->frmStep1()->isVisible());
    EXPECT_FALSE(w->cmdZurueck()->isEnabled());
    EXPECT_TRUE(w->optRecherche()->isChecked()) << "the choice keeps its state";
    click(w->cmdWeiter());
    const QStringList l = lines(*w);
    ASSERT_GE(l.size(), 1);
    EXPECT_EQ(l.first(), "4 Marken stehen zum Herunterladen bereit|Erfolgreich");
    EXPECT_FALSE(w->chkBezahlen()->isVisible());
    EXPECT_FALSE(w->cmdWeiter()->isEnabled()) << "nothing is left to download";
    // A second Next is not there; going back and forth again changes nothing.
    click(w->cmdWeiter());
    click(w->cmdZurueck());
    click(w->cmdWeiter());
    EXPECT_EQ(confirmedOrders(), confirmed);
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(context.result.OnlineRechercheAnzahl(1), counted);

    // The selected mark on its own is another order, which is downloaded and confirmed.
    click(w->cmdZurueck());
    click(w->optMarke());
    EXPECT_TRUE(w->check(frmLiveUpdatePresenter::chkMarke)->isChecked());
    click(w->check(frmLiveUpdatePresenter::chkLogo)); // data only
    click(w->cmdWeiter());
    click(w->chkBezahlen());
    click(w->cmdWeiter());
    EXPECT_EQ(lines(*w), QStringList({"1 Marke wird heruntergeladen...|Erfolgreich"}));
    EXPECT_EQ(confirmedOrders().size(), confirmed.size() + 1);
    EXPECT_EQ(downloads(), 2);
    click(w->cmdWeiter()); // Finish
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(treeBuilds, 1);
    // Both orders count once each: the whole list's four marks and the mark on its own.
    EXPECT_EQ(context.result.OnlineRechercheAnzahl(1), counted + 4 + 1);
}

// A confirmation the server answers without taking it (an error page, or a blank reply):
// one box, from the client, names the order and says that nothing was charged, and asks
// for no second try; the order is cancelled, and nothing is written.
TEST_F(Wizard, RecordsOfARefusedConfirmationAreNotWritten) {
    struct Case {
        const char* name;
        bool errorPage; // else a blank reply
        const char* language;
    };
    const Case cases[] = {{"error page", true, "DE"}, {"blank reply", false, "DE"}, {"blank reply", false, "EN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.language);
        const bool de = QLatin1String(c.language) == "DE";
        param.setPgmSprache(c.language);
        options.refuseConfirmations = c.errorPage;
        ASSERT_NO_FATAL_FAILURE(start());
        context.result.Init();
        wizardtest::fillResult(context.result, served);
        context.result.setGeaendert(false);
        prompts.prompt->clear();
        const QString credit = server->credit();
        auto w = open("L1B15M1");
        if (!c.errorPage) server->scriptFaultOn(hvx::LiveServer::Fault::BlankBody, "CONFIRM", "");
        downloadWholeList(*w);
        const QStringList l = lines(*w);
        ASSERT_EQ(l.size(), 1) << "no logo line follows a data order that was not confirmed";
        EXPECT_EQ(l.first(), de ? "4 Marken werden heruntergeladen...|Fehler" : "4Downloading trademarks...|Error");
        ASSERT_EQ(prompts.prompt->requests().size(), 1) << "the client reports the refusal";
        const QStringList confirmed = confirmedOrders();
        ASSERT_EQ(confirmed.size(), 1);
        const QString refused =
            de ? QStringLiteral("Der Zahlungsvorgang konnte nicht abgeschlossen werden: Der Server hat die Bestätigung "
                                "des Auftrags %1 nicht angenommen. Es wurden keine Gebühren dafür berechnet.")
                     .arg(confirmed.first())
               : QStringLiteral("Failure during payment transaction: the server did not accept the confirmation of "
                                "order %1. Nothing was charged for it.")
                     .arg(confirmed.first());
        const QString text = prompts.prompt->requests().first().text;
        if (c.errorPage) {
            EXPECT_TRUE(text.startsWith(refused + "\r\n\r\nAntwort des Servers: ")) << text.toStdString();
        } else {
            EXPECT_EQ(text, refused);
        }
        EXPECT_FALSE(text.contains(hvx::modSprache::GetText(13, 45, c.language))) << "no second try is asked for";
        click(w->cmdWeiter()); // Finish
        EXPECT_FALSE(w->isVisible());
        // The refused order is cancelled, after its confirmation; nothing is charged.
        EXPECT_TRUE(livetest::ordersWith(*server, "CANCEL").contains(confirmed.first()));
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_EQ(server->credit(), credit);
        hvx::clsResult& r = context.result;
        EXPECT_FALSE(r.Geaendert());
        EXPECT_FALSE(r.OnlineRecherche(1));
        EXPECT_EQ(r.OnlineRechercheAnzahl(1), 0);
        EXPECT_FALSE(r.OnlineLogos(1));
        for (qint32 mdx = 1; mdx <= 3; ++mdx) {
            EXPECT_FALSE(slot(1, 15)->OnlineUpdate(mdx));
            EXPECT_EQ(slot(1, 15)->Marke(mdx), "alt");
        }
    }
}

TEST_F(Wizard, EnglishWizardKeepsItsCaptionAndShowsEnglishSteps) {
    param.setPgmSprache("EN");
    start();
    auto w = open("L1B15M1");
    EXPECT_EQ(w->windowTitle(), "Vantrel - LiveUpdate");
    EXPECT_EQ(w->lblHeader()->text(), "Welcome to Vantrel LiveUpdate");
    EXPECT_EQ(w->optRecherche()->text(), "Actualize current search result");
    EXPECT_EQ(w->cmdZurueck()->text(), "Previous");
    downloadWholeList(*w, "liveupdate-en");
    ASSERT_FALSE(lines(*w).isEmpty());
    EXPECT_EQ(lines(*w).first(), "4Downloading trademarks...|Successful");
    EXPECT_EQ(w->cmdWeiter()->text(), "Finish");
    click(w->cmdWeiter());
    EXPECT_EQ(treeBuilds, 1);
}

// ---- money and hostile deliveries ----------------------------------------------------

using livetest::amountOf;

TEST_F(Wizard, CreditFallsByExactlyTheTotalShown) {
    using C = frmLiveUpdatePresenter;
    ASSERT_FALSE(served.value("DE3020000030").image.isEmpty());
    struct Case {
        const char* name;
        const char* key;
        bool wholeList;
        std::initializer_list<C::Check> untick;
        int orders; // confirmations
    } cases[] = {
        {"a mark and its logo", "L1B15M3", false, {}, 2},
        {"the whole list with logos", "L1B15M1", true, {}, 2},
        {"a logo alone", "L1B15M3", false, {C::chkMarke}, 1},
        {"a mark alone", "L1B15M3", false, {C::chkLogo}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        auto w = open(c.key);
        if (c.wholeList) click(w->optRecherche());
        for (C::Check k : c.untick) click(w->check(k));
        click(w->cmdWeiter());
        const QStringList offer = lines(*w);
        ASSERT_TRUE(offer.last().startsWith("Gesamt|"));
        const QString total = offer.last().section(u'|', 1);
        // The prices of the orders, as the list shows them line by line.
        QStringList shown;
        for (const QString& l : offer.mid(0, offer.size() - 2)) shown << l.section(u'|', 1);
        ASSERT_EQ(shown.size(), c.orders);
        click(w->chkBezahlen());
        click(w->cmdWeiter());
        for (const QString& l : lines(*w)) EXPECT_TRUE(l.endsWith("|Erfolgreich")) << l.toStdString();
        QStringList charged;
        for (const auto& r : requestsWhere([](const auto& r) { return r.value("CONFIRM") == "TRUE"; }))
            charged << r.value("PRICE");
        EXPECT_EQ(charged, shown) << "each order is confirmed with its own price";
        EXPECT_NEAR(amountOf(options.credit) - amountOf(server->credit()), amountOf(total), 0.001)
            << "shown " << total.toStdString() << ", credit now " << server->credit().toStdString();
        click(w->cmdWeiter()); // Finish
        server.reset();
    }
}

TEST_F(Wizard, HostileDeliveryIsRefusedWithNothingConfirmedOrWritten) {
    using F = hvx::LiveServer::Fault;
    using C = frmLiveUpdatePresenter;
    struct Case {
        const char* name;
        F fault;
        bool wholeList;
        std::initializer_list<C::Check> untick;
        const char* language;
        const char* screenshot;
    } cases[] = {
        {"a record under another id", F::OtherId, false, {}, "DE", "liveupdate-hostile-de"},
        {"records of the whole list under other ids", F::OtherId, true, {}, "DE", nullptr},
        {"a logo alone under another id", F::OtherId, false, {C::chkMarke}, "DE", nullptr},
        {"a logo that is no picture", F::NotImage, false, {}, "DE", "liveupdate-nopicture-de"},
        {"a logo alone that is no picture", F::NotImage, false, {C::chkMarke}, "EN", "liveupdate-hostile-en"},
    };
    // The logo was asked for: the line says that it was no picture.
    const auto noPicture = [](const QString& language) {
        return language == u"EN" ? QStringLiteral("The server's delivery held a logo that is no picture. It was not "
                                                  "accepted, and nothing was charged. Please try again later.")
                                 : QStringLiteral("Die Lieferung des Servers enthielt ein Logo, das kein Bild ist. Sie "
                                                  "wurde nicht angenommen, es wurden keine Gebühren berechnet. Bitte "
                                                  "versuchen Sie es später noch einmal.");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param.setPgmSprache(c.language);
        start();
        server->scriptFault(c.fault); // waits for the download
        auto w = open("L1B15M3");
        if (c.wholeList) click(w->optRecherche());
        for (C::Check k : c.untick) click(w->check(k));
        click(w->cmdWeiter());
        click(w->chkBezahlen());
        click(w->cmdWeiter());
        ASSERT_EQ(downloads(), 1);
        const QStringList l = lines(*w);
        ASSERT_EQ(l.size(), 1) << "nothing follows a refused delivery";
        // In the program language.
        const QString why = c.fault == F::NotImage
                                ? noPicture(QString::fromLatin1(c.language))
                                : hvx::liveupdate::RefusalMessage(hvx::liveupdate::Refusal::NotRequested, c.language);
        EXPECT_EQ(l.first(), why + u'|' + (c.language == QLatin1String("EN") ? "Error" : "Fehler"));
        if (c.screenshot) testsupport::screenshot(w.get(), c.screenshot);
        EXPECT_TRUE(confirmedOrders().isEmpty());
        EXPECT_EQ(server->credit(), options.credit);
        // The orders the refused download answered are cancelled: the download's own and the
        // logo order, the last one priced (the same number when the logos came alone). So is
        // a logo price asked for before the server counted the logos, once the list is shown:
        // every number the wizard drew ends cancelled, each once.
        ASSERT_FALSE(downloadRequests().isEmpty() || server->issuedOrders().isEmpty());
        QStringList answered{downloadRequests().first().value("AuftragsNr")};
        if (!answered.contains(server->issuedOrders().last())) answered << server->issuedOrders().last();
        const QStringList cancelled = livetest::ordersWith(*server, "CANCEL");
        EXPECT_EQ(cancelled.mid(cancelled.size() - answered.size()), answered);
        QStringList issued = server->issuedOrders(), sorted = cancelled;
        issued.sort();
        sorted.sort();
        EXPECT_EQ(sorted, issued);
        EXPECT_TRUE(prompts.prompt->requests().isEmpty()) << "the list line says it";
        click(w->cmdWeiter()); // Finish
        EXPECT_FALSE(w->isVisible());
        for (const auto& [bdx, mdx] : {std::pair<qint16, qint32>{15, 1}, {15, 3}, {35, 1}}) {
            auto m = slot(1, bdx);
            SCOPED_TRACE(m->Id(mdx).toStdString());
            EXPECT_EQ(m->Marke(mdx), "alt");
            EXPECT_FALSE(m->OnlineUpdate(mdx));
            EXPECT_FALSE(m->OnlineLogo(mdx));
            EXPECT_TRUE(m->ImageData(mdx).isEmpty());
        }
        EXPECT_EQ(slot(1, 15)->Id(3), "DE3020000030");
        EXPECT_FALSE(context.result.Geaendert());
        EXPECT_FALSE(context.result.OnlineRecherche(1));
        server.reset();
    }
}

TEST_F(Wizard, CancelAfterAConfirmedOrderAsksNamingTheAmountAndKeepsTheRecordsOnNo) {
    struct Case {
        const char* name;
        const char* key;
        hvx::PromptAnswer answer;
        bool backFirst; // Back to the choice, then the close box
        bool written;
    } cases[] = {
        {"No keeps them", "L1B15M3", hvx::PromptAnswer::No, false, true},
        {"No after Back keeps them", "L1B15M1", hvx::PromptAnswer::No, true, true},
        {"Yes gives them up", "L1B35M1", hvx::PromptAnswer::Yes, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        prompts.prompt->clear();
        treeBuilds = 0;
        context.result.setGeaendert(false);
        qint16 ldx = 0, bdx = 0;
        qint32 mdx = 0;
        ASSERT_TRUE(frmLiveUpdatePresenter::SplitKey(c.key, ldx, bdx, mdx));
        auto w = open(c.key);
        click(w->cmdWeiter());
        const QString total = lines(*w).last().section(u'|', 1);
        click(w->chkBezahlen());
        click(w->cmdWeiter());
        ASSERT_FALSE(confirmedOrders().isEmpty());
        EXPECT_EQ(slot(ldx, bdx)->Marke(mdx), "alt") << "kept for Finish";
        prompts.prompt->queue(c.answer);
        if (c.backFirst) {
            click(w->cmdZurueck());
            w->close();
        } else {
            click(w->cmdCancel());
        }
        EXPECT_FALSE(w->isVisible());
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        const hvx::PromptRequest& q = prompts.prompt->requests().first();
        EXPECT_EQ(q.buttons, hvx::PromptButtons::YesNo);
        EXPECT_EQ(q.defaultButton, hvx::PromptAnswer::No);
        EXPECT_TRUE(q.text.contains("(" + total + " €)")) << q.text.toStdString();
        EXPECT_EQ(slot(ldx, bdx)->OnlineUpdate(mdx), c.written);
        EXPECT_EQ(slot(ldx, bdx)->Marke(mdx) != "alt", c.written);
        EXPECT_EQ(context.result.Geaendert(), c.written);
        EXPECT_EQ(treeBuilds, c.written ? 1 : 0);
        EXPECT_NEAR(amountOf(options.credit) - amountOf(server->credit()), amountOf(total), 0.001) << "charged once";
        server.reset();
    }
    // Before anything is confirmed Cancel asks nothing.
    start();
    prompts.prompt->clear();
    auto w = open("L1B15M3");
    click(w->cmdWeiter());
    click(w->cmdCancel());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// The question as the program shows it, in both languages.
TEST_F(Wizard, CancelQuestionAfterPaymentPictures) {
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        param.setPgmSprache(language);
        hvx::QtTranslations::Use(language);
        start();
        auto w = open("L1B15M3");
        click(w->cmdWeiter());
        click(w->chkBezahlen());
        click(w->cmdWeiter());
        const auto real = hvx::setErrorPrompt(std::make_shared<hvx::DialogPrompt>());
        QString text;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            text = box->text();
            testsupport::screenshot(box, QStringLiteral("liveupdate-cancel-after-payment-") + QString(language).toLower());
            box->button(QMessageBox::No)->click();
        });
        poll.start();
        click(w->cmdCancel());
        hvx::setErrorPrompt(real);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(text.contains(language == QLatin1String("EN") ? "1.20 €" : "1,20 €")) << text.toStdString();
        EXPECT_TRUE(slot(1, 15)->OnlineUpdate(3)) << "No keeps them";
        server.reset();
    }
    hvx::QtTranslations::Use("EN");
}

// ---- the choice, without a server ------------------------------------------------------

TEST_F(Wizard, ChoicePresetsAndTheRuleForNext) {
    auto w = open("L1B15M1");
    frmLiveUpdatePresenter& p = w->presenter();
    using C = frmLiveUpdatePresenter;
    EXPECT_EQ(w->lblHeader()->text(), "Willkommen beim Vantrel LiveUpdate");
    EXPECT_TRUE(w->optMarke()->isChecked());
    EXPECT_TRUE(w->optRecherche()->isEnabled());
    EXPECT_FALSE(w->cmdZurueck()->isEnabled());
    EXPECT_FALSE(w->lwListe()->isVisible());
    EXPECT_FALSE(w->pbLiveUpdate()->isVisible());
    struct Case {
        bool wholeList;
        std::initializer_list<C::Check> untick;
        bool next;
    } cases[] = {
        {false, {}, true},
        {false, {C::chkMarke}, true},
        {false, {C::chkMarke, C::chkLogo}, false},
        {true, {}, true},
        {true, {C::chkLogos}, true},
        {true, {C::chkMarken, C::chkLogos}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wholeList);
        click(c.wholeList ? static_cast<QAbstractButton*>(w->optRecherche()) : w->optMarke());
        // Choosing presets both boxes of the choice and clears and locks the others.
        for (int k = 0; k < C::kChecks; ++k) {
            const bool mine = (k >= C::chkMarken) == c.wholeList;
            EXPECT_EQ(w->check(C::Check(k))->isChecked(), mine) << k;
            EXPECT_EQ(w->check(C::Check(k))->isEnabled(), mine) << k;
        }
        for (C::Check k : c.untick) click(w->check(k));
        EXPECT_EQ(w->cmdWeiter()->isEnabled(), c.next);
        EXPECT_EQ(p.view().weiterEnabled, c.next);
        // Switch away and back to reset the presets for the next case.
        click(c.wholeList ? static_cast<QAbstractButton*>(w->optMarke()) : w->optRecherche());
    }
    // A list without marks answered "Ja" offers the mark only.
    for (qint16 bdx : {15, 35})
        for (qint32 mdx = 1; mdx <= slot(1, bdx)->AnzMarken(); ++mdx) slot(1, bdx)->setAntwort(mdx, hvx::hvx_antwort_Nein);
    auto none = open("L1B15M1");
    EXPECT_FALSE(none->optRecherche()->isEnabled());
}

TEST(LiveUpdateWizardKey, MarkNodesOnly) {
    qint16 l = 0, b = 0;
    qint32 m = 0;
    EXPECT_TRUE(frmLiveUpdatePresenter::SplitKey("L1B15M7", l, b, m));
    EXPECT_EQ(std::tuple(l, b, m), std::tuple(qint16(1), qint16(15), qint32(7)));
    for (const char* key : {"L1", "L1B15", "L1B15M", "L0B15M1", "X1B15M1", "L1B15M7x", "L99999B1M1"})
        EXPECT_FALSE(frmLiveUpdatePresenter::SplitKey(key, l, b, m)) << key;
}

} // namespace
