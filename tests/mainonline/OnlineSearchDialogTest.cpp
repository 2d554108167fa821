// The search dialog as a user drives it against vtr-liveserver: a similarity search over a
// register searched both ways and one the local folder lacks, the payment dialog answered
// with clicks, the rows, the new list and its cover sheet, the server's credit; the time-out
// countdown on the dialog's bar with a delayed reply; one connection message per request.

#include "OnlineSearchDialogFixture.h"

#include "main/online/dlgPayment.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "platform/FormatService.h"
#include "result/render/RtfReader.h"
#include "result/model/clsBestand.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTextDocument>
#include <QTreeWidget>

#include <map>
#include <optional>

using namespace onlinetest;
using hvx::frmSearchDialog;

namespace {

// Hands every event of the watched object to `seen`, and lets it through.
struct EventWatch : QObject {
    explicit EventWatch(std::function<void(QEvent*)> f) : seen(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        seen(e);
        return false;
    }
    std::function<void(QEvent*)> seen;
};

QString plainText(const QString& rtf) {
    QTextDocument doc;
    hvx::RtfReader::read(rtf, doc);
    return doc.toPlainText();
}

TEST_F(OnlineDialog, SimilaritySearchOverALocalAndAnOnlineOnlyRegisterIsPaidOnceAndHandedOver) {
    localWithout({55});
    startServer();
    ASSERT_FALSE(HasFatalFailure());
    open();
    frmSearch& p = dialog->presenter();
    auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    registers({"DE", "CH"}, true);
    hvx::MaskModel& mask = dialog->ctlSearch()->model();
    ASSERT_TRUE(mask.BestandOffline("DE") && mask.BestandOnline("DE"));
    ASSERT_TRUE(mask.BestandOnline("CH") && !mask.BestandOffline("CH")) << "the local folder lacks the Swiss register";
    term("BLAU");
    ASSERT_TRUE(weiter()->isEnabled()) << p.Suchstring().toStdString();

    // The presearch: the user switches off all but the first similar word (in the order of
    // the search object's list, which is the order of the ignore list).
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 2);
    auto* list = child<QTreeWidget>("lwErgebnis");
    ASSERT_TRUE(list);
    std::map<int, QTreeWidgetItem*> byEntry;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        byEntry[p.view().presearch[size_t(i)].key.mid(1).toInt()] = list->topLevelItem(i);
    ASSERT_GE(byEntry.size(), 3u) << "three similar words at least";
    QStringList ignored;
    for (auto it = std::next(byEntry.begin()); it != byEntry.end(); ++it) {
        it->second->setCheckState(0, Qt::Unchecked);
        ignored << p.search().PresearchResult_Wort(it->first).section(u'~', 1);
    }

    // The run: the calculation run asks once for the whole search; the user picks the
    // similarity delivery and leaves "show for each register" unticked.
    QString statusWhilePaying, rowWhilePaying, header, option;
    whenPaymentShows([&](hvx::dlgPayment& d) {
        auto* lblSuche = child<QLabel>("lblSuche");
        ASSERT_TRUE(lblSuche);
        statusWhilePaying = lblSuche->text();
        rowWhilePaying = rowTexts("lblSearch").value(0);
        header = d.lblHeader()->text();
        option = d.option(PaymentPresenter::optAehnlich)->text();
        EXPECT_FALSE(d.chkAlle()->isChecked());
        testsupport::screenshot(&d, "dlgPayment_similarity_DE");
        QTest::mouseClick(d.option(PaymentPresenter::optAehnlich), Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
    });
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 3);
    ASSERT_EQ(p.lError, 0) << p.sError.toStdString();
    EXPECT_EQ(statusWhilePaying, "LiveUpdate wird ausgeführt...");
    EXPECT_EQ(rowWhilePaying, "Ähnlichkeitsrecherche - LiveUpdate (Zahlungsbestätigung)");
    // The header counts the hits, as the payment dialog's similarity header does.
    EXPECT_TRUE(header.startsWith("Ähnlichkeitsrecherche für ") && header.endsWith(" Bestände")) << header.toStdString();
    EXPECT_TRUE(option.endsWith(" x Ähnlichkeitsrecherche")) << option.toStdString();

