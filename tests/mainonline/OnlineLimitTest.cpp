// A paid search whose local hits are more than a search loads: a professional similarity
// search over the German and the Community register with the online update on, the
// payment of the whole search accepted in the dialog, and the Community register's local
// hits over the limit. Every local register is searched before the online part of any is
// bought, so the run stops with nothing bought: no delivery, no confirmation, no charge,
// the accepted order cancelled rather than left open, the status naming both registers as
// not searched online and not charged, Finish off as the limit wants and Cancel free of a
// question about paid hits. The user narrows the search to the German register: it is
// bought once, at the price its count showed, and its marks land in the result.

#include "OnlineSearchDialogFixture.h"

#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "searchform/RowModel.h"
#include "tests/support/Screenshot.h"
#include "tools/editionmaker/EditionMaker.h"

#include <QTabBar>

using namespace onlinetest;

namespace {

struct OnlineLimit : RecordingDialog {
    // The local data: a few German marks, more Community marks than a search loads (the
    // server answers from the sample edition).
    testsupport::TempDir wide;

    void SetUp() override {
        RecordingDialog::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        options.credit = "5000,00"; // more than the German online hits cost
        edition::EditionOptions o;
        o.folder = wide.path();
        o.counts = {{15, 40}, {35, 5}, {45, 14000}, {55, 5}, {65, 5}};
        QString error;
        ASSERT_TRUE(edition::writeEdition(o, &error)) << error.toStdString();
        context->IndexPfad = wide.path() + u'/';
        param->setPreSearch(false);
    }
    // The professional tab with the rows of `(MAR ~ 'SONNE') OR (ADA > '01.01.1800' AND STS
    // <= '20')`, typed as the user types them.
    void professionalSearch() {
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(2);
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        for (qint16 i = 1; i <= m.Rows(); ++i)
            if (hvx::RowModel* row = m.Eingabezeile(i)) row->TextSet(QString());
        m.SetSaveString(1, "|MAR|~|SONNE");
        m.SetSaveString(2, "1|ADA|>|01.01.1800");
        m.SetSaveString(3, "0|STS|=|1");
        QCoreApplication::processEvents();
    }
    // The user at the next payment dialog takes the similarity delivery; `caption` gets its
    // option's caption.
    void takeSimilarity(QString* caption) {
        whenPaymentShows([caption](hvx::dlgPayment& d) {
            auto* option = d.option(PaymentPresenter::optAehnlich);
            *caption = option->text();
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, 8));
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        });
    }
    // The price of each confirmation the server received, as it was sent.
    QStringList confirmedPrices() {
        QStringList out;
        for (const auto& r : server->requests())
            if (r.value("CONFIRM") == "TRUE") out << r.value("PRICE");
        return out;
    }
};

