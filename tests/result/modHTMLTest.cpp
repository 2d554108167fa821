/*
 * Checks the conversion of mark texts to HTML with pairs of input and output, then the character
 * table behind it. entityOf maps one 16-bit unit to an entity, to itself, or to an empty text,
 * which drops the character.
 */
#include "result/render/modHTML.h"

#include <gtest/gtest.h>

using namespace hvx;

TEST(ModHtml, ConvertsLineBreaksTagsAndEntities) {
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    // Breaks at either end go and longer runs shrink to two, so "a^^^^b" keeps two. A blank in
    // front shields a break: " ^x" still has it. Backslash codes are interpreted only if the text
    // has braces or \par; otherwise \b stays as typed.
    const Case cases[] = {
        {"caret line break", "eins^zwei", "eins<BR>zwei"},
        {"CR LF line break", "eins\r\nzwei", "eins<BR>zwei"},
        {"leading breaks go", "^^^^Wort", "Wort"},
        {"trailing breaks go, blanks trimmed", "Wort ^^", "Wort"},
        {"a blank in front keeps the break", " ^x", " <BR>x"},
        {"four breaks become two", "a^^^^b", "a<BR><BR>b"},
        {"entities", QStringLiteral("A & B <\"Müß\">"), "A &amp; B &lt;&quot;M&uuml;&szlig;&quot;&gt;"},
        {"euro and dashes", QStringLiteral("5 € – „x“"), "5 &euro; &ndash; &bdquo;x&ldquo;"},
        {"greek and maths", QStringLiteral("α≤β"), "&alpha;&le;&beta;"},
        {"TAB, lone LF and controls dropped",
         "a\tb\nc\x7f"
         "d",
         "abcd"},
        {"no entity: dropped", QStringLiteral("xЖy"), "xy"},
        {"C1 range dropped", QString(QChar(0x85)) + "z", "z"},
        {"plain text keeps backslash codes", "a \\b fett\\b0 z", "a \\b fett\\b0 z"},
        {"rich by braces", "{\\b Marke\\b0  text}", "<B>Marke</B> text"},
        {"rich by \\par", "\\li600\\fs16 Zeile1\\par Zeile2\\par\\i kursiv\\i0",
         " Zeile1<BR>Zeile2<BR><i>kursiv</i>"},
        {"rich tabs", "{a \\tab b\\tab c\\tabd}", "a b c d"},
        {"rich paragraphs collapse", "{\\par \\par \\par \\par x}", "x"},
        {"empty", "", ""},
        {"only breaks", "^\r\n^", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modHTML::TextToHTML(c.in), c.out) << c.name;
}

TEST(ModHtml, EntityTableCoversExactlyHtml401) {
    int named = 0;
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t c = 0; c < 0x10000; ++c) {
        const QString& e = modHTML::entityOf(char16_t(c));
        if (e.startsWith(u'&')) ++named;
    }
    EXPECT_EQ(named, 252); // 248 named entities plus quot, amp, lt and gt
    EXPECT_EQ(modHTML::entityOf(160), "&nbsp;");
    EXPECT_EQ(modHTML::entityOf(255), "&yuml;");
    EXPECT_EQ(modHTML::entityOf(338), "&OElig;");
    EXPECT_EQ(modHTML::entityOf(9830), "&diams;");
    EXPECT_EQ(modHTML::entityOf(13), "<BR>");
    EXPECT_EQ(modHTML::entityOf(126), "~");
    EXPECT_EQ(modHTML::entityOf(127), "");
    EXPECT_EQ(modHTML::entityOf(159), "");
}