    // Every register request left the switched-off words out; only the calculation run
    // showed the dialog.
    QStringList counted, searched;
    for (const auto& r : server->requests()) {
        if (r.keys.contains("COUNT")) counted << r.value("B");
        if (r.keys.contains("LIST")) searched << r.value("B");
        if (r.keys.contains("S")) {
            EXPECT_EQ(r.value("I"), ignored.join(',')) << r.value("B").toStdString();
        }
    }
    EXPECT_EQ(counted, (QStringList{"DE;CH", "DE", "CH"}));
    EXPECT_EQ(searched, (QStringList{"DE", "CH"})) << "the similarity delivery is requested as a list";

    // Rows: local + online hits for DE, online hits alone for CH.
    const qint32 de = p.search().CountBestand(15);
    const QStringList counts = rowTexts("lblAnz");
    ASSERT_EQ(counts.size(), 2) << counts.join('|').toStdString();
    const qint32 ch = counts[1].toInt();
    const qint32 deOnline = qint32(p.onlineTreffer().size()) - ch;
    EXPECT_GT(ch, 0);
    EXPECT_GT(deOnline, 0);
    EXPECT_EQ(counts[0], QStringLiteral("%1 + %2").arg(de).arg(deOnline));
    EXPECT_EQ(counts[1], QString::number(ch));
    EXPECT_EQ(rowTexts("lblSearch"), (QStringList{"Deutsche Marken", "Schweizer Marken"}));
    auto* lblAnzGesamt = child<QLabel>("lblAnzGesamt");
    ASSERT_TRUE(lblAnzGesamt);
    EXPECT_EQ(lblAnzGesamt->text(), QStringLiteral("%1 + %2").arg(de).arg(deOnline + ch));
    testsupport::screenshot(dialog.get(), "frmSearch_online_similarity_DE");

    // Finish: the new list holds the online marks, the costs are on its cover sheet, and
    // the server's credit fell by what the confirmations cost.
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
    const qint16 l = p.iListe;
    auto b = context->result.Bestand(l);
    // Online marks of DE that the local search found too update those; the others join them.
    EXPECT_GE(b->Marken(15)->AnzMarken(), qMax(de, deOnline));
    EXPECT_LE(b->Marken(15)->AnzMarken(), de + deOnline);
    ASSERT_EQ(b->Marken(55)->AnzMarken(), ch);
    for (qint32 i = 1; i <= ch; ++i) {
        EXPECT_TRUE(b->Marken(55)->OnlineUpdate(i));
        EXPECT_EQ(qint32(b->Marken(55)->Format(i)), -1) << "the similarity delivery: the full record on demand";
    }
    EXPECT_EQ(context->result.IgnoreString(l), ignored.join(", "));
    const hvx::Currency kosten = context->result.OnlineRechercheKosten(l);
    EXPECT_GT(kosten, hvx::Currency());
    EXPECT_EQ(b->Preis(15) + b->Preis(55), kosten);
    EXPECT_NEAR(credit(), 250.0 - kosten.toDouble(), 0.001);
    QString sprache = "DE", font = "Arial";
    const QString cover = plainText(context->result.BuildRTF(l, sprache, font));
    // The fees: each register's price (right-aligned behind white filler digits), the sum.
    const auto fee = [](const QString& caption, hvx::Currency amount) {
        return QRegularExpression(QRegularExpression::escape(caption + "\t") + "[0.]*" +
                                  QRegularExpression::escape(hvx::FormatService::german().formatNumber(amount.toDouble(), 2, true) + " €"));
    };
    EXPECT_TRUE(cover.contains(fee("Schweizer Marken", b->Preis(55)))) << cover.toStdString();
    EXPECT_TRUE(cover.contains(fee("Deutsche Marken", b->Preis(15))));
    EXPECT_TRUE(cover.contains(fee("Zwischensumme", kosten)));
}

