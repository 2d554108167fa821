/*
 * Checks the RTF reader by filling a QTextDocument and asking the document what arrived: text,
 * character and block formats, tab stops and picture resources. The input is what clsRTF writes,
 * short hand-made snippets or seed files. Besides the document, the reader returns an outcome and
 * a list of what it dropped, and the tests on limits and damage look at both. Lengths in RTF are
 * twips and arrive as pixels at 15 twips each.
 */
#include "result/render/RtfReader.h"
#include "result/render/clsRTF.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

struct Fragment {
    QString text;
    QTextCharFormat format;
};

// A fragment is a stretch of text in one character format, so the size of the list is the number
// of format runs in the paragraph. Tests rely on this to show that no needless split happened.
QList<Fragment> fragments(const QTextBlock& block) {
    QList<Fragment> out;
    for (auto it = block.begin(); !it.atEnd(); ++it) out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

// Drops the read result, so it suits only cases where the text alone matters.
QString plain(const QString& rtf) {
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    return doc.toPlainText();
}

} // namespace

TEST(RtfReaderTest, ReadsWhatTheWriterWrites) {
    clsRTF rtf;
    // 1500 twips come back as a tab at 100 pixels.
    rtf.setSelTabs(1, 1500);
    rtf.setSelFontname(QStringLiteral("Arial"));
    rtf.setSelFontsize(10);
    rtf.setSelAlignment(2);
    rtf.setSelBold(true);
    rtf.setSelText(QStringLiteral("Title"));
    rtf.setSelBold(false);
    // The break ends the title, so the alignment and indents set after it belong to the second
    // paragraph and leave the title centred.
    rtf.setSelText(QStringLiteral("\r\n"));
    rtf.setSelAlignment(0);
    rtf.setSelHangingIndent(600);
    rtf.setSelIndent(-300);
    rtf.setSelRightIndent(150);
    rtf.setSelFontname(QStringLiteral("Courier New"));
    // The writer puts 16 points down as \fs30, in half points, which is why 15.0 is expected
    // further below.
    rtf.setSelFontsize(16);
    rtf.setSelItalic(true);
    rtf.setSelUnderline(true);
    // The colour is a decimal number with red in the low byte, so 255 is pure red.
    rtf.setSelColor(QStringLiteral("255"));
    rtf.setSelText(QStringLiteral("a\tb"));
    rtf.setSelItalic(false);
    rtf.setSelUnderline(false);
    rtf.setSelColor(QStringLiteral("0"));
    rtf.setSelText(QStringLiteral("\r\n"));
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(rtf.InsertPicture(logo));

    QTextDocument doc;
    const RtfReadResult result = RtfReader::read(rtf.TextRTF(), doc);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.dropped.isEmpty()) << result.dropped.join(u'\n').toStdString();
    // Title, body and picture. The \par that the writer puts at the very end does not open a
    // fourth, empty paragraph.
    ASSERT_EQ(doc.blockCount(), 3);

    const QTextBlock title = doc.begin();
    EXPECT_EQ(title.text(), QStringLiteral("Title"));
    EXPECT_EQ(title.blockFormat().alignment(), Qt::AlignHCenter);
    ASSERT_EQ(title.blockFormat().tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(title.blockFormat().tabPositions()[0].position, 100.0);
    const auto titleRuns = fragments(title);
    ASSERT_EQ(titleRuns.size(), 1);
    EXPECT_EQ(titleRuns[0].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(titleRuns[0].format.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_DOUBLE_EQ(titleRuns[0].format.fontPointSize(), 10.0);

    const QTextBlock body = title.next();
    EXPECT_EQ(body.text(), QStringLiteral("a\tb"));
    EXPECT_EQ(body.blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_DOUBLE_EQ(body.blockFormat().leftMargin(), 40.0);
    EXPECT_DOUBLE_EQ(body.blockFormat().textIndent(), -20.0);
    EXPECT_DOUBLE_EQ(body.blockFormat().rightMargin(), 10.0);
    const auto runs = fragments(body);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].format.fontItalic());
    EXPECT_TRUE(runs[0].format.fontUnderline());
    EXPECT_EQ(runs[0].format.fontWeight(), QFont::Normal);
    EXPECT_DOUBLE_EQ(runs[0].format.fontPointSize(), 15.0);
    EXPECT_EQ(runs[0].format.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(runs[0].format.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});

    const QTextBlock picture = body.next();
    const auto pictureRuns = fragments(picture);
    ASSERT_EQ(pictureRuns.size(), 1);
    ASSERT_TRUE(pictureRuns[0].format.isImageFormat());
    const QTextImageFormat image = pictureRuns[0].format.toImageFormat();
    EXPECT_DOUBLE_EQ(image.width(), 100.0);
    EXPECT_DOUBLE_EQ(image.height(), 50.0);
    // The image format carries only a name; the pixels lie in the document's resources under that
    // name, so both must be there for the picture to show.
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    ASSERT_EQ(shown.size(), QSize(100, 50));
    EXPECT_EQ(shown.pixel(42, 17), qRgb(10, 200, 30));
}

TEST(RtfReaderTest, TextForms) {
    const struct {
        const char* what;
        QString rtf;
        QString text;
    } cases[] = {
        {"escapes", QStringLiteral("{\\rtf1 a\\{b\\}c\\\\d}"), QStringLiteral("a{b}c\\d")},
        {"hex as Windows-1252", QStringLiteral("{\\rtf1 \\'e4\\'80}"), QString::fromUtf16(u"\u00E4\u20AC")},
        {"unicode with fallback", QStringLiteral("{\\rtf1\\uc1 \\u945G\\u-3?x}"), QString::fromUtf16(u"\u03B1\uFFFDx")},
        {"unicode with hex fallback", QStringLiteral("{\\rtf1\\uc1 \\u8364\\'80y}"), QString::fromUtf16(u"\u20ACy")},
        {"two-char fallback", QStringLiteral("{\\rtf1\\uc2 \\u945ab c}"), QString::fromUtf16(u"\u03B1 c")},
        {"starred groups skipped", QStringLiteral("{\\rtf1 a{\\*\\generator x;}{\\*\\unknown {y}}b}"),
         QStringLiteral("ab")},
        {"unknown words passed over", QStringLiteral("{\\rtf1 a\\foo12 b\\bar c}"), QStringLiteral("abc")},
        {"tables and info skipped",
         QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\info{\\title T}}x}"),
         QStringLiteral("x")},
        {"field shows its result only",
         QStringLiteral("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}"),
         QStringLiteral("link")},
        {"paragraphs and tabs", QStringLiteral("{\\rtf1 a\\par\\tab b\\par\\par c\\par}"),
         QStringLiteral("a\n\tb\n\nc")},
        {"line breaks in the source are no text", QStringLiteral("{\\rtf1 a\r\n\\par\r\nb}"), QStringLiteral("a\nb")},
        {"stray closing braces", QStringLiteral("}}a}"), QStringLiteral("a")},
    };
    for (const auto& c : cases) EXPECT_EQ(plain(c.rtf), c.text) << c.what;
}

