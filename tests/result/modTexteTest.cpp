/*
 * Checks the functions that return fixed captions for a number and a language code. Most rows go
 * through one table, since those functions share a signature. BestandText is tested apart because
 * it depends on state outside the call: it prefers a name from the catalogue in clsResult, tries
 * to load an empty catalogue through the in-house database, and falls back to a fixed table. The
 * fixture resets that state around each of its tests.
 */
#include "result/render/modTexte.h"

#include "result/model/clsResult.h"

#include "common/InHouseDatabase.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

// The function pointer lets rows for different functions sit in one table; what names the row when
// a check fails.
struct Case {
    const char* what;
    QString (*fn)(qint32, const QString&);
    qint32 number;
    const char16_t* language;
    const char16_t* expected;
};

// FeldText, BlattText and DeckblattText take a 16-bit number, so these wrappers give them the
// signature that Case expects. The cast would cut larger numbers, so rows using them must stay
// within 16 bits.
QString feld(qint32 n, const QString& l) { return modTexte::FeldText(qint16(n), l); }
QString blatt(qint32 n, const QString& l) { return modTexte::BlattText(qint16(n), l); }
QString deck(qint32 n, const QString& l) { return modTexte::DeckblattText(qint16(n), l); }

// The functions treat the language code differently, so a rule seen for one must not be carried
// over to another. FeldText accepts " EN " with blanks but not with a tab, and takes a blank code
// as German; RecherchetypText does not trim; StatusText answers a blank code in English;
// FilterText returns nothing for it. Some captions are in the other language, such as Feld 73 for
// DE, and are expected that way. An unlisted number mostly gives an empty text, but FilterText
// names it: "Filter 75 not defined".
const Case kCases[] = {
    {"Feld 4 has no colon", feld, 4, u"DE", u"Anmeldung"},
    {"Feld 123", feld, 123, u"DE", u"Anmeldung:"},
    {"Feld 2 DE", feld, 2, u"DE", u"Aktenzeichen:"},
    {"Feld 102 DE", feld, 102, u"DE", u"Aktenzeichen:"},
    {"Feld 2 EN", feld, 2, u"EN", u"File number:"},
    {"Feld 102 EN", feld, 102, u"EN", u"Application number:"},
    {"Feld 104 DE", feld, 104, u"DE", u"IR-Nummer:"},
    {"Feld 104 EN", feld, 104, u"EN", u"Reference number:"},
    {"Feld 73 DE is English", feld, 73, u"DE", u"Indications regarding use requirements:"},
    {"Feld 889 EN is German", feld, 889, u"EN", u"Veröffentlichte Sprachen:"},
    {"Feld spaced EN", feld, 10, u" EN ", u"Trademark text:"},
    {"Feld blank is German", feld, 10, u"", u"Markentext:"},
    {"Feld small en", feld, 10, u"en", u""},
    {"Feld tab around EN", feld, 10, u"\tEN", u""},
    {"Feld unlisted", feld, 45, u"DE", u""},
    {"Feld 57 quotes", feld, 57, u"DE", u"Marken mit \"Ja\" beantwortet"},
    {"Feld 57 EN", feld, 57, u"EN", u" trademarks tagged with \"Yes\""},
    {"Feld 80 EN", feld, 80, u"EN", u"Last modification:"},
    {"Deck 13 EN", deck, 13, u"EN", u"International Trademarks"},
    {"Deck 39 EN", deck, 39, u"EN", u"International trademarks"},
    {"Deck 39 DE", deck, 39, u"DE", u"Internationale Marken"},
    {"Deck 40 DE", deck, 40, u"DE", u"- Registrierungen"},
    {"Deck 40 EN", deck, 40, u"EN", u"- registrations"},
    {"Deck spaced EN", deck, 1, u" EN ", u"Search information"},
    {"Deck small en", deck, 1, u"en", u""},
    {"Blatt DE", blatt, 10, u"DE", u"Markenblatt"},
    {"Blatt EN", blatt, 10, u"EN", u"Markenblatt"},
    {"Blatt blank", blatt, 30, u"", u"Blatt für Gemeinschaftsmarken"},
    {"Blatt 51", blatt, 51, u"DE", u""},
    {"Blatt XX", blatt, 10, u"XX", u""},
    {"Recherchetyp 16", modTexte::RecherchetypText, 16, u"DE", u""},
    {"Recherchetyp 0", modTexte::RecherchetypText, 0, u"EN", u""},
    {"Recherchetyp spaced DE", modTexte::RecherchetypText, 1, u" DE", u""},
    {"Recherchetyp 2", modTexte::RecherchetypText, 2, u"DE", u"Ähnlichkeitsrecherche"},
    {"Recherchetyp 22 EN", modTexte::RecherchetypText, 22, u"EN",
     u"Thank you for your Order.\r\n\r\nwith kind regards"},
    {"Status 93 DE", modTexte::StatusText, 93, u"DE", u"Eintragung nicht möglich"},
    {"Status 93 EN", modTexte::StatusText, 93, u"EN", u"Deleted"},
    {"Status 91 DE", modTexte::StatusText, 91, u"DE", u"Löschung"},
    {"Status 250 EN", modTexte::StatusText, 250, u"EN", u"Deleted"},
    {"Status 10 blank", modTexte::StatusText, 10, u"", u"Application"},
    {"Status 12", modTexte::StatusText, 12, u"DE", u""},
    {"Status 0", modTexte::StatusText, 0, u"EN", u""},
    {"Filter 75 EN", modTexte::FilterText, 75, u"EN", u"Filter 75 not defined"},
    {"Filter -3 DE", modTexte::FilterText, -3, u"DE", u"Filter -3 nicht definiert"},
    {"Filter 0 DE", modTexte::FilterText, 0, u"DE", u"Filter 0 nicht definiert"},
    {"Filter 19", modTexte::FilterText, 19, u"DE", u"identische Marken"},
    {"Filter 20", modTexte::FilterText, 20, u"EN", u"Trademarks with prefix"},
    {"Filter 100", modTexte::FilterText, 100, u"DE", u"schutzversagte Marken"},
    {"Filter 200", modTexte::FilterText, 200, u"DE", u"schutzversagte Marken"},
    {"Filter 105", modTexte::FilterText, 105, u"DE", u"Identische Marken"},
    {"Filter blank code", modTexte::FilterText, 1, u"", u""},
};

} // namespace

