// The paid update of hits, the full record on demand and the translation of goods and
// services against vtr-liveserver over a sample-edition result.

#include "UpdateFixture.h"

#include "common/ZlibString.h"
#include "main/formats/clsFormate.h"
#include "main/online/OnlineVendors.h"
#include "main/print/PrintJob.h"
#include "main/print/frmPreviewPresenter.h"
#include "result/model/modVolltext.h"

using hvx::PaymentPresenter;
namespace upd = hvx::modUpdateRecherche;
using updatetest::UpdateFixture;

namespace {

const QString kTitle = QStringLiteral("Vantrel - LiveUpdate");
const QString kConnection = QStringLiteral("Fehler beim Verbinden mit dem LiveUpdate-Server.\r\n\r\n");
const QByteArray kLogo = QByteArray("\x89PNG\r\n\x1a\nserver-logo", 19);

} // namespace

TEST(UpdateRules, NodeColourFollowsStatusAndEdition) {
    struct Case {
        qint32 status;
        bool vantrelGo;
        std::optional<qint32> colour;
    } cases[] = {{50, false, 150}, {100, true, 150}, {50, true, 150}, {49, false, 9699328}, {10, true, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(upd::NodeColour(c.status, c.vantrelGo), c.colour) << c.status << c.vantrelGo;
    EXPECT_EQ(upd::NodeKey(1, 15, 7), "L1B15M7");
}

TEST(UpdateRules, TranslatedGoodsAreRecognised) {
    EXPECT_TRUE(upd::IstUebersetzt("Seife\r\n\r\nWaren und Dienstleistungen (automatische Übersetzung):\r\nsoap"));
    EXPECT_TRUE(upd::IstUebersetzt("Seife\r\nGoods and services (automatic computer translation):"));
    EXPECT_TRUE(upd::IstUebersetzt("DE - Seife\r\nEN - soap"));
    EXPECT_FALSE(upd::IstUebersetzt("DE - Seife\r\nFR - savon"));
}

TEST_F(UpdateFixture, PaidUpdateWritesTheServersRecordColoursAndCounts) {
    hvx::clsMarken& m = slot(15);
    const QString id = m.Id(1);
    const QString marke = m.Marke(1);
    options.changedStatus.insert(id, 50);
    options.logos.insert(id, kLogo);
    start();
    payment.answers = {{PaymentPresenter::optFull}};
    ASSERT_TRUE(upd::UpdateMarke(u, 1, 15, 1, false));
    EXPECT_EQ(payment.counts, QList<qint32>{1});
    EXPECT_EQ(payment.chkAlle, QList<bool>{false});
    EXPECT_EQ(m.Format(1), hvx::Search_Format_FullView);
    EXPECT_EQ(int(m.Status(1)), 50);
    EXPECT_TRUE(m.OnlineUpdate(1));
    EXPECT_EQ(m.ImageData(1), kLogo);
    EXPECT_TRUE(m.OnlineLogo(1));
    EXPECT_EQ(m.Marke(1), marke) << "the mark text stays";
    EXPECT_EQ(colour("L1B15M1"), 150);
    hvx::clsResult& r = context.result;
    EXPECT_TRUE(r.OnlineRecherche(1));
    EXPECT_EQ(r.OnlineRechercheAnzahl(1), 1);
    EXPECT_EQ(r.OnlineRechercheKosten(1), hvx::Currency::fromDouble(1.0));
    EXPECT_EQ(r.Bestand(1)->Preis(15), hvx::Currency::fromDouble(1.0));
    EXPECT_TRUE(r.Geaendert()) << "a paid update must be saved";
    EXPECT_EQ(sent("CONFIRM"), 1);
    EXPECT_EQ(locks, (QList<bool>{true, false}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(UpdateFixture, OutcomesThatChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(UpdateFixture&)> arrange;
        QString message; // blank: none
    };
    const Case cases[] = {
        {"cancelled payment", [](UpdateFixture& f) { f.payment.answers = {{PaymentPresenter::optFull, true}}; }, {}},
        {"no update on the server",
         [](UpdateFixture& f) { f.slot(15).setId(1, "DE0000000000"); },
         kTitle + "|Zur Zeit steht keine Aktualisierung für diese Marke zur Verfügung."},
        {"failed format request",
         [](UpdateFixture& f) { f.server->scriptFault(hvx::LiveServer::Fault::Status500, 0, 2); },
         kTitle + "|" + kConnection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        start();
        c.arrange(*this);
        const QByteArray fix = slot(15).StringFix(1);
        prompts.prompt->clear();
        EXPECT_FALSE(upd::UpdateMarke(u, 1, 15, 1, false));
        EXPECT_EQ(slot(15).StringFix(1), fix);
        EXPECT_FALSE(slot(15).OnlineUpdate(1));
        EXPECT_FALSE(context.result.OnlineRecherche(1));
        EXPECT_FALSE(context.result.Geaendert());
        EXPECT_EQ(sent("CONFIRM"), 0);
        EXPECT_EQ(colour("L1B15M1"), -1);
        const QStringList shown = messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().startsWith(c.message)) << shown.first().toStdString();
        }
    }
}

TEST_F(UpdateFixture, DirectModeFetchesTheFullViewWithoutDialog) {
    start();
    ASSERT_TRUE(upd::UpdateMarke(u, 1, 45, 2, true));
    EXPECT_TRUE(payment.headers.isEmpty());
    EXPECT_EQ(sent("COUNT"), 0);
    EXPECT_EQ(sent("FULL"), 1);
    EXPECT_EQ(slot(45).Format(2), hvx::Search_Format_FullView);
    EXPECT_EQ(colour("L1B45M2"), 9699328);
}

TEST_F(UpdateFixture, DirectModeWithoutOrderNumberStopsAndReports) {
    start();
    server->scriptFault(hvx::LiveServer::Fault::Status500);
    EXPECT_FALSE(upd::UpdateMarke(u, 1, 15, 1, true));
    EXPECT_EQ(server->requests().size(), 1) << "no paid request without an order number";
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(kTitle + "|" + kConnection));
}

// A failed request's box is in the program language from its first line on: the heading,
// then the client's own message of the failure.
TEST_F(UpdateFixture, AFailedRequestIsReportedInTheProgramLanguage) {
    struct Case {
        const char* language;
        QString heading;
        QString sentence;
    } cases[] = {
        {"DE", kConnection, "Der Vantrel LiveUpdate-Server konnte die Anfrage nicht bearbeiten."},
        {"EN", "Error connecting to the LiveUpdate server.\r\n\r\n",
         "The Vantrel LiveUpdate server could not process the request."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetUp();
        param.setPgmSprache(c.language);
        start();
        server->scriptFault(hvx::LiveServer::Fault::Status500);
        EXPECT_FALSE(upd::UpdateMarke(u, 1, 15, 1, true));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().startsWith(kTitle + "|" + c.heading + c.sentence)) << messages().first().toStdString();
        EXPECT_TRUE(messages().first().endsWith("HTTP/1.1 500 Internal Server Error")) << messages().first().toStdString();
        prompts.prompt->clear();
    }
}

TEST_F(UpdateFixture, OnlineCountStopsAtItsLargestValue) {
    start();
    context.result.setOnlineRechercheAnzahl(1, 32767);
    ASSERT_TRUE(upd::UpdateMarke(u, 1, 15, 1, true));
    EXPECT_EQ(context.result.OnlineRechercheAnzahl(1), 32767);
}

TEST_F(UpdateFixture, HitIsFoundAgainByIdBeforeAnythingIsWritten) {
    hvx::clsMarken& m = slot(15);
    const QString id = m.Id(1), other = m.Id(2);
    options.changedStatus.insert(id, 50);
    start();
    // While the dialog shows the two hits trade places (as a sort would move them).
    payment.answers = {{PaymentPresenter::optFull, false, [&] {
                            EXPECT_TRUE(context.OnlineUpdateLaeuft) << "the result is locked while the update waits";
                            m.setId(1, other);
                            m.setId(2, id);
                        }}};
    const QByteArray first = m.StringFix(1);
    ASSERT_TRUE(upd::UpdateMarke(u, 1, 15, 1, false));
    EXPECT_EQ(m.StringFix(1), first);
    EXPECT_EQ(int(m.Status(2)), 50);
    EXPECT_EQ(colour("L1B15M2"), 150);

    // A hit that has gone is not confirmed and not written.
    payment.answers = {{PaymentPresenter::optFull, false, [&] { m.setId(2, "gone"); }}};
    prompts.prompt->clear();
    const int confirmations = sent("CONFIRM");
    EXPECT_FALSE(upd::UpdateMarke(u, 1, 15, 2, false));
    EXPECT_EQ(sent("CONFIRM"), confirmations);
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(UpdateFixture, RegisterListUpdatesEveryYesHitInOneOrder) {
    hvx::clsMarken& m = slot(45);
    m.setAntwort(1, hvx::hvx_antwort_Ja);
    m.setAntwort(3, hvx::hvx_antwort_Ja);
    options.changedStatus.insert(m.Id(3), 50);
    start();
    payment.answers = {{PaymentPresenter::optShort}};
    ASSERT_TRUE(upd::DownloadMarke3(u, 1, 45));
    EXPECT_EQ(payment.counts, QList<qint32>{2});
    ASSERT_EQ(payment.headers.size(), 1);
    EXPECT_TRUE(payment.headers.first().endsWith(hvx::clsResult::Bestaende().DeutschFromISO(QStringLiteral("EU"))))
        << payment.headers.first().toStdString();
    EXPECT_EQ(m.Format(1), hvx::Search_Format_ShortView);
    EXPECT_EQ(m.Format(3), hvx::Search_Format_ShortView);
    EXPECT_FALSE(m.OnlineUpdate(2));
    EXPECT_EQ(colour("L1B45M3"), 150);
    EXPECT_EQ(colour("L1B45M1"), 9699328);
    EXPECT_EQ(context.result.OnlineRechercheAnzahl(1), 2);
    EXPECT_EQ(context.result.Bestand(1)->Preis(45), hvx::Currency::fromDouble(1.0));
    EXPECT_EQ(sent("CONFIRM"), 1);
    EXPECT_TRUE(context.result.Geaendert());

    // Without "Ja" answers, or on an inactive slot: nothing is asked.
    const qsizetype before = server->requests().size();
    EXPECT_FALSE(upd::DownloadMarke3(u, 1, 15));
    context.result.Bestand(1)->setIsAktiv(45, false);
    EXPECT_FALSE(upd::DownloadMarke3(u, 1, 45));
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(UpdateFixture, FullRecordOfAFlatRateHitLeavesTheStatisticsAlone) {
    hvx::clsMarken& m = slot(15);
    // One combined and one word mark of the slot, by the flags of their records.
    qint32 combined = 0, word = 0;
    for (qint32 k = 1; k <= m.AnzMarken(); ++k) {
        const QByteArray var = m.StringVar_Uncompressed(k);
        if (!combined && hvx::modVolltext::FeldWert(var, m.StringFix(k), 125) == "1") combined = k;
        if (!word && hvx::modVolltext::FeldWert(var, m.StringFix(k), 126) == "1") word = k;
    }
    start();
    for (qint32 k : {combined, word}) {
        if (!k) continue;
        SCOPED_TRACE(k);
        m.setFormat(k, hvx::hvx_Search_Format(-1));
        m.setStringVar(k, {});
        m.setMarke(k, "alt <FIG>");
        ASSERT_TRUE(upd::DownloadVollformat(u, 1, 15, k));
        EXPECT_EQ(m.Format(k), hvx::Search_Format_FullView);
        EXPECT_FALSE(m.StringVar(k).isEmpty());
        const QString text = hvx::modVolltext::FeldWert(m.StringVar_Uncompressed(k), m.StringFix(k), 3).trimmed();
        if (k == combined) EXPECT_EQ(m.Marke(k), text + " <FIG>");
        else EXPECT_EQ(m.Marke(k), QString(text).remove("<FIG>").trimmed());
        EXPECT_EQ(m.Marke(k).count("<FIG>"), k == combined ? 1 : 0);
    }
    EXPECT_TRUE(combined || word) << "the slot has neither a combined nor a word mark";
    EXPECT_FALSE(context.result.OnlineRecherche(1));
    EXPECT_EQ(context.result.OnlineRechercheAnzahl(1), 0);
    EXPECT_TRUE(context.result.Geaendert());
    EXPECT_EQ(sent("CONFIRM"), 0);
}

TEST_F(UpdateFixture, FullRecordFailureIsShownOrHandedBack) {
    start();
    slot(15).setId(1, "DE0000000000");
    EXPECT_FALSE(upd::DownloadVollformat(u, 1, 15, 1));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(kTitle + "|Es ist ein Fehler aufgetreten!\r\n\r\n"));
    prompts.prompt->clear();
    QString error;
    EXPECT_FALSE(upd::DownloadVollformat(u, 1, 15, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

struct Translation : UpdateFixture {
    const QString goods = QStringLiteral("DE - Seife\r\nFR - savon\r\n\r\nKleidung");
    void SetUp() override {
        UpdateFixture::SetUp();
        if (IsSkipped()) return;
        slot(15).SetVolltextWaren(1, goods);
        ASSERT_EQ(slot(15).GetField(1, hvx::hvx_FormatField_Waren), goods);
    }
};

TEST_F(Translation, LinesComeBackInEnglishBelowTheGoods) {
    start();
    ASSERT_TRUE(upd::TranslateMarke(u, 1, 15, 1));
    EXPECT_EQ(slot(15).GetField(1, hvx::hvx_FormatField_Waren),
              goods + "\r\n\r\nWaren und Dienstleistungen (automatische Übersetzung):\r\n"
                      "EN - [EN] SEIFE\r\nEN - [EN] SAVON\r\n[EN] KLEIDUNG");
    EXPECT_EQ(sent("TRANS"), 3);
    EXPECT_EQ(sent("CONFIRM"), 1);
    EXPECT_TRUE(context.result.Geaendert());
    // A second call finds the translation and sends nothing.
    const qsizetype before = server->requests().size();
    EXPECT_TRUE(upd::TranslateMarke(u, 1, 15, 1));
    EXPECT_EQ(server->requests().size(), before);
}

TEST_F(Translation, AnyFailedLineStoresAndConfirmsNothing) {
    for (const char* failing : {"Seife", "savon", "Kleidung"}) {
        SCOPED_TRACE(failing);
        SetUp();
        options.failTranslations = {failing};
        start();
        EXPECT_TRUE(upd::TranslateMarke(u, 1, 15, 1)) << "a reported failure shows the mark again";
        EXPECT_EQ(slot(15).GetField(1, hvx::hvx_FormatField_Waren), goods);
        EXPECT_EQ(sent("CONFIRM"), 0);
        EXPECT_FALSE(context.result.Geaendert());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().startsWith(kTitle + "|" + kConnection));
        EXPECT_GT(messages().first().size(), (kTitle + "|" + kConnection).size()) << "the error is named";
        prompts.prompt->clear();
    }
}

TEST_F(Translation, GoodsLeftAloneByRule) {
    start();
    slot(15).setBestand(1, "CH");
    slot(15).SetVolltextWaren(1, "FR - crème épilatoire");
    EXPECT_TRUE(upd::TranslateMarke(u, 1, 15, 1));
    slot(15).setBestand(1, "DE");
    slot(15).SetVolltextWaren(1, QString());
    EXPECT_FALSE(upd::TranslateMarke(u, 1, 15, 1));
    EXPECT_EQ(messages(), QStringList{kTitle + "|Die aktuelle Marke enthält keine Waren zum Übersetzen"});
    EXPECT_TRUE(server->requests().isEmpty());
}

// Printing a list with flat-rate hits fetches each one's full record once, through the
// program's vendor port; the records stay for the next run.
TEST_F(UpdateFixture, PrintingFlatRateHitsDownloadsEachRecordOnce) {
    start();
    hvx::clsMarken& m = slot(15);
    const int flat = std::min<int>(3, m.AnzMarken());
    for (qint32 k = 1; k <= flat; ++k) {
        m.setFormat(k, hvx::hvx_Search_Format(-1));
        m.setStringVar(k, {});
    }
    // A list format with a column the full record fills.
    hvx::clsFormate formate;
    formate.setName(1, QStringLiteral("DE"), QStringLiteral("Test"));
    formate.setListe(1, true);
    formate.Fields(1).setField(1, 1, hvx::hvx_FormatField_Markentext);
    formate.Fields(1).setField(2, 1, hvx::hvx_FormatField_Waren);
    formate.Fields(1).setBreite(1, 40);
    formate.Fields(1).setBreite(2, 60);
    formate.setCurrent(1);
    hvx::print::MemoryPrintTree printTree(tree);
    hvx::CancelToken cancel;
    hvx::OnlineVendorPort vendor(u);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        hvx::print::PrintContext ctx(context.result, formate, param, printTree, cancel);
        ctx.bestaende = &hvx::clsResult::Bestaende();
        ctx.vendor = &vendor;
        hvx::print::frmPreviewPresenter presenter(ctx);
        hvx::print::PrintJob j;
        j.sFormat = QStringLiteral("Liste2.0");
        j.Vorschau = true;
        j.FirstNode = QStringLiteral("L1B15");
        j.Ja = j.Nein = j.Unsicher = j.Unbeantwortete = true;
        j.DruckSprache = QStringLiteral("Deutsch");
        j.Schriftart = QStringLiteral("Arial");
        j.DruckGroesse = QStringLiteral("10");
        j.AnzPrint = 10;
        presenter.Drucken(j);
        if (presenter.previewPending()) presenter.Druck();
        int records = 0;
        for (const auto& r : server->requests()) records += r.keys.contains(QStringLiteral("ID"));
        EXPECT_EQ(records, flat) << "one download per flat-rate hit, none in a second run";
    }
    for (qint32 k = 1; k <= flat; ++k) EXPECT_EQ(m.Format(k), hvx::Search_Format_FullView);
    EXPECT_FALSE(context.result.OnlineRecherche(1));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}
