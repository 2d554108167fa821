// The value encoding of request texts, the server's decoding, and the readable text of
// server error pages.

#include "online/LiveUpdateText.h"

#include <gtest/gtest.h>

using namespace hvx::liveupdate;

// Runs the text functions on fixed inputs, without a server or shared state, so the tests can run
// in any order. UrlEncode writes hash groups with Windows-1252 codes, as "€" giving #80# shows; a
// letter outside that set, such as "Ж", turns into a question mark and goes out as %3F. The two
// decoders differ: UrlDecode leaves hash groups alone and reads its own results again, while
// DecodeValue resolves both kinds once.
TEST(LiveUpdateText, UrlEncodeWritesLowCodesAsPercentAndHighCodesAsHashGroups) {
    const struct {
        const char16_t* in;
        const char* out;
    } cases[] = {
        {u"A-1 ä/b", "A%2D1%20#E4#%2Fb"}, {u"€", "#80#"}, {u"", ""}, {u" ", "%20"}, {u",", "%2C"},
        {u"|", "%7C"}, {u"'", "%27"}, {u"&", "%26"}, {u"%", "%25"}, {u"#", "%23"}, {u"_", "%5F"},
        {u"ß", "#DF#"}, {u"Key=Value;x?", "Key=Value;x?"}, {u"Ж", "%3F"}, {u"3.2.1", "3%2E2%2E1"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEncode(QString::fromUtf16(c.in)), QLatin1String(c.out)) << c.out;
}

TEST(LiveUpdateText, UrlDecodeRestartsAtTheFrontAndLeavesHashGroups) {
    // %25 becomes a percent sign, which forms %41 with the digits after it and is then decoded to
    // A.
    EXPECT_EQ(UrlDecode(QStringLiteral("%2541")), u"A");
    EXPECT_EQ(UrlDecode(QStringLiteral("a%20b#E4#")), u"a b#E4#");
    EXPECT_EQ(UrlDecode(QStringLiteral("50%")), u"50%");
}

TEST(LiveUpdateText, ServerDecodesBothGroupsInOnePass) {
    for (const QString& s : {QStringLiteral("A-1 ä/b"), QStringLiteral("€ 12,50 % #x# |UC|"), QStringLiteral("%25"),
                             QStringLiteral("MAR = 'KREIS' AND STS <= '20'")})
        EXPECT_EQ(DecodeValue(UrlEncode(s).toLatin1()), s);
    // One pass: an encoded "%" followed by digits stays a "%".
    EXPECT_EQ(DecodeValue("%2541"), u"%41");
    // Groups without two hex digits stay as they are.
    EXPECT_EQ(DecodeValue("#4G#%ZZ"), u"#4G#%ZZ");
}

TEST(LiveUpdateText, StatusCodeIsTheSecondWordOfTheStatusLine) {
    EXPECT_EQ(StatusCode(QStringLiteral("HTTP/1.1 404 Not Found")), 404);
    EXPECT_EQ(StatusCode(QStringLiteral("HTTP/2 200")), 200);
    EXPECT_EQ(StatusCode(QString()), 0);
}

TEST(LiveUpdateText, ErrorPagesReadAsText) {
    const QString ok = QStringLiteral("HTTP/1.1 200 OK");
    const QString page = QStringLiteral("<h1>Service Unavailable</h1>");
    EXPECT_TRUE(IsServerError(ok, page));
    EXPECT_EQ(HtmlToText(ok, page), u"Service Unavailable");
    EXPECT_EQ(HtmlToText(ok, QStringLiteral("<html><title>Fehler</title><body>Zugang gesperrt &amp; gesichert</body></html>")),
              u"Fehler\r\nZugang gesperrt gesichert");
    // Entities are dropped, not translated, so no blank remains here.
    EXPECT_EQ(HtmlToText(ok, QStringLiteral("Zugang&nbsp;gesperrt")), u"Zuganggesperrt");
    // A tag that is never closed swallows the rest, and the blank before it is trimmed.
    EXPECT_EQ(HtmlToText(ok, QStringLiteral("Text <b nie zu")), u"Text");
    const QString notFound = QStringLiteral("HTTP/1.1 404 Not Found");
    EXPECT_TRUE(IsServerError(notFound, QString()));
    // With a failing status the status line is returned and the page ignored.
    EXPECT_EQ(HtmlToText(notFound, page), notFound);
    EXPECT_FALSE(IsServerError(ok, QStringLiteral("12345\r\n4711")));
    EXPECT_FALSE(IsServerError(ok, QStringLiteral("<H1>nur auf")));
}

TEST(LiveUpdateText, ValReadsTheLeadingNumber) {
    EXPECT_EQ(Val(QStringLiteral(" 4711abc")), 4711);
    EXPECT_EQ(Val(QStringLiteral("12.50")), 12.5);
    EXPECT_EQ(Val(QStringLiteral("-3")), -3);
    // Text without a leading number gives 0, the same as a real zero.
    EXPECT_EQ(Val(QStringLiteral("x1")), 0);
}