TEST_F(OnlineLimit, ARunOverTheLocalLimitBuysNothingAndTheNarrowedSearchIsBoughtOnce) {
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        const bool de = QString::fromLatin1(language) == "DE";
        param->setPgmSprache(language);
        QFile::remove(records.file("record.txt"));
        startRecording();
        ASSERT_FALSE(HasFatalFailure());
        open();
        frmSearch& p = dialog->presenter();
        ASSERT_NO_FATAL_FAILURE(professionalSearch());
        registers({"DE", "EU"}, true);
        ASSERT_EQ(p.Suchstring(), "(MAR ~ 'SONNE') OR (ADA > '01.01.1800' AND STS <= '20')")
            << p.Suchstring().toStdString();

        // The whole search is priced first: the user accepts its similarity delivery.
        QString caption;
        takeSimilarity(&caption);
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        EXPECT_TRUE(caption.endsWith(de ? " x Ähnlichkeitsrecherche" : " x Similarity search"))
            << caption.toStdString();
        const qint32 german = localCount(15), community = localCount(45);
        ASSERT_GT(german, 0);
        ASSERT_LE(german, 10000);
        ASSERT_GT(community, 10000);

        // Nothing was delivered, confirmed or charged; the accepted order is cancelled, and
        // no order number is left open.
        EXPECT_EQ(pathsWith("COUNT"), QStringList{"DE,EU"}) << "the whole search's count alone";
        EXPECT_TRUE(pathsWith("LIST").isEmpty());
        EXPECT_TRUE(recorded("CONFIRM").isEmpty()) << recorded("CONFIRM").join('\n').toStdString();
        EXPECT_NEAR(credit(), 5000.0, 0.001);
        EXPECT_EQ(livetest::ordersWith(*server, "CANCEL"), server->issuedOrders());
        EXPECT_TRUE(server->endOfRun().isEmpty());
        EXPECT_EQ(p.OnlineKosten(), hvx::Currency());
        EXPECT_EQ(p.BezahltNichtGeladen(), hvx::Currency()) << "Cancel has no paid hits to ask about";

        // The rows: the German local hits, the Community register over the limit; the status
        // says why the run stopped and that neither online search was run or charged.
        EXPECT_EQ(rowTexts("lblSearch"),
                  de ? QStringList({"Deutsche Marken", "Gemeinschaftsmarken: Trefferlimit überschritten"})
                     : QStringList({"German trademarks", "Community trademarks: hit limit exceeded"}));
        EXPECT_EQ(rowTexts("lblAnz"), (QStringList{QString::number(german), QString::number(community)}));
        EXPECT_EQ(lblSuche()->text(),
                  de ? "Zu viele Ergebnisse. Bitte schränken Sie Ihre Suche ein.\r\n"
                       "Es werden höchstens 10.000 Treffer der lokalen Daten geladen.\r\n"
                       "Die bestätigte LiveUpdate-Recherche wurde nicht durchgeführt und nicht berechnet: "
                       "Deutsche Marken, Gemeinschaftsmarken"
                     : "Too many hits. Please narrow down your search.\r\n"
                       "At most 10,000 hits of the local data are loaded.\r\n"
                       "The LiveUpdate search you confirmed was not run and not charged: "
                       "German trademarks, Community trademarks");
        EXPECT_FALSE(weiter()->isEnabled());
        testsupport::screenshot(dialog.get(), QString("frmSearch_limit_nothing_bought_%1").arg(language));

        // The user narrows the search to the German register: it is counted, bought and
        // confirmed once, at the price its count showed; the Community register is not asked.
        testsupport::clickOn(child<QPushButton>("cmdZurück"));
        ASSERT_EQ(p.Step, 1);
        registers({"DE"}, true);
        server->clearRequests();
        takeSimilarity(&caption);
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        ASSERT_EQ(p.lError, 0) << p.sError.toStdString();
        EXPECT_EQ(pathsWith("COUNT"), QStringList{"DE"});
        EXPECT_EQ(pathsWith("CONFIRM"), QStringList{"DE"});
        const QStringList prices = confirmedPrices();
        ASSERT_EQ(prices.size(), 1);
        const double price = livetest::amountOf(prices.first());
        EXPECT_GT(price, 0.0);
        EXPECT_NEAR(5000.0 - credit(), price, 0.001) << "charged: the German register's price, nothing more";
        EXPECT_NEAR(p.OnlineKosten().toDouble(), price, 0.001);
        const qint32 online = qint32(p.onlineTreffer().size());
        ASSERT_GT(online, 0);
        testsupport::screenshot(dialog.get(), QString("frmSearch_limit_narrowed_%1").arg(language));

        // Finish: the German marks, local and bought, land in the program's result, with the
        // costs the server charged; the Community register holds none.
        ASSERT_TRUE(weiter()->isEnabled());
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
        hvx::clsResult& r = context->result;
        auto lists = r.Bestand(p.iListe);
        ASSERT_TRUE(lists);
        const auto germanMarks = lists->Marken(15);
        EXPECT_GE(germanMarks->AnzMarken(), german);
        EXPECT_LE(germanMarks->AnzMarken(), german + online);
        for (qint32 k = 1; k <= germanMarks->AnzMarken(); ++k)
            EXPECT_EQ(germanMarks->Bestand(k), "DE") << germanMarks->Id(k).toStdString();
        EXPECT_EQ(lists->Marken(45)->AnzMarken(), 0);
        EXPECT_TRUE(r.OnlineRecherche(p.iListe));
        EXPECT_NEAR(r.OnlineRechercheKosten(p.iListe).toDouble(), price, 0.001);
        EXPECT_TRUE(server->endOfRun().isEmpty());

        dialog.reset();
        server.reset();
        prompts.prompt->clear();
        r.Init();
        hvx::searchMemory() = {};
    }
}

