// The grouping by search check, over results built here: word mode for results made
// before 2004 whose marks lack further hit words, check mode otherwise.

#include "ResultTreeFixture.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace resulttree;

namespace {

// Consecutive day numbers on either side of the turn of the year that switches the modes.
constexpr double k31Dec2003 = 37986;
constexpr double k1Jan2004 = 37987;

class FilterTreeTest : public TreeFixture {
protected:
    void SetUp() override {
        // The base loads the register names and has to run as well, since this override replaces
        // it.
        TreeFixture::SetUp();
        list(1, hvx_recherche_Aehnlich, "Sonne");
        result.setGruppierung(1, hvx_gruppierung_Filter);
    }
};

TEST_F(FilterTreeTest, WordModeGroupsByTheWordsOfTheSearch) {
    result.setDatum(k31Dec2003);
    // The words come from the MAR term: ALPHA at position 0 and BETA at position 1. The class term
    // adds none.
    result.setSuchstring(1, "(MAR ~ 'ALPHA BETA') AND (CLA IN '9')");
    mark(1, 15, {"BETAX", hvx_antwort_Unbeantwortet, "DE1", "BETAX", {}, 20});
    mark(1, 15, {"Alpha Beta", hvx_antwort_Ja, "DE2", "ALPHA", {}, 10});
    mark(1, 15, {"Gamma", hvx_antwort_Unbeantwortet, "DE3", "DELTA", {}, 10});
    mark(1, 16, {"Beta", hvx_antwort_Unbeantwortet, "DE4", "BETA", {}, 10});
    build();

    // Groups are ordered by their number, not by the order in which the marks arrive. BETAX starts
    // with the second word, so it gets 20 + 1 = 21. "Alpha Beta" equals the whole search and gets
    // 1, DELTA matches no word and gets 60, and the mark in register 16 goes to 100 although its
    // hit word is BETA.
    EXPECT_EQ(tree.childKeys("L1"), QStringList({"L1F1T1", "L1F21T1", "L1F60T1", "L1F100T1"}));
    EXPECT_EQ(text("L1F21T1"), "1 - Marken mit Wortanfang\t \"BETA\"");
    EXPECT_EQ(tree.childKeys("L1F21T1"), QStringList({"L1B15M1"}));
    EXPECT_EQ(tree.node("L1F21T1")->value.toInt(), 21);
    EXPECT_EQ(text("L1F1T1"), "1 - identische Marken");
    EXPECT_EQ(text("L1F60T1"), QString::fromUtf8("1 - ähnliche Marken"));
    EXPECT_EQ(text("L1F100T1"), "1 - schutzversagte Marken");
    EXPECT_EQ(tree.node("L1F1T1")->image, TreeImage::named("close"));
    EXPECT_EQ(tree.node("L1B15M2")->image, TreeImage::named("green"));
    // The list is shown by hit from now on; its marks keep their order.
    EXPECT_EQ(result.Sortierung(1), hvx_sortierung_Treffer);
    // Sorted by hit word, ALPHA would precede BETAX, so finding BETAX still at number 1 shows that
    // the marks were not moved.
    EXPECT_EQ(result.Bestand(1)->Marken(15)->Marke(1), "BETAX");

    build("EN", hvx_Filterung_Ja);
    // DE2 is the one mark answered yes, so the other three groups lose their marks and vanish.
    EXPECT_EQ(tree.childKeys("L1"), QStringList({"L1F1T1"}));
    EXPECT_EQ(text("L1F1T1"), "1 - Identical trademarks");
}

TEST_F(FilterTreeTest, WordModeCandidatesOfLaterWordsCountTheirPosition) {
    result.setDatum(k31Dec2003);
    result.setSuchstring(1, "MAR = 'QQ ZZ SON SONNX'");
    mark(1, 15, {"Sonnenblume", hvx_antwort_Unbeantwortet, "DE1", "SONNENBLUME", {}, 20});
    build();
    // SON is a prefix (20 + 2); SONNX shares the first four letters (21 + 3), and 22 > 21.
    EXPECT_EQ(tree.childKeys("L1"), QStringList({"L1F24T1"}));
    // The caption shows the four shared letters, not the search word SONNX.
    EXPECT_EQ(text("L1F24T1"), "1 - Marken mit Wortanfang\t \"SONN\"");
}

TEST_F(FilterTreeTest, WithoutAMarkTermEveryMarkIsSimilarInWordMode) {
    result.setDatum(k31Dec2003);
    // Without a MAR term there are no words to compare with, so both marks fall into group 60,
    // whatever their stored code of 20.
    result.setSuchstring(1, "CLA IN '9'");
    mark(1, 15, {"a", hvx_antwort_Unbeantwortet, "DE1", "A", {}, 20});
    mark(1, 15, {"b", hvx_antwort_Unbeantwortet, "DE2", "B", {}, 20});
    build();
    EXPECT_EQ(tree.childKeys("L1"), QStringList({"L1F60T1"}));
    EXPECT_EQ(text("L1F60T1"), QString::fromUtf8("2 - ähnliche Marken"));
}

TEST_F(FilterTreeTest, CheckModeGroupsByHitCodeAndFurtherHitWord) {
    result.setDatum(k1Jan2004);
    result.setSuchstring(1, "MAR ~ 'SONNE'");
    mark(1, 15, {"Sonnig", hvx_antwort_Unbeantwortet, "DE1", "SONNIG", "SONNE", 20});
    mark(1, 15, {"Sonnen", hvx_antwort_Unbeantwortet, "DE2", "SONNEN", "SONNE", 21});
    mark(1, 15, {"Sonne", hvx_antwort_Unbeantwortet, "DE3", "SONNE", {}, 1});
    mark(1, 15, {"Sonne Hof", hvx_antwort_Unbeantwortet, "DE4", "SONNE", {}, 3});
    // Codes 55 and 100 end in groups 50 and 0. Code 100 is therefore not the refused group 100,
    // which DE7 reaches through its register.
    mark(1, 15, {"Mond", hvx_antwort_Unbeantwortet, "DE5", "MOND", {}, 55});
    mark(1, 15, {"Stern", hvx_antwort_Unbeantwortet, "DE6", "STERN", {}, 100});
    mark(1, 16, {"Sonne", hvx_antwort_Unbeantwortet, "DE7", "SONNE", "SONNE", 1});
    build();

    // The groups of a further hit word come first, in their fixed order; the others as met.
    EXPECT_EQ(tree.childKeys("L1"),
              QStringList({"L1F20T1", "L1F5T2", "L1F10T2", "L1F50T2", "L1F0T2", "L1F100T10"}));
    EXPECT_EQ(text("L1F20T1"), QString::fromUtf8("Ähnlichkeitsprüfung (2)\t\"SONNE\""));
    // The node value is the group number plus 100, and the caption for an undefined group (150 for
    // group 50) uses the same sum.
    EXPECT_EQ(tree.node("L1F20T1")->value.toInt(), 120);
    EXPECT_EQ(text("L1F5T2"), "Identische Marken (1)");
    EXPECT_EQ(text("L1F10T2"), QString::fromUtf8("Identitätsprüfung (1)"));
    EXPECT_EQ(text("L1F50T2"), "Filter 150 nicht definiert (1)");
    EXPECT_EQ(text("L1F0T2"), QString::fromUtf8("Ähnlichkeitsprüfung (1)"));
    EXPECT_EQ(text("L1F100T10"), "schutzversagte Marken (1)"); // a refused register
    EXPECT_EQ(tree.childKeys("L1F100T10"), QStringList({"L1B16M1"}));

    build("EN");
    EXPECT_EQ(text("L1F100T10"), "refused trademarks (1)");
}

TEST_F(FilterTreeTest, TheDateDecidesTheModeForTheWholeList) {
    result.setSuchstring(1, "MAR ~ 'SONNE'");
    mark(1, 15, {"Sonnenhof", hvx_antwort_Unbeantwortet, "DE1", "SONNENHOF", "SONNE", 20});
    // This mark lacks a further hit word. Before 2004 that alone puts the whole list into word
    // mode, including DE1, which has one.
    mark(1, 15, {"Sonnen", hvx_antwort_Unbeantwortet, "DE2", "SONNEN", {}, 20});
    result.setDatum(k31Dec2003);
    build();
    EXPECT_EQ(tree.childKeys("L1"), QStringList({"L1F20T1"}));
    EXPECT_EQ(text("L1F20T1"), "2 - Marken mit Wortanfang\t \"SONNE\"");
    result.setDatum(k1Jan2004);
    build();
    // The same marks now split by further hit word: SONNE in slot 1, the mark without one in slot
    // 2.
    EXPECT_EQ(tree.childKeys("L1"), QStringList({"L1F20T1", "L1F20T2"}));
}

TEST_F(FilterTreeTest, AnEleventhFurtherHitWordGetsItsGroupLast) {
    result.setDatum(k1Jan2004);
    // Eleven different further hit words under one code give eleven groups, one more than the ten
    // slots before the last.
    for (int i = 1; i <= 11; ++i)
        mark(1, 15,
             {QStringLiteral("W%1").arg(i),
              hvx_antwort_Unbeantwortet,
              {},
              {},
              QStringLiteral("W%1").arg(i),
              40});
    build();
    const QStringList groups = tree.childKeys("L1");
    // The checks below take the first and last element, so a wrong size has to end the test here.
    ASSERT_EQ(groups.size(), 11);
    EXPECT_EQ(groups.first(), "L1F40T1");
    EXPECT_EQ(groups.last(), "L1F40T11");
    EXPECT_EQ(text("L1F40T11"), QString::fromUtf8("Phonetikprüfung (1)\t\"W11\""));
}

// The hit words come from the word tables spelled out and with accents folded, and the
// expression holds a word as the search form wrote it or as typed: the search's words, the
// hit words and the mark texts meet whichever way each is written.
TEST_F(FilterTreeTest, SearchWordsHitWordsAndMarkTextsMeetHoweverTheirLettersAreWritten) {
    // The three marks share code 55, so what separates them is how their text compares with the
    // search. Equal text goes to group 5, text that holds the search word beside others to group
    // 10, and the rest keeps the group of its code, 50.
    result.setDatum(k1Jan2004);
    result.setSuchstring(1, "MAR ~ 'CAFE'");
    mark(1, 15, {QString::fromUtf8("Café"), hvx_antwort_Unbeantwortet, "DE1", "CAFE", {}, 55});
    mark(1, 15, {QString::fromUtf8("Café Noir"), hvx_antwort_Unbeantwortet, "DE2", "CAFE", {}, 55});
    mark(1, 15, {"Mc_Donald's", hvx_antwort_Unbeantwortet, "DE3", "MCDONALDS", {}, 55});
    build();
    // Identical text, then the identity check of the second pass; the rest by hit code.
    EXPECT_EQ(tree.childKeys("L1F5T1"), QStringList({"L1B15M1"}));
    EXPECT_EQ(tree.childKeys("L1F10T1"), QStringList({"L1B15M2"}));
    EXPECT_EQ(tree.childKeys("L1F50T1"), QStringList({"L1B15M3"}));

    // Only the search changes. The underscore and the apostrophe in "Mc_Donald's" do not count in
    // the comparison, so this mark is now identical.
    result.setSuchstring(1, "MAR ~ 'MCDONALDS'");
    build();
    EXPECT_EQ(tree.childKeys("L1F5T1"), QStringList({"L1B15M3"}));

    // Word mode: an older result's expression with its umlauts, the hit words spelled out.
    result.setDatum(k31Dec2003);
    result.setSuchstring(1, QString::fromUtf8("MAR = 'KRÄHEN GRÜN'"));
    // Mark numbers continue from the three above, so these two are M4 and M5.
    mark(1, 15, {QString::fromUtf8("Krähenfüße"), hvx_antwort_Unbeantwortet, "DE4", "KRAEHENFUESSE", {}, 10});
    mark(1, 15, {QString::fromUtf8("Grün"), hvx_antwort_Unbeantwortet, "DE5", "GRUEN", {}, 10});
    build();
    // The caption shows the search word in its folded spelling. KRAEHENFUESSE begins with the word
    // at position 0 and gets 20 + 0, while GRUEN equals the word at position 1 and gets 10 + 1 =
    // 11.
    EXPECT_EQ(text("L1F20T1"), "1 - Marken mit Wortanfang\t \"KRAEHEN\"");
    EXPECT_EQ(tree.childKeys("L1F20T1"), QStringList({"L1B15M4"}));
    EXPECT_EQ(tree.childKeys("L1F11T1"), QStringList({"L1B15M5"}));
}

TEST_F(FilterTreeTest, AFilterThatHidesAGroupRemovesIt) {
    result.setDatum(k1Jan2004);
    mark(1, 15, {"a", hvx_antwort_Ja, {}, {}, "A", 20});
    mark(1, 15, {"b", hvx_antwort_Nein, {}, {}, "B", 20});
    build("DE", hvx_Filterung_Ja);
    // B had a group of its own in slot 2. Its one mark is filtered out, so the group goes too
    // instead of staying empty.
    EXPECT_EQ(tree.childKeys("L1"), QStringList({"L1F20T1"}));
    EXPECT_EQ(tree.node("L1B15M1")->image, TreeImage::named("green"));
}

TEST_F(FilterTreeTest, MarksAnsweredNineHaveNoImageAndEmptyTextsShowTheId) {
    result.setDatum(k1Jan2004);
    mark(1, 15, {"", hvx_antwort_Kontrollbearbeitung, "DE9", {}, "A", 20});
    mark(1, 15, {"  ", hvx_antwort_Unbeantwortet, "DE8", {}, "A", 20});
    build();
    // The register grouping gives the same answer a numbered image, so the two groupings must not
    // share this rule.
    EXPECT_TRUE(tree.node("L1B15M1")->image.isNone());
    EXPECT_EQ(text("L1B15M1"), "DE9");
    // Only a truly empty text is replaced by the Id here. Blanks stay as they are, unlike in the
    // register grouping, which trims them and then shows the Id.
    EXPECT_EQ(text("L1B15M2"), "  ");
}

} // namespace
