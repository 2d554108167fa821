/*
 * Checks that text written as hex digits, four for each UTF-16 code unit, is turned back into
 * characters, and that a group with anything but hex digits raises a RuntimeError.
 */
#include "common/modUnicode.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using namespace hvx;

TEST(HexToUnicode, GroupsOfFourDigits) {
    EXPECT_EQ(modUnicode::HexToUnicode(""), "");
    EXPECT_EQ(modUnicode::HexToUnicode("004D00FC006C006C00650072"), QString::fromUtf8("Müller"));
    EXPECT_EQ(modUnicode::HexToUnicode("00e4"), QString::fromUtf8("ä"));
    EXPECT_EQ(modUnicode::HexToUnicode("4E2D6587"), QString::fromUtf8("中文"));
    // A last short group is read as it stands.
    EXPECT_EQ(modUnicode::HexToUnicode("004141"), QStringLiteral("A") + QChar(0x41));
    // Surrogate halves pass through as code units.
    const QString pair = modUnicode::HexToUnicode("D83DDE00");
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair, QString::fromUtf8("😀"));
}

TEST(HexToUnicode, NonHexGroupIsAConversionError) {
    // Signs and blanks inside a group are refused too, and in "0041zz" the good first group does
    // not save the rest.
    for (const char* bad : {"00G1", "0041zz", "00 41", "-041"}) {
        try {
            modUnicode::HexToUnicode(bad);
            // Unlike FAIL, this lets the loop go on to the remaining inputs.
            ADD_FAILURE() << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), err::TypeMismatch) << bad;
        }
    }
}