// Whatever the server or the user does to the whole search's order, a run over the limit
// charges nothing, says why it stopped, and leaves no order number open: the order is
// cancelled where a server still hears it, quietly (the user asked for nothing online at
// that moment), and a server that has gone costs no further box.
TEST_F(OnlineLimit, TheOrderOfARunOverTheLimitEndsWhateverBecameOfIt) {
    using F = hvx::LiveServer::Fault;
    enum class What { Declined, Status500, ClosedMidBody, Delayed, Stopped };
    const struct {
        const char* name;
        What what;
        int boxes; // messages the user sees
    } cases[] = {
        {"the payment declined, then the local search", What::Declined, 0},
        {"the count refused (500)", What::Status500, 0},
        {"the count cut off", What::ClosedMidBody, 1},
        {"the count delayed", What::Delayed, 0},
        {"the server stopped at the payment", What::Stopped, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(records.file("record.txt"));
        startRecording();
        ASSERT_FALSE(HasFatalFailure());
        // The order number comes; its count is what the case spoils.
        if (c.what == What::Status500) server->scriptFault(F::Status500, 0, 1);
        if (c.what == What::ClosedMidBody) server->scriptFault(F::CloseMidBody, 0, 1);
        if (c.what == What::Delayed) server->scriptFault(F::Delay, 300, 1);
        open();
        frmSearch& p = dialog->presenter();
        ASSERT_NO_FATAL_FAILURE(professionalSearch());
        registers({"DE", "EU"}, true);
        bool paymentShown = false;
        whenPaymentShows([&](hvx::dlgPayment& d) {
            paymentShown = true;
            if (c.what == What::Stopped) server.reset();
            if (c.what == What::Declined) return QTest::mouseClick(d.cmdCancel(), Qt::LeftButton);
            QTest::mouseClick(d.option(PaymentPresenter::optAehnlich), Qt::LeftButton, {}, QPoint(5, 8));
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        });
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        EXPECT_EQ(paymentShown, c.what != What::Status500 && c.what != What::ClosedMidBody);
        if (c.what == What::Declined) {
            // Nothing was searched: Next searches the local data alone.
            ASSERT_TRUE(weiter()->isEnabled());
            QTest::mouseClick(weiter(), Qt::LeftButton);
            ASSERT_EQ(p.Step, 3);
        }
        ASSERT_GT(localCount(45), 10000);

        // The limit stopped the run: Finish off, the status says why, nothing was bought.
        EXPECT_FALSE(weiter()->isEnabled());
        EXPECT_TRUE(
            lblSuche()->text().startsWith("Zu viele Ergebnisse. Bitte schränken Sie Ihre Suche ein.\r\n"))
            << lblSuche()->text().toStdString();
        EXPECT_TRUE(recorded("CONFIRM").isEmpty()) << recorded("CONFIRM").join('\n').toStdString();
        EXPECT_TRUE(recorded("LIST").isEmpty());
        EXPECT_EQ(p.OnlineKosten(), hvx::Currency());
        EXPECT_EQ(p.BezahltNichtGeladen(), hvx::Currency());
        QStringList boxes;
        for (const auto& b : prompts.prompt->requests())
            boxes << b.text;
        EXPECT_EQ(boxes.size(), c.boxes) << boxes.join("\n----\n").toStdString();
        if (server) {
            EXPECT_NEAR(credit(), 5000.0, 0.001);
            EXPECT_EQ(livetest::ordersWith(*server, "CANCEL"), server->issuedOrders());
            EXPECT_TRUE(server->endOfRun().isEmpty());
        }
        dialog.reset();
        server.reset();
        prompts.prompt->clear();
        context->result.Init();
        hvx::searchMemory() = {};
    }
}

} // namespace
