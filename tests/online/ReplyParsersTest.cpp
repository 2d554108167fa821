// Count, preselection, order-number, price and logo-count replies.

#include "online/ReplyParsers.h"

#include "common/clsBestaende.h"

#include <gtest/gtest.h>

using namespace hvx::liveupdate;

namespace {

// Feeds reply texts to the parsers and checks the fields they fill, including the answers for
// replies that are too short or malformed. This catalogue translates register codes into numbers,
// such as DE into 15, for the parsers that store their results by register. Several tests use one
// result object for two replies, so a parser must also overwrite what the first left behind.
hvx::clsBestaende catalogue() {
    hvx::clsBestaende b;
    b.LoadString(QStringLiteral("15|DE|Deutschland|Germany\r\n35|EU|Gemeinschaft|Community\r\n"
                                "45|IR|International|International\r\n55|CH|Schweiz|Switzerland"));
    return b;
}

} // namespace

TEST(ReplyParsers, CountReplyLines) {
    CountReply c;
    // Six lines are enough: the stand line, two counts and three prices. The logo price and the
    // contingent, lines seven and eight, are then -1.
    ASSERT_EQ(ParseCountReply(QStringLiteral("DE|KW 12/2009\u00BAEU|04.2009|x\r\n17\r\n5\r\n10,00\r\n20,00\r\n30,00"), c),
              CountParse::Ok);
    EXPECT_EQ(c.anzMarken, 17);
    EXPECT_EQ(c.anzPay, 5);
    EXPECT_EQ(c.preisList, u"10,00");
    EXPECT_EQ(c.preisFull, u"30,00");
    EXPECT_EQ(c.preisLogo, u"-1");
    EXPECT_EQ(c.contingent, u"-1");
    ASSERT_EQ(ParseCountReply(QStringLiteral("s\r\n1\r\n1\r\n1\r\n2\r\n3\r\n4\r\n250.00"), c), CountParse::Ok);
    EXPECT_EQ(c.preisLogo, u"4");
    EXPECT_EQ(c.contingent, u"250.00");
    EXPECT_EQ(ParseCountReply(QStringLiteral("stand only"), c), CountParse::OneLine);
    EXPECT_EQ(ParseCountReply(QStringLiteral("s\r\n17\r\n5"), c), CountParse::TooShort);
}

TEST(ReplyParsers, StandLineByRegister) {
    const auto cat = catalogue();
    std::array<QString, 501> stand;
    ApplyStandLine(QStringLiteral("DE|KW 12/2009\u00BAEU|04.2009|x\u00BAXX|9\u00BAzz"), &cat, stand);
    EXPECT_EQ(stand[15], u"KW 12/2009");
    EXPECT_EQ(stand[35], u"04.2009|x");
    EXPECT_EQ(stand[0], u"9");
}

TEST(ReplyParsers, PreselectionReplyWithAndWithoutMailAccount) {
    PreselectionReply p;
    ASSERT_EQ(ParsePreselectionReply(QStringLiteral("s\r\n3\r\n2\r\n9,90\r\nsmtp\r\nu\r\npw\r\na@b"), p), CountParse::Ok);
    EXPECT_TRUE(p.hasMail);
    EXPECT_EQ(p.mailAdress, u"a@b");
    // Without the address line the three other mail lines do not count, and hasMail must fall back
    // to false in the reused object.
    ASSERT_EQ(ParsePreselectionReply(QStringLiteral("s\r\n3\r\n2\r\n9,90\r\nsmtp\r\nu\r\npw"), p), CountParse::Ok);
    EXPECT_FALSE(p.hasMail);
    EXPECT_EQ(ParsePreselectionReply(QStringLiteral("s\r\n3\r\n2"), p), CountParse::TooShort);
}

TEST(ReplyParsers, OrderNumberReply) {
    const auto cat = catalogue();
    // The first line must repeat the request number 12345. DE=1 and CH=1 give 15 and 55; EU=0 is
    // not set, XX is unknown, and IR=1=2 is left out although IR is in the catalogue.
    OrderReply r = ParseOrderReply(QStringLiteral("12345\r\n4711\r\nDE=1\r\nEU=0\r\nCH=1\r\nXX=1\r\nIR=1=2"), 12345, &cat);
    EXPECT_EQ(r.outcome, OrderReply::Ok);
    EXPECT_EQ(r.auftragsNr, u"4711");
    EXPECT_EQ(r.pauschal, (QList<qint16>{15, 55}));
    EXPECT_EQ(ParseOrderReply(QStringLiteral("12346\r\n4711"), 12345, &cat).outcome, OrderReply::WrongNumber);
    EXPECT_EQ(ParseOrderReply(QStringLiteral("12345\r\n0"), 12345, &cat).outcome, OrderReply::InvalidOrder);
    EXPECT_EQ(ParseOrderReply(QStringLiteral("12345\r\nabc"), 12345, &cat).outcome, OrderReply::InvalidOrder);
    EXPECT_EQ(ParseOrderReply(QStringLiteral("12345"), 12345, &cat).outcome, OrderReply::NoReply);
}

TEST(ReplyParsers, PriceReply) {
    QString order, price;
    // The lines after the order number are joined, so "12" and ".50" make 12.50.
    ParsePriceReply(QStringLiteral("4711\r\n12\r\n.50"), order, price);
    EXPECT_EQ(order, u"4711");
    EXPECT_EQ(price, u"12.50");
    // Cleared because a one-line reply carries no order number, and 4711 would otherwise still
    // stand here.
    order.clear();
    ParsePriceReply(QStringLiteral("x 12.50 "), order, price);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(price, u"12.50");
}

TEST(ReplyParsers, LogoCountsAreSummedByRegisterOverAllChunks) {
    LogoCounter c;
    EXPECT_TRUE(c.add(QStringLiteral("10|DE=4;EU=6")));
    EXPECT_TRUE(c.add(QStringLiteral("5|EU=3;DE=2;CH=1")));
    EXPECT_EQ(c.total(), 15);
    // EU is 6 + 3 = 9 and DE 4 + 2 = 6, in the order in which the registers first appeared.
    EXPECT_EQ(c.AnzLogoString(), u"DE=6;EU=9;CH=1;");
    EXPECT_FALSE(c.add(QStringLiteral("|7")));
    LogoCounter many;
    QString reply = QStringLiteral("12|");
    // Twelve registers are counted, but the string lists no more than ten.
    for (int i = 1; i <= 12; ++i) reply += QStringLiteral("R%1=1;").arg(i);
    EXPECT_TRUE(many.add(reply));
    EXPECT_EQ(many.AnzLogoString().count(u'='), 10);
}