TEST_F(OnlineDialog, CountdownOnTheDialogsBarInterruptsADelayedReplyAtTheTimeOut) {
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        // The program's clock moves only as the program reads it, a twentieth of a second a
        // reading: the countdown steps the same way however fast the machine is.
        double now = 1000;
        context->transfer = std::make_shared<hvx::TransferMonitor>([&now] { return now += 0.05; });
        startServer();
        ASSERT_FALSE(HasFatalFailure());
        param->setPgmSprache(language);
        openIdentity("ROT*");
        // The count of the calculation run would come a minute late.
        server->scriptFault(hvx::LiveServer::Fault::Delay, 60000, 1);
        // Every text the bar's tool tip takes, and whether the bar showed.
        auto* pbSearch = child<QProgressBar>("pbSearch");
        ASSERT_TRUE(pbSearch);
        QStringList tips, barTexts;
        bool barShown = false;
        EventWatch watch([&](QEvent* e) {
            if (e->type() == QEvent::ToolTipChange && (tips.isEmpty() || tips.last() != pbSearch->toolTip()))
                tips << pbSearch->toolTip();
            // The seconds show on the bar itself, not only in its tool tip.
            if (e->type() == QEvent::ToolTipChange && pbSearch->isTextVisible()) barTexts << pbSearch->text();
            barShown = barShown || e->type() == QEvent::Show;
        });
        pbSearch->installEventFilter(&watch);
        QElapsedTimer real;
        real.start();
        QTest::mouseClick(weiter(), Qt::LeftButton);
        pbSearch->removeEventFilter(&watch);
        frmSearch& p = dialog->presenter();
        EXPECT_LT(real.elapsed(), 30000) << "interrupted long before the reply";
        EXPECT_TRUE(barShown);
        EXPECT_TRUE(tips.contains(QString::fromUtf8(language) == "DE" ? "Timeout in 12 Sekunden erreicht"
                                                                       : "Timeout expired in 12 seconds"))
            << tips.join('|').toStdString();
        // A second at a time, from the first tick to the last before the time-out.
        QStringList countdown;
        for (int left = 19; left >= 1; --left)
            countdown << hvx::TransferMonitor::CountdownText(20 - left, 20, QString::fromUtf8(language));
        EXPECT_EQ(tips.mid(tips.indexOf(countdown.first()), countdown.size()), countdown) << tips.join('|').toStdString();
        EXPECT_TRUE(barTexts.contains(QString::fromUtf8(language) == "DE" ? "Timeout in 12 Sekunden erreicht"
                                                                           : "Timeout expired in 12 seconds"))
            << barTexts.join('|').toStdString();
        // The calculation run failed with the client's text: no register goes online after
        // it, each says why, and the local search went on.
        EXPECT_EQ(p.lError, -1);
        // In the program language.
        const QString expired = QString::fromUtf8(language) == "DE" ? "Timeout abgelaufen" : "Timeout expired";
        EXPECT_TRUE(p.sError.startsWith(expired)) << p.sError.toStdString();
        const QStringList rows = rowTexts("lblSearch");
        ASSERT_EQ(rows.size(), 2) << rows.join('|').toStdString();
        for (const QString& row : rows) EXPECT_TRUE(row.contains(" - " + expired)) << row.toStdString();
        EXPECT_TRUE(pathsWith("LIST").isEmpty()) << "nothing searched after the failed count";
        EXPECT_TRUE(weiter()->isEnabled()) << "the local hits can be loaded";
        if (QString::fromUtf8(language) == "DE") testsupport::screenshot(dialog.get(), "frmSearch_online_timeout_DE");
        dialog.reset();
        server.reset();
        context->transfer = std::make_shared<hvx::TransferMonitor>(); // `now` ends with this round
    }
}

