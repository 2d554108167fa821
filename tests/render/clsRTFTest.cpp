/*
 * Pins down the RTF text that clsRTF writes, mostly character by character. Setters and inserted
 * text add to a body that Text() shows as it stands; TextRTF() cleans that body and wraps it in
 * header, font table and colour table. Tab stops are kept apart from the body and are put in front
 * of it on output. The other tests cover searching and marking text already there, the Unicode
 * mode and the automatic formatting of lines that begin with a code.
 */
#include "result/render/clsRTF.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using hvx::clsRTF;

namespace {

// The header of a writer whose language was never set.
const QString kHeaderDE = QStringLiteral("{\\rtf1\\deflang1031\\uc1 \\deff0 \\ansi\\ftnbj\\sectd\\plain");
// The fixed colour table, numbered from 0: black, red, blue, green, white. The \cf numbers
// expected below are positions in it.
const QString kColours = QStringLiteral(
    "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue0;"
    "\\red255\\green255\\blue255;}");

} // namespace

// Shows the order of the parts: header, fonts, colours, body and a closing \par. The blank after
// \b and \b0 ends the control word and is not text.
TEST(clsRTFTest, WorkedExample) {
    clsRTF rtf;
    rtf.setSelFontname(QStringLiteral("Arial"));
    rtf.setSelFontsize(10);
    rtf.setSelBold(true);
    rtf.setSelText(QStringLiteral("Hello"));
    rtf.setSelBold(false);
    rtf.setSelText(QStringLiteral("\r\nWorld"));
    EXPECT_EQ(rtf.TextRTF(), kHeaderDE + QStringLiteral("{\\fonttbl{\\f0 \\fswiss \\fcharset0 Arial;}}") + kColours +
                                 QStringLiteral("\\f0\\fs20\\b Hello\\b0 \\par World\\par}"));
}

TEST(clsRTFTest, EmptyBodyAndReset) {
    clsRTF rtf;
    EXPECT_EQ(rtf.TextRTF(), QString());
    rtf.setSelText(QStringLiteral("x"));
    // Writing an empty string resets the body to a single blank, whereas other text is appended.
    // With no font ever chosen, the font table is missing from the output too.
    rtf.setTextRTF(QString());
    EXPECT_EQ(rtf.Text(), QStringLiteral(" "));
    EXPECT_EQ(rtf.TextRTF(), kHeaderDE + kColours + QStringLiteral("\\par}"));
}

// \fs counts half points, so 12 points are \fs24. The size is not always kept: 16 becomes \fs30, 1
// and 4 both become \fs6, and 72 is held at \fs60, where -1 ends up as well. Zero writes nothing.
TEST(clsRTFTest, FontSizes) {
    const struct {
        qint16 points;
        const char* written;
    } cases[] = {{0, ""},        {1, "\\fs6"},   {4, "\\fs6"},   {5, "\\fs10"},  {7, "\\fs12"},  {8, "\\fs16"},
                 {12, "\\fs24"}, {14, "\\fs28"}, {16, "\\fs30"}, {18, "\\fs36"}, {21, "\\fs42"}, {28, "\\fs54"},
                 {29, "\\fs58"}, {30, "\\fs60"}, {72, "\\fs60"}, {-1, "\\fs60"}};
    for (const auto& c : cases) {
        clsRTF rtf;
        rtf.setSelFontsize(c.points);
        EXPECT_EQ(rtf.Text(), QString::fromLatin1(c.written)) << c.points;
    }
}

TEST(clsRTFTest, SelTextConversion) {
    const struct {
        bool unicode;
        QString in;
        QString body;
    } cases[] = {
        {false, QStringLiteral("a{b}\\c"), QStringLiteral(" a\\{b\\}\\\\c")},
        {false, QStringLiteral("\n"), QStringLiteral(" \r\n\\par\\tab ")},
        {false, QStringLiteral("a\rb"), QStringLiteral(" a\rb")},
        {false, QStringLiteral("a\tb"), QStringLiteral(" a\\tab b")},
        {true, QStringLiteral("Ab"), QStringLiteral(" \\u65G\\u98G")},
        {true, QString(QChar(8364)), QStringLiteral(" \\u8364G")},
        {true, QString(QChar(65533)), QStringLiteral(" \\u-3G")},
        // the backslash once, not doubled before it is coded
        {true, QStringLiteral("\\"), QStringLiteral(" \\u92G")},
        {true, QStringLiteral("a\r\nb"), QStringLiteral(" \\u97G\\par \\u98G")},
    };
    for (const auto& c : cases) {
        clsRTF rtf;
        rtf.setUnicode(c.unicode);
        rtf.setSelText(c.in);
        EXPECT_EQ(rtf.Text(), c.body) << c.in.toStdString();
    }
}

