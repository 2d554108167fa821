// The search dialog when the line, the server or the user says no: a transfer that breaks
// and a server that stops during an online step keep the local hits and confirm nothing;
// the default mask (its status row: all valid marks) searches the local edition with a
// server configured, and the online switch shows in the dialog and in the job editor; a declined payment says so and offers
// the local search; paid hits are neither thrown away without a question nor bought twice;
// the tabs of a finished search.

#include "OnlineSearchDialogFixture.h"
#include "OrderStories.h"

#include "common/modSprache.h"
#include "main/batch/frmSucheBatch.h"
#include "main/core/DialogPrompt.h"
#include "platform/FormatService.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QFile>
#include <QMessageBox>

using namespace onlinetest;

namespace {

struct OnlineFaults : RecordingDialog {
    // The user at the next payment dialog takes the short format for every register.
    void takeShortFormat(std::function<void()> before = {}) {
        whenPaymentShows([before](hvx::dlgPayment& d) {
            if (before) before();
            QTest::mouseClick(d.option(PaymentPresenter::optShort), Qt::LeftButton, {}, QPoint(5, 8));
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        });
    }
    // The program's own message box for the next question: `act` sees it, then it is
    // answered No with the keyboard (No is its default).
    void answerBoxNo(std::function<void(QMessageBox&)> act) {
        auto* poll = new QTimer(dialog.get());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, dialog.get(), [poll, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            act(*box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll->start();
    }
};

const char* const kWord = "ROTBLAU";

// A transfer that breaks — the records cut mid-body, the server gone, the reply to the German
// count or delivery cut anywhere (inside its head too, where the status line came alone) — is
// told once as a broken line, never as an answer of the server's; the rows keep their local
// hits, nothing is confirmed or charged, and the order number is cancelled.
TEST_F(OnlineFaults, ABrokenTransferKeepsTheLocalHitsMarksTheFailedRowsAndConfirmsNothing) {
    enum Fault {
        ClosedMidBody,  // the server closes the connection halfway through the records
        StoppedAtPayment, // the server stops while the payment dialog shows
        StoppedMidReply,  // the server stops while the records are on their way
        Cut,              // the reply to the German count or delivery breaks off at `cut`
    };
    using Place = hvx::LiveServer::CutPlace;
    struct Case {
        const char* name;
        const char* language;
        Fault fault;
        hvx::LiveServer::CutAt cut = {};
        const char* flag = nullptr; // the request cut: the German count ("COUNT") or delivery ("SHORT")
    };
    const Case cases[] = {
        {"close-mid-body after three delays", "DE", ClosedMidBody},
        {"close-mid-body after three delays", "EN", ClosedMidBody},
        {"server stopped during the online step", "DE", StoppedAtPayment},
        {"server stopped during the online step", "EN", StoppedAtPayment},
        {"server stopped while the records come", "DE", StoppedMidReply},
        {"server stopped while the records come", "EN", StoppedMidReply},
        // Cut inside the head, after the status line: no answer of the server's, a broken line.
        {"count cut", "DE", Cut, {Place::Bytes, 30}, "COUNT"},
        {"count cut", "EN", Cut, {Place::InHead}, "COUNT"},
        {"count cut", "DE", Cut, {Place::InBlankLine}, "COUNT"},
        {"delivery cut", "EN", Cut, {Place::Bytes, 30}, "SHORT"},
        {"delivery cut", "DE", Cut, {Place::InHead}, "SHORT"},
        {"delivery cut", "EN", Cut, {Place::InBlankLine}, "SHORT"},
        // ... and before its first byte, inside its body.
        {"count cut", "EN", Cut, {Place::Bytes, 0}, "COUNT"},
        {"delivery cut", "DE", Cut, {Place::InBody}, "SHORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language +
                     (c.fault == Cut ? " " + livetest::cutName(c.cut) : ""));
        param->setPgmSprache(c.language);
        const bool de = QString::fromUtf8(c.language) == "DE";
        QFile::remove(records.file("record.txt"));
        startRecording();
        ASSERT_FALSE(HasFatalFailure());
        if (c.fault == ClosedMidBody) {
            for (int i = 0; i < 3; ++i) server->scriptFault(hvx::LiveServer::Fault::Delay, 150);
            server->scriptFault(hvx::LiveServer::Fault::CloseMidBody);
        }
        if (c.fault == Cut) server->scriptCutOn(c.cut, c.flag, "DE");
        // The order number and the counts arrive; the server stops while the German records
        // are awaited.
        QTimer stop;
        if (c.fault == StoppedMidReply) {
            server->scriptFault(hvx::LiveServer::Fault::Delay, 600000, 3);
            livetest::stopAfter(stop, server, 4);
        }
        open();
        frmSearch& p = dialog->presenter();
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(0);
        registers({"DE", "IR", "EU"}, true);
        term(kWord);
        takeShortFormat([&] {
            if (c.fault == StoppedAtPayment) server.reset();
        });
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        const qint32 local = localTotal({15, 35, 45});
        ASSERT_GT(local, 0);

        // One message for the broken connection; the register whose online part broke says,
        // in red, that it failed and why; those after it were never asked and say they were
        // not searched; each keeps its local count.
        QStringList boxes;
        for (const auto& b : prompts.prompt->requests()) boxes << b.text;
        EXPECT_EQ(boxes.size(), 1) << boxes.join("\n----\n").toStdString();
        const QString reason = p.OnlineFehler();
        ASSERT_FALSE(reason.isEmpty());
        // The reason is what happened, as the box said it, not a bare "could not connect".
        EXPECT_FALSE(reason.startsWith(hvx::modSprache::GetText(22, 20, c.language))) << reason.toStdString();
        // The connection's messages are German in both program languages.
        if (c.fault == StoppedAtPayment) {
            EXPECT_TRUE(reason.startsWith("Fehler beim Verbinden mit dem Vantrel LiveUpdate Server!")) << reason.toStdString();
            EXPECT_TRUE(reason.contains("\r\n\r\nFehler: 7 - ")) << reason.toStdString();
        } else {
            // A reply cut short says so, whatever a later request (the cancel) met.
            EXPECT_TRUE(reason.startsWith("Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!"))
                << reason.toStdString();
            EXPECT_FALSE(reason.contains("Fehler: 7 - ")) << reason.toStdString();
            if (c.fault == ClosedMidBody) {
                EXPECT_TRUE(reason.contains("transfer closed")) << reason.toStdString();
            }
            if (!boxes.isEmpty()) {
                EXPECT_EQ(reason, boxes.first());
            }
        }
        // The line broke: never told as what the server answered.
        for (const QString& said : boxes + QStringList{reason})
            for (const char* wrong :
                 {"leere Antwort", "sent an empty reply", "Antwort des Servers", "Server reply"})
                EXPECT_FALSE(said.contains(QLatin1String(wrong))) << said.toStdString();
        const auto& rows = p.view().rows;
        const char* names[3][2] = {{"Deutsche Marken", "German trademarks"},
                                   {"Internationale Marken", "International trademarks"},
                                   {"Gemeinschaftsmarken", "Community trademarks"}};
        const qint16 codes[] = {15, 35, 45};
        QStringList notSearched;
        for (int r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            const QString name = QString::fromUtf8(names[r - 1][de ? 0 : 1]);
            if (r == 1) {
                EXPECT_EQ(rows[r].caption, name + " - " + reason);
                EXPECT_TRUE(rows[r].error && rows[r].red);
            } else {
                EXPECT_EQ(rows[r].caption, name + (de ? " - LiveUpdate (nicht durchsucht)" : " - LiveUpdate (not searched)"));
                EXPECT_FALSE(rows[r].error || rows[r].red);
                notSearched << name + " - LiveUpdate";
            }
            EXPECT_EQ(rows[r].count, QString::number(localCount(codes[r - 1])));
        }
        // The rows end their reason after its first line; the box below holds it whole, and
        // names the registers not searched.
        EXPECT_EQ(lblSuche()->text(),
                  QString(de ? "Suche mit Fehlern abgeschlossen." : "Search terminated with errors.") + "\r\n" + reason +
                      "\r\n" + (de ? "Nicht durchsucht: " : "Not searched: ") + notSearched.join(", "));
        auto* lblHeader = child<QLabel>("lblHeader");
        ASSERT_TRUE(lblHeader);
        EXPECT_EQ(lblHeader->text(), de ? "Ergebnisübersicht" : "Result overview");
        const char* shot = c.fault == ClosedMidBody ? "closed" : c.fault == StoppedAtPayment ? "stopped" : "stopped_mid_reply";
        if (c.fault != Cut) // the pictures of the other cases show the same page
            testsupport::screenshot(dialog.get(),
                                    QString("frmSearch_broken_transfer_%1_%2").arg(shot, c.language));

        // Nothing was confirmed: the server recorded no confirmation and took no money.
        EXPECT_TRUE(recorded("CONFIRM").isEmpty()) << recorded("CONFIRM").join('\n').toStdString();
        EXPECT_FALSE(recorded("COUNT").isEmpty()) << "the server was asked";
        if (server) {
            EXPECT_NEAR(credit(), 250.0, 0.001);
        }
        // The order number the cut request was sent under is cancelled: counted, perhaps
        // delivered, never bought.
        if (c.fault == Cut) {
            const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
            const bool count = QLatin1String(c.flag) == u"COUNT";
            EXPECT_EQ(stories.told,
                      QStringList{count ? "A: COUNT COUNT CANCEL" : "A: COUNT COUNT DELIVERY CANCEL"});
            EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
            EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        }

        // Finish loads the local hits.
        ASSERT_TRUE(weiter()->isEnabled());
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
        EXPECT_EQ(context->result.AnzMarken(p.iListe), local);
        EXPECT_FALSE(context->result.OnlineRecherche(p.iListe));
        EXPECT_EQ(context->result.OnlineRechercheKosten(p.iListe), hvx::Currency());
        dialog.reset();
        livetest::endOfRun(server); // every order number of the round ended
        server.reset();
        prompts.prompt->clear();
        context->result.Init();
    }
}

TEST_F(OnlineFaults, TheDefaultMaskSearchesTheLocalEditionAndAnUnreachableServerCostsNoLocalHit) {
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        param->setPgmSprache(language);
        startServer();
        ASSERT_FALSE(HasFatalFailure());
        open();
        frmSearch& p = dialog->presenter();
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(0);
        // The user ticks the registers and types the word; the online switch is untouched.
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        for (const char* iso : {"DE", "IR", "EU"}) m.setBestand(iso, true);
        term(kWord);
        QCoreApplication::processEvents();
        // The switch shows under the register list, unticked and free.
        ASSERT_NE(chkOnline(), nullptr);
        EXPECT_TRUE(chkOnline()->isVisible());
        EXPECT_FALSE(chkOnline()->isChecked());
        EXPECT_TRUE(chkOnline()->isEnabled());
        EXPECT_FALSE(m.BestandOnline("DE"));
        testsupport::screenshot(dialog.get(), QString("frmSearch_chkOnline_%1").arg(language));

        // The search stays local: no request, no question, the local hits are loaded.
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        EXPECT_TRUE(server->requests().isEmpty());
        EXPECT_TRUE(prompts.prompt->requests().isEmpty());
        const qint32 local = localTotal({15, 35, 45});
        ASSERT_GT(local, 0);
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver());
        EXPECT_EQ(context->result.AnzMarken(p.iListe), local);
        dialog.reset();

        // The user sends the search online, and the server cannot be reached: one message,
        // the rows say why, and the local hits are still loaded.
        livetest::endOfRun(server); // every order number of the round ended
        server.reset();
        context->result.Init();
        open();
        auto* reopenedTabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(reopenedTabs);
        reopenedTabs->setCurrentIndex(0);
        registers({"DE", "IR", "EU"}, true);
        term(kWord);
        EXPECT_TRUE(chkOnline()->isChecked());
        QTest::mouseClick(weiter(), Qt::LeftButton);
        frmSearch& q = dialog->presenter();
        ASSERT_EQ(q.Step, 3);
        EXPECT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_TRUE(q.view().rows[1].red);
        ASSERT_TRUE(weiter()->isEnabled());
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver());
        EXPECT_EQ(context->result.AnzMarken(q.iListe), local);
        dialog.reset();
        prompts.prompt->clear();
        context->result.Init();
        hvx::searchMemory() = {}; // the next language starts as a fresh program run
    }
}

