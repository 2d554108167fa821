// The running program against a server that answers a confirmation without taking it (a
// blank reply), in the main window's update of a mark and of a register's answered marks:
// the user gets one box, in the program language and whole under each of the tests' fonts,
// that names the order and says that nothing was charged. It asks for no second try: the
// order cannot be confirmed again, and it is cancelled. The server heard the confirmation
// once, then the order's cancellation; nothing was charged and nothing was written.

#include "LiveServerWindow.h"

#include "common/modSprache.h"
#include "main/core/DialogPrompt.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/QtTranslations.h"
#include "online/OnlineMessage.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextFit.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <vector>

namespace {

using Fault = hvx::LiveServer::Fault;

class RefusedConfirmation : public livewindow::ProgramOnLiveServer {
protected:
    void SetUp() override { startServerAndProgram(); }
    struct Command {
        const char* name;
        const char* key; // the node the user selects
        std::function<void()> run;
    };
    // The two updates that confirm an order: of a mark, and of the register's answered marks.
    std::vector<Command> updateCommands() {
        return {
            {"update of a mark", "L1B15M1", [this] { commands->markTool("liveupdate")->trigger(); }},
            {"update of the register's answered marks", "L1B15",
             [this] {
                 prompts.prompt->queue(hvx::PromptAnswer::Yes); // the register's question
                 commands->tool("liveupdate")->trigger();
             }},
        };
    }
    // The order numbers the server was sent with `flag` set, in order.
    QStringList ordersWith(const char* flag) const { return livetest::ordersWith(*server, QString::fromLatin1(flag)); }
    // `box` as the program shows it, under each of the tests' fonts: the texts it shows cut
    // (none when all is well), each as "font: text"; the box under Noto Sans is pictured as
    // `shot`.
    static QStringList cutUnderEveryFont(const hvx::PromptRequest& box, const QString& shot) {
        QStringList cut;
        for (const char* family : testsupport::kDesktopFamilies) {
            const testsupport::WidgetFont font{QString::fromLatin1(family)};
            if (!testsupport::familyInUse(QString::fromLatin1(family))) {
                cut << QString::fromLatin1(family) + QStringLiteral(": not in use");
                continue;
            }
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!shown || !shown->isVisible()) return;
                poll.stop();
                testsupport::WindowTextCheck::settle();
                for (const QString& t : testsupport::cutTexts(shown))
                    cut << QString::fromLatin1(family) + QStringLiteral(": ") + t;
                if (QLatin1String(family) == "Noto Sans") testsupport::screenshot(shown, shot);
                shown->accept();
            });
            poll.start();
            hvx::DialogPrompt().ask(box);
        }
        return cut;
    }
};