TEST(clsRTFTest, UnicodeCodesLongTextsToo) {
    clsRTF rtf;
    rtf.setUnicode(true);
    rtf.setSelText(QString(40000, QChar(0x3B1)));
    // One leading blank plus six characters for each letter. The 40000 letters go past 32767, the
    // end of a signed 16-bit counter.
    EXPECT_EQ(rtf.Text().size(), 1 + 40000 * 6);
    EXPECT_TRUE(rtf.Text().startsWith(QStringLiteral(" \\u945G\\u945G")));
}

TEST(clsRTFTest, FontAndColourSlots) {
    clsRTF rtf;
    rtf.setSelFontname(QStringLiteral("Arial"));
    rtf.setSelFontname(QStringLiteral("Arial"));
    // Slots are told apart by exact spelling, so lower case opens a second one, while a blank name
    // writes nothing.
    rtf.setSelFontname(QStringLiteral("arial"));
    rtf.setSelFontname(QStringLiteral("   "));
    EXPECT_EQ(rtf.Text(), QStringLiteral("\\f0\\f0\\f1"));
    // The control word alone shares the slots and writes nothing.
    EXPECT_EQ(rtf.fontWord(QStringLiteral("arial")), QStringLiteral("\\f1"));
    EXPECT_EQ(rtf.fontWord(QStringLiteral("DejaVu Sans")), QStringLiteral("\\f2"));
    EXPECT_EQ(rtf.fontWord(QStringLiteral(" ")), QString());
    EXPECT_EQ(rtf.Text(), QStringLiteral("\\f0\\f0\\f1"));
    EXPECT_TRUE(rtf.TextRTF().contains(QStringLiteral("{\\f2 \\fswiss \\fcharset0 DejaVu Sans;}")));

    clsRTF colours;
    colours.setSelColor(QStringLiteral("255"));
    // 65280 is 0xFF00, full green, found at position 3 of the table.
    colours.setSelColor(QStringLiteral("65280"));
    colours.setSelColor(QStringLiteral("128")); // no entry for it: nothing
    colours.setSelColor(QStringLiteral("0"));
    EXPECT_EQ(colours.Text(), QStringLiteral("\\cf1\\cf3\\cf0"));

    clsRTF unknownFirst;
    unknownFirst.setSelColor(QStringLiteral("12345"));
    EXPECT_EQ(unknownFirst.Text(), QString());
}

TEST(clsRTFTest, HeaderByLanguage) {
    clsRTF rtf;
    rtf.setSelText(QStringLiteral("x"));
    rtf.setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(rtf.TextRTF().startsWith(QStringLiteral("{\\rtf1\\deflang1033\\uc1 ")));
    // An empty language leaves \deflang out altogether.
    rtf.setLanguage(QString());
    EXPECT_TRUE(rtf.TextRTF().startsWith(QStringLiteral("{\\rtf1\\uc1 \\deff0 ")));
}

TEST(clsRTFTest, CleaningDropsTrailingBreaksAndEmptyBold) {
    clsRTF rtf;
    rtf.setSelText(QStringLiteral("x"));
    rtf.setSelBold(true);
    rtf.setSelBold(false);
    rtf.setSelText(QStringLiteral("\n"));
    rtf.setSelTabs(1, 500);
    // A stop at position 0 does not appear in the output.
    rtf.setSelTabs(2, 0);
    EXPECT_EQ(rtf.TextRTF(), kHeaderDE + kColours + QStringLiteral("\\tx500x\\par}"));
    // The call to TextRTF() above stored the cleaned body, so Text() no longer shows the leading
    // blank, the empty bold pair or the trailing break. The order of these two checks matters.
    EXPECT_EQ(rtf.Text(), QStringLiteral("x"));
    EXPECT_EQ(rtf.TextRTF_Historie(), QStringLiteral("\\tx500x\\par"));
}

TEST(clsRTFTest, CleaningKeepsText) {
    clsRTF rtf;
    rtf.setSelTabs(1, 500);
    rtf.setSelText(QStringLiteral("2005 a\\"));
    rtf.setSelBold(true);
    rtf.setSelBold(false);
    // Joined directly, the digits would read as \tx5002005.
    rtf.setSelText(QStringLiteral("b"));
    // the digits stay apart from the tab stop, the escaped backslash keeps its "b"
    EXPECT_EQ(rtf.TextRTF_Historie(), QStringLiteral("\\tx500 2005 a\\\\ b\\par"));
    clsRTF text;
    // Raw input: in "a\\b" the second backslash belongs to the escaped pair, so this "\b" with the
    // \b0 behind it is no empty bold pair. Only the real pair before " d" is removed.
    text.setText(QStringLiteral("a\\\\b\\b0 c\\b\\b0 d"));
    EXPECT_EQ(text.TextRTF_Historie(), QStringLiteral("a\\\\b\\b0 c d\\par"));
}