TEST_F(OnlineFaults, TheOnlineSwitchIsLeftFreeOnlyByAStatusConditionAmongTheValidMarks) {
    param->sethvxserver("https://127.0.0.1:9/live"); // configured; never asked here
    open();
    auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(2); // professional
    hvx::MaskModel& m = dialog->ctlSearch()->model();
    m.setBestand("DE", true);
    // The preset rows (their status row: all valid marks) emptied.
    for (qint16 i = 1; i <= m.Rows(); ++i)
        if (hvx::RowModel* row = m.Eingabezeile(i)) row->TextSet(QString());
    m.SetSaveString(1, "|MAR|=|ROT");
    m.SetSaveString(2, "0|STS|=|");
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.StatusOffen()) << "a query without a status condition asks for marks of every status";
    EXPECT_TRUE(chkOnline()->isVisible());
    EXPECT_FALSE(chkOnline()->isEnabled());
    EXPECT_TRUE(chkOnline()->isChecked());
    m.SetSaveString(2, "0|STS|=|1");
    QCoreApplication::processEvents();
    ASSERT_TRUE(m.Suchstring().contains("STS <= '20'")) << m.Suchstring().toStdString();
    EXPECT_FALSE(m.StatusOffen());
    EXPECT_TRUE(chkOnline()->isEnabled());
    m.SetSaveString(2, "0|STS|=|11");
    QCoreApplication::processEvents();
    ASSERT_TRUE(m.Suchstring().contains("STS >= '50'")) << m.Suchstring().toStdString();
    EXPECT_TRUE(chkOnline()->isChecked());
    EXPECT_FALSE(chkOnline()->isEnabled());
}