TEST_F(RefusedConfirmation, OneBoxNamesTheOrderSaysNothingWasChargedAndAsksForNoSecondTry) {
    const std::vector<Command> commandRows = updateCommands();
    const auto restore = qScopeGuard([] { hvx::QtTranslations::Use("EN"); });
    slot(15).setAntwort(1, hvx::hvx_antwort_Ja);
    livewindow::FullFormat user;
    for (const char* language : {"DE", "EN"}) {
        const bool de = QLatin1String(language) == "DE";
        param.setPgmSprache(language);
        hvx::ModMain::SetLanguage(*window);
        hvx::QtTranslations::Use(language);
        for (const Command& c : commandRows) {
            SCOPED_TRACE(std::string(c.name) + ", " + language);
            prompts.prompt->clear();
            server->clearRequests();
            const QString credit = server->credit();
            const QByteArray markBefore = slot(15).StringFix(1) + slot(15).StringVar(1);
            ASSERT_NO_FATAL_FAILURE(show(QString::fromLatin1(c.key)));
            server->scriptFaultOn(Fault::BlankBody, "CONFIRM", "DE");
            c.run();

            // What the server heard: the confirmation once, then the order's cancellation and
            // nothing more of it; nothing charged, every number ended.
            const QStringList confirmed = ordersWith("CONFIRM");
            ASSERT_EQ(confirmed.size(), 1) << "the confirmation was never sent";
            const QString order = confirmed.first();
            EXPECT_EQ(ordersWith("CANCEL"), QStringList{order}) << "the refused order is closed";
            qsizetype confirmAt = -1, cancelAt = -1;
            for (qsizetype i = 0; i < server->requests().size(); ++i) {
                if (server->requests().at(i).value("CONFIRM") == u"TRUE") confirmAt = i;
                if (server->requests().at(i).value("CANCEL") == u"TRUE") cancelAt = i;
            }
            EXPECT_LT(confirmAt, cancelAt);
            EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
            EXPECT_TRUE(server->endOfRun().isEmpty());
            EXPECT_EQ(server->credit(), credit) << "nothing is charged";
            EXPECT_EQ(slot(15).StringFix(1) + slot(15).StringVar(1), markBefore) << "nothing is written";
            EXPECT_FALSE(slot(15).OnlineUpdate(1));

            // What the user was told: one box, naming the order, with no second try.
            QList<hvx::PromptRequest> shown;
            for (const hvx::PromptRequest& r : prompts.prompt->requests())
                if (r.title != u"Marken aktualisieren") shown << r;
            QStringList texts;
            for (const hvx::PromptRequest& r : shown) texts << r.title + u'|' + r.text;
            ASSERT_EQ(shown.size(), 1) << texts.join("\n----\n").toStdString();
            const hvx::PromptRequest& box = shown.first();
            EXPECT_EQ(box.title, de ? "LiveUpdate Recherche" : "LiveUpdate search");
            EXPECT_EQ(box.text,
                      de ? QStringLiteral("Der Zahlungsvorgang konnte nicht abgeschlossen werden: Der Server hat die "
                                          "Bestätigung des Auftrags %1 nicht angenommen. Es wurden keine Gebühren dafür "
                                          "berechnet.")
                               .arg(order)
                         : QStringLiteral("Failure during payment transaction: the server did not accept the "
                                          "confirmation of order %1. Nothing was charged for it.")
                               .arg(order));
            for (const char* again : {"noch einmal", "erneut", "try again", "Please try"})
                EXPECT_FALSE(box.text.contains(QLatin1String(again), Qt::CaseInsensitive)) << again;
            const QStringList cut = cutUnderEveryFont(
                box, QStringLiteral("confirmation_refused_%1_%2")
                         .arg(QLatin1String(c.key) == "L1B15" ? QStringLiteral("register") : QStringLiteral("mark"),
                              QString::fromLatin1(language)));
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        }
    }
}