TEST(clsRTFTest, FindNeedsExactCaseAndContinuesBehindAHit) {
    clsRTF rtf;
    rtf.setText(QStringLiteral("Abc abc"));
    qint32 start = 0, end = 0;
    // Positions count from 1 and the end is the last character of the hit, here 5 to 7.
    EXPECT_EQ(rtf.Find(QStringLiteral("abc"), start, end), 5);
    EXPECT_EQ(end, 7);
    start = 1;
    // Although start is 1 again, the hit at 5 is not returned a second time: the search goes on
    // behind it, finds nothing and gives 0.
    EXPECT_EQ(rtf.Find(QStringLiteral("abc"), start, end), 0);
    EXPECT_EQ(rtf.SelStart(), 8);
}

TEST(clsRTFTest, BoldAndColourWrapTheSelection) {
    clsRTF rtf;
    rtf.setText(QStringLiteral("one two three"));
    qint32 start = 0, end = 0;
    ASSERT_EQ(rtf.Find(QStringLiteral("two"), start, end), 5);
    rtf.setSelBold(true);
    // Two blanks follow \b0: the first ends the control word, the second is the text's own.
    EXPECT_EQ(rtf.Text(), QStringLiteral("one \\b two\\b0  three"));
    rtf.setSelColor(QStringLiteral("255"));
    // The selection still covers just "two" after the bold codes went in, so the colour lands
    // inside them.
    EXPECT_EQ(rtf.Text(), QStringLiteral("one \\b \\cf1 two\\plain \\b0  three"));
}

TEST(clsRTFTest, RangeErrors) {
    clsRTF rtf;
    EXPECT_THROW(rtf.setSelTabs(11, 100), hvx::RuntimeError);
    EXPECT_THROW(rtf.setSelLength(40000), hvx::RuntimeError);
    // Index 0 is accepted, in contrast to 11.
    EXPECT_NO_THROW(rtf.setSelTabs(0, 100));
}

TEST(clsRTFTest, CodepageSwitchesUnicode) {
    clsRTF rtf;
    rtf.setSelCodepage(QStringLiteral("EL"));
    EXPECT_TRUE(rtf.Unicode());
    rtf.setSelCodepage(QString());
    // An empty code page leaves the mode as it was.
    EXPECT_TRUE(rtf.Unicode());
    rtf.setSelCodepage(QStringLiteral("DE"));
    EXPECT_FALSE(rtf.Unicode());
    rtf.setUnicode(true);
    rtf.Init();
    // Init() does not switch the mode back.
    EXPECT_TRUE(rtf.Unicode());
}

TEST(clsRTFTest, TextRTFWriteAppendsRawText) {
    clsRTF rtf;
    rtf.setSelBold(true);
    rtf.setTextRTF(QStringLiteral("{\\i x}\ty"));
    // Braces and control words pass through unescaped; only the tab is translated.
    EXPECT_EQ(rtf.Text(), QStringLiteral("\\b {\\i x}\\tab y"));
}

// A line whose text after the code is a date stays plain, in each form a date is written
// in: German, English day first as the program writes it, English month first as older
// texts have it. A line of words gets its code in bold italics.
TEST(clsRTFTest, AutoFormatLeavesDateLinesPlain) {
    const struct {
        const char* line;
        bool date;
    } cases[] = {{"DE - 05.11.2026 Verlängerung", true},
                 {"EN - 05/11/2026 Renewal", true},
                 {"EN - 30/11/2026 Renewal", true},
                 {"EN - 11/30/2026 Renewal", true},
                 {"EN - 31/31/2026 Renewal", false},
                 {"EN - Renewal of the mark", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        clsRTF rtf;
        rtf.setSelTextAutoFormat(QString::fromUtf8(c.line));
        // 31/31 is no date with either part as the month, so that line counts as words and its
        // code turns bold.
        EXPECT_EQ(rtf.Text().contains(QStringLiteral("\\b")), !c.date) << rtf.Text().toStdString();
    }
}

TEST(clsRTFTest, AutoFormatBoldensTheLeadingCodes) {
    clsRTF rtf;
    rtf.setSelTextAutoFormat(QStringLiteral("09: Software\r\nDE - Waren\r\nEL - x"));
    // The break before a later line falls inside the bold run of that line's code. The text after
    // "EL" is written in Unicode form although the mode was off, and the mode is off again
    // afterwards.
    EXPECT_EQ(rtf.Text(), QStringLiteral("\\ql\\b\\i 09:\\i0\\b0  Software \r\n\\par\\tab \\ql\\b\\i \r\n\\par\\tab DE\\i0\\b0  - "
                                         "Waren \r\n\\par\\tab \\ql\\b\\i \r\n\\par\\tab EL\\i0\\b0 \\u32G\\u45G\\u32G\\u120G"));
    EXPECT_FALSE(rtf.Unicode());
}
