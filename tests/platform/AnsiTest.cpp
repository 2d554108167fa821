/*
 * Checks the conversion between Windows ANSI bytes and Unicode text in both directions, and the
 * change of case on such text. The tables rest on one rule: each byte has a character of its own,
 * so text made from bytes can be turned back without loss.
 */
#include "platform/Ansi.h"

#include <gtest/gtest.h>

using namespace hvx;

TEST(Ansi, EveryByteRoundTrips) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    const QString text = fromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toAnsi(text), all);
}

TEST(Ansi, HighBlockMapsToWindowsCharacters) {
    struct Case { unsigned char byte; char16_t unicode; };
    const Case cases[] = {
        {0x80, u'\u20AC'}, {0x8A, u'\u0160'}, {0x93, u'\u201C'}, {0x96, u'\u2013'}, {0x9F, u'\u0178'},
        {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x9D, u'\u009D'}, // undefined: C1 control of the same value
        {0xC4, u'\u00C4'}, {0xDF, u'\u00DF'}, {0xFF, u'\u00FF'}, {0x41, u'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromAnsiChar(c.byte).unicode(), c.unicode) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(toAnsiChar(QChar(c.unicode))), c.byte) << int(c.byte);
    }
}

TEST(Ansi, UnmappableCharactersBecomeQuestionMarks) {
    // Replacement goes by UTF-16 unit: the emoji is a surrogate pair and gives two question marks,
    // the other two characters one each.
    EXPECT_EQ(toAnsi(QStringLiteral(u"a\u4E2Db\u0100\U0001F600")), QByteArray("a?b???"));
}

TEST(Ansi, CaseChangeKeepsLength) {
    // ß stays as it is, since SS would make the text longer.
    EXPECT_EQ(UCase(QStringLiteral(u"straße äöü ÿ")), QStringLiteral(u"STRAßE ÄÖÜ Ÿ"));
    EXPECT_EQ(LCase(QStringLiteral(u"ÄÖÜ ABC")), QStringLiteral(u"äöü abc"));
}
