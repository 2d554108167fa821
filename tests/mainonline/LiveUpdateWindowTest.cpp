// The live update and translation commands of the running program, driven through its tool
// bars against vtr-liveserver over a sample-edition result: questions, the payment dialog
// in update mode, what the hits get and what the window shows meanwhile and afterwards.

#include "LiveServerWindow.h"

#include "common/modSprache.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/DialogPrompt.h"
#include "main/core/ProgramData.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/LiveUpdateBefehle.h"
#include "main/online/dlgPayment.h"
#include "main/online/frmLiveUpdatePresenter.h"
#include "online/OnlineMessage.h"
#include "searchform/views/TreeWidgetSink.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using hvx::LiveUpdateBefehle;
using hvx::PaymentPresenter;

namespace {

// The user at the real payment dialog: per showing, the option to take or Cancel.
struct DialogUser {
    struct Answer {
        PaymentPresenter::Option option = PaymentPresenter::optFull;
        bool cancel = false;
        QString screenshot{}; // picture name; blank: none
    };
    std::vector<Answer> answers;
    QStringList headers;
    int shown = 0;
    QWidget* last = nullptr; // the showing answered last
    std::function<void()> onShow;
    QTimer poll;
    DialogUser() {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* d = dynamic_cast<hvx::dlgPayment*>(QApplication::activeModalWidget());
            if (!d) last = nullptr;
            if (!d || !d->isVisible() || d == last) return;
            last = d;
            ++shown;
            if (onShow) onShow();
            headers << d->lblHeader()->text();
            const Answer a = answers.empty() ? Answer{} : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            if (a.cancel) {
                d->cmdCancel()->click();
                return;
            }
            d->option(a.option)->click();
            if (!a.screenshot.isEmpty()) testsupport::screenshot(d, a.screenshot);
            d->cmdOK()->click();
        });
        poll.start();
    }
};

class LiveUpdateWindow : public livewindow::ProgramOnLiveServer {
protected:
    void SetUp() override {
        if (!QFile::exists(testsupport::sampleEdition() + "IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        // The ids of the result are known before the server starts: a scratch fill.
        auto scratch = std::make_shared<hvx::clsResult>();
        testsupport::loadCatalogue();
        ASSERT_NO_FATAL_FAILURE(updatetest::fillList(scratch));
        changedId = scratch->Bestand(1)->Marken(15)->Id(1);
        hvx::LiveServerOptions o = livetest::serverOptions();
        o.changedStatus.insert(changedId, 50);
        server = std::make_unique<hvx::LiveServer>(o);
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();

        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_EQ(result().Bestand(1)->Marken(15)->Id(1), changedId);
    }
    QString changedId;
};

} // namespace

TEST_F(LiveUpdateWindow, MarkGoesThroughThePaymentDialogAndExitAsksToSave) {
    slot(15).setAntwort(1, hvx::hvx_antwort_Ja);
    ASSERT_NO_FATAL_FAILURE(show("L1B15M1"));
    ASSERT_TRUE(commands->tool("liveupdate")->isEnabled());
    ASSERT_TRUE(commands->markTool("liveupdate")->isEnabled());
    ASSERT_TRUE(commands->markTool("translate")->isEnabled());
    DialogUser user;
    user.answers = {{PaymentPresenter::optFull, false, QStringLiteral("dlgPayment_update_de")}};
    bool lockedMeanwhile = false;
    user.onShow = [&] {
        lockedMeanwhile = !commands->action("mnuFileClose")->isEnabled() && !commands->tool("search")->isEnabled() &&
                          !window->Tree()->isEnabled() && program->context().OnlineUpdateLaeuft;
    };
    commands->markTool("liveupdate")->trigger();
    EXPECT_EQ(user.shown, 1);
    EXPECT_TRUE(lockedMeanwhile) << "the result-changing commands are off while the update waits";
    EXPECT_TRUE(commands->action("mnuFileClose")->isEnabled());
    EXPECT_TRUE(window->Tree()->isEnabled());
    hvx::clsMarken& m = slot(15);
    EXPECT_EQ(m.Format(1), hvx::Search_Format_FullView);
    EXPECT_EQ(int(m.Status(1)), 50);
    EXPECT_EQ(browser().node("L1B15M1")->foreground(0).color(), QColor(150, 0, 0));
    EXPECT_TRUE(result().OnlineRecherche(1));
    EXPECT_EQ(result().OnlineRechercheAnzahl(1), 1);
    EXPECT_EQ(result().OnlineRechercheKosten(1), hvx::Currency::fromDouble(1.0));
    EXPECT_EQ(sent("CONFIRM"), 1);
    EXPECT_TRUE(boxes().isEmpty()) << "a mark asks nothing but the payment";
    // The confirmation writes the new credit into the status bar.
    EXPECT_EQ(window->lblGuthaben()->text(), QStringLiteral("Aktuelles Guthaben: 249,00 €"));
    // The office page follows the full view of a German mark (when the program has one).
    EXPECT_EQ(commands->markTool("patentamt")->isEnabled(), bool(browser().ports().officeView));

    // Exit asks to save; Cancel keeps the program running.
    prompts.prompt->queue(hvx::PromptAnswer::Cancel);
    window->close();
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().first().buttons, hvx::PromptButtons::YesNoCancel);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LiveUpdateWindow, PaymentDialogInUpdateModeInEnglish) {
    param.setPgmSprache("EN");
    ASSERT_NO_FATAL_FAILURE(show("L1B45M2"));
    DialogUser user;
    user.answers = {{PaymentPresenter::optList, false, QStringLiteral("dlgPayment_update_en")}};
    commands->tool("liveupdate")->trigger();
    EXPECT_EQ(user.shown, 1);
    EXPECT_EQ(slot(45).Format(2), hvx::Search_Format_ListView);
    EXPECT_EQ(browser().node("L1B45M2")->foreground(0).color(), QColor(0, 0, 148));
    // Only German, international, Community and Swiss marks in the full view open the office page.
    EXPECT_FALSE(commands->markTool("patentamt")->isEnabled());
}