TEST_F(OnlineFaults, TheJobEditorShowsTheOnlineSwitchAndSavesNoOnlineJobUnasked) {
    param->sethvxserver("https://127.0.0.1:9/live");
    param->setSucheUpdate(false);
    testsupport::TempDir results;
    context->batch.Init();
    context->batch.setName("Wache");
    context->batch.setPfad(results.file("ergebnisse"));
    context->batch.setFileName(results.file("wache.vtp"));
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        param->setPgmSprache(language);
        hvx::frmSucheBatch editor(*context, *prompts.prompt);
        editor.open(0, nullptr);
        editor.show();
        QCoreApplication::processEvents();
        auto* chk = editor.findChild<QCheckBox*>("chkOnline");
        ASSERT_NE(chk, nullptr);
        EXPECT_TRUE(chk->isVisible());
        EXPECT_FALSE(chk->isChecked());
        EXPECT_TRUE(chk->isEnabled());
        EXPECT_FALSE(editor.ctlSearch()->model().Bestand("ONLINE"));
        testsupport::screenshot(&editor, QString("frmSucheBatch_chkOnline_%1").arg(language));
    }
}

TEST_F(OnlineFaults, ADeclinedPaymentSaysSoAndOffersTheLocalSearch) {
    startServer();
    ASSERT_FALSE(HasFatalFailure());
    open();
    frmSearch& p = dialog->presenter();
    auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(0);
    registers({"DE", "IR", "EU"}, true);
    term(kWord);
    // While the payment dialog shows, row 1 is in work: its mark stands beside the row's
    // caption, not over its first letter.
    QRect inUse, caption;
    whenPaymentShows([&](hvx::dlgPayment& d) {
        auto* mark = child<QLabel>("picInUse");
        if (mark && mark->isVisible()) inUse = mark->geometry();
        for (QLabel* l : dialog->findChildren<QLabel*>("lblSearch"))
            if (l->property("row").toInt() == 1) caption = l->geometry();
        QTest::mouseClick(d.cmdCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_TRUE(inUse.isValid());
    EXPECT_LT(inUse.right(), caption.left()) << "the mark ends before the caption begins";
    ASSERT_EQ(p.Step, 3);
    EXPECT_EQ(lblSuche()->text(), "Die Zahlung für LiveUpdate wurde nicht bestätigt: es wurde nichts gesucht und nichts "
                                  "berechnet. Wählen Sie 'Weiter', um nur in den lokalen Daten zu suchen.");
    EXPECT_EQ(weiter()->text(), "&Weiter");
    ASSERT_TRUE(weiter()->isEnabled());
    EXPECT_TRUE(pathsWith("LIST").isEmpty());

    // Next searches the local data alone, with no further question or request.
    const qsizetype asked = server->requests().size();
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 3);
    EXPECT_EQ(server->requests().size(), asked);
    const qint32 local = localTotal({15, 35, 45});
    ASSERT_GT(local, 0);
    EXPECT_TRUE(lblSuche()->text().endsWith("Es wurden nur die lokalen Daten durchsucht.")) << lblSuche()->text().toStdString();
    EXPECT_EQ(weiter()->text(), "&Fertigstellen");
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_TRUE(dialog->handedOver());
    EXPECT_EQ(context->result.AnzMarken(p.iListe), local);
    EXPECT_NEAR(credit(), 250.0, 0.001);
}

TEST_F(OnlineFaults, CancelAfterAConfirmedOrderAsksNamingTheAmountAndThePaidHitsAreNotBoughtTwice) {
    options.credit = "0,00"; // the order is invoiced
    startServer();
    ASSERT_FALSE(HasFatalFailure());
    open();
    frmSearch& p = dialog->presenter();
    auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(0);
    registers({"DE", "IR"}, true);
    term("ROT*");
    takeShortFormat();
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 3);
    ASSERT_EQ(p.lError, 0) << p.sError.toStdString();
    ASSERT_EQ(pathsWith("CONFIRM"), (QStringList{"DE", "IR"}));
    const hvx::Currency paid = p.BezahltNichtGeladen();
    ASSERT_GT(paid, hvx::Currency());
    const qsizetype online = qsizetype(p.onlineTreffer().size());
    const QString amount = hvx::FormatService::german().formatNumber(paid.toDouble(), 2, true) + " €";

    // Cancel asks, naming the amount; No keeps the dialog and its hits.
    prompts.prompt->queue(hvx::PromptAnswer::No);
    testsupport::clickOn(child<QPushButton>("cmdCancel"));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    const hvx::PromptRequest& question = prompts.prompt->requests().first();
    EXPECT_EQ(question.buttons, hvx::PromptButtons::YesNo);
    EXPECT_EQ(question.defaultButton, hvx::PromptAnswer::No);
    EXPECT_TRUE(question.text.startsWith("Für die Treffer dieser Suche wurden bereits " + amount + " berechnet."))
        << question.text.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(p.Step, 3);

    // Back and Next again: the same search is not asked for or paid again.
    const qsizetype asked = server->requests().size();
    testsupport::clickOn(child<QPushButton>("cmdZurück"));
    bool paymentShown = false;
    takeShortFormat([&] { paymentShown = true; });
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 3);
    EXPECT_EQ(server->requests().size(), asked);
    // Back, a register less, Next: the search runs again, and the register already bought
    // comes from this dialog's orders, without a question, a request or a charge.
    testsupport::clickOn(child<QPushButton>("cmdZurück"));
    registers({"DE"}, true);
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 3);
    EXPECT_FALSE(paymentShown);
    EXPECT_EQ(server->requests().size(), asked);
    EXPECT_EQ(pathsWith("CONFIRM"), (QStringList{"DE", "IR"}));
    EXPECT_GT(qsizetype(p.onlineTreffer().size()), 0);
    EXPECT_LE(qsizetype(p.onlineTreffer().size()), online);

    // Finish loads them; the list's costs are the DE order's.
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
    EXPECT_TRUE(context->result.OnlineRecherche(p.iListe));
    EXPECT_GT(context->result.OnlineRechercheKosten(p.iListe), hvx::Currency());
}

