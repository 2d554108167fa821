/*
 * Checks how one answer is given to all hits of a list whose hit words match a typed text.
 * Suchtext() turns the typed text into a search string in which blanks stand for word limits,
 * Passt() looks for that string in a hit's words, and SetAntwortAlle() answers the hits that pass
 * and reports their keys. The tests follow that order, from the string through the comparison to
 * the change in a result.
 */
#include "main/browser/AntwortAlle.h"

#include "MergeFixture.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

TEST(AntwortAlleTest, SearchTextOfTheBar) {
    struct Case {
        const char* box;
        const char* such;
    };
    // A star removes the blank on its side, and with it the word limit there: "*ABC" becomes "ABC
    // " and may begin inside a word. A lone "*" still leaves one blank, "**" leaves nothing, and
    // an empty box gives two blanks.
    for (const Case& c : {Case{"ABC", " ABC "}, Case{"*ABC", "ABC "}, Case{"ABC*", " ABC"}, Case{"*ABC*", "ABC"},
                          Case{"  ABC  ", " ABC "}, Case{"*", " "}, Case{"**", ""}, Case{"", "  "}})
        EXPECT_EQ(AntwortAlle::Suchtext(QString::fromUtf8(c.box)), QString::fromUtf8(c.such)) << c.box;
}

TEST(AntwortAlleTest, WholeWordMatches) {
    const QString abc = AntwortAlle::Suchtext("ABC");
    EXPECT_FALSE(AntwortAlle::Passt(abc, "ABCD"));
    // The ends of the hit words count as word limits too, otherwise " ABC " would not be found at
    // the end of "XYZ ABC".
    EXPECT_TRUE(AntwortAlle::Passt(abc, "XYZ ABC"));
    EXPECT_TRUE(AntwortAlle::Passt(abc, "abc"));
    EXPECT_TRUE(AntwortAlle::Passt(AntwortAlle::Suchtext("ABC*"), "ABCD"));
    const QString bc = AntwortAlle::Suchtext("*BC");
    EXPECT_TRUE(AntwortAlle::Passt(bc, "XYZ ABC"));
    EXPECT_TRUE(AntwortAlle::Passt(bc, "ABC"));
    // "BC " asks for a word end behind the C, but here a D follows.
    EXPECT_FALSE(AntwortAlle::Passt(bc, "ABCD"));
    EXPECT_TRUE(AntwortAlle::Passt(AntwortAlle::Suchtext("*"), "anything"));
}

// The hit words are written as the word tables hold them (umlauts spelled out, accents and
// apostrophes gone); the bar takes a word as the mark shows it, and an older result's hit
// word with its umlauts still meets a word typed spelled out.
TEST(AntwortAlleTest, AWordTypedAsTheMarkShowsItMeetsItsHitWord) {
    struct Case {
        const char* box;
        const char* treffer;
        bool passt;
    };
    // Typed text and hit words are compared in one spelling, so it does not matter which side has
    // the umlaut: "Aufschlüsse" meets "AUFSCHLUESSE", and "aufschluesse" meets "AUFSCHLÜSSE". Word
    // limits still hold, as the longer "AUFSCHLUESSEN" shows.
    for (const Case& c :
         {Case{"Aufschlüsse", "AUFSCHLUESSE", true}, Case{"aufschlüsse", "HUEBSCHERE AUFSCHLUESSE", true},
          Case{"Aufschlüsse", "AUFSCHLUESSEN", false}, Case{"*füße", "KRAEHENFUESSE", true},
          Case{"Krähen*", "KRAEHENFUESSE", true}, Case{"Straße", "STRASSE", true},
          Case{"L'Arbre", "LARBRE", true}, Case{"Café", "CAFE", true},
          Case{"Müller & Söhne", "MUELLER SOEHNE", true}, Case{"Müller", "MUELLER SOEHNE", true},
          Case{"aufschluesse", "AUFSCHLÜSSE", true}, Case{"aufschluesse", "AUFSCHLUESSE", true},
          Case{"Aufschlüsse", "AUFSCHLAG", false}})
        EXPECT_EQ(
            AntwortAlle::Passt(AntwortAlle::Suchtext(QString::fromUtf8(c.box)), QString::fromUtf8(c.treffer)),
            c.passt)
            << c.box << " / " << c.treffer;
}

TEST(AntwortAlleTest, AnswersEveryMatchingHitOfTheListAndNoOtherList) {
    clsResult r;
    mergetest::addList(r, 1, "Eins", {{15, "1"}, {45, "2"}, {15, "3"}});
    mergetest::addList(r, 2, "Zwei", {{15, "4"}});
    const char* words[] = {"ABC", "XYZ ABC", "ABCD"};
    for (int i = 0; i < 3; ++i) {
        // Marks count within their register: the second hit is mark 1 of register 45, the third is
        // mark 2 of register 15.
        const qint16 slot = i == 1 ? 45 : 15;
        const qint32 mdx = i == 2 ? 2 : 1;
        r.Bestand(1)->Marken(slot)->setTreffer(mdx, words[i]);
    }
    // This word matches as well, so only the list number keeps list 2 unanswered.
    r.Bestand(2)->Marken(15)->setTreffer(1, "ABC");
    QStringList keys;
    const int n = AntwortAlle::SetAntwortAlle(r, 1, AntwortAlle::Suchtext("abc"), hvx_antwort_Ja,
                                              [&](const QString& k) { keys << k; });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(keys, QStringList({"L1B15M1", "L1B45M1"}));
    // Each entry is register, mark and answer: "15:3:0" is the hit with "ABCD", which the whole
    // word "abc" does not meet.
    EXPECT_EQ(mergetest::hitsOf(r, 1), QStringList({"15:1:1", "15:3:0", "45:2:1"}));
    EXPECT_EQ(mergetest::hitsOf(r, 2), QStringList({"15:4:0"}));
    EXPECT_EQ(r.Bestand(1)->Marken(15)->AnzJa(), 1);
    EXPECT_FALSE(AntwortAlle::TasteOf("X"));
    EXPECT_EQ(AntwortAlle::TasteOf(" ")->gridText, QStringLiteral("    "));
    EXPECT_TRUE(AntwortAlle::TasteOf(" ")->treeImage.isEmpty());
}

} // namespace
