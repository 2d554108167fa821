// The result browser's rules without a window: node keys, captions, the width split, the
// record sections of the display formats and the office register numbers.

#include "common/modSprache.h"
#include "main/browser/BrowserRules.h"
#include "main/core/clsParam.h"
#include "main/core/clsAusgabeform.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::browser;

TEST(BrowserRules, NodeKeysRebuildToThemselves) {
    // A key is accepted only if its three numbers, written out again, give the same text.
    // "L01B15M3" would read as 1, 15 and 3 but rebuild as "L1B15M3", so it is refused, and a key
    // without its M part is refused too.
    const auto k = ExtractTreeKeys(QStringLiteral("L1B15M3"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->ldx, 1);
    EXPECT_EQ(k->bdx, 15);
    EXPECT_EQ(k->mdx, 3);
    EXPECT_FALSE(ExtractTreeKeys(QStringLiteral("L01B15M3")));
    EXPECT_FALSE(ExtractTreeKeys(QStringLiteral("L1B15")));
    EXPECT_FALSE(ExtractTreeKeys(QStringLiteral("L1B99999M3")));
    // Unlike ExtractTreeKeys, ParseTreeKey takes a key that stops at its B part.
    EXPECT_EQ(ParseTreeKey(QStringLiteral("L2B45")).bdx, 45);
    EXPECT_EQ(ListOfKey(QStringLiteral("L12")), 12);
}

TEST(BrowserRules, Captions) {
    EXPECT_EQ(ListCaption(2, QStringLiteral("Sonne"), 12, QStringLiteral("DE")),
              QStringLiteral("Ähnlichkeitsrecherche \"Sonne\" (12)"));
    EXPECT_EQ(ListCaption(2, QStringLiteral("Sonne"), 12, QStringLiteral("EN")),
              QStringLiteral("Similarity search \"Sonne\" (12)"));
    const QString p = QStringLiteral("Vantrel");
    // The month is padded to two digits, and month and year appear only with "1" as the fourth
    // argument. With "3" the bare name is left.
    EXPECT_EQ(MainCaption(p, {}, false, QStringLiteral("1"), 5, 2014), QStringLiteral("Vantrel - 05 / 2014"));
    EXPECT_EQ(MainCaption(p, {}, false, QStringLiteral("1"), 12, 2013), QStringLiteral("Vantrel - 12 / 2013"));
    EXPECT_EQ(MainCaption(p, {}, false, QStringLiteral("3"), 5, 2014), p);
    // The flag without a path suppresses the month even for "1", while a path is shown even for
    // "3".
    EXPECT_EQ(MainCaption(p, {}, true, QStringLiteral("1"), 5, 2014), p);
    EXPECT_EQ(MainCaption(p, QStringLiteral("/x/a.hvr"), true, QStringLiteral("3"), 5, 2014),
              QStringLiteral("Vantrel - /x/a.hvr"));
}

TEST(BrowserRules, WidthSplitInWholePixelsHalfToEven) {
    // 1100 - 100 - 20 - 100 - 250 leaves 630, and half of that is 315.
    EXPECT_EQ(SplitWidth(1100 - 100 - 20 - 100 - 250), 315);
    EXPECT_EQ(SplitWidth(1100 - 100 - 20 - 0 - 250), 365);
    // Here 430 is left. Its half, 215, is below the minimum, so 250 comes back.
    EXPECT_EQ(SplitWidth(900 - 100 - 20 - 100 - 250), 250);
    EXPECT_EQ(SplitWidth(500), 250);
    // The two odd widths together pin the rounding: half-up would give 251 for 501, and truncation
    // would give 251 for 503.
    EXPECT_EQ(SplitWidth(501), 250); // 250.5 goes to the even 250
    EXPECT_EQ(SplitWidth(503), 252); // 251.5 goes to the even 252
}

TEST(BrowserRules, SectionsOfTheDisplayFormats) {
    clsParam param;
    EXPECT_EQ(GetAnzeigeFelder(-4, param).last(), QStringLiteral("Klassen"));
    for (qint32 f : {-3, -2, -1}) EXPECT_EQ(GetAnzeigeFelder(f, param).last(), QStringLiteral("Logo")) << f;
    EXPECT_EQ(GetAnzeigeFelder(-1, param), (QStringList{QStringLiteral("*"), QStringLiteral("Logo")}));
    param.setAnzahlAusgabeFormate(2);
    EXPECT_TRUE(GetAnzeigeFelder(1, param).isEmpty());
    // Entries count from 1 with the negative formats first: a negative format f sits at f + 5, a
    // positive one at f + 4. AnsichtFormat reverses this, so entry 3 gives 3 - 5 = -2 and entry 6
    // gives 6 - 4 = 2.
    EXPECT_EQ(AnsichtEntry(-4), 1);
    EXPECT_EQ(AnsichtEntry(-1), 4);
    EXPECT_EQ(AnsichtEntry(3), 7);
    EXPECT_EQ(AnsichtFormat(3), -2);
    EXPECT_EQ(AnsichtFormat(6), 2);
}

struct OfficeCase {
    const char* R;
    const char* N;
    const char* I;
    const char* A;
    const char* expected; // nullptr: no number
};

class OfficeNumber : public ::testing::TestWithParam<OfficeCase> {};

TEST_P(OfficeNumber, FirstMatchingRule) {
    const OfficeCase& c = GetParam();
    const auto n = OfficeRegisterNumber(QString::fromUtf8(c.R), QString::fromUtf8(c.N), QString::fromUtf8(c.I),
                                        QString::fromUtf8(c.A));
    // value_or turns a missing number into a readable mismatch instead of reading an empty
    // optional.
    if (!c.expected) EXPECT_FALSE(n);
    else EXPECT_EQ(n.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.expected));
}

// The rows trace the rules per register. EU pads 1234 to nine digits. AT drops leading letters and
// the zeros after them, but keeps a number with a slash whole. DE and BX remove the dot and cut at
// the slash, so 0123.45/6 becomes 012345. With an empty last input, DE still takes the seven-digit
// 1234567 but gives nothing for the eight-digit 12345678.
INSTANTIATE_TEST_SUITE_P(
    Table, OfficeNumber,
    ::testing::Values(OfficeCase{"EU", "", "EU1234", "", "EU000001234"},
                      OfficeCase{"AT", "", "AT1", "A2345678901", "AT2345678901"},
                      OfficeCase{"AT", "", "AT1", "AM0000012345", "AT12345"},
                      OfficeCase{"AT", "", "AT1", "1234/2005", "AT1234/2005"},
                      OfficeCase{"DE", "12345678", "DE1", "302008012345.6/12", "DE3020080123456"},
                      OfficeCase{"DE", "1234567", "DE1", "", "DE1234567"},
                      OfficeCase{"DE", "", "DD12345", "", "DD12345"},
                      OfficeCase{"IR", "", "IR998877", "", "IR998877"},
                      OfficeCase{"CH", "123456", "CH1", "", "CH123456"},
                      OfficeCase{"BX", "", "BX1", "0123.45/6", "BX012345"},
                      // No file number: nothing to open.
                      OfficeCase{"DE", "12345678", "DE1", "", nullptr},
                      OfficeCase{"BX", "", "BX1", "/6", nullptr}));