TEST_F(LiveUpdateWindow, RegisterListAsksQ2AndUpdatesBothYesMarks) {
    slot(45).setAntwort(1, hvx::hvx_antwort_Ja);
    slot(45).setAntwort(2, hvx::hvx_antwort_Ja);
    ASSERT_NO_FATAL_FAILURE(show("L1B45"));
    DialogUser user;
    user.answers = {{PaymentPresenter::optShort}};
    prompts.prompt->queue(hvx::PromptAnswer::Yes);
    commands->tool("liveupdate")->trigger();
    const QString eu = hvx::clsResult::Bestaende().DeutschFromISO(QStringLiteral("EU"));
    EXPECT_EQ(boxes(), QStringList{"Marken aktualisieren|" + LiveUpdateBefehle::Q2(eu)});
    EXPECT_EQ(user.shown, 1);
    EXPECT_EQ(slot(45).Format(1), hvx::Search_Format_ShortView);
    EXPECT_EQ(slot(45).Format(2), hvx::Search_Format_ShortView);
    EXPECT_FALSE(slot(45).OnlineUpdate(3));
    EXPECT_EQ(result().OnlineRechercheAnzahl(1), 2);
}

TEST_F(LiveUpdateWindow, ListAsksQ1CountingBothRegistersAndACancelStopsBeforeTheSecond) {
    slot(15).setAntwort(1, hvx::hvx_antwort_Ja);
    slot(45).setAntwort(1, hvx::hvx_antwort_Ja);
    slot(45).setAntwort(2, hvx::hvx_antwort_Ja);
    ASSERT_NO_FATAL_FAILURE(show("L1"));
    DialogUser user;
    user.answers = {{PaymentPresenter::optFull, true}};
    prompts.prompt->queue(hvx::PromptAnswer::Yes);
    commands->tool("liveupdate")->trigger();
    EXPECT_EQ(boxes(), QStringList{"Marken aktualisieren|" + LiveUpdateBefehle::Q1(3, "Sonne")});
    EXPECT_EQ(user.shown, 1) << "slot 45 is not offered after the cancel";
    EXPECT_EQ(sent("CONFIRM"), 0);
    EXPECT_EQ(sent("COUNT"), 1);
    EXPECT_FALSE(result().Geaendert());
}

