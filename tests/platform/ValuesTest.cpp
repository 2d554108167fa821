// OLE dates, Currency and the Basic run-time conversions.
#include "platform/Currency.h"
#include "platform/FormatService.h"
#include "platform/OleDate.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <gtest/gtest.h>

using namespace hvx;

TEST(OleDate, KnownDays) {
    struct Case { QDate date; double ole; };
    // Day 0 is 30 December 1899, so 1 January 1900 is 2 and earlier days are negative. The last
    // two cases are the ends of the range, years 9999 and 100.
    const Case cases[] = {
        {{1899, 12, 30}, 0}, {{1899, 12, 31}, 1}, {{1900, 1, 1}, 2}, {{1899, 12, 29}, -1},
        {{2005, 3, 15}, 38426}, {{2000, 2, 29}, 36585}, {{9999, 12, 31}, 2958465}, {{100, 1, 1}, -657434},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toOleDate(c.date), c.ole) << c.date.toString().toStdString();
        EXPECT_EQ(oleToDate(c.ole), c.date) << c.ole;
    }
}

TEST(OleDate, TimeIsFractionAlsoBeforeEpoch) {
    EXPECT_EQ(oleToDateTime(38426.75), QDateTime(QDate(2005, 3, 15), QTime(18, 0), Qt::UTC));
    // -1.25: one day back, then 6 hours forward into that day.
    EXPECT_EQ(oleToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
    // Before the epoch the time is subtracted from the day number: day -1 at 6 hours, a quarter
    // day, gives -1 - 0.25 = -1.25.
    EXPECT_DOUBLE_EQ(toOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)), -1.25);
    EXPECT_DOUBLE_EQ(toOleDate(QDateTime(QDate(2005, 3, 15), QTime(12, 0), Qt::UTC)), 38426.5);
    // Rounding to the second may reach the next midnight.
    EXPECT_EQ(oleToDateTime(0.999999999), QDateTime(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC));
    // Beyond 2958465, the last day of 9999, the result is an invalid date rather than an
    // exception; the same holds for NaN.
    EXPECT_FALSE(oleToDate(3e6).isValid());
    EXPECT_FALSE(oleToDate(std::numeric_limits<double>::quiet_NaN()).isValid());
}

