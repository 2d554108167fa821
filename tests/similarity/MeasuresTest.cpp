/*
 * Pins the results of the word-similarity measures on short literal texts. The scales run in
 * opposite directions: distances and edit scores grow as words differ and reach 1000 when a text
 * is empty, while gram counts, ratios, alignment and letter scores grow with likeness. The tests
 * share no state and can run in any order.
 */
#include "similarity/EditScores.h"
#include "similarity/Measures.h"

#include <gtest/gtest.h>

using namespace hvx::sim;

namespace {

struct MeasureCase {
    const char* x;
    const char* y;
    int expected;
};

TEST(Measures, WeightedDistance) {
    const MeasureCase cases[] = {
        {"A", "E", 4},     {"A", "B", 10},    {"I", "a", 10},  {"B", "F", 4},  {"S", "Z", 4},
        {"1", "7", 4},     {"ABC", "ABD", 10}, {"ABC", "AC", 10}, {"h", "l", 4}, {"K", "h", 4},
        {"", "ABC", 1000}, {"ABC", "", 1000}, {"\xC4", "\xD6", 10},
    };
    // A failed EXPECT_EQ does not end the loop, so the streamed pair tells which rows failed.
    for (const MeasureCase& c : cases) EXPECT_EQ(WeightedDistance(c.x, c.y), c.expected) << c.x << "/" << c.y;
    // Only the first 25 characters of each text enter.
    EXPECT_EQ(WeightedDistance(std::string(25, 'A') + "BBBB", std::string(25, 'A') + "C"), 0);
}

TEST(Measures, CountCommonGrams) {
    // AAA holds the pair AA at two positions, yet it counts once.
    EXPECT_EQ(CountCommonGrams("AAA", "AAA", 2), 1);
    EXPECT_EQ(CountCommonGrams("ABAB", "ABAB", 2), 2);
    EXPECT_EQ(CountCommonGrams("ABC", "ABC", 4), 0);
    EXPECT_EQ(CountCommonGrams("", "ABC", 2), 0);
}

TEST(Measures, BestAlignment) {
    // The same three letters match in both first rows; the shifted run scores 3, the one that
    // starts both words 4.
    const MeasureCase cases[] = {
        {"ABC", "XABC", 3}, {"ABC", "ABCX", 4}, {"", "", 1}, {"", "A", 0}, {"A", "", 0},
    };
    for (const MeasureCase& c : cases) EXPECT_EQ(BestAlignment(c.x, c.y), c.expected) << c.x << "/" << c.y;
}

TEST(Measures, CommonLetterScore) {
    // Reversing ABC keeps all its letters but lowers the score from 7 to 5.
    const MeasureCase cases[] = {
        {"ABC", "ABC", 7}, {"ABC", "CBA", 5}, {"", "", 1}, {"", "A", 0}, {"A", "", 0},
    };
    for (const MeasureCase& c : cases) EXPECT_EQ(CommonLetterScore(c.x, c.y), c.expected) << c.x << "/" << c.y;
}

TEST(Measures, GramRatio) {
    EXPECT_NEAR(GramRatio("OHA", "OHA", 2), 0.835, 1e-6);
    EXPECT_NEAR(GramRatio("SCH", "SCH", 2), 1.0, 1e-12);
    EXPECT_EQ(GramRatio("", "ABC", 2), 0.0);
    EXPECT_EQ(GramRatio("FANTA", "FANTASIA", 3), 1.0); // contained, both of five or more
    // One shared group of three between words of differing length counts only plainly.
    EXPECT_EQ(GramRatio("XABCX", "YYYYABCY", 3), 0.0);
    EXPECT_GT(GramRatioPlain("XABCX", "YYYYABCY", 3), 0.0);
}

TEST(Measures, EditScore) {
    EXPECT_EQ(EditScore("MUELLER", "MULLER", false), 1);
    // The flag raises the score for the dropped E from 1 to 3, but leaves the equal-length pair
    // below at 1.
    EXPECT_EQ(EditScore("MUELLER", "MULLER", true), 3);
    EXPECT_EQ(EditScore("SCHMIDT", "SCHMITT", false), 1);
    EXPECT_EQ(EditScore("SCHMIDT", "SCHMITT", true), 1);
    EXPECT_EQ(EditScore("ABCDEFGH", "XYZ", true), 74);
    // Only the lower bound of 1000 is fixed here, not the exact score.
    EXPECT_GE(EditScore("", "ABC", false), 1000);
    EXPECT_GE(EditScore("ABC", "", true), 1000);
    // Two zero-length texts: the share of letters in place is undefined; never similar.
    EXPECT_EQ(EditScore("", "", true), 1000);
    EXPECT_EQ(SoundEditScore("   ", "   "), 1000);
    EXPECT_GE(SoundEditScore("A", "B"), 1);
}

} // namespace