TEST_F(LiveUpdateWindow, MessagesWithoutYesAnswersAreGermanInBothLanguages) {
    const QString eu = hvx::clsResult::Bestaende().DeutschFromISO(QStringLiteral("EU"));
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        param.setPgmSprache(language);
        prompts.prompt->clear();
        ASSERT_NO_FATAL_FAILURE(show("L1"));
        commands->tool("liveupdate")->trigger();
        ASSERT_NO_FATAL_FAILURE(show("L1B45"));
        commands->tool("liveupdate")->trigger();
        EXPECT_EQ(boxes(), (QStringList{"Marken aktualisieren|" + LiveUpdateBefehle::N1(),
                                            "Marken aktualisieren|" + LiveUpdateBefehle::N2(eu)}));
    }
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(LiveUpdateBefehle::N2(eu).contains("\"" + eu + "\""));
}

TEST_F(LiveUpdateWindow, TranslationShowsTheWaitTextAndGivesTheCreditLabelBack) {
    const QString goods = QStringLiteral("DE - Seife\r\nKleidung");
    slot(15).SetVolltextWaren(2, goods);
    ASSERT_NO_FATAL_FAILURE(show("L1B15M2"));
    window->setGuthaben(QStringLiteral("Aktuelles Guthaben: 250,00 €"), false);
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString t = window->lblGuthaben()->text();
        if (seen.isEmpty() || seen.last() != t) seen << t;
    });
    watch.start(1);
    commands->markTool("translate")->trigger();
    watch.stop();
    EXPECT_TRUE(seen.contains(QStringLiteral("Warten auf Übersetzung..."))) << seen.join('|').toStdString();
    EXPECT_EQ(sent("TRANS"), 2);
    EXPECT_TRUE(slot(15).GetField(2, hvx::hvx_FormatField_Waren).endsWith("EN - [EN] SEIFE\r\n[EN] KLEIDUNG"));
    EXPECT_TRUE(result().Geaendert());
    // The label is exactly as before, the version label back in place of the bar.
    EXPECT_EQ(window->lblGuthaben()->text(), QStringLiteral("Aktuelles Guthaben: 250,00 €"));
    EXPECT_TRUE(window->lblGuthaben()->isHidden());
    EXPECT_FALSE(window->Progressbar()->isVisible());
    EXPECT_TRUE(window->lblVersion()->isVisible());
    // A list node: nothing happens.
    ASSERT_NO_FATAL_FAILURE(show("L1"));
    const qsizetype before = server->requests().size();
    commands->markTool("translate")->trigger();
    EXPECT_EQ(server->requests().size(), before);
}

