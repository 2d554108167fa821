/*
 * Checks the lookup of program texts by group, number and language, and the table behind it.
 * GetText takes the language as an argument or, without one, asks a source function that the
 * fixture points at its own member, so a test can switch language between two calls. Source and
 * product name are shared by the whole program and are put back after each test. The last test
 * walks the table itself and checks the order the lookup relies on.
 */
#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "common/modSprache_Texte.h"

#include <gtest/gtest.h>

#include <map>

using namespace hvx;
using modSprache::GetText;

namespace {

class modSpracheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The function reads m_sprache at the time of each lookup, not now.
        modSprache::setProgrammSpracheQuelle([this] { return m_sprache; });
    }
    void TearDown() override {
        // The source holds a pointer to this fixture and must go before the fixture is destroyed.
        modSprache::setProgrammSpracheQuelle({});
        // One test sets another product name; without this, tests that run later would see it in
        // their texts.
        setProgrammName(QStringLiteral("Vantrel"));
    }
    QString m_sprache = QStringLiteral("DE");
};

// A null text means that the language is not compared, while an empty one means that the lookup
// must give an empty string.
struct Fall {
    int gruppe, nr;
    const char16_t* de;
    const char16_t* en;
};

TEST_F(modSpracheTest, KnownEntriesInBothLanguages) {
    // Group 17 answers unknown numbers, even negative ones, with a text of its own; the other
    // groups give an empty string. Its numbers 15 and 105 differ in German only by the capital
    // letter.
    const Fall faelle[] = {
        {1, 101, u"Datei schließen", u"Close file"},
        {0, 1, u"&OK", u"&OK"},
        {0, 2, u"A&bbrechen", u"&Cancel"},
        {1, 120, nullptr, u"Exit program"},
        {1, 713, u"beantworten", u""},
        {1, 802, nullptr, nullptr},
        {17, 0, u"nicht definiert", u"not defined"},
        {17, -5, u"nicht definiert", u"not defined"},
        {17, 9999, u"nicht definiert", u"not defined"},
        {17, 15, u"identische Marken", u"Identical trademarks"},
        {17, 105, u"Identische Marken", u"Identical trademarks"},
        {22, 57, u"", u""},
        {22, 56, u"", u""},
        {22, 562, u"", u""},
        {16, 13, u"", u""},
        {20, 0, u"", u""},
        {10, 100, u"", u""},
        {10, 146, u"", u""},
        // German in both languages, like the other connection messages of the client
        {13, 55, u"Das empfangene Ergebnis entspricht nicht der angeforderten Anfrage. Bitte überprüfen Sie Ihre Firewall / Proxy Einstellungen.",
         u"Das empfangene Ergebnis entspricht nicht der angeforderten Anfrage. Bitte überprüfen Sie Ihre Firewall / Proxy Einstellungen."},
    };
    for (const Fall& f : faelle) {
        if (f.de) {
            EXPECT_EQ(GetText(f.gruppe, f.nr, QStringLiteral("DE")), QString::fromUtf16(f.de)) << f.gruppe << "/" << f.nr;
        }
        if (f.en) {
            EXPECT_EQ(GetText(f.gruppe, f.nr, QStringLiteral("EN")), QString::fromUtf16(f.en)) << f.gruppe << "/" << f.nr;
        }
    }
    // Entry 1/802 has no text in the table above, as only its leading blank matters.
    EXPECT_TRUE(GetText(1, 802, QStringLiteral("DE")).startsWith(u' ')); // blanks belong to the text
    EXPECT_TRUE(GetText(10, 133, QStringLiteral("DE")).endsWith(u' '));
}

TEST_F(modSpracheTest, LookupWithoutLanguageFollowsTheProgramLanguageAtEachCall) {
    EXPECT_EQ(GetText(1, 101), QStringLiteral("Datei schließen"));
    EXPECT_EQ(GetText(1, 101, QStringLiteral("EN")), QStringLiteral("Close file"));
    m_sprache = QStringLiteral("EN");
    EXPECT_EQ(GetText(1, 120), QStringLiteral("Exit program"));
    // An empty program language gives an empty text and does not fall back to German.
    m_sprache.clear();
    EXPECT_EQ(GetText(1, 101), QString());
}