TEST_F(OnlineDialog, ARegisterWhoseConfirmationFailsLeavesNoMarkInTheList) {
    localWithout({55});
    startServer();
    ASSERT_FALSE(HasFatalFailure());
    // The server delivers the Swiss marks but fails their order's confirmation.
    server->scriptFaultOn(hvx::LiveServer::Fault::Status500, "CONFIRM", "CH");
    openIdentity("ROT*");
    frmSearch& p = dialog->presenter();
    takeListFormat();
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 3);
    EXPECT_EQ(pathsWith("LIST"), (QStringList{"DE", "CH"})) << "both registers' marks were delivered";
    EXPECT_EQ(pathsWith("CONFIRM"), (QStringList{"DE", "CH"}));

    // The refusal's page is shown in a box, the Swiss row is marked failed, and the German
    // row shows its local and its confirmed online hits.
    const auto& boxes = prompts.prompt->requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().text.contains("Internal Server Error")) << boxes.first().text.toStdString();
    const qint32 de = p.search().CountBestand(15);
    const qint32 deOnline = qint32(p.onlineTreffer().size());
    ASSERT_GT(de, 0);
    ASSERT_GT(deOnline, 0);
    const QStringList captions = rowTexts("lblSearch");
    ASSERT_EQ(captions.size(), 2) << captions.join('|').toStdString();
    EXPECT_EQ(captions[0], "Deutsche Marken");
    // The reason of this refusal: its first line on the row, whole in the row's tool tip
    // and in the box below the rows.
    const QString reason = "Schweizer Marken - " + boxes.first().text;
    EXPECT_EQ(captions[1], reason.section(QRegularExpression("[\\r\\n]"), 0, 0).trimmed() + " …");
    QStringList tips;
    for (QLabel* l : dialog->findChildren<QLabel*>("lblSearch"))
        if (!l->toolTip().isEmpty()) tips << l->toolTip();
    EXPECT_EQ(tips, QStringList{reason});
    auto* lblSuche = child<QLabel>("lblSuche");
    ASSERT_TRUE(lblSuche);
    EXPECT_TRUE(lblSuche->text().endsWith(boxes.first().text));
    EXPECT_EQ(rowTexts("lblAnz"), (QStringList{QStringLiteral("%1 + %2").arg(de).arg(deOnline), "0"}));
    testsupport::screenshot(dialog.get(), "frmSearch_online_confirmation_failed_DE");

    // Finish: the list holds the German marks and not one Swiss mark, and the costs and
    // the server's credit are those of the German order alone.
    ASSERT_TRUE(weiter()->isEnabled());
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
    const qint16 l = p.iListe;
    auto b = context->result.Bestand(l);
    // Online marks of DE that the local search found too update those; the others join them.
    const qint32 inList = b->Marken(15)->AnzMarken();
    EXPECT_GE(inList, qMax(de, deOnline));
    EXPECT_LE(inList, de + deOnline);
    EXPECT_EQ(b->Marken(55)->AnzMarken(), 0);
    // The Swiss register stays in the list without a mark, naming why its online part failed.
    EXPECT_EQ(b->OnlineFehler(55), boxes.first().text.trimmed());
    EXPECT_EQ(context->result.AnzMarken(l), inList);
    EXPECT_EQ(context->result.OnlineRechercheAnzahl(l), deOnline);
    const hvx::Currency paid = hvx::Currency::fromDouble(deOnline * 0.10); // the list format's price
    EXPECT_EQ(context->result.OnlineRechercheKosten(l), paid);
    EXPECT_NEAR(credit(), 250.0 - paid.toDouble(), 0.001);
    QString sprache = "DE", font = "Arial";
    const QString cover = plainText(context->result.BuildRTF(l, sprache, font));
    EXPECT_TRUE(cover.contains("(Die LiveUpdate Recherche für Schweizer Marken ist fehlgeschlagen: ")) << cover.toStdString();
}