// A logo cannot be bought for a mark without one. A word mark whose record the result holds
// is offered no logo order in the mark view's update, nor is a register list of such marks;
// and where the program cannot know (a hit without its record), a logo order whose delivery
// holds no logo is refused: no confirmation, no charge, the hit as it was, and the user
// told why. Read on the server: its record of requests and its credit.
TEST_F(LiveUpdateWindow, LogoOnlyOrderOfAWordMarkConfirmsAndChargesNothing) {
    // The first word marks of the German register without a logo.
    QList<qint32> words;
    hvx::clsMarken& m = slot(15);
    for (qint32 k : updatetest::markKinds(m).words)
        if (m.ImageData(k).isEmpty()) words << k;
    ASSERT_GE(words.size(), 2) << "the sample list holds no two word marks";
    const QString recordFile = config.file("requests.log");
    server->setRecordFile(recordFile);
    const QString noLogo = hvx::modSprache::GetText(21, 60, "DE");
    struct Case {
        const char* name;
        QString key;                   // the node the command runs on
        std::function<void()> prepare; // before the command
        bool offered;                  // the payment dialog lets the user choose the logo
    };
    const qint32 first = words[0], second = words[1];
    const Case cases[] = {
        {"word mark with its record", QStringLiteral("L1B15M%1").arg(first), [] {}, false},
        {"register list of word marks", QStringLiteral("L1B15"),
         [&] {
             for (qint32 k = 1; k <= m.AnzMarken(); ++k) m.setAntwort(k, hvx::hvx_antwort_Nein);
             m.setAntwort(first, hvx::hvx_antwort_Ja);
             m.setAntwort(second, hvx::hvx_antwort_Ja);
             prompts.prompt->queue(hvx::PromptAnswer::Yes);
         },
         false},
        {"word mark without its record", QStringLiteral("L1B15M%1").arg(second),
         [&] {
             for (qint32 k = 1; k <= m.AnzMarken(); ++k) m.setAntwort(k, hvx::hvx_antwort_Nein);
             m.setStringFix(second, {});
             m.setStringVar(second, {});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(show(c.key));
        // After showing: the mark view reads a record the hit lacks from the edition.
        c.prepare();
        const QList<QByteArray> before{m.StringFix(first) + m.ImageData(first), m.StringFix(second) + m.ImageData(second)};
        prompts.prompt->clear();
        server->clearRequests();
        QFile::remove(recordFile);
        DialogUser user;
        bool logoEnabled = true;
        QString logoText;
        user.onShow = [&] {
            auto* d = dynamic_cast<hvx::dlgPayment*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d) << "the payment dialog is no longer the modal window";
            auto* logo = testsupport::child<QLabel>(d, "lblLogo");
            ASSERT_TRUE(logo);
            logoEnabled = d->option(PaymentPresenter::optLogo)->isEnabled();
            logoText = logo->text();
            if (!c.offered) testsupport::screenshot(d, QStringLiteral("dlgPayment_update_nologo"));
        };
        // Offered: the user takes the logo. Not offered: the user sees why and cancels.
        user.answers = {{PaymentPresenter::optLogo, !c.offered}};
        (c.key.contains(u'M') ? commands->markTool("liveupdate") : commands->tool("liveupdate"))->trigger();
        ASSERT_EQ(user.shown, 1);
        EXPECT_EQ(logoEnabled, c.offered);
        if (!c.offered) {
            EXPECT_EQ(logoText, noLogo) << "the row says why";
        }
        // Nothing confirmed, nothing charged, nothing written; the order is cancelled: a
        // refused delivery's, and one the user declined in the dialog (never delivered).
        EXPECT_EQ(sent("CONFIRM"), 0);
        EXPECT_FALSE(testsupport::readAll(recordFile).contains("CONFIRM"));
        EXPECT_EQ(livetest::recordedLines(recordFile, "CANCEL").size(), 1);
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        EXPECT_EQ(server->credit(), QStringLiteral("250,00"));
        EXPECT_EQ((QList<QByteArray>{m.StringFix(first) + m.ImageData(first), m.StringFix(second) + m.ImageData(second)}),
                  before);
        if (c.offered) {
            EXPECT_EQ(sent("LOGO"), 1) << "the logo order was sent";
            EXPECT_EQ(boxes(), QStringList{"Vantrel - LiveUpdate|" +
                                                hvx::liveupdate::RefusalMessage(hvx::liveupdate::Refusal::NoLogo, "DE")});
        } else {
            EXPECT_TRUE(boxes().size() <= 1) << boxes().join('\n').toStdString(); // the register's question
        }
    }
}

// A logo order of a list whose "Ja" marks are one that can have a logo and two word marks
// (by their records) is for the one logo that can come: the logo row counts it among the
// order's marks and shows its price, the logo request leaves the word marks out, and the
// one logo is confirmed and charged. A list without word marks orders every logo as
// before. Read on the server: its record of requests, the logo request's ids, its credit.
TEST_F(LiveUpdateWindow, LogoOrderOfAMixedListIsForTheMarksThatCanHaveALogo) {
    hvx::clsMarken& m = slot(15);
    const auto [words, others] = updatetest::markKinds(m);
    ASSERT_GE(words.size(), 2) << "the sample list holds no two word marks";
    ASSERT_GE(others.size(), 1) << "the sample list holds no figurative or combined mark";
    const qint32 figure = others.first();
    const QString figureId = m.Id(figure);
    // The server's logo of the figurative mark.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    server->options().logos.insert(figureId, png);
    const QString recordFile = config.file("requests.log");
    server->setRecordFile(recordFile);
    struct Case {
        const char* name;
        const char* language;
        const char* node;      // the node the command runs on
        bool withWords;        // the two word marks are answered "Ja" too
        QString option;        // the logo row's caption
        QString unit, total;   // its prices
        int counts;            // count requests
        const char* screenshot;
    } cases[] = {
        {"register list, German", "DE", "L1B15", true, "1 von 3 x nur Logo", "0,20 €", "0,20 €", 2, "dlgPayment_logo_mixed_de"},
        {"register list, English", "EN", "L1B15", true, "1 of 3 x Image only", "0.20 €", "0.20 €", 2, "dlgPayment_logo_mixed_en"},
        {"whole list", "DE", "L1", true, "1 von 3 x nur Logo", "0,20 €", "0,20 €", 2, nullptr},
        {"no word mark", "DE", "L1B15", false, "1 x nur Logo", "0,20 €", "0,20 €", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param.setPgmSprache(c.language);
        for (qint16 bdx : {15, 45})
            for (qint32 k = 1; k <= slot(bdx).AnzMarken(); ++k) slot(bdx).setAntwort(k, hvx::hvx_antwort_Nein);
        m.setAntwort(figure, hvx::hvx_antwort_Ja);
        if (c.withWords) {
            m.setAntwort(words[0], hvx::hvx_antwort_Ja);
            m.setAntwort(words[1], hvx::hvx_antwort_Ja);
        }
        const QList<QByteArray> wordsBefore{m.StringFix(words[0]) + m.ImageData(words[0]),
                                            m.StringFix(words[1]) + m.ImageData(words[1])};
        ASSERT_NO_FATAL_FAILURE(show(QString::fromLatin1(c.node)));
        prompts.prompt->clear();
        prompts.prompt->queue(hvx::PromptAnswer::Yes);
        server->clearRequests();
        QFile::remove(recordFile);
        const QString creditBefore = server->credit();
        const qint16 countBefore = result().OnlineRechercheAnzahl(1);
        const hvx::Currency costBefore = result().OnlineRechercheKosten(1);
        DialogUser user;
        QString option, unit, total;
        bool enabled = false;
        user.onShow = [&] {
            auto* d = dynamic_cast<hvx::dlgPayment*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d) << "the payment dialog is no longer the modal window";
            auto* unitLabel = testsupport::child<QLabel>(d, "lblPriceLogo_E");
            auto* totalLabel = testsupport::child<QLabel>(d, "lblPriceLogo");
            ASSERT_TRUE(unitLabel && totalLabel);
            option = d->option(PaymentPresenter::optLogo)->text();
            enabled = d->option(PaymentPresenter::optLogo)->isEnabled();
            unit = unitLabel->text();
            total = totalLabel->text();
        };
        user.answers = {{PaymentPresenter::optLogo, false, c.screenshot ? QString::fromLatin1(c.screenshot) : QString()}};
        commands->tool("liveupdate")->trigger();
        ASSERT_EQ(user.shown, 1);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(option, c.option);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(total, c.total);
        // Requested: one logo; confirmed and charged: one logo's price.
        EXPECT_EQ(livetest::recordedLines(recordFile, "COUNT").size(), c.counts);
        QStringList logoRequests;
        for (const auto& r : server->requests())
            if (r.value("LOGO") == "TRUE") logoRequests << r.value("S");
        EXPECT_EQ(logoRequests, QStringList{"ID = '" + figureId + "'"});
        ASSERT_EQ(livetest::recordedLines(recordFile, "CONFIRM").size(), 1);
        for (const auto& r : server->requests())
            if (r.value("CONFIRM") == "TRUE") {
                EXPECT_EQ(r.value("PRICE"), "0,20");
            }
        // The count of all marks, an offer not taken, is cancelled; the logo order is not.
        const QStringList cancelled = livetest::recordedLines(recordFile, "CANCEL");
        EXPECT_EQ(cancelled.size(), c.withWords ? 1 : 0) << cancelled.join('\n').toStdString();
        EXPECT_NEAR(livetest::amountOf(creditBefore) - livetest::amountOf(server->credit()), 0.20, 0.001);
        // The logo is the figurative mark's; the word marks stay as they were.
        EXPECT_EQ(m.ImageData(figure), png);
        EXPECT_TRUE(m.OnlineLogo(figure));
        EXPECT_EQ((QList<QByteArray>{m.StringFix(words[0]) + m.ImageData(words[0]),
                                     m.StringFix(words[1]) + m.ImageData(words[1])}),
                  wordsBefore);
        EXPECT_EQ(result().OnlineRechercheAnzahl(1) - countBefore, 1);
        EXPECT_EQ(result().OnlineRechercheKosten(1) - costBefore, hvx::Currency::fromDouble(0.20));
        // The marks that can have a logo are counted and bought under an order of their own;
        // the count of all marks, an offer not taken, ends as a declined one does: cancelled.
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
    }
}

// Replies that look right but must not be taken, each through the command a user gives:
// nothing is written into the mark, nothing is confirmed or charged, and the user is told.
TEST_F(LiveUpdateWindow, HostileRepliesAreRefusedWithNothingWrittenOrCharged) {
    using F = hvx::LiveServer::Fault;
    const QString refused = hvx::liveupdate::RefusalMessage(hvx::liveupdate::Refusal::NotRequested, "DE");
    // A refused reply is no connection failure: its box says what happened, alone.
    const QString alone = QStringLiteral("Vantrel - LiveUpdate|");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    struct Case {
        const char* name;
        std::optional<F> fault;
        const char* key;              // the mark shown (and the node the command runs on)
        std::function<void()> prepare;
        std::function<void()> command; // none: showing the mark sends the request
        QString message;               // the box's first line; blank: none
        bool logo = false;             // the request is for the logo (else the record)
        bool stored = false;           // the control row: what arrives is taken
    };
    const Case cases[] = {
        {"translation holding |", F::PipeTranslation, "L1B15M2",
         [&] { slot(15).SetVolltextWaren(2, "DE - Seife\r\nKleidung"); },
         [&] { commands->markTool("translate")->trigger(); }, alone},
        {"translation holding TAB", F::TabTranslation, "L1B15M2", [] {},
         [&] { commands->markTool("translate")->trigger(); }, alone},
        {"paid record of another mark", F::OtherId, "L1B15M1", [&] { slot(15).setAntwort(1, hvx::hvx_antwort_Ja); },
         [&] { commands->markTool("liveupdate")->trigger(); }, alone},
        {"paid records of a register under other ids", F::OtherId, "L1B45",
         [&] {
             slot(45).setAntwort(1, hvx::hvx_antwort_Ja);
             slot(45).setAntwort(2, hvx::hvx_antwort_Ja);
             prompts.prompt->queue(hvx::PromptAnswer::Yes);
         },
         [&] { commands->tool("liveupdate")->trigger(); }, alone},
        {"full record of another mark", F::OtherId, "L1B15M3", [&] { slot(15).setFormat(3, hvx::hvx_Search_Format(-1)); }, {},
         QStringLiteral("Es ist ein Fehler aufgetreten!")},
        {"free logo that is no picture", F::NotImage, "L1B45M3",
         [&] {
             slot(45).setImageExist(3, true);
             slot(45).setImageData(3, "#");
         },
         {}, QString(), true},
        {"free logo that is a picture", std::nullopt, "L1B45M3",
         [&] {
             slot(45).setImageData(3, "#");
             server->options().logos.insert(slot(45).Id(3), png);
         },
         {}, QString(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        qint16 ldx = 0, bdx = 0;
        qint32 mdx = 0;
        const bool mark = hvx::frmLiveUpdatePresenter::SplitKey(c.key, ldx, bdx, mdx);
        // What the marks the request is about hold before it.
        QList<std::pair<qint32, QByteArray>> before;
        hvx::clsMarken& m = slot(mark ? bdx : 45);
        const QList<qint32> touched = mark ? QList<qint32>{mdx} : QList<qint32>{1, 2};
        for (qint32 k : touched)
            before.append({k, m.Id(k).toLatin1() + '|' + m.StringFix(k) + '|' + m.StringVar(k) + '|' +
                                  QByteArray::number(m.Format(k)) + '|' + QByteArray::number(m.OnlineUpdate(k))});
        const QString goods = m.GetField(mark ? mdx : 1, hvx::hvx_FormatField_Waren);
        prompts.prompt->clear();
        server->clearRequests();
        if (c.fault) server->scriptFault(*c.fault);
        DialogUser user;
        user.answers = {{PaymentPresenter::optFull}};
        ASSERT_NO_FATAL_FAILURE(show(c.key));
        if (c.command) c.command();
        EXPECT_EQ(sent("CONFIRM"), 0);
        EXPECT_EQ(server->credit(), QStringLiteral("250,00"));
        // The commands order (a paid update, a translation): the refused order is cancelled,
        // none stays open. Showing a mark orders nothing.
        EXPECT_EQ(sent("CANCEL"), c.command ? 1 : 0);
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
        } else {
            const QStringList asked = boxes();
            const QString box = c.message == alone ? alone + refused : c.message + "\r\n\r\n" + refused;
            EXPECT_TRUE(!asked.isEmpty() && asked.last().contains(box)) << asked.join('\n').toStdString();
        }
        if (!c.logo) {
            for (const auto& [k, was] : before) {
                SCOPED_TRACE(k);
                EXPECT_EQ(m.Id(k).toLatin1() + '|' + m.StringFix(k) + '|' + m.StringVar(k) + '|' +
                              QByteArray::number(m.Format(k)) + '|' + QByteArray::number(m.OnlineUpdate(k)),
                          was);
            }
            EXPECT_EQ(m.GetField(mark ? mdx : 1, hvx::hvx_FormatField_Waren), goods);
        } else {
            EXPECT_EQ(m.ImageData(mdx), c.stored ? png : QByteArray());
        }
    }
}

// In either program language a refused reply is reported in that language from the first
// line on, and the program's boxes label their buttons in it: the refused translation's
// box and the save question as the user sees them.
TEST_F(LiveUpdateWindow, BoxesSpeakTheProgramLanguage) {
    struct Case {
        const char* language;
        QString text; // the refused translation's box
        QStringList buttons; // the save question's
    } cases[] = {
        {"DE",
         "Die Antwort des Servers passte nicht zur Anfrage (sie enthielt nicht angeforderte Daten). Sie wurde nicht "
         "angenommen, es wurden keine Gebühren berechnet. Bitte versuchen Sie es später noch einmal.",
         {"Ja", "Nein", "A&bbrechen"}},
        {"EN",
         "The server's reply did not match the request (it held data that was not asked for). It was not accepted, and "
         "nothing was charged. Please try again later.",
         {"Yes", "No", "&Cancel"}},
    };
    slot(15).SetVolltextWaren(2, "DE - Seife\r\nKleidung");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        param.setPgmSprache(c.language);
        prompts.prompt->clear();
        server->scriptFault(hvx::LiveServer::Fault::PipeTranslation);
        ASSERT_NO_FATAL_FAILURE(show("L1B15M2"));
        commands->markTool("translate")->trigger();
        ASSERT_FALSE(prompts.prompt->requests().isEmpty());
        const hvx::PromptRequest refused = prompts.prompt->requests().last();
        EXPECT_EQ(refused.text, c.text);

        // The program's save question, shown as the running program shows its boxes.
        result().setGeaendert(true);
        prompts.prompt->clear();
        prompts.prompt->queue(hvx::PromptAnswer::Cancel);
        commands->action("mnuFileClose")->trigger();
        ASSERT_FALSE(prompts.prompt->requests().isEmpty());
        const hvx::PromptRequest question = prompts.prompt->requests().last();
        ASSERT_NE(question.buttons, hvx::PromptButtons::OK);
        result().setGeaendert(false);
        const auto showBox = [&](const hvx::PromptRequest& request, const QString& shot) {
            QStringList buttons;
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return;
                poll.stop();
                for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
                    if (QAbstractButton* button = box->button(b)) buttons << button->text();
                testsupport::screenshot(box, shot);
                box->reject();
            });
            poll.start();
            hvx::DialogPrompt().ask(request);
            return buttons;
        };
        const QString lang = QString::fromLatin1(c.language).toLower();
        EXPECT_FALSE(showBox(refused, "liveupdate_refused_translation_" + lang).isEmpty());
        EXPECT_EQ(showBox(question, "save_question_" + lang), c.buttons);
    }
}
