/*
 * Checks that a set of classes 1 to 45 keeps its meaning across its forms: single flags, a
 * normalised text, six bytes with one bit per class, and a string of 45 characters. The tests set
 * one form and read another, so an error in the bit order or in the text parser shows as a wrong
 * class. Wrong input is treated in two ways: text and setBinary drop what they can't use, while
 * class numbers out of range and a set of the wrong length in a comparison raise RuntimeError.
 */
#include "common/clsKlassen.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>
#include <vector>

using hvx::clsKlassen;

namespace {

// Builds a binary set by code value, one character per byte. A literal would not do, since the
// sets hold zero bytes.
QString bytes(std::initializer_list<int> codes) {
    QString s;
    for (int c : codes) s.append(QChar(c));
    return s;
}

// Turns a binary set back into numbers, so that a failed comparison prints readable byte values.
std::vector<int> codesOf(const QString& s) {
    std::vector<int> out;
    for (QChar c : s) out.push_back(c.unicode());
    return out;
}

struct TextCase {
    const char* input;
    const char* normalised;
};

} // namespace

class KlassentextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(KlassentextTest, NormalisesTheClassList) {
    clsKlassen k;
    k.setKlassentext(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(k.Klassentext(), QString::fromUtf8(GetParam().normalised)) << GetParam().input;
}

// A number takes at most two digits: "123" gives 12 and 3, and "010" gives 1 and a dropped 0.
// Three or more classes in a row become a range, two stay apart. If the end of a range is not a
// class, the start stays ("1-50" gives 1), but a reversed range such as "9-3" gives nothing.
// Full-width digits are no digits here.
INSTANTIATE_TEST_SUITE_P(ClassLists, KlassentextTest,
                         ::testing::Values(TextCase{"1-45", "1-45"}, TextCase{"9,42", "9, 42"},
                                           TextCase{"9;42", "9, 42"}, TextCase{"9 42", "9, 42"},
                                           TextCase{"1 - 3, 5", "1-3, 5"}, TextCase{"1-3-5", "1-3, 5"},
                                           TextCase{"5-", "5"}, TextCase{"-5", "5"}, TextCase{"0-5", "5"},
                                           TextCase{"1-50", "1"}, TextCase{"46", ""},
                                           TextCase{"09, 010", "1, 9"}, TextCase{"123", "3, 12"},
                                           TextCase{"9-3", ""}, TextCase{"9-3, 5, 7", "5, 7"},
                                           TextCase{"1, 2", "1, 2"}, TextCase{"1, 2, 3", "1-3"},
                                           TextCase{"1,2,3,5,9,10", "1-3, 5, 9, 10"},
                                           TextCase{"Klasse ４２ und 7", "7"}, TextCase{"", ""}));

TEST(clsKlassen, FlagsToBytesAndBack) {
    clsKlassen all;
    all.setKlassentext("1-45");
    // Class 1 is the top bit of the first byte. 45 classes fill five bytes and five bits of the
    // sixth, 11111000 or 248.
    EXPECT_EQ(codesOf(all.Binary()), (std::vector<int>{255, 255, 255, 255, 255, 248}));

    clsKlassen two;
    two.setKlasse(9, true);
    two.setKlasse(42, true);
    // Class 9 is the first bit of byte 2 (128). Class 42 is the second bit of byte 6 (64), since
    // 40 classes lie before that byte.
    EXPECT_EQ(codesOf(two.Binary()), (std::vector<int>{0, 128, 0, 0, 0, 64}));

    clsKlassen back;
    back.setBinary(all.Binary());
    EXPECT_EQ(back.Klassentext(), "1-45");
    back.setBinary(two.Binary());
    EXPECT_EQ(back.Klassentext(), "9, 42");
    EXPECT_TRUE(back.Klasse(9));
    EXPECT_FALSE(back.Klasse(10));

    // The spare bits of byte 6 never reach a class.
    back.setBinary(bytes({0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(back.Klassentext(), "");

    // Every byte value comes back unchanged through the flags.
    for (int v = 0; v < 256; ++v) {
        clsKlassen k;
        // The mask keeps the five bits of classes 41 to 45. Without it a value such as 7 would
        // come back as 0 in the last byte.
        k.setBinary(bytes({v, v, v, v, v, v & 0xF8}));
        EXPECT_EQ(codesOf(k.Binary()), (std::vector<int>{v, v, v, v, v, v & 0xF8}));
    }
    // A byte that went through the ANSI code page as "€" is still 0x80 (class 1).
    clsKlassen ansi;
    ansi.setBinary(QString(QChar(0x20AC)) + bytes({0, 0, 0, 0, 0}));
    EXPECT_EQ(ansi.Klassentext(), "1");
}

TEST(clsKlassen, BinaryOfAnotherLengthClears) {
    clsKlassen k;
    // All classes are set beforehand, so an empty text proves that the five bytes cleared the set
    // instead of being ignored.
    k.setKlassentext("1-45");
    k.setBinary(bytes({255, 255, 255, 255, 255}));
    EXPECT_EQ(k.Klassentext(), "");
    k.setKlassentext("3");
    k.setBinary(bytes({255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(k.Klassentext(), "");
}

TEST(clsKlassen, String45ConvertsBothWays) {
    QString s45 = QString(45, u'0');
    s45[0] = u'1';
    s45[44] = u'1';
    // Character 0 stands for class 1 and character 44 for class 45, the fifth bit of byte 6 (8).
    EXPECT_EQ(codesOf(clsKlassen::String45ToBinary(s45)), (std::vector<int>{128, 0, 0, 0, 0, 8}));

    // Flags -> bytes -> 45 characters -> bytes.
    clsKlassen k;
    k.setKlassentext("1-3, 9, 17, 42, 45");
    QString fromFlags;
    for (int c = 1; c <= 45; ++c) fromFlags += k.Klasse(c) ? u'1' : u'0';
    EXPECT_EQ(clsKlassen::String45ToBinary(fromFlags), k.Binary());

    // The argument itself is changed: ten characters are filled up with blanks to 45, and blanks
    // count as not set. The ones at places 9 and 10 give 128 + 64 = 192.
    QString shortText = "0000000011";
    EXPECT_EQ(codesOf(clsKlassen::String45ToBinary(shortText)), (std::vector<int>{0, 192, 0, 0, 0, 0}));
    EXPECT_EQ(shortText.size(), 45);
    EXPECT_TRUE(shortText.endsWith(' '));

    // Characters behind the 45th are cut off in the caller's string as well.
    QString longText = QString(50, u'1');
    EXPECT_EQ(codesOf(clsKlassen::String45ToBinary(longText)), (std::vector<int>{255, 255, 255, 255, 255, 248}));
    EXPECT_EQ(longText.size(), 45);
}

TEST(clsKlassen, CommonClassTests) {
    clsKlassen k9, k9and10, k17;
    k9.setKlassentext("9");
    k9and10.setKlassentext("9, 10");
    k17.setKlassentext("17");
    // One shared class is enough; the sets need not be equal.
    EXPECT_TRUE(k9.KlassenpruefungBinary(k9.Binary(), k9and10.Binary()));
    EXPECT_FALSE(k9.KlassenpruefungBinary(k9.Binary(), k17.Binary()));
    EXPECT_TRUE(k9and10.KlassenpruefungBinary(k9.Binary())); // own set
    EXPECT_FALSE(k17.KlassenpruefungBinary(k9.Binary()));

    QString s45 = "000000001";
    EXPECT_TRUE(k9.KlassenpruefungString45(s45));
    EXPECT_FALSE(k9.KlassenpruefungString45(s45, k17.Binary()));

    try {
        // Unlike setBinary, which clears on a wrong length, the comparison raises an error.
        k9.KlassenpruefungBinary(bytes({1, 2, 3}));
        FAIL() << "a short set must fail";
    } catch (const hvx::RuntimeError& e) {
        EXPECT_EQ(e.number(), hvx::err::InvalidProcedureCall);
    }
}

TEST(clsKlassen, ClassNumberRange) {
    clsKlassen k;
    k.setKlasse(0, true); // accepted, but no class of any other form
    EXPECT_TRUE(k.Klasse(0));
    EXPECT_EQ(k.Klassentext(), "");
    EXPECT_EQ(codesOf(k.Binary()), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_THROW(k.Klasse(46), hvx::RuntimeError);
    EXPECT_THROW(k.setKlasse(-1, true), hvx::RuntimeError);
    k.setKlasse(45, true);
    // Clear must also reset the extra flag 0, which neither the text nor the bytes would show.
    k.Clear();
    EXPECT_FALSE(k.Klasse(45));
    EXPECT_FALSE(k.Klasse(0));
}
