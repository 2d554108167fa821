/*
 * Checks the free functions that format class lists as text. A table drives FormatKlassen through
 * its options, from ranges or single classes to padding and separators. Two further tests cover
 * the complement of a list within classes 1 to 45 and the check for a class number, which looks at
 * the form alone.
 */
#include "common/modFormatKlassen.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

using namespace hvx::modFormatKlassen;

namespace {

// One call and its wanted result: list writes each class singly instead of as ranges, twoDigits
// pads with a zero, and separator goes between the classes.
struct FormatCase {
    const char* text;
    bool list;
    bool twoDigits;
    const char* separator;
    const char* expected;
};

// Without it GoogleTest prints the case as raw bytes, padding included, which valgrind
// reports as a read of uninitialised memory.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" list=" << c.list << " twoDigits=" << c.twoDigits << " separator=\""
        << c.separator << '"';
}

class FormatKlassenTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatKlassenTest, Formats) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatKlassen(QString::fromUtf8(c.text), c.list, c.twoDigits, QString::fromUtf8(c.separator)),
              QString::fromUtf8(c.expected))
        << c.text;
}

// A semicolon splits the text into groups, and a class already named in an earlier group is left
// out later: "9;1-45" gives "9; 1-8, 10-45". The blank behind the semicolon follows the separator,
// so "," gives "9;1-8,10-45". A group without a valid class vanishes with its semicolon, as in
// "50;1-3". Ranges start at three classes in a row: "4,5" stays, "4,5,6" becomes "4-6".
INSTANTIATE_TEST_SUITE_P(
    Forms, FormatKlassenTest,
    ::testing::Values(
        FormatCase{"1,2,3,5,9,10,11", false, false, ", ", "1-3, 5, 9-11"},
        FormatCase{"1,2,3,5,9,10,11", true, false, ", ", "1, 2, 3, 5, 9, 10, 11"},
        FormatCase{"1-45", false, false, ", ", "1-45"},
        FormatCase{"7 8", false, false, ", ", "7, 8"},
        FormatCase{"01-03", false, true, ", ", "01-03"},
        FormatCase{"1-3", true, true, ",", "01,02,03"},
        FormatCase{"9;1-45", false, false, ", ", "9; 1-8, 10-45"},
        FormatCase{"9;1-45", false, false, ",", "9;1-8,10-45"},
        FormatCase{"9;1-3", false, true, ", ", "09; 01-03"},
        FormatCase{"", false, false, ", ", ""},
        FormatCase{"", true, false, ", ", ""},
        FormatCase{"abc", false, false, ", ", ""},
        FormatCase{"0,5,46", false, false, ", ", "5"},
        FormatCase{"5-46", false, false, ", ", "5"},
        FormatCase{"123", true, false, ", ", "3, 12"},
        FormatCase{"4,5", false, false, ", ", "4, 5"},
        FormatCase{"4,5,6", false, false, ", ", "4-6"},
        FormatCase{"1-3-5", false, false, ", ", "1-3, 5"},
        FormatCase{"50;1-3", false, false, ", ", "1-3"},
        FormatCase{"7;7", false, false, ", ", "7"},
        FormatCase{"9-3,5,7", false, false, ", ", "5-7"},
        FormatCase{"05", false, false, ", ", "5"}));

} // namespace

TEST(KlassenKomplement, ComplementWithinNiceClasses) {
    // The complement is written out singly, even for five classes in a row.
    EXPECT_EQ(KlassenKomplement("1-40"), "41, 42, 43, 44, 45");
    EXPECT_EQ(KlassenKomplement("1-45"), "");
    EXPECT_EQ(KlassenKomplement(""), "");
    QStringList all;
    for (int k = 1; k <= 45; ++k) all << QString::number(k);
    // Text without a usable class leaves all 45 over, whereas the empty text above gives an empty
    // result.
    EXPECT_EQ(KlassenKomplement("x0"), all.join(", "));
    EXPECT_EQ(KlassenKomplement("2-45"), "1");
}

TEST(IstKlassenNr, OneOrTwoDigitsOnly) {
    EXPECT_TRUE(IstKlassenNr("0"));
    EXPECT_TRUE(IstKlassenNr("07"));
    // Only the form counts: 0 and 99 pass although no such class exists. Blanks are not trimmed.
    EXPECT_TRUE(IstKlassenNr("99"));
    EXPECT_FALSE(IstKlassenNr("7a"));
    EXPECT_FALSE(IstKlassenNr("123"));
    EXPECT_FALSE(IstKlassenNr(""));
    EXPECT_FALSE(IstKlassenNr(" 7"));
}