TEST(Currency, DecimalTextReadsStraightIntoFixedPoint) {
    struct Case { const char* text; qint64 raw; };
    // raw counts ten-thousandths, so "5," is 50000. Digits past the fourth decimal decide the
    // rounding, and an exact half goes to the even neighbour: "-2,00015" is -20001.5 and becomes
    // -20002, while "-2,00005" is -20000.5 and becomes -20000.
    const Case cases[] = {
        {"999999999999,9999", 9999999999999999},
        {"922337203685477,5807", std::numeric_limits<qint64>::max()},
        {"-922337203685477,5808", std::numeric_limits<qint64>::min()},
        {"922337203685477,58074", std::numeric_limits<qint64>::max()}, // rounds down, stays in range
        {" 1.234,5 ", 12345000},
        {"0,00005", 0},       // half: to the even 0
        {"0,00015", 2},       // half: to the even 2
        {"0,000050001", 1},   // above half
        {"0,0000500", 0},     // trailing zeros do not make it more than half
        {"-2,00005", -20000},
        {"-2,00015", -20002},
        {"+,5", 5000},
        {"5,", 50000},
        {"0012", 120000},
        {"1,5E3", 15000000},
        {"15e-5", 2},         // 0,00015
        {"0E999999999", 0},
        {"1E-40000", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromText(QString::fromLatin1(c.text), u',', u'.').raw(), c.raw) << c.text;
}

TEST(Currency, DecimalTextErrors) {
    struct Case { const char* text; int error; };
    // Text that is a number but does not fit gives Overflow, anything else TypeMismatch. "1E15"
    // would need a raw value of 10^19, above the 64-bit maximum of about 9.22 * 10^18.
    const Case cases[] = {
        {"922337203685477,58075", err::Overflow}, // rounds up beyond the largest amount
        {"922337203685477,5808", err::Overflow},
        {"-922337203685477,5809", err::Overflow},
        {"1E15", err::Overflow},
        {"99999999999999999999999", err::Overflow},
        {"", err::TypeMismatch},
        {",", err::TypeMismatch},
        {"1,2,3", err::TypeMismatch},
        {"12 EUR", err::TypeMismatch},
        {"1E", err::TypeMismatch},
        {"inf", err::TypeMismatch},
        {"--1", err::TypeMismatch},
    };
    for (const Case& c : cases) {
        try {
            Currency::fromText(QString::fromLatin1(c.text), u',', u'.');
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.text << " was read";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.text;
        }
    }
}

TEST(Currency, ExactArithmeticAndHalfEvenRounding) {
    // Added as whole numbers, 1000 + 2000, so the binary error of 0.1 + 0.2 does not show.
    EXPECT_EQ((Currency::fromDouble(0.1) + Currency::fromDouble(0.2)).raw(), 3000);
    EXPECT_EQ(Currency::fromDouble(1.23455).raw(), 12346);   // nearest representable is above half
    EXPECT_EQ(Currency::fromDouble(0.00005).raw(), 0);       // below half after binary rounding
    EXPECT_EQ(Currency::fromDouble(2.5).raw(), 25000);
    EXPECT_EQ((Currency::fromDouble(19.99) * 3).raw(), 599700);
    // 0.0015 * 0.5 = 0.00075 -> half to even at four decimals: 0.0008
    EXPECT_EQ((Currency::fromRaw(15) * Currency::fromRaw(5000)).raw(), 8);
    // 25 * 5000 / 10000 = 12.5, which goes to the even 12; the negative product mirrors it.
    EXPECT_EQ((Currency::fromRaw(25) * Currency::fromRaw(5000)).raw(), 12); // 0.00125 -> 0.0012
    EXPECT_EQ((-Currency::fromRaw(25) * Currency::fromRaw(5000)).raw(), -12);
    EXPECT_LT(Currency::fromUnits(1), Currency::fromUnits(2));
    EXPECT_THROW(Currency::fromRaw(std::numeric_limits<qint64>::max()) + Currency::fromRaw(1), RuntimeError);
    // 10^16 units would need a raw value of 10^20.
    EXPECT_THROW(Currency::fromDouble(1e16), RuntimeError);
}

TEST(Vb, Val) {
    struct Case { const char16_t* text; double value; };
    // Val reads as far as the text makes sense and does not fail on the rest. Blanks inside the
    // number are skipped, D works like E as exponent mark, and a comma ends the number whatever
    // the region. "&HFFFF" is taken as a signed 16-bit value, hence -1.
    const Case cases[] = {
        {u"123abc", 123}, {u"  12.5kg", 12.5}, {u"1 2 3", 123}, {u"-4.5", -4.5}, {u"abc", 0}, {u"", 0},
        {u"1e3", 1000}, {u"2D2", 200}, {u"1e", 1}, {u"&HFF", 255}, {u"&HFFFF", -1}, {u"&O17", 15},
        {u"3,5", 3}, {u".5", 0.5}, {u"+7", 7}, {u"\t\n 9", 9}, {u"1.2.3", 1.2},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(Vb, RoundingAndOverflow) {
    struct Case { double in; int out; };
    // Halves go to the even neighbour: 0.5 to 0, but 1.5 and 2.5 both to 2.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {32767.4, 32767}};
    for (const Case& c : cases) EXPECT_EQ(vb::CInt(c.in), c.out) << c.in;
    // The range is checked after rounding: 32767.4 above still fits, while 32767.5 becomes 32768
    // and overflows. CLng does the same at the 32-bit limit.
    EXPECT_THROW(vb::CInt(32767.5), RuntimeError);
    EXPECT_THROW(vb::CInt(-32769), RuntimeError);
    EXPECT_EQ(vb::CLng(2147483647.4), 2147483647);
    EXPECT_THROW(vb::CLng(2147483647.5), RuntimeError);
    try {
        vb::addInt(32767, 1);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::Overflow);
        EXPECT_EQ(e.description(), "Overflow");
    }
}

TEST(Vb, StringHelpers) {
    EXPECT_EQ(vb::Mid("abcdef", 2, 3), "bcd");
    // Positions count from 1. A start past the end gives an empty text, but 0 is an error.
    EXPECT_EQ(vb::Mid("abc", 5), "");
    EXPECT_THROW(vb::Mid("abc", 0), RuntimeError);
    EXPECT_EQ(vb::InStr(1, "abcabc", "c"), 3);
    // The search starts at position 4, yet the result counts from the start of the text: 6, not 3.
    EXPECT_EQ(vb::InStr(4, "abcabc", "c"), 6);
    EXPECT_EQ(vb::InStr(1, "abc", "x"), 0);
    // Only spaces are trimmed; a tab stops the trimming even with blanks beyond it.
    EXPECT_EQ(vb::Trim(" \ta b \t "), "\ta b \t");
    EXPECT_EQ(vb::Left("abc", 10), "abc");
    EXPECT_EQ(vb::Right("abc", 2), "bc");
}

TEST(FormatService, DatesInBothRegions) {
    const auto& de = FormatService::german();
    const auto& en = FormatService::english();
    EXPECT_EQ(de.formatDate(QDate(2005, 3, 15)), "15.03.2005");
    // English puts the day first, as the edition's English texts do: 5 November is
    // "05/11/2026", never "11/05/2026".
    EXPECT_EQ(en.formatDate(QDate(2005, 3, 15)), "15/03/2005");
    EXPECT_EQ(en.formatDate(QDate(2026, 11, 5)), "05/11/2026");
    EXPECT_EQ(de.formatDate(QDate(2026, 11, 5)), "05.11.2026");
    // One clock in both regions: the 24-hour one.
    EXPECT_EQ(en.formatDateTime(QDateTime(QDate(2026, 11, 5), QTime(9, 30, 15))), "05/11/2026 09:30:15");
    EXPECT_EQ(en.formatDateTime(QDateTime(QDate(2026, 12, 16), QTime(13, 59, 27))), "16/12/2026 13:59:27");
    EXPECT_EQ(de.formatDateTime(QDateTime(QDate(2026, 12, 16), QTime(13, 59, 27))), "16.12.2026 13:59:27");
    EXPECT_EQ(de.parseDate("15.03.2005"), QDate(2005, 3, 15));
    // Two-digit years are placed in a century: 05 becomes 2005, 75 becomes 1975.
    EXPECT_EQ(de.parseDate("1.2.05"), QDate(2005, 2, 1));
    EXPECT_EQ(de.parseDate("1.2.75"), QDate(1975, 2, 1));
    // What formatDate writes reads back as the same day.
    EXPECT_EQ(en.parseDate("15/3/2005"), QDate(2005, 3, 15));
    EXPECT_EQ(en.parseDate(en.formatDate(QDate(2026, 11, 5))), QDate(2026, 11, 5));
    // Read day first, this would be month 15. The parser does not try the other order, so the date
    // is invalid.
    EXPECT_FALSE(en.parseDate("3/15/2005").isValid());
    // A day the month lacks is refused, not carried over into March.
    EXPECT_FALSE(de.parseDate("31.02.2005").isValid());
    EXPECT_FALSE(de.parseDate("03/15/2005").isValid());
    // Texts of the month-first form are still read where older files hold them.
    EXPECT_EQ(FormatService::parseMonthFirstDate("3/15/2005"), QDate(2005, 3, 15));
    // The same text read day first would be 11 May, so the caller has to know which form it holds.
    EXPECT_EQ(FormatService::parseMonthFirstDate("11/05/2026"), QDate(2026, 11, 5));
    EXPECT_EQ(FormatService::parseMonthFirstDate("12/31/99"), QDate(1999, 12, 31));
    EXPECT_FALSE(FormatService::parseMonthFirstDate("15/03/2005").isValid());
    EXPECT_FALSE(FormatService::parseMonthFirstDate("15.03.2005").isValid());
}

// A value that is one German date becomes the region's form; a text that merely holds a
// date, and every German value, stays as it stands.
TEST(FormatService, OneGermanDateInTheRegionsForm) {
    const auto& de = FormatService::german();
    const auto& en = FormatService::english();
    EXPECT_EQ(en.fromGermanDate("05.11.2026"), "05/11/2026");
    EXPECT_EQ(en.fromGermanDate(" 5.11.2026 "), "05/11/2026");
    // It looks like a date, but February has no day 31, so the text is returned as it stands.
    EXPECT_EQ(en.fromGermanDate("31.02.2026"), "31.02.2026");
    EXPECT_EQ(en.fromGermanDate("Stand 05.11.2026"), "Stand 05.11.2026");
    EXPECT_EQ(en.fromGermanDate("DE 302000970"), "DE 302000970");
    EXPECT_EQ(en.fromGermanDate(""), "");
    // German values are not even padded: "5.11.2026" does not become "05.11.2026".
    EXPECT_EQ(de.fromGermanDate("5.11.2026"), "5.11.2026");
    // The plural form does replace dates inside a longer text, each one, and pads them: "1.2.2008"
    // becomes "01/02/2008".
    EXPECT_EQ(en.fromGermanDates("Stand 07.10.2007|Stand 1.2.2008"), "Stand 07/10/2007|Stand 01/02/2008");
}

TEST(FormatService, NumbersInBothRegions) {
    const auto& de = FormatService::german();
    const auto& en = FormatService::english();
    EXPECT_EQ(de.formatNumber(1234.5, 2, true), "1.234,50");
    EXPECT_EQ(en.formatNumber(1234.5, 2, true), "1,234.50");
    // The value is an exact half and goes away from zero, to ,13; Currency would round such a half
    // to the even digit instead.
    EXPECT_EQ(de.formatNumber(-1234567.125, 2, true), "-1.234.567,13");
    // As a double, 2.675 lies slightly below the half, so rounding its exact binary value would
    // give 2,67. The result has to follow the decimal digits as written.
    EXPECT_EQ(de.formatNumber(2.675, 2), "2,68");
    EXPECT_EQ(de.formatNumber(999, 0, true), "999");
    bool ok = false;
    EXPECT_DOUBLE_EQ(de.parseNumber("1.234,5", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(en.parseNumber("1,234.5", &ok), 1234.5);
    // ok is still true from the call before, so parseNumber must clear it itself on failure.
    de.parseNumber("x", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(de.formatGeneral(1.5), "1,5");
    EXPECT_EQ(en.formatGeneral(1.5), "1.5");
    EXPECT_EQ(de.formatGeneral(100), "100");
}