TEST_F(OnlineFaults, TheCancelQuestionAfterPaymentInTheProgramsBox) {
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        param->setPgmSprache(language);
        options.credit = "0,00";
        startServer();
        ASSERT_FALSE(HasFatalFailure());
        open();
        frmSearch& p = dialog->presenter();
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(0);
        registers({"DE"}, true);
        term("ROT*");
        takeShortFormat();
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        ASSERT_GT(p.BezahltNichtGeladen(), hvx::Currency());
        // The program's own box: Enter answers No.
        auto shown = std::make_shared<hvx::DialogPrompt>();
        const auto old = hvx::setErrorPrompt(shown);
        QString boxText;
        answerBoxNo([&](QMessageBox& box) {
            boxText = box.text();
            testsupport::screenshot(&box, QString("frmSearch_cancel_after_payment_%1").arg(language));
        });
        testsupport::clickOn(child<QPushButton>("cmdCancel"));
        hvx::setErrorPrompt(old);
        EXPECT_FALSE(boxText.isEmpty());
        EXPECT_TRUE(dialog->isVisible()) << "No keeps the dialog and its paid hits";
        EXPECT_EQ(p.Step, 3);
        dialog.reset();
        livetest::endOfRun(server); // every order number of the round ended
        server.reset();
        context->result.Init();
    }
}