TEST_F(OnlineDialog, TheOverviewReportsSuccessOnlyWhenNoRegisterFailed) {
    const std::string success = "Suche erfolgreich abgeschlossen. Wählen Sie 'Fertigstellen' um das Ergebnis zu laden.";
    const std::string withErrors = "Suche mit Fehlern abgeschlossen.";
    using Fault = hvx::LiveServer::Fault;
    const struct {
        const char* name;
        bool server;                // false: no server configured, the Swiss register cannot be searched
        std::optional<Fault> fault; // what the Swiss register's request flagged `request` gets
        const char* request;
        int confirmations;
        std::string status;
    } cases[] = {
        {"every order confirmed", true, std::nullopt, "", 2, success},
        {"the confirmation fails", true, Fault::Status500, "CONFIRM", 2, withErrors},
        {"the confirmation is refused with a page", true, Fault::HtmlPage, "CONFIRM", 2, withErrors},
        {"the search request fails", true, Fault::Status500, "LIST", 1, withErrors},
        {"no server", false, std::nullopt, "", 0, withErrors},
    };
    localWithout({55});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startServer();
        ASSERT_FALSE(HasFatalFailure());
        if (c.fault) server->scriptFaultOn(*c.fault, c.request, "CH");
        if (!c.server) param->sethvxserver(QString());
        openIdentity("ROT*");
        frmSearch& p = dialog->presenter();
        takeListFormat();
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        EXPECT_EQ(pathsWith("CONFIRM").size(), c.confirmations);
        const auto& rows = p.view().rows;
        EXPECT_EQ(rows[2].error, c.fault.has_value() || !c.server) << rows[2].caption.toStdString();
        // A failure's reason stands whole below the status.
        const std::string status = c.status == success ? success : c.status + "\r\n" + p.OnlineFailure().toStdString();
        if (c.status != success) {
            EXPECT_FALSE(p.OnlineFailure().isEmpty());
        }
        auto* lblSuche = child<QLabel>("lblSuche");
        ASSERT_TRUE(lblSuche);
        EXPECT_EQ(lblSuche->text().toStdString(), status);
        // What the German register found can still be loaded.
        EXPECT_TRUE(weiter()->isEnabled());

        // Back and on again with the same query shows the run's overview once more.
        testsupport::clickOn(child<QPushButton>("cmdZurück"));
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        EXPECT_EQ(lblSuche->text().toStdString(), status);
        dialog.reset();
        prompts.prompt->clear();
    }
}