// A confirmation that never reaches the server: its connection is taken and the line says
// nothing more (no handshake), until the time-out. The server never heard it, so nothing was
// charged: the client cancels the order at once, and one box says so, naming the order,
// with no second try. The server records the order's count, its delivery and its
// cancellation, and no confirmation; nothing is written.
TEST_F(RefusedConfirmation, AConfirmationThatNeverReachedTheServerSaysNothingWasChargedAndTheOrderWasCancelled) {
    const std::vector<Command> commandRows = updateCommands();
    livewindow::FullFormat user;
    param.setTimeout(3);
    for (const char* language : {"DE", "EN"}) {
        const bool de = QLatin1String(language) == "DE";
        param.setPgmSprache(language);
        hvx::ModMain::SetLanguage(*window);
        for (const Command& c : commandRows) {
            SCOPED_TRACE(std::string(c.name) + ", " + language);
            // The command as it runs against a server that answers: the requests before its
            // confirmation.
            ASSERT_NO_FATAL_FAILURE(updatetest::fillList(std::shared_ptr<hvx::clsResult>(&result(), [](hvx::clsResult*) {})));
            slot(15).setAntwort(1, hvx::hvx_antwort_Ja);
            prompts.prompt->clear();
            server->clearRequests();
            ASSERT_NO_FATAL_FAILURE(show(QString::fromLatin1(c.key)));
            c.run();
            // The credit query the main window sends after a charge is no request of the
            // order: it goes before the next run, however long the machine takes to send it.
            // (One that an earlier run left due may come first, before the confirmation.)
            const auto creditAskedAfterCharge = [this] {
                const QList<hvx::LiveServer::Request>& all = server->requests();
                const auto confirm = std::find_if(all.begin(), all.end(), [](const auto& r) {
                    return r.value("CONFIRM") == u"TRUE";
                });
                return std::any_of(confirm, all.end(), [](const auto& r) {
                    return r.keys.contains(QStringLiteral("GetContingent"));
                });
            };
            ASSERT_TRUE(QTest::qWaitFor(creditAskedAfterCharge, int(testsupport::hangBound(10000))))
                << "the main window asked for no credit after the charge";
            qsizetype confirmAt = -1, ofOrder = 0;
            for (const hvx::LiveServer::Request& r : server->requests()) {
                if (r.keys.contains(QStringLiteral("GetContingent"))) continue;
                if (r.value("CONFIRM") == u"TRUE") confirmAt = ofOrder;
                ++ofOrder;
            }
            ASSERT_GE(confirmAt, 1);
            // The list as it was before the update.
            ASSERT_NO_FATAL_FAILURE(updatetest::fillList(std::shared_ptr<hvx::clsResult>(&result(), [](hvx::clsResult*) {})));
            slot(15).setAntwort(1, hvx::hvx_antwort_Ja);

            // Again, the confirmation's connection silent.
            prompts.prompt->clear();
            server->clearRequests();
            const QString credit = server->credit();
            const QByteArray markBefore = slot(15).StringFix(1) + slot(15).StringVar(1);
            ASSERT_NO_FATAL_FAILURE(show(QString::fromLatin1(c.key)));
            server->scriptFault(Fault::Silent, 0, int(confirmAt));
            c.run();

            // What the server recorded: no confirmation, the order's cancellation; nothing
            // charged, every number ended.
            EXPECT_TRUE(ordersWith("CONFIRM").isEmpty());
            const QStringList cancelled = ordersWith("CANCEL");
            ASSERT_FALSE(cancelled.isEmpty()) << "the order is cancelled";
            const QString order = cancelled.first();
            EXPECT_TRUE(server->issuedOrders().contains(order));
            // After it only cancellations (of this order, and of an order that only counted).
            ASSERT_GT(server->requests().size(), confirmAt);
            for (qsizetype i = confirmAt; i < server->requests().size(); ++i)
                EXPECT_EQ(server->requests().at(i).value("CANCEL"), "TRUE") << server->requests().at(i).keys.join(',').toStdString();
            EXPECT_EQ(server->requests().at(confirmAt).value("AuftragsNr"), order) << "this order's cancellation first";
            EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
            EXPECT_TRUE(server->endOfRun().isEmpty());
            EXPECT_EQ(server->credit(), credit) << "nothing is charged";
            EXPECT_EQ(slot(15).StringFix(1) + slot(15).StringVar(1), markBefore) << "nothing is written";
            EXPECT_FALSE(slot(15).OnlineUpdate(1));

            // What the user was told: one box, naming the order, that nothing was charged and
            // the order was cancelled.
            QStringList texts;
            for (const hvx::PromptRequest& r : prompts.prompt->requests())
                if (r.title != u"Marken aktualisieren") texts << r.title + u'|' + r.text;
            EXPECT_EQ(texts, QStringList{(de ? QStringLiteral("LiveUpdate Recherche|") : QStringLiteral("LiveUpdate search|")) +
                                         hvx::liveupdate::ConfirmationNotSentMessage(
                                             order, hvx::liveupdate::UnconfirmedOrder::Cancelled, language)})
                << texts.join("\n----\n").toStdString();
            for (const char* again : {"noch einmal", "erneut", "try again", "Please try"})
                EXPECT_FALSE(texts.join('\n').contains(QLatin1String(again), Qt::CaseInsensitive)) << again;
        }
    }
}

} // namespace
