/*
 * Checks how clsRTF::Denote puts bold and colour control words around search terms in rich text,
 * and how it moves the positions of the two ranges it is given. The denote helpers load a body
 * into a fresh clsRTF, run the marking and return the changed body, so most tests compare exact
 * markup strings. Positions travel through a Ranges value that Denote updates in place. The last
 * test builds random documents through the setSel calls instead, and compares the text a reader
 * shows before and after marking.
 */
#include "MarkRenderFixture.h"

#include "result/render/RtfReader.h"
#include "result/render/clsRTF.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>
#include <gtest/gtest.h>

using hvx::clsRTF;

namespace {

// Positions count from 1, and Denote writes the shifted values back. In the first range a start of
// 0 comes back as 1, and an end of 0 means the end of the text and comes back as the length of the
// marked text.
struct Ranges {
    qint32 start1 = 0, end1 = 0, start2 = 0, end2 = 0;
};

QString denote(const QString& body, const QString& terms, bool whole, bool bold, qint32 colour, Ranges& r,
               bool unicode = false) {
    clsRTF rtf;
    rtf.setUnicode(unicode);
    rtf.setText(body);
    rtf.Denote(terms, whole, bold, colour, r.start1, r.end1, r.start2, r.end2);
    return rtf.Text();
}

QString denote(const QString& body, const QString& terms, bool whole = false, bool bold = false,
               qint32 colour = 65280) {
    Ranges r;
    return denote(body, terms, whole, bold, colour, r);
}

} // namespace

TEST(DenoteTest, WorkedExample) {
    const QString body = QStringLiteral("Die Marke ABC und abc");
    Ranges r;
    EXPECT_EQ(denote(body, QStringLiteral("ABC"), true, true, 65280, r),
              QStringLiteral("Die Marke \\b\\cf3 ABC\\b0\\cf0  und abc"));
    // The opening "\b\cf3 " adds 7 characters and the closing "\b0\cf0 " adds 8, so one mark
    // lengthens the body by 15, from 21 to 36. The blank that ends a control word is not text,
    // which is why two blanks stand before "und". The lower-case abc gets no mark, because the
    // comparison respects case.
    EXPECT_EQ(r.end1, body.size() + 15);
    EXPECT_EQ(r.start1, 1);
}