TEST_F(modSpracheTest, AnythingButExactlyDeOrEnGivesNothing) {
    // The comparison is exact: lower case, a leading blank or a number is no language. Even the
    // substitute text of group 17 is then left out.
    for (const QVariant& sprache : {QVariant(QStringLiteral("de")), QVariant(QStringLiteral("En")), QVariant(QString()),
                                    QVariant(QStringLiteral(" DE")), QVariant(1)}) {
        EXPECT_EQ(GetText(1, 101, sprache), QString()) << sprache.toString().toStdString();
        EXPECT_EQ(GetText(17, 0, sprache), QString());
    }
    EXPECT_EQ(GetText(1, 101, QVariant(QStringLiteral("EN"))), QStringLiteral("Close file"));
    EXPECT_EQ(GetText(1, 101, "EN"), QStringLiteral("Close file"));
    // Groups outside the table give nothing. 26 is a gap between the existing groups 25 and 27.
    for (int gruppe : {-1, 26, 28, 1000})
        for (int nr : {0, 1, 101})
            EXPECT_EQ(GetText(gruppe, nr, QStringLiteral("DE")), QString()) << gruppe;
}

TEST_F(modSpracheTest, JoinedEntriesShowTheProductNameOfTheLookup) {
    EXPECT_EQ(GetText(1, 402, QStringLiteral("DE")), QStringLiteral("Info über Vantrel"));
    // Changed between two lookups of the same entry, which shows that the name is put in at each
    // call and not kept from the first.
    setProgrammName(QStringLiteral("Tallvue"));
    EXPECT_EQ(GetText(1, 402, QStringLiteral("DE")), QStringLiteral("Info über Tallvue"));
    EXPECT_EQ(GetText(1, 402, QStringLiteral("EN")), QStringLiteral("About Tallvue"));
    EXPECT_EQ(GetText(21, 1, QStringLiteral("EN")), QStringLiteral("Welcome to Tallvue LiveUpdate"));
}

TEST_F(modSpracheTest, LineBreaksAreCrLf) {
    for (const char* sprache : {"DE", "EN"}) {
        const QString t = GetText(1, 210, QString::fromLatin1(sprache));
        EXPECT_TRUE(t.startsWith(QStringLiteral("\r\n").repeated(6))) << sprache;
        // Together with the check for six this pins the count: exactly six line breaks, no
        // seventh.
        EXPECT_FALSE(t.startsWith(QStringLiteral("\r\n").repeated(7))) << sprache;
    }
    EXPECT_EQ(GetText(0, 1001, QStringLiteral("EN")),
              QStringLiteral("File can not be opened.\r\n\r\nPlease check the file name and path!"));
}

TEST_F(modSpracheTest, PlaceholdersComeBackUnchanged) {
    const QString t = GetText(2, 101, QStringLiteral("DE"));
    EXPECT_TRUE(t.contains(QStringLiteral("%1"))) << t.toStdString();
}

// A lost or duplicated row shows here: the numbers each group answers.
TEST_F(modSpracheTest, EveryGroupAnswersItsNumberOfEntries) {
    // Group 26 has no entry. The maps are compared whole, so an unexpected group fails as well as
    // a wrong count. Whoever adds or removes a text must change the group's number here and the
    // total below.
    const std::map<int, int> erwartet = {{0, 24},  {1, 132}, {2, 15},  {3, 64},  {4, 118}, {5, 137}, {6, 13},
                                         {7, 18},  {8, 3},   {9, 37},  {10, 48}, {11, 8},  {12, 5},  {13, 31},
                                         {14, 3},  {15, 2},  {16, 31}, {17, 87}, {18, 19}, {19, 14}, {20, 25},
                                         {21, 38}, {22, 84}, {23, 15}, {24, 84}, {25, 23}, {27, 12}};
    std::map<int, int> gezaehlt;
    for (std::size_t i = 0; i < modSprache::kAnzahlEintraege; ++i) {
        const auto& e = modSprache::kEintraege[i];
        // A row covers the numbers from von to bis, both included: 5 to 7 counts as three.
        gezaehlt[e.gruppe] += e.bis - e.von + 1;
        if (i > 0) { // sorted, no overlap: the lookup relies on it
            const auto& v = modSprache::kEintraege[i - 1];
            // Within a group a row must start behind the end of the one before: after 5 to 7 the
            // next may start at 8, but not at 7.
            EXPECT_TRUE(v.gruppe < e.gruppe || (v.gruppe == e.gruppe && v.bis < e.von)) << e.gruppe << "/" << e.von;
        }
    }
    EXPECT_EQ(gezaehlt, erwartet);
    // The sum of the group counts above.
    EXPECT_EQ(modSprache::AnzahlNummern(), 1090u);
}

} // namespace