TEST_F(OnlineFaults, AFinishedSearchKeepsItsTabsOff) {
    // A similarity search whose presearch finds no word runs in the same step as Next.
    param->setPreSearch(true);
    open();
    frmSearch& p = dialog->presenter();
    auto* tabs = dialog->findChild<QTabBar*>("TabSearch");
    ASSERT_TRUE(tabs) << "TabSearch";
    for (const char* word : {"MAURER", "XQZYW"}) {
        SCOPED_TRACE(word);
        tabs->setCurrentIndex(1);
        registers({"DE"}, false);
        term(word);
        ASSERT_TRUE(weiter()->isEnabled());
        QTest::mouseClick(weiter(), Qt::LeftButton);
        if (p.Step == 2) QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        EXPECT_FALSE(tabs->isEnabled()) << "from the run on, the search is left through Back or Cancel";
        // A click on the identical tab does nothing to the finished search.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_EQ(p.Step, 3);
        EXPECT_EQ(tabs->currentIndex(), 1);
        testsupport::clickOn(child<QPushButton>("cmdZurück"));
        if (p.Step == 2) testsupport::clickOn(child<QPushButton>("cmdZurück"));
        EXPECT_TRUE(tabs->isEnabled());
    }
}

} // namespace

namespace {

// A batch job has no one to read the rows: a flat-rate register whose online search is
// refused, or whose transfer breaks, fails the job instead of reporting it successful.
TEST_F(OnlineFaults, ABatchJobWhoseOnlinePartFailsIsNoSuccess) {
    using Fault = hvx::LiveServer::Fault;
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {{"the search is refused", Fault::Status500}, {"the transfer breaks", Fault::CloseMidBody}};
    options.flatRate = {"CH"};
    localWithout({55});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ASSERT_FALSE(HasFatalFailure());
        server->scriptFaultOn(c.fault, "LIST", "CH");
        s->bBatch = true;
        s->SetFields("P" + QString(kSep) + "0|MAR|=|ROT*", "CH", true);
        s->mask().setBestandOnline("CH", true);
        s->ctlSearch_ChangeBestand(s->mask().BestandListe());
        s->bBatch = true;
        s->Step = 3;
        s->NextStep(3, &bar);
        EXPECT_EQ(s->lError, -1);
        EXPECT_TRUE(s->sError.startsWith("Schweizer Marken")) << s->sError.toStdString();
        EXPECT_TRUE(pathsWith("CONFIRM").isEmpty());
        view.presenter = nullptr;
        s.reset();
        livetest::endOfRun(server); // every order number of the round ended
        server.reset();
        prompts.prompt->clear();
    }
}

} // namespace
