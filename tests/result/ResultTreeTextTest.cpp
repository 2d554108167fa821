// The text comparisons of the grouping by search check.

#include "result/model/clsResult.h"

#include <gtest/gtest.h>

using hvx::clsResult;

TEST(ResultTreeText, NormalizeMarke) {
    const std::pair<const char*, const char*> cases[] = {
        {"Sonnen-Blume <fig>", "SONNENBLUME"},
        {"Müller & Söhne", "MUELLER SOEHNE"},
        {"a   b", "A  B"},  // one pass: three blanks become two
        {"a    b", "A  B"}, // and four become two
        {"  straße!  ", "STRASSE"},
        {"x'-,:;.?!$§%&/()=\\{}[]*+~#<>|^°y", "XY"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clsResult::NormalizeMarke(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ResultTreeText, VowelSequence) {
    EXPECT_EQ(clsResult::GetVokalfolge("MUELLER SOEHNE"), "UEEOEE");
    EXPECT_EQ(clsResult::GetVokalfolge("4711 XYZ"), "");
    EXPECT_EQ(clsResult::GetVokalfolge("sonne"), "sonne");
    EXPECT_EQ(clsResult::GetVokalfolge(QString::fromUtf8("MÜßE")), "UEE");

    EXPECT_TRUE(clsResult::IsGleicheVokalfolge("SONNE", "SONE"));
    EXPECT_FALSE(clsResult::IsGleicheVokalfolge("BAR", "KAT")); // one vowel only
    EXPECT_TRUE(clsResult::IsGleicheVokalfolge("B A", "A"));    // " A" is two characters
    EXPECT_FALSE(clsResult::IsGleicheVokalfolge("", ""));
}
