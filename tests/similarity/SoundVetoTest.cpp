#include "similarity/SoundVeto.h"

#include <gtest/gtest.h>

using namespace hvx::sim;

namespace {

struct VetoCase {
    const char* left;
    const char* right;
    int code;
    int expected;
};

int veto(Text l, Text r, int code) {
    SoundVeto(l, r, code);
    return code;
}

TEST(SoundVeto, KeepsOrClears) {
    const VetoCase cases[] = {
        {"AI", "AZ", 22, 0},            // two vowels against one
        {"QW", "QU", 22, 0},            // no vowel against one
        {"BMW", "BEEMWE", 21, 21},      // the same consonant frame
        {"MEIER", "MAIER", 20, 20},     // letters in place
        {"PIRATE", "PRIVAT", 22, 22},   // first consonant agrees
        {"IEPH", "EIPWH", 42, 0},       // one vowel against two ("IE" is one)
        {"ABCDEFGHIJ", "ZZ", 24, 0},    // 24 passes only for words below ten letters
        {"ABCDEFG", "ZZ", 24, 24},
        {"TELL", "RADIOTELL", 26, 26},  // contained
    };
    for (const VetoCase& c : cases)
        EXPECT_EQ(veto(c.left, c.right, c.code), c.expected) << c.left << "/" << c.right << " " << c.code;
}

// Words whose vowel groups differ in number but sound alike when spelt letter by letter.
TEST(SoundVeto, KeepsWordsThatSoundAlikeSpelt) {
    const VetoCase cases[] = {
        {"P", "TE", 21, 21},  // PE against TEE: the repeated E is heard once
        {"P", "TA", 21, 0},   // PE against TEA
        {"V", "AU", 21, 21},  // VAU against AU
        {"QV", "UAU", 21, 21},
        {"HK", "AA", 21, 0},  // HAKA against AA: the repeat is only next to itself
        {"J", "E", 21, 0},    // J has no name here
    };
    for (const VetoCase& c : cases)
        EXPECT_EQ(veto(c.left, c.right, c.code), c.expected) << c.left << "/" << c.right << " " << c.code;
}

TEST(SoundVeto, PassesCodesBelow20AndTheLetterCodes) {
    for (int code : {0, 10, 13, 15, 17, 18, 19, 28, 29, 31, 32, 33, 45, 47, 48}) {
        EXPECT_EQ(veto("AI", "AZ", code), code);
        EXPECT_EQ(veto("QW", "QU", code), code);
    }
    for (int code : {20, 21, 22, 23, 25, 26, 27, 30, 34, 36, 42, 46}) EXPECT_EQ(veto("AI", "AZ", code), 0) << code;
}

} // namespace