TEST(modTexteTest, CaptionTable) {
    for (const Case& c : kCases) {
        EXPECT_EQ(c.fn(c.number, QString::fromUtf16(c.language)), QString::fromUtf16(c.expected)) << c.what;
    }
}

TEST(modTexteTest, LongTextsKeepTheirDoubleBlanks) {
    const QString de = modTexte::RecherchetypText(25, QStringLiteral("DE"));
    // The two blanks after "Die" are part of the expected text, so tidying up the caption would
    // fail here.
    EXPECT_TRUE(de.startsWith(u"Die  allgemeinen"));
    // Counts the empty lines between paragraphs: four of them in the German text, five in the
    // English one. QString::count includes overlapping matches, so an extra line end would raise
    // the number.
    EXPECT_EQ(de.count(QStringLiteral("\r\n\r\n")), 4);
    EXPECT_EQ(modTexte::RecherchetypText(25, QStringLiteral("EN")).count(QStringLiteral("\r\n\r\n")), 5);
    EXPECT_EQ(modTexte::RecherchetypText(26, QStringLiteral("EN")),
              modTexte::RecherchetypText(26, QStringLiteral("DE")));
}

// Gives each test an empty catalogue and a load attempt that has not been used up, whatever ran
// before it.
class BestandTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        clsResult::LoadBestaende(QString());
        // The attempt is remembered beyond a single test; without this reset, an earlier lookup
        // could leave the counting test below with 0 attempts.
        modTexte::resetCatalogueLoadAttempt();
    }
    void TearDown() override {
        clsResult::LoadBestaende(QString());
        // Removes the factory because the one set in the counting test refers to a local variable
        // of that test.
        setInHouseDatabaseFactory({});
    }
};

// With a catalogue name present, DE gives the German name, while EN, an empty code and the unknown
// XX give the English one.
TEST_F(BestandTextTest, CatalogueNameWins) {
    clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"));
    EXPECT_EQ(modTexte::BestandText(15, QStringLiteral("DE")), QStringLiteral("Deutsche Marken"));
    EXPECT_EQ(modTexte::BestandText(15, QStringLiteral("EN")), QStringLiteral("German marks"));
    EXPECT_EQ(modTexte::BestandText(15, QString()), QStringLiteral("German marks"));
    EXPECT_EQ(modTexte::BestandText(15, QStringLiteral("XX")), QStringLiteral("German marks"));
}

// The fixed table is stricter about the language than the catalogue: XX gives an empty text here.
// A number it lacks, such as 14, gives a placeholder in the language asked for. Its entries are
// not consistently translated: 105 is "Finland" even for DE, while 125 is "Polen".
TEST_F(BestandTextTest, FixedTableWithoutCatalogueName) {
    EXPECT_EQ(modTexte::BestandText(15, QStringLiteral("DE")), QStringLiteral("Deutschland"));
    EXPECT_EQ(modTexte::BestandText(15, QStringLiteral("EN")), QStringLiteral("Germany"));
    EXPECT_EQ(modTexte::BestandText(14, QStringLiteral("DE")), QStringLiteral("- unbekannt -"));
    EXPECT_EQ(modTexte::BestandText(14, QStringLiteral("EN")), QStringLiteral("- unknown -"));
    EXPECT_EQ(modTexte::BestandText(15, QStringLiteral("XX")), QString());
    EXPECT_EQ(modTexte::BestandText(105, QStringLiteral("DE")), QStringLiteral("Finland"));
    EXPECT_EQ(modTexte::BestandText(115, QStringLiteral("EN")), QStringLiteral("Switzerland"));
    EXPECT_EQ(modTexte::BestandText(124, QStringLiteral("EN")), QStringLiteral("Italy"));
    EXPECT_EQ(modTexte::BestandText(125, QStringLiteral("DE")), QStringLiteral("Polen"));
}

TEST_F(BestandTextTest, EmptyCatalogueIsAskedToLoadOnlyOnce) {
    int attempts = 0;
    setInHouseDatabaseFactory([&attempts]() -> std::unique_ptr<InHouseDatabase> {
        ++attempts;
        // Returning no database makes the load fail, so the catalogue is still empty at each of
        // the five calls; the count of 1 shows that a failed attempt is not repeated.
        return nullptr;
    });
    for (int i = 0; i < 5; ++i) modTexte::BestandText(15, QStringLiteral("DE"));
    EXPECT_EQ(attempts, 1);
}