TEST(DenoteTest, Cases) {
    const struct {
        const char* what;
        QString body;
        QString terms;
        bool whole;
        bool bold;
        qint32 colour;
        QString expected;
    } cases[] = {
        {"no terms", QStringLiteral("a b"), QStringLiteral(" , ,"), false, false, 255, QStringLiteral("a b")},
        {"inside a word", QStringLiteral("xabcx"), QStringLiteral("abc"), false, false, 255,
         QStringLiteral("x\\cf1 abc\\cf0 x")},
        {"whole words only", QStringLiteral("xabcx abc."), QStringLiteral("abc"), true, false, 255,
         QStringLiteral("xabcx \\cf1 abc\\cf0 .")},
        {"unknown colour marks nothing", QStringLiteral("a ABC b"), QStringLiteral("ABC"), false, false, 128,
         QStringLiteral("a ABC b")},
        {"bold without colour keeps the term apart", QStringLiteral("a ABC b"), QStringLiteral("ABC"), false, true,
         128, QStringLiteral("a \\b ABC\\b0  b")},
        {"language code skipped", QStringLiteral("DE - Waren DE"), QStringLiteral("DE"), false, false, 255,
         QStringLiteral("DE - Waren \\cf1 DE\\cf0 ")},
        {"second of two touching occurrences left", QStringLiteral("ABCABC"), QStringLiteral("ABC"), false, false,
         255, QStringLiteral("\\cf1 ABC\\cf0 ABC")},
        {"never inside control words", QStringLiteral("\\par x\\tab par"), QStringLiteral("par,tab"), false, false,
         255, QStringLiteral("\\par x\\tab \\cf1 par\\cf0 ")},
        {"never inside numbers", QStringLiteral("\\fs20 20"), QStringLiteral("20"), false, false, 255,
         QStringLiteral("\\fs20 \\cf1 20\\cf0 ")},
        {"escaped terms found", QStringLiteral("x a\\{b y"), QStringLiteral("a{b"), true, false, 255,
         QStringLiteral("x \\cf1 a\\{b\\cf0  y")},
        {"coded terms found", QStringLiteral(" \\u945G\\u946G \\u32G"), QString::fromUtf16(u"\u03B1\u03B2"), false, false, 255,
         QStringLiteral(" \\cf1 \\u945G\\u946G\\cf0  \\u32G")},
        {"coded blank delimits", QStringLiteral("\\u88G\\u32G\\u65G\\u66G\\u32G"), QStringLiteral("AB"), true,
         false, 255, QStringLiteral("\\u88G\\u32G\\cf1 \\u65G\\u66G\\cf0 \\u32G")},
        {"placeholder not matched", QStringLiteral("IMG!XXXXXXXIMGXXXXXXXX!"), QStringLiteral("IMG,XXX"), false,
         false, 255, QStringLiteral("\\cf1 IMG\\cf0 !XXXXXXXIMGXXXXXXXX!")},
        {"not across paragraphs", QStringLiteral("AB\\par CD"), QStringLiteral("BC"), false, false, 255,
         QStringLiteral("AB\\par CD")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(denote(c.body, c.terms, c.whole, c.bold, c.colour), c.expected) << c.what;
    }
}

TEST(DenoteTest, SecondRangeOnlyAfterAMarkInTheFirst) {
    // body: "DE - x ABC" up front (second range), "Marke: DE ABC" behind (first range)
    const QString body = QStringLiteral("DE - x ABC Marke: DE ABC");
    // Position 12 is the M of Marke, and 1 to 10 covers "DE - x ABC". The DE before " - " is
    // marked in this second range, although Cases shows it skipped as a language code in the
    // first.
    Ranges r{12, 0, 1, 10};
    const QString out = denote(body, QStringLiteral("DE"), false, false, 255, r);
    EXPECT_EQ(out, QStringLiteral("\\cf1 DE\\cf0  - x ABC Marke: \\cf1 DE\\cf0  ABC"));
    // Each mark adds 10 characters, 5 for "\cf1 " and 5 for "\cf0 ". The front mark moves start1
    // from 12 to 22 and end2 from 10 to 20, and both marks together bring end1 to 24 + 20 = 44.
    EXPECT_EQ(r.start1, 12 + 10);
    EXPECT_EQ(r.end1, body.size() + 20);
    EXPECT_EQ(r.end2, 10 + 10);

    // ABC stands only in the second range here. As the first range holds no hit, the second is
    // left unmarked too.
    Ranges none{12, 0, 1, 10};
    EXPECT_EQ(denote(QStringLiteral("XY - x ABC Marke: DE"), QStringLiteral("ABC"), false, false, 255, none),
              QStringLiteral("XY - x ABC Marke: DE"));
}

TEST(DenoteTest, ColourTableGetsDarkGreen) {
    clsRTF rtf;
    rtf.setSelText(QStringLiteral("x"));
    qint32 a = 0, b = 0, c = 0, d = 0;
    // No terms are passed, so the colour entry must be present even when nothing gets marked.
    rtf.Denote(QString(), false, false, 65280, a, b, c, d);
    EXPECT_TRUE(rtf.TextRTF().contains(QStringLiteral("\\red0\\green155\\blue0;")));
}

// Marking never changes what a reader shows, whatever the terms and the body.
TEST(DenoteTest, RandomTermsKeepTheVisibleText) {
    // The fixed seed repeats the same random sequence, so a failing round can be reproduced.
    QRandomGenerator random(18);
    // Many of these words look like pieces of control words (par, b0, cf3, u65), so a match inside
    // the markup would damage it and change the visible text.
    const QStringList words = {QStringLiteral("Marke"), QStringLiteral("ABC"), QStringLiteral("par"),
                               QStringLiteral("tab"),   QStringLiteral("b0"),  QStringLiteral("cf3"),
                               QStringLiteral("u65"),   QStringLiteral("G"),   QStringLiteral("{x}"),
                               QString::fromUtf16(u"\u00E4\u03B1"), QStringLiteral("a\\b"), QStringLiteral("DE - "),
                               QStringLiteral("IMG"),   QStringLiteral("12"),  QStringLiteral(" ")};
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    for (int round = 0; round < 60; ++round) {
        clsRTF rtf;
        rtf.setSelFontname(QStringLiteral("Arial"));
        for (int part = 0; part < 12; ++part) {
            QString text;
            for (int w = 0; w < 4; ++w) text += words[random.bounded(words.size())] + QStringLiteral(" ");
            switch (random.bounded(6)) {
            case 0: rtf.setSelBold(random.bounded(2) == 1); break;
            case 1: rtf.setSelColor(QStringLiteral("255")); break;
            case 2: rtf.setUnicode(!rtf.Unicode()); break;
            case 3: rtf.setSelFontsize(qint16(random.bounded(30))); break;
            // Only the sixth part may insert the picture, which limits a document to one.
            case 4: if (part == 5) rtf.InsertPicture(logo); break;
            default: text += QStringLiteral("\r\n"); break;
            }
            rtf.setSelText(text);
        }
        // This has to be read before Denote, which changes rtf itself.
        const QString before = markfixture::visible(rtf.TextRTF());
        QString terms;
        for (int t = 0; t < 4; ++t) terms += words[random.bounded(words.size())] + QStringLiteral(",");
        qint32 s1 = 0, e1 = 0, s2 = random.bounded(2), e2 = 0;
        rtf.Denote(terms, random.bounded(2) == 1, random.bounded(2) == 1,
                   QList<qint32>{0, 255, 65280, 128}[random.bounded(4)], s1, e1, s2, e2);
        const QString marked = rtf.TextRTF();
        QTextDocument doc;
        ASSERT_TRUE(hvx::RtfReader::read(marked, doc).ok());
        EXPECT_EQ(doc.toPlainText().toStdString(), before.toStdString())
            << "terms: " << terms.toStdString() << "\nmarked: " << marked.toStdString();
    }
}
