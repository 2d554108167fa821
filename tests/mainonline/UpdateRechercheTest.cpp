// The paid update of hits, the full record on demand and the translation of goods and
// services against vtr-liveserver over a sample-edition result.

#include "UpdateFixture.h"

#include "common/ZlibString.h"
#include "common/modSprache.h"
#include "main/formats/clsFormate.h"
#include "main/online/OnlineVendors.h"
#include "main/print/PrintJob.h"
#include "main/print/frmPreviewPresenter.h"
#include "result/model/modVolltext.h"

#include <optional>

using hvx::PaymentPresenter;
namespace upd = hvx::modUpdateRecherche;
using updatetest::UpdateFixture;

namespace {

const QString kTitle = QStringLiteral("Vantrel - LiveUpdate");
const QString kConnection = QStringLiteral("Fehler beim Verbinden mit dem LiveUpdate-Server.\r\n\r\n");
// The transfer monitor's box for a connection that broke off mid-reply.
const QString kInterrupted =
    kTitle + QStringLiteral("|Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!");
const QByteArray kLogo = QByteArray("\x89PNG\r\n\x1a\nserver-logo", 19);

// A fresh fixture whose German slot answers "Ja" for one mark that can have a logo and
// two word marks, the server (not started yet) holding a logo for the first. A non-blank
// `figureId` replaces the first mark's id before (one the server does not know). `figure`
// is 0 when the sample slot lacks such marks.
struct MixedList {
    qint32 figure = 0;
    QList<qint32> words; // two
};
MixedList answerMixedList(UpdateFixture& f, const QString& figureId = {}) {
    f.SetUp();
    f.payment = {};
    f.options = livetest::serverOptions();
    hvx::clsMarken& m = f.slot(15);
    const auto [words, others] = updatetest::markKinds(m);
    if (words.size() < 2 || others.isEmpty()) return {};
    const MixedList mixed{others.first(), {words[0], words[1]}};
    if (!figureId.isEmpty()) m.setId(mixed.figure, figureId);
    f.options.logos.insert(m.Id(mixed.figure), kLogo);
    for (qint32 k : {mixed.figure, words[0], words[1]}) m.setAntwort(k, hvx::hvx_antwort_Ja);
    return mixed;
}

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

// The messages of the update of hits are German in both program languages, the register
// named in the program's; after the heading of a failed request the client says in the
// program language what went wrong. A delivery whose mark has gone is not confirmed but
// cancelled, and so is an order for which the server has no update.
TEST_F(UpdateFixture, MessagesAreGermanInBothLanguages) {
    struct Case {
        const char* name;
        std::function<bool(UpdateFixture&)> run; // arranges and makes the call
        std::function<QString(const QString&)> start, end; // of the one box's text
        int cancels = 0;
    };
    const auto whole = [](const char* text) { return [text](const QString&) { return QString::fromUtf8(text); }; };
    const auto none = [](const QString&) { return QString(); };
    const Case cases[] = {
        {"no update for the mark",
         [](UpdateFixture& f) {
             f.slot(15).setId(1, "DE0000000000");
             return upd::UpdateMarke(f.u, 1, 15, 1, false);
         },
         whole("Zur Zeit steht keine Aktualisierung für diese Marke zur Verfügung."), none, 1},
        {"no update for the register",
         [](UpdateFixture& f) {
             f.slot(45).setAntwort(1, hvx::hvx_antwort_Ja);
             f.slot(45).setId(1, "EU0000000000");
             return upd::DownloadMarke3(f.u, 1, 45);
         },
         [](const QString& language) {
             const hvx::clsBestaende& cat = hvx::clsResult::Bestaende();
             const QString name = language == "DE" ? cat.DeutschFromISO("EU") : cat.EnglischFromISO("EU");
             return "Zur Zeit steht keine Aktualisierung für den Bestand \"" + name + "\" zur Verfügung.";
         },
         none, 1},
        {"the mark has gone meanwhile",
         [](UpdateFixture& f) {
             f.payment.answers = {{PaymentPresenter::optFull, false, [&f] { f.slot(15).setId(1, "gone"); }}};
             return upd::UpdateMarke(f.u, 1, 15, 1, false);
         },
         whole("Die Marke ist nicht mehr im Ergebnis. Die Aktualisierung wurde nicht bestätigt."), none, 1},
        {"a failed request",
         [](UpdateFixture& f) {
             f.server->scriptFault(hvx::LiveServer::Fault::Status500);
             return upd::UpdateMarke(f.u, 1, 15, 1, true);
         },
         [](const QString& language) {
             return kConnection + (language == "DE" ? "Der Vantrel LiveUpdate-Server konnte die Anfrage nicht bearbeiten."
                                                    : "The Vantrel LiveUpdate server could not process the request.");
         },
         whole("HTTP/1.1 500 Internal Server Error")},
    };
    for (const char* language : {"DE", "EN"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.name);
            SetUp();
            payment = {};
            param.setPgmSprache(language);
            start();
            prompts.prompt->clear();
            EXPECT_FALSE(c.run(*this));
            ASSERT_EQ(messages().size(), 1) << messages().join('\n').toStdString();
            ASSERT_TRUE(messages().first().startsWith(kTitle + u'|'));
            const QString text = messages().first().mid(kTitle.size() + 1);
            const QString start = c.start(language), end = c.end(language);
            if (end.isEmpty()) {
                EXPECT_EQ(text, start);
            } else {
                EXPECT_TRUE(text.startsWith(start)) << text.toStdString();
                EXPECT_TRUE(text.endsWith(end)) << text.toStdString();
            }
            EXPECT_EQ(sent("CONFIRM"), 0);
            EXPECT_EQ(sent("CANCEL"), c.cancels);
            if (c.cancels) {
                EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
            }
        }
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

// The register update of a list whose "Ja" marks are one that can have a logo and two word
// marks: a logo order is for the one mark, every other format for all three, and each is
// requested for its marks and confirmed at the price the dialog showed for it. Where the
// server holds none of the marks that can have a logo, the logo row is off.
TEST_F(UpdateFixture, RegisterUpdateOfAMixedListOrdersEachFormatForItsMarks) {
    struct Case {
        const char* name;
        PaymentPresenter::Option option;
        bool figureOnServer; // else the server does not know the figurative mark
        QString logoRow;     // the logo row's caption; blank: the row is off
        int requested;       // ids in the delivery request
        const char* price;   // confirmed, and taken from the credit
        qint16 counted;      // marks the list's online statistics grow by
    } cases[] = {
        {"logo only", PaymentPresenter::optLogo, true, "1 von 3 x nur Logo", 1, "0,20", 1},
        {"list", PaymentPresenter::optList, true, "1 von 3 x nur Logo", 3, "0,30", 3},
        {"full", PaymentPresenter::optFull, true, "1 von 3 x nur Logo", 3, "3,00", 3},
        {"no logo on the server", PaymentPresenter::optList, false, QString(), 3, "0,20", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MixedList mixed = answerMixedList(*this, c.figureOnServer ? QString() : QStringLiteral("DE0000000000"));
        ASSERT_TRUE(mixed.figure) << "the sample slot holds a mark that can have a logo and two word marks";
        hvx::clsMarken& m = slot(15);
        const qint32 figure = mixed.figure;
        const QList<qint32>& words = mixed.words;
        start();
        payment.answers = {{c.option}};
        ASSERT_TRUE(upd::DownloadMarke3(u, 1, 15)) << messages().join('\n').toStdString();
        ASSERT_EQ(payment.views.size(), 1);
        const PaymentPresenter::Row& logo = payment.views.first().rows[PaymentPresenter::optLogo];
        EXPECT_EQ(logo.optionEnabled, !c.logoRow.isEmpty());
        if (!c.logoRow.isEmpty()) EXPECT_EQ(logo.option, c.logoRow);
        else EXPECT_EQ(logo.description, hvx::modSprache::GetText(21, 60, "DE"));
        EXPECT_EQ(sent("COUNT"), 2) << "the order's marks and those that can have a logo";
        QStringList delivery;
        for (const auto& r : server->requests())
            for (const char* key : {"LIST", "FULL", "LOGO"})
                if (r.value(key) == "TRUE") delivery << r.value("S").section(u'\'', 1, 1).split(u',');
        EXPECT_EQ(delivery.size(), c.requested) << delivery.join(',').toStdString();
        if (c.option == PaymentPresenter::optLogo) {
            EXPECT_EQ(delivery, QStringList{m.Id(figure)});
        }
        QStringList prices;
        for (const auto& r : server->requests())
            if (r.value("CONFIRM") == "TRUE") prices << r.value("PRICE");
        EXPECT_EQ(prices, QStringList{c.price});
        EXPECT_NEAR(250.0 - livetest::amountOf(server->credit()), livetest::amountOf(c.price), 0.001);
        EXPECT_EQ(context.result.OnlineRechercheAnzahl(1), c.counted);
        EXPECT_NEAR(context.result.OnlineRechercheKosten(1).toDouble(), livetest::amountOf(c.price), 0.0001);
        EXPECT_EQ(m.ImageData(figure) == kLogo, c.figureOnServer);
        // A logo order leaves the word marks as they were.
        for (qint32 k : {words[0], words[1]}) EXPECT_EQ(m.OnlineUpdate(k), c.option != PaymentPresenter::optLogo) << k;
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    }
}

// The logo order of a mixed list under the server's faults and the user's Cancel: at the
// second count request (the marks that can have a logo), at the logo delivery, or at the
// payment dialog. Nothing is confirmed or charged, the hits and the list's costs stay, and
// a failed request says so once.
TEST_F(UpdateFixture, AMixedListLogoOrderThatFailsChargesNothing) {
    struct Case {
        const char* name;
        std::optional<hvx::LiveServer::Fault> fault;
        // Requests answered before the fault: the order number and the count of all marks, the
        // order number and the count of those that can have a logo (an order of their own),
        // then the delivery.
        int skip;
        bool cancel;   // the user cancels the payment dialog
        bool shown;      // the payment dialog was shown
        QString message; // the one box's start; blank: none
    } cases[] = {
        {"500 at the logo count", hvx::LiveServer::Fault::Status500, 3, false, false, kTitle + "|" + kConnection},
        {"closed mid-body at the logo count", hvx::LiveServer::Fault::CloseMidBody, 3, false, false, kInterrupted},
        {"500 at the logo delivery", hvx::LiveServer::Fault::Status500, 4, false, true, kTitle + "|" + kConnection},
        {"closed mid-body at the logo delivery", hvx::LiveServer::Fault::CloseMidBody, 4, false, true, kInterrupted},
        {"payment cancelled", std::nullopt, 0, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MixedList mixed = answerMixedList(*this);
        ASSERT_TRUE(mixed.figure) << "the sample slot holds a mark that can have a logo and two word marks";
        hvx::clsMarken& m = slot(15);
        const qint32 figure = mixed.figure;
        const QList<qint32>& words = mixed.words;
        const QByteArray image = m.ImageData(figure);
        start();
        if (c.fault) server->scriptFault(*c.fault, 0, c.skip);
        payment.answers = {{PaymentPresenter::optLogo, c.cancel}};
        prompts.prompt->clear();
        EXPECT_FALSE(upd::DownloadMarke3(u, 1, 15));
        EXPECT_EQ(payment.views.size(), c.shown ? 1 : 0);
        EXPECT_EQ(sent("CONFIRM"), 0);
        EXPECT_NEAR(livetest::amountOf(server->credit()), 250.0, 0.001);
        EXPECT_EQ(m.ImageData(figure), image);
        for (qint32 k : {figure, words[0], words[1]}) EXPECT_FALSE(m.OnlineUpdate(k)) << k;
        EXPECT_FALSE(context.result.OnlineRecherche(1));
        EXPECT_EQ(context.result.OnlineRechercheKosten(1), hvx::Currency());
        EXPECT_FALSE(context.result.Geaendert());
        const QStringList shown = messages();
        if (!c.message.isEmpty()) {
            ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
            EXPECT_TRUE(shown.first().startsWith(c.message)) << shown.first().toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        }
    }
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