TEST(RtfReaderTest, RawBytesAreWindows1252) {
    QTextDocument doc;
    // Hex escapes in a C++ literal take in every hex digit that follows, so keep a character other
    // than 0-9 or a-f behind each of these bytes when changing the text.
    ASSERT_TRUE(RtfReader::readBytes(QByteArray("{\\rtf1 Gr\xfc\xdf \x80}"), doc).ok());
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf16(u"Grüß €"));
}

TEST(RtfReaderTest, ColourAndPlain) {
    QTextDocument doc;
    // The colour table opens with an empty entry, number 0, so \cf1 means the green one.
    RtfReader::read(QStringLiteral("{\\rtf1{\\colortbl;\\red0\\green155\\blue0;}\\b\\cf1 A\\plain B}"), doc);
    const auto runs = fragments(doc.begin());
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].format.foreground().color(), QColor(0, 155, 0));
    EXPECT_EQ(runs[0].format.fontWeight(), QFont::Bold);
    // \plain must remove the colour property altogether; an explicit black would not pass.
    EXPECT_FALSE(runs[1].format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(runs[1].format.fontWeight(), QFont::Normal);
}

TEST(RtfReaderTest, BoundsAndDamage) {
    QTextDocument doc;
    RtfReadLimits limits;
    // One character more than allowed is refused before anything is written, so the document stays
    // empty.
    limits.maxInput = 100;
    EXPECT_EQ(RtfReader::read(QString(101, u'x'), doc, limits).outcome, RtfReadOutcome::TooLarge);
    EXPECT_TRUE(doc.isEmpty());

    // The nesting limit is hit inside the 500 braces: the "a" in front of them is kept and the "b"
    // behind them is never reached.
    const QString deep = QStringLiteral("{\\rtf1 a") + QString(500, u'{') + QStringLiteral("b");
    const RtfReadResult tooDeep = RtfReader::read(deep, doc);
    EXPECT_EQ(tooDeep.outcome, RtfReadOutcome::TooDeep);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a"));

    // The document is used again and ends up as "abc" without the earlier "a", so a read replaces
    // what was there. Pictures that cannot be decoded are left out and named one by one, while the
    // text around them is kept and the outcome stays Ok.
    const RtfReadResult badPicture =
        RtfReader::read(QStringLiteral("{\\rtf1 a{\\pict\\wmetafile8 0100090000}b{\\pict\\pngblip 89504E47}c}"), doc);
    EXPECT_TRUE(badPicture.ok());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(badPicture.dropped.size(), 2);

    // Back to the defaults first: with the input limit of 100 still set, the document would be
    // refused as too large and the picture limit never tested.
    limits = RtfReadLimits{};
    limits.maxPictureBytes = 4;
    clsRTF rtf;
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    rtf.InsertPicture(logo);
    EXPECT_EQ(RtfReader::read(rtf.TextRTF(), doc, limits).dropped.size(), 1);
}