TEST_F(OnlineDialog, AboveTenThousandLocalHitsTheRegisterSendsNothingToTheServer) {
    // The local folder: the wide edition, 33,500 marks in the German register (the server
    // answers from the sample edition, so that its counts come quickly).
    if (!QFile::exists(searchtest::wide() + "IDX15I0.HVX")) GTEST_SKIP() << "no wide edition";
    testsupport::loadCatalogue(searchtest::wide());
    localWithout({55}, searchtest::wide());
    startServer();
    ASSERT_FALSE(HasFatalFailure());
    open();
    frmSearch& p = dialog->presenter();
    // Every German mark filed since 1980, searched locally and online.
    p.bBatch = true;
    p.SetFields("P" + QString(kSep) + "0|ADA|>=|01.01.1980", "DE", false);
    p.bBatch = false;
    // The online switch makes the ticked registers go online too; the local folder lacks
    // the Swiss one, so that goes online only. (A register marked online only would skip
    // its local search, and so the limit.)
    registers({"DE", "CH"}, true);
    const hvx::MaskModel& mask = dialog->ctlSearch()->model();
    ASSERT_TRUE(mask.BestandOffline("DE") && mask.BestandOnline("DE"));
    ASSERT_TRUE(mask.BestandOnline("CH") && !mask.BestandOffline("CH"));
    ASSERT_EQ(p.Suchstring(), "ADA >= '01.01.1980'") << p.Suchstring().toStdString();

    // The calculation run is priced before anything is searched: the user takes the list
    // format for every register.
    bool paymentShown = false;
    takeListFormat(&paymentShown);
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(p.Step, 3);
    ASSERT_TRUE(paymentShown);
    ASSERT_EQ(p.search().CountBestand(15), 33500);

    // After the local search the register's own online run did nothing: no order number,
    // no count, no search, no confirmation; nothing paid, nothing to load. The order of the
    // calculation run is cancelled, not left open.
    QStringList sent;
    for (const auto& r : server->requests()) sent << r.keys.join(',');
    ASSERT_EQ(server->requests().size(), 3) << sent.join('\n').toStdString();
    EXPECT_EQ(pathsWith("COUNT"), QStringList{"DE;CH"}) << "the calculation run's alone";
    EXPECT_EQ(livetest::ordersWith(*server, "CANCEL"), server->issuedOrders());
    EXPECT_TRUE(server->endOfRun().isEmpty());
    EXPECT_TRUE(pathsWith("LIST").isEmpty());
    EXPECT_TRUE(pathsWith("CONFIRM").isEmpty());
    EXPECT_NEAR(credit(), 250.0, 0.001);
    EXPECT_TRUE(p.onlineTreffer().empty());
    // The row shows the local hits alone, without a LiveUpdate step, marked as over the
    // limit; the Swiss register the run did not reach keeps its row. The user is told to
    // narrow the search; Finish stays off.
    EXPECT_EQ(rowTexts("lblSearch"),
              (QStringList{"Deutsche Marken: Trefferlimit überschritten", "Schweizer Marken (nicht durchsucht)"}));
    EXPECT_EQ(rowTexts("lblAnz"), QStringList{"33500"});
    // The search the user confirmed the payment for was never run: the status says so,
    // for both registers, below why the run stopped.
    auto* lblSuche = child<QLabel>("lblSuche");
    ASSERT_TRUE(lblSuche);
    EXPECT_EQ(lblSuche->text(),
              "Zu viele Ergebnisse. Bitte schränken Sie Ihre Suche ein.\r\n"
              "Es werden höchstens 10.000 Treffer der lokalen Daten geladen.\r\n"
              "Die bestätigte LiveUpdate-Recherche wurde nicht durchgeführt und nicht berechnet: "
              "Deutsche Marken, Schweizer Marken");
    testsupport::screenshot(dialog.get(), "frmSearch_online_not_run_DE");
    EXPECT_FALSE(weiter()->isEnabled());
    EXPECT_EQ(p.lError, -1);
    // The run stopped: the header no longer says that the query runs.
    auto* lblHeader = child<QLabel>("lblHeader");
    ASSERT_TRUE(lblHeader);
    EXPECT_EQ(lblHeader->text(), "Ergebnisübersicht");
}

TEST_F(OnlineDialog, AConnectionThatFailsIsReportedOncePerRequest) {
    startServer();
    ASSERT_FALSE(HasFatalFailure());
    server.reset(); // the port is closed now
    openIdentity("ROT*");
    frmSearch& p = dialog->presenter();
    for (int search = 1; search <= 2; ++search) {
        SCOPED_TRACE(search);
        prompts.prompt->clear();
        QTest::mouseClick(weiter(), Qt::LeftButton);
        const auto& boxes = prompts.prompt->requests();
        ASSERT_EQ(boxes.size(), 1) << "one message for the failed order number, none for the rest of the search";
        EXPECT_TRUE(boxes.first().text.startsWith("Fehler beim Verbinden mit dem Vantrel LiveUpdate Server!"));
        EXPECT_EQ(boxes.first().title, "Vantrel - LiveUpdate");
        EXPECT_EQ(p.lError, -1);
        // The local part of the search is kept: Next (asking the server again after Back)
        // or Finish.
        EXPECT_TRUE(weiter()->isEnabled());
        // The box's reason stands whole below the status.
        auto* lblSuche = child<QLabel>("lblSuche");
        ASSERT_TRUE(lblSuche);
        EXPECT_EQ(lblSuche->text(), "Suche mit Fehlern abgeschlossen.\r\n" + boxes.first().text.trimmed());
        auto* cmdZurück = child<QPushButton>("cmdZurück");
        ASSERT_TRUE(cmdZurück);
        ASSERT_TRUE(cmdZurück->isEnabled());
        if (search == 1) testsupport::clickOn(child<QPushButton>("cmdZurück"));
    }
    const qint32 local = p.search().CountBestand(15) + p.search().CountBestand(55);
    ASSERT_GT(local, 0);
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
    EXPECT_EQ(context->result.AnzMarken(p.iListe), local);
}

} // namespace
