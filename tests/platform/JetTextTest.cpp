/*
 * Checks the text rules in hvx::db: likeJetText for patterns and compareJetText for order. Both
 * ignore case, umlauts included, yet keep "ß" apart from "SS". Most pattern cases come from a
 * table, and the escape character has a plain test.
 */
#include "platform/JetText.h"

#include <QString>
#include <gtest/gtest.h>

using namespace hvx::db;

namespace {

struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

void PrintTo(const LikeCase& c, std::ostream* os) { *os << c.text << " LIKE " << c.pattern; }

class JetTextLike : public testing::TestWithParam<LikeCase> {};

TEST_P(JetTextLike, MatchesAsJet) {
    const auto& c = GetParam();
    EXPECT_EQ(likeJetText(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
        << c.text << " LIKE " << c.pattern;
}

// "%" takes a run of characters, even an empty one, "_" exactly one and "#" one digit. A "[" that
// is never closed matches itself. In "MISSISSIPPI" the second "%" has to stretch over "ISSIP" to
// reach the final "PI".
INSTANTIATE_TEST_SUITE_P(Cases, JetTextLike,
                         testing::Values(LikeCase{"Rotkäppchen", "ROTK%", true},
                                         LikeCase{"ROTKÄPPCHEN", "%äpp%", true},
                                         LikeCase{"rotkäppchen", "ROTKAPP%", false},
                                         LikeCase{"Straße", "STRASSE", false},
                                         LikeCase{"Straße", "STRAßE", true},
                                         LikeCase{"ABC", "A_C", true},
                                         LikeCase{"AC", "A_C", false},
                                         LikeCase{"", "%", true},
                                         LikeCase{"", "_", false},
                                         LikeCase{"X12", "X##", true},
                                         LikeCase{"X1A", "X##", false},
                                         LikeCase{"BAR", "[a-c]AR", true},
                                         LikeCase{"DAR", "[!a-c]AR", true},
                                         LikeCase{"CAR", "[!a-c]AR", false},
                                         LikeCase{"[AR", "[AR", true},
                                         LikeCase{"AXXBXXC", "%B%C", true},
                                         LikeCase{"AXXBXXC", "%B%D", false},
                                         LikeCase{"MISSISSIPPI", "%SS%PI", true},
                                         LikeCase{"ROT <FIG>", "ROT <FIG>", true},
                                         LikeCase{"ROT", "ROT%%%", true}));

// Only the sign of the result counts; "abcd" sorts after "ABC" because it goes on after an equal
// start.
TEST(JetTextCompare, IgnoresCaseIncludingUmlauts) {
    EXPECT_EQ(compareJetText(u"rotkäppchen", u"ROTKÄPPCHEN"), 0);
    EXPECT_LT(compareJetText(u"abc", u"ABD"), 0);
    EXPECT_GT(compareJetText(u"abcd", u"ABC"), 0);
    EXPECT_NE(compareJetText(u"straße", u"STRASSE"), 0);
    EXPECT_EQ(compareJetText(u"", u""), 0);
}

// "!%" stands for a real percent sign, so "1000" fails here although a bare "100%" would match it.
// The table cases run under the prefix "Cases/", which keeps this plain test apart from their
// fixture.
TEST(JetTextLike, EscapeMakesWildcardsLiteral) {
    EXPECT_TRUE(likeJetText(u"100%", u"100!%", u'!'));
    EXPECT_FALSE(likeJetText(u"1000", u"100!%", u'!'));
}

} // namespace