// Paragraphs and format runs beyond the limits end the reading there: what came before
// stays, the rest is named as dropped.
TEST(RtfReaderTest, ParagraphsAndRunsStopAtTheirLimits) {
    RtfReadLimits limits;
    // The limit counts breaks: in the first case three \par pass and the fourth stops the reading,
    // so four lines remain and "e" is lost. In the second, the run holding "e" would be the fifth.
    // The last case stays within both limits and must read to its end.
    limits.maxParagraphs = 3;
    limits.maxRuns = 4;
    struct Case {
        const char* rtf;
        RtfReadOutcome outcome;
        const char* text;
    } cases[] = {
        {"{\\rtf1 a\\par b\\par c\\par d\\par e}", RtfReadOutcome::TooLong, "a\nb\nc\nd"},
        {"{\\rtf1 \\b a\\b0 b\\b c\\b0 d\\b e\\b0 f}", RtfReadOutcome::TooLong, "abcd"},
        {"{\\rtf1 a\\par \\b b\\b0 c\\par d}", RtfReadOutcome::Ok, "a\nbc\nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        const RtfReadResult r = RtfReader::read(QString::fromUtf8(c.rtf), doc, limits);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
        // However much text follows the stop, it makes a single entry in the list.
        EXPECT_EQ(r.dropped.size(), c.outcome == RtfReadOutcome::Ok ? 0 : 1);
    }
}

// The seed files of the reader's fuzz target, written by hand and by another program.
TEST(RtfReaderTest, SeedFilesRead) {
    // The macro must expand to a string literal, since it is joined with the folder name at
    // compile time.
    const QString folder = QStringLiteral(VANTREL_FIXTURES "/rtf/");
    for (const char* name : {"simple.rtf", "unicode.rtf", "fields.rtf", "damaged.rtf"}) {
        QFile file(folder + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        QTextDocument doc;
        // The outcome is left unchecked because one of the files is damaged; some text has to
        // survive in any case.
        RtfReader::readBytes(file.readAll(), doc);
        EXPECT_FALSE(doc.toPlainText().isEmpty()) << name;
    }
    QFile file(folder + QStringLiteral("picture.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ASSERT_TRUE(RtfReader::readBytes(file.readAll(), doc).dropped.isEmpty());
    // The picture stands alone in the second paragraph.
    const QTextBlock picture = doc.begin().next();
    const auto runs = fragments(picture);
    ASSERT_EQ(runs.size(), 1);
    const QTextImageFormat image = runs[0].format.toImageFormat();
    EXPECT_DOUBLE_EQ(image.width(), 3.0);
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    ASSERT_EQ(shown.size(), QSize(3, 2));
    // Opposite corners with different colours show up flipped rows and swapped channels.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(9, 99, 199));
}

TEST(RtfReaderTest, TabStopKindsAndParagraphRules) {
    QTextDocument doc;
    // A kind word such as \tqr applies to the next \tx only, and a stop without one is a left tab.
    // \pard clears both tab stops and borders, so each paragraph shows just what was set after its
    // own \pard.
    RtfReader::read(QStringLiteral("{\\rtf1\\pard\\tx1500\\tqr\\tx4500\\tqdec\\tx6000\\tqc\\tx7500\\brdrb\\brdrs A\\par"
                                   "\\pard\\brdrt B\\par\\pard C\\par}"),
                    doc);
    const QList<QTextOption::Tab> tabs = doc.begin().blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 4);
    const QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::RightTab, QTextOption::DelimiterTab,
                                          QTextOption::CenterTab};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs[i].type, kinds[i]) << i;
    EXPECT_DOUBLE_EQ(tabs[1].position, 4500 / 15.0);
    // Decimal tabs line up on a point, not on the German comma.
    EXPECT_EQ(tabs[2].delimiter, QChar(u'.'));
    const QTextBlock a = doc.begin();
    const QTextBlock b = a.next();
    const QTextBlock c = b.next();
    EXPECT_TRUE(a.blockFormat().boolProperty(RtfBorderBottom));
    EXPECT_FALSE(a.blockFormat().boolProperty(RtfBorderTop));
    EXPECT_TRUE(b.blockFormat().boolProperty(RtfBorderTop));
    EXPECT_FALSE(c.blockFormat().boolProperty(RtfBorderTop) || c.blockFormat().boolProperty(RtfBorderBottom));
    EXPECT_TRUE(c.blockFormat().tabPositions().isEmpty());
}
