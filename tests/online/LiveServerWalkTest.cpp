// Every request of the client, in both request styles, against vtr-liveserver on the
// sample edition: what the client reads and which keys the server received.

#include "LiveServerFixture.h"

#include "result/model/clsDefinitionen.h"
#include "result/model/clsMarken.h"

using namespace livetest;
using hvx::Currency;

namespace {

// One test takes an order through its whole life, once per request style, and after the calls
// compares what the client exposes with what the server logged last. The steps build on each
// other: the first order number serves the searches, the confirmation and the later fetches, the
// delivered records are the reference for the fetches by id and registration number, and the hit
// count is also the price taken off the credit. Moving or dropping a step therefore changes what
// later ones see. The keys in kMachine are expected in the new style only, with the order number
// and the confirmation.
const QString kMachine = QStringLiteral(",USER,COMPUTER,DOMAIN,DNS,OS,MAC");

class Walk : public LiveServerFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool neu() const { return GetParam(); }
};

// Holds copies of the values of one delivered record, because ReadNext moves the client on to the
// next one.
struct Record {
    QString id;
    QByteArray fix, var, image;
};

} // namespace

TEST_P(Walk, EveryRequestAgainstTheLocalServer) {
    if (!neu()) useOldStyle();
    auto c = client();

    // Order number.
    ASSERT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
    const QString order = c->AuftragsNr();
    // Only a lower bound, so the test does not depend on how many numbers were handed out before;
    // toInt gives 0 for text that is no number, which fails too.
    EXPECT_GE(order.toInt(), 4711);
    // The keys are compared as one joined text, so a key that is added, dropped or moved fails the
    // check.
    if (neu())
        EXPECT_EQ(lastKeys(), QStringLiteral("Username,Password,Version,GetAuftragsNr,PID,LANG") + kMachine);
    else
        EXPECT_EQ(lastKeys(), u"Username,Password,Version,Searchtyp,Bestaende");
    // An ampersand separates the fields of a form, so equality shows that the value was encoded
    // and came through whole.
    EXPECT_EQ(server->requests().last().value(QStringLiteral("Password")), u"code&1");
    EXPECT_EQ(server->requests().last().value(QStringLiteral("Version")), u"01/2026");

    // Credit.
    ASSERT_TRUE(c->GetContingent()) << c->ErrorDescription().toStdString();
    EXPECT_EQ(c->Contingent(), Currency::fromUnits(250));
    EXPECT_EQ(lastKeys(), u"Username,Password,GetContingent,PID,LANG");
    EXPECT_EQ(lastPath(), neu() ? u"/live" : u"/credit/");

    // Count request, then the delivery in full format with logos.
    ASSERT_TRUE(c->GetAuftragsNr(order));
    const QString expression = QStringLiteral("MAR = 'KREIS'");
    // With 1 and false at the end the search only counts: the client stands at Eof at once, and
    // the hits show up in AnzMarken and PreisFull alone.
    ASSERT_TRUE(c->Search(QStringLiteral("QRS.EXE"), expression, QString(), QStringLiteral("DE,IR"), nullptr, true, 1, false))
        << c->ErrorDescription().toStdString();
    // Taken from the answer rather than written down here; the delivery must then bring as many
    // records and cost one unit for each.
    const qint32 count = c->AnzMarken();
    EXPECT_GT(count, 0);
    EXPECT_EQ(c->PreisFull(), Currency::fromUnits(count));
    EXPECT_EQ(c->Stand(15), u"01/2026");
    EXPECT_TRUE(c->Eof());
    if (neu())
        EXPECT_EQ(lastKeys(), u"Username,Password,AuftragsNr,APP,S,B,TIMEOUT,LGO,STAND,COUNT,USERID,PID,LANG");
    else
        EXPECT_EQ(lastKeys(), u"Username,Password,AuftragsNr,ReturnResult,PROGNAME,PROGPARM");
    const QString command = server->requests().last().value(neu() ? QStringLiteral("S") : QStringLiteral("PROGPARM"));
    // The new style sends the expression unchanged, while the old one packs it into the program
    // parameters with bars for the blanks: MAR = 'KREIS' becomes /S=MAR|=|'KREIS'.
    EXPECT_TRUE(command.contains(neu() ? expression : QStringLiteral("/S=MAR|=|'KREIS'"))) << command.toStdString();

    ASSERT_TRUE(c->Search(QStringLiteral("QRS.EXE"), expression, QString(), QStringLiteral("DE,IR"), nullptr, true, 4, true))
        << c->ErrorDescription().toStdString();
    EXPECT_EQ(c->Preis(), Currency::fromUnits(count));
    hvx::clsMarken marks;
    QList<Record> records;
    // After Search the client already stands on the first record, so the loop reads before it
    // advances; a ReadNext ahead of it would lose a record and break the size check below.
    for (; !c->Eof(); c->ReadNext()) {
        records.append({c->Id(), c->StringFix(), c->StringVar(), c->ImageData()});
        // The list counts from 1 and grows by writing one past its end. The index is taken once,
        // before setId, so that all three setters reach the same entry; records.at(0) belongs to
        // mark 1.
        const qint32 mdx = marks.AnzMarken() + 1;
        marks.setId(mdx, c->Id());
        marks.setStringFix(mdx, c->StringFix());
        marks.setStringVar(mdx, c->StringVar());
    }
    ASSERT_EQ(records.size(), count);
    for (qint32 mdx = 1; mdx <= marks.AnzMarken(); ++mdx) {
        EXPECT_EQ(records.at(mdx - 1).fix.size(), 100);
        // The hit may stand inside a longer text and in other letter case than the upper-case
        // search value.
        EXPECT_TRUE(marks.GetField(mdx, hvx::hvx_FormatField_Markentext).contains(QStringLiteral("kreis"), Qt::CaseInsensitive))
            << marks.Id(mdx).toStdString();
    }
    // The fetches further down need a record with both an image and a registration number. The
    // iterator points into records, so the list must not be changed from here on.
    const auto withLogo = std::find_if(records.begin(), records.end(),
                                       [&](const Record& r) { return !r.image.isEmpty() && !regNrOf(r.id).isEmpty(); });
    ASSERT_NE(withLogo, records.end());

    // Confirmation: the credit goes down by the price, here and on the server.
    ASSERT_TRUE(c->SetSuccess(order, false, QStringLiteral("AKZ 1")));
    // With 12 hits, for example, 238 units are left of the 250.
    EXPECT_EQ(c->Contingent(), Currency::fromUnits(250 - count));
    EXPECT_FALSE(caption.isEmpty());
    if (neu())
        EXPECT_EQ(lastKeys(), QStringLiteral("Username,Password,AuftragsNr,CONFIRM,B,USERID,PRICE,PID,LANG") + kMachine +
                                  QStringLiteral(",AKZ"));
    else
        EXPECT_EQ(lastKeys(), u"Username,Password,PROGNAME,PROGPARM,AuftragsNr");
    ASSERT_TRUE(c->GetContingent());
    EXPECT_EQ(c->Contingent(), Currency::fromUnits(250 - count));
    // The old servlet's confirmation, of an order of its own: the order above is confirmed.
    ASSERT_TRUE(c->GetAuftragsNr(QString()));
    // The client now holds a second number while order still names the first, which is why later
    // calls pass order explicitly.
    EXPECT_TRUE(c->SetSuccessZorbin(c->AuftragsNr()));
    EXPECT_TRUE(lastPath().endsWith(QStringLiteral("/servlet/de.quorvel.hvx.cur.servlet.UpdateSearchServlet")));
    EXPECT_EQ(lastKeys(), u"Username,Password,PROGNAME,PROGPARM,AuftragsNr");

    // A single record from the trademark web service.
    ASSERT_TRUE(c->GetTrademark(records.first().id.toLower())) << c->ErrorDescription().toStdString();
    // The id went out in lower case, yet the record comes back under the id as it was delivered.
    EXPECT_EQ(c->Id(), records.first().id);
    EXPECT_EQ(c->StringFix(), records.first().fix);
    EXPECT_EQ(c->StringVar(), records.first().var);
    EXPECT_EQ(lastPath(), u"/ws/SingleRequest.aspx");
    EXPECT_EQ(lastKeys(), u"Username,Password,ID,LANG");

    // Records and logos by id.
    QStringList ids;
    for (const Record& r : records) ids << r.id;
    ASSERT_TRUE(c->GetTrademarkById(ids.join(u','), order, true, true, nullptr)) << c->ErrorDescription().toStdString();
    int read = 0, logos = 0;
    for (; !c->Eof(); c->ReadNext()) {
        ++read;
        if (!c->ImageData().isEmpty()) ++logos;
    }
    EXPECT_EQ(read, records.size());
    // At least one is certain, because withLogo was found among the same ids.
    EXPECT_GE(logos, 1);
    EXPECT_EQ(lastKeys(), u"Username,Password,PROGNAME,PROGPARM,AuftragsNr,ReturnResult");

    // Logo counts.
    ASSERT_TRUE(c->CountLogos(ids.join(u','), order)) << c->ErrorDescription().toStdString();
    // The count must agree with the images actually received above, not with the number of ids.
    EXPECT_EQ(c->AnzLogos(), logos);
    EXPECT_TRUE(c->AnzLogoString().contains(u'='));

    // Prices.
    QString klassen;
    ASSERT_TRUE(c->GetPriceInfo(1, QStringLiteral("Liste 1"), QStringLiteral("DE,IR"), klassen, QString()));
    EXPECT_EQ(c->Preis(), Currency::fromUnits(1));
    EXPECT_EQ(lastKeys(), u"Username,Password,Version,Searchtyp,Auftragstext,Klassen,Bestaende");
    ASSERT_TRUE(c->GetPriceInfoLogo(QStringLiteral("DE=4;EU=1")));
    EXPECT_EQ(c->Preis(), Currency::fromUnits(1));

    // One mark by its registration number, and its logo as a paid order.
    const QString iso = withLogo->id.left(2);
    const QString regNr = regNrOf(withLogo->id);
    ASSERT_FALSE(regNr.isEmpty());
    ASSERT_TRUE(c->GetMarke(iso, regNr, order, nullptr)) << regNr.toStdString();
    EXPECT_EQ(c->Id(), withLogo->id);
    EXPECT_EQ(c->StringFix(), withLogo->fix);
    EXPECT_EQ(lastKeys(), u"Username,Password,PROGNAME,PROGPARM,AuftragsNr,ReturnResult");
    // GetLogo sends two requests and lastKeys sees only the last, so the archive request is looked
    // up by this index; the size is asserted first to keep that access in range.
    const int beforeLogo = server->requests().size();
    ASSERT_TRUE(c->GetLogo(iso, regNr, order)) << c->ErrorDescription().toStdString();
    EXPECT_EQ(c->ImageData(), withLogo->image);
    EXPECT_EQ(c->AnzLogos(), 1);
    ASSERT_EQ(server->requests().size(), beforeLogo + 2); // the archive, then the confirmation
    EXPECT_EQ(server->requests().at(beforeLogo).value(QStringLiteral("PROGNAME")), u"QRL.EXE");
    EXPECT_FALSE(QFileInfo::exists(logoDir.filePath(iso + regNr + QStringLiteral(".hvx"))));
    // GetLogos takes no order number, unlike GetLogo, so it is set on the client beforehand. It
    // also leaves a file in logoDir, where GetLogo left none.
    ASSERT_TRUE(c->GetAuftragsNr(order));
    ASSERT_TRUE(c->GetLogos({iso + regNr}));
    EXPECT_EQ(c->AnzLogos(), 1);
    EXPECT_TRUE(QFileInfo::exists(logoDir.filePath(iso + regNr + QStringLiteral(".hvx"))));

    // Translation and the free logo exist in the new style only.
    c->GetAuftragsNr(order);
    // Read after the order number is set, so that only Translate and GetLogo4Free could raise it;
    // in the old style neither may send anything.
    const int before = server->requests().size();
    const QString translated = c->Translate(QStringLiteral("Waren für Büros"));
    const QByteArray logo = c->GetLogo4Free(withLogo->id);
    if (neu()) {
        // The local server answers with the text upper-cased behind a mark, which also shows that
        // umlauts survive both ways.
        EXPECT_EQ(translated, u"[EN] WAREN FÜR BÜROS");
        EXPECT_EQ(logo, withLogo->image);
        EXPECT_TRUE(c->Status());
        EXPECT_EQ(lastKeys(), u"Username,Password,PID,LANG,B,S,FREELOGO");
    } else {
        EXPECT_TRUE(translated.isEmpty());
        EXPECT_TRUE(logo.isEmpty());
        EXPECT_EQ(server->requests().size(), before);
    }
    // The message is evaluated only when the check fails, so first() is not called on an empty
    // list.
    EXPECT_TRUE(prompt->requests().isEmpty()) << prompt->requests().first().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothStyles, Walk, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NewStyle" : "OldStyle"; });
