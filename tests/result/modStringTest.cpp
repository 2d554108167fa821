/*
 * Checks small text helpers: trimming, reading and writing fields in separated texts, padding,
 * four-byte lengths and sort keys. They are free functions without shared state here, so the tests
 * are independent. Bad lengths and numbers that do not fit are reported as RuntimeError.
 */
#include "result/model/modString.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::modString;

TEST(ModString, TrimChar) {
    struct Case { QString text, mode, ch, expected; };
    // The mode is L, T or B in either case, and empty means both ends; an unknown mode such as X
    // changes nothing. The character must be a single one, so "00" changes nothing, and an empty
    // one means a blank. Tabs are not blanks.
    const Case cases[] = {
        {"000120", "L", "0", "120"},
        {"000120", "l", "0", "120"},
        {"000120", "X", "0", "000120"},
        {"000120", "L", "00", "000120"},
        {"001200", "T", "0", "0012"},
        {"001200", "B", "0", "12"},
        {"001200", "", "0", "12"},
        {"  a b  ", "B", "", "a b"},
        {"  a b  ", "L", " ", "a b  "},
        {"\ta\t", "B", " ", "\ta\t"},
        {"0000", "L", "0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimChar(c.text, c.mode, c.ch), c.expected) << c.text.toStdString() << " " << c.mode.toStdString();
}

// Fields count from 1 and 0 is read as 1, but a negative number or one past the end gives an empty
// text. An empty separator stands for the bar.
TEST(ModString, GetFeld) {
    EXPECT_EQ(GetFeld("a|b|c", 2), "b");
    EXPECT_EQ(GetFeld("a|b|c", 0), "a");
    EXPECT_EQ(GetFeld("a|b|c", 3), "c");
    EXPECT_EQ(GetFeld("a|b|c", 4), "");
    EXPECT_EQ(GetFeld("a|b|c", -1), "");
    EXPECT_EQ(GetFeld("", 1), "");
    EXPECT_EQ(GetFeld("", 3), "");
    EXPECT_EQ(GetFeld("a;;b", 2, ";;"), "b");
    EXPECT_EQ(GetFeld("a|b", 2, ""), "b");
}

TEST(ModString, SetFeld) {
    struct Case { QString wert, text; qint16 nr; QString sep, expected; };
    // Missing fields are filled in: field 5 of "a|b|c" gives "a|b|c||x". Empty fields at the end
    // are cut, so emptying field 3 leaves "a|b". Unlike GetFeld, a negative number means field 1.
    const Case cases[] = {
        {"x", "", 3, "|", "||x"},
        {"x", "a|b|c", 1, "|", "x|b|c"},
        {"x", "a|b|c", 0, "|", "x|b|c"},
        {"", "a|b|c", 3, "|", "a|b"},
        {"x", "a|b|c", 2, "|", "a|x|c"},
        {"x", "a|b|c", 5, "|", "a|b|c||x"},
        {"x", "a", 2, "", "a|x"},
        {"x", "a;b;c", 2, ";", "a;x;c"},
        {"", "a|b||", 4, "|", "a|b"},
        {"x", "a|b", -3, "|", "x|b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetFeld(c.wert, c.text, c.nr, c.sep), c.expected)
            << c.text.toStdString() << " field " << c.nr;
}

TEST(ModString, NullTrimAndPadding) {
    EXPECT_EQ(NullTrim(QVariant()), "");
    EXPECT_EQ(NullTrim(QVariant(QString("  x y "))), "x y");
    EXPECT_EQ(NullTrim(QVariant(42)), "42");
    EXPECT_EQ(ZeroPad(7, 3), "007");
    // Too long a value loses its front: 12345 at width 3 leaves 345.
    EXPECT_EQ(ZeroPad(12345, 3), "345");
    EXPECT_EQ(ZeroPad(QString("ab"), 0), "");
    EXPECT_EQ(PadLeft(999, 10), "       999");
    EXPECT_EQ(PadLeft(QString("12345678901"), 10), "2345678901");
    try {
        ZeroPad(1, -1);
        // Reached only if no exception came, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::InvalidProcedureCall);
    }
}

TEST(ModString, LengthPrefix) {
    // 258 is 1 * 256 + 2, so with the highest byte first the four bytes are 0, 0, 1, 2.
    const QString bytes = LongToBytes(258);
    ASSERT_EQ(bytes.size(), 4);
    EXPECT_EQ(bytes.at(0).unicode(), 0);
    EXPECT_EQ(bytes.at(1).unicode(), 0);
    EXPECT_EQ(bytes.at(2).unicode(), 1);
    EXPECT_EQ(bytes.at(3).unicode(), 2);
    EXPECT_EQ(BytesToLong(bytes), 258);
    EXPECT_EQ(BytesToLong(QString(QChar(1)) + QChar(2)), 258);
    EXPECT_EQ(BytesToLong(QByteArray("\x01\x02", 2)), 258);
    EXPECT_EQ(BytesToLong(QByteArray()), 0);
    // Only the first four bytes count and "xyz" is ignored. The length is given because the array
    // would otherwise end at the first zero byte.
    EXPECT_EQ(BytesToLong(QByteArray("\x00\x00\x01\x00" "xyz", 7)), 256);
    for (qint32 n : {0, 1, 255, 256, 65535, 16777216, 0x7FFFFFFF, 0x12345678}) {
        EXPECT_EQ(BytesToLong(LongToBytesRaw(n)), n) << n;
        EXPECT_EQ(BytesToLong(LongToBytes(n)), n) << n;
    }
    // Bytes above 127 travel as their Windows-1252 characters (0x80 is the euro sign).
    EXPECT_EQ(LongToBytes(0x80).at(3), QChar(0x20AC));
    try {
        // The top bit makes this 2147483648, one more than a qint32 holds.
        BytesToLong(QByteArray("\x80\x00\x00\x00", 4));
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::Overflow);
    }
}

TEST(ModString, SortKeyFolding) {
    struct Case { const char* text; const char* expected; };
    // Ü becomes UE, yet ï just loses its dots. The ampersand turns into a blank, so "Müller &
    // Söhne" has three in a row, while apostrophes and long dashes vanish.
    const Case cases[] = {
        {"Müller & Söhne", "MUELLER   SOEHNE"},
        {"l'Oréal", "LOREAL"},
        {"½", "12"},
        {"a*b-c", "A*B-C"},
        {"Straße", "STRASSE"},
        {"Åse Æble Œuvre", "AASE AEBLE OEUVRE"},
        {"€uro™ ©®", "EUROTM CR"},
        {"x–y—z", "XYZ"},
        {"¹²³¼¾", "1231434"},
        {"Ÿ¥Ž", "YYZ"},
        {"a\tb", "A\tB"},
        {"中文", "中文"},
        {"@home", "AHOME"},
        {"Ünïçødé", "UENICOEDE"},
        {"“quoted” «x»", " QUOTED   X "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}
