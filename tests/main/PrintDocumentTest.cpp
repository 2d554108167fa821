/*
 * Drives PrintDocument as a caller would: a test queues paragraphs, table rows or rich text, calls
 * endDoc, and then reads the finished pages item by item. Each item carries a role, such as body,
 * table cell or page footer, and a rectangle in the units of the page setup's margins, so most
 * checks filter by role and compare positions or texts. Tables are also checked through their
 * blocks, which hold the column widths after fitting. The later tests pass the same laid-out
 * document on to the RTF and HTML exports, the PDF writer and the image renderer. Header and
 * footer texts are set before any content.
 */
#include "main/print/PrintDocument.h"
#include "main/print/PrintExport.h"
#include "main/print/PrintRender.h"
#include "result/render/clsRTF.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace hvx::print;

namespace {

// The widths put the column edges at 0, 800, 3800 and 5800 from the left margin; the position
// checks below rely on these sums. The first heading is a single blank, which is why the tests
// expect just two header lines, "Marke" and "Klassen".
TableFormat threeColumns(int border = BorderAll) {
    TableFormat f;
    f.columns = {{800, Align::Centre}, {3000, Align::Left}, {2000, Align::Right}};
    f.header = {QStringLiteral(" "), QStringLiteral("Marke"), QStringLiteral("Klassen")};
    f.border = border;
    return f;
}

// Builds three cells whatever the table's format, so a table of two columns passes an empty third
// text.
TableRow row(const QString& a, const QString& b, const QString& c) {
    TableRow r;
    r.cells = {{a, {}, 0}, {b, {}, 0}, {c, {}, 0}};
    return r;
}

// Goes through a real file because pdftotext is given a path; "-" sends its text to standard
// output and -layout keeps the columns side by side. The exit state is not looked at: if the
// program is missing or runs past 30 seconds, the text comes back empty or cut short and the
// caller's contains checks fail.
QString pdfText(const QByteArray& pdf) {
    testsupport::TempDir dir;
    testsupport::writeAll(dir.file(QStringLiteral("a.pdf")), pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.file(QStringLiteral("a.pdf")), QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintDocumentTest : public ::testing::Test {
protected:
    // The bars divide a header or footer into three parts, here with the middle one empty, and %d
    // stands for the page number. The line break in the footer's first part gives it two lines.
    PrintDocumentTest() {
        doc.setHeaderText(QStringLiteral("Kopf||"));
        doc.setFooterText(QStringLiteral("Fuss\nListe A||Seite %d"));
    }
    PrintDocument doc;
};

// The running count doubles as the expected number in the text, so a paragraph lost, repeated or
// out of order at a page break fails at once. The final count catches paragraphs missing at the
// end.
TEST_F(PrintDocumentTest, ParagraphsBreakBetweenLinesAndStayAboveTheBottomLimit) {
    for (int i = 0; i < 120; ++i) doc.writeParagraph(QStringLiteral("Absatz %1").arg(i));
    doc.endDoc();
    // Without a second page no break would have taken place and the limits below would prove
    // little.
    ASSERT_GE(doc.pages().size(), 2);
    int seen = 0;
    for (const PrintPage& page : doc.pages()) {
        for (const PrintItem& item : page.items) {
            if (item.role != ItemRole::Body) continue;
            EXPECT_LE(item.rect.bottom(), doc.setup().bottomLimit());
            EXPECT_GE(item.rect.top(), doc.setup().marginTop);
            EXPECT_EQ(item.text, QStringLiteral("Absatz %1").arg(seen));
            ++seen;
        }
    }
    EXPECT_EQ(seen, 120);
}

TEST_F(PrintDocumentTest, HeaderAndFooterCarryThePageNumberOnEveryPage) {
    doc.writeParagraph(QStringLiteral("eins"));
    doc.newPage();
    doc.writeParagraph(QStringLiteral("zwei"));
    doc.endDoc();
    ASSERT_EQ(doc.pages().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const PrintPage& page = doc.pages()[i];
        EXPECT_EQ(page.header, QStringLiteral("Kopf||"));
        EXPECT_EQ(page.footer, QStringLiteral("Fuss\nListe A||Seite %1").arg(i + 1));
        // The empty middle part yields no line: the footer comes back as three lines, two from the
        // left part and one from the right.
        EXPECT_EQ(page.lines(ItemRole::PageFooter),
                  (QStringList{QStringLiteral("Fuss"), QStringLiteral("Liste A"), QStringLiteral("Seite %1").arg(i + 1)}));
        for (const PrintItem& item : page.items) {
            if (item.role == ItemRole::PageHeader) {
                EXPECT_LT(item.rect.bottom(), doc.setup().marginTop);
            }
            if (item.role == ItemRole::PageFooter) {
                EXPECT_GT(item.rect.top(), doc.setup().bottomLimit());
            }
        }
    }
}

// The 150 separate calls between beginTable and endTable use an equal format and count as one
// table, so the header has to come back on each page the rows reach.
TEST_F(PrintDocumentTest, TableRepeatsItsHeaderOnEveryPageAndNeverSplitsARow) {
    doc.beginTable();
    for (int i = 1; i <= 150; ++i) doc.addTableRows(threeColumns(), {row(QStringLiteral("J"), QStringLiteral("Marke %1").arg(i), QStringLiteral("9, 42"))});
    EXPECT_EQ(doc.tableRowCount(), 150);
    doc.endTable();
    doc.endDoc();
    ASSERT_GE(doc.pages().size(), 3);
    int rows = 0;
    for (const PrintPage& page : doc.pages()) {
        EXPECT_EQ(page.lines(ItemRole::TableHeader), (QStringList{QStringLiteral("Marke"), QStringLiteral("Klassen")}))
            << "page " << page.number;
        // The lowest header edge is found in a pass of its own, so the cell check does not depend
        // on the order of the items on the page.
        qreal headerBottom = 0;
        for (const PrintItem& item : page.items) {
            if (item.role == ItemRole::TableHeader) headerBottom = qMax(headerBottom, item.rect.bottom());
        }
        for (const PrintItem& item : page.items) {
            if (item.role != ItemRole::TableCell) continue;
            EXPECT_GT(item.rect.top(), headerBottom);
            EXPECT_LE(item.rect.bottom(), doc.setup().bottomLimit());
            // One cell in each row starts with "Marke ", so counting these counts rows: 150 means
            // none was dropped or repeated across the pages.
            if (item.text.startsWith(QStringLiteral("Marke "))) ++rows;
        }
    }
    EXPECT_EQ(rows, 150);
}

TEST_F(PrintDocumentTest, CellsKeepTheirColumnWhateverTheirText) {
    doc.addTableRows(threeColumns(), {row(QStringLiteral("N"), QStringLiteral("a\tb\nzweite Zeile"), QStringLiteral("1\t2"))});
    doc.endDoc();
    ASSERT_FALSE(doc.pages().isEmpty());
    const PrintPage& page = doc.pages().first();
    const qreal left = doc.setup().marginLeft;
    for (const PrintItem& item : page.items) {
        if (item.role != ItemRole::TableCell) continue;
        // Matched by its first letter because the cell holds a tab, while the text after the line
        // break is expected as an item of its own. Both must lie between 800 and 3800, the edges
        // of the second column.
        if (item.text.startsWith(u'a') || item.text == QStringLiteral("zweite Zeile")) {
            EXPECT_GE(item.rect.left(), left + 800);
            EXPECT_LE(item.rect.right(), left + 3800);
        }
        if (item.text.startsWith(u'1')) {
            EXPECT_GE(item.rect.left(), left + 3800);
        }
    }
    EXPECT_TRUE(page.lines(ItemRole::TableCell).contains(QStringLiteral("zweite Zeile")));
}

// A narrow column of publication numbers beside a wide one of mark texts: the numbers
// stay whole, the room comes from the mark texts, which wrap between their words; the
// table keeps its width, and a block whose values all fit keeps its columns.
TEST_F(PrintDocumentTest, ColumnsWidenSoThatNoValueBreaksInside) {
    TableFormat f;
    f.columns = {{500, Align::Centre}, {5000, Align::Left}, {900, Align::Left}};
    f.header = {QString(), QStringLiteral("Marke"), QStringLiteral("Fundstelle")};
    const QStringList numbers = {"2000/021/01886", "2019/045/00012", "1999/001/12345"};
    for (int i = 0; i < 60; ++i)
        doc.addTableRows(f, {row(QStringLiteral("J"),
                                 QStringLiteral("Sonnenschein und Mondlicht über dem Meer %1").arg(i),
                                 numbers[i % 3])});
    doc.endDoc();
    ASSERT_FALSE(doc.blocks().isEmpty());
    // The block holds the format after fitting, while f still has the widths asked for: 500, 5000
    // and 900, together 6400.
    const TableFormat fitted = doc.blocks().first().format;
    ASSERT_EQ(fitted.columns.size(), 3);
    EXPECT_GT(fitted.columns[2].width, 900);
    EXPECT_LT(fitted.columns[1].width, 5000);
    // The answer column gives the room its letter does not use.
    EXPECT_LE(fitted.columns[0].width, 500);
    // The lower bound is the width of the letter plus the padding on both sides; a narrower column
    // would leave the answer no room.
    EXPECT_GE(fitted.columns[0].width, doc.textWidth(QStringLiteral("J")) + 2 * PrintDocument::cellPaddingX());
    EXPECT_NEAR(fitted.width(), f.width(), 0.5);
    QStringList cells;
    for (const PrintPage& page : doc.pages()) cells += page.lines(ItemRole::TableCell);
    // 60 rows share three numbers in turn, so each must be found whole 20 times. A number broken
    // inside would leave pieces and lower its count.
    for (const QString& n : numbers) EXPECT_EQ(cells.count(n), 20) << n.toStdString();
    ASSERT_FALSE(doc.pages().isEmpty());
    EXPECT_EQ(doc.pages().first().lines(ItemRole::TableHeader), QStringList({"Marke", "Fundstelle"}));
    // Every piece of a wrapped mark text is whole words.
    const QStringList words = QStringLiteral("Sonnenschein und Mondlicht über dem Meer").split(u' ');
    for (const QString& c : cells)
        if (!numbers.contains(c) && c != u"J") {
            // The running number at the end of a mark text counts as a word too. toInt gives 0 for
            // text that is no number, so the row numbered 0 needs its own comparison.
            for (const QString& w : c.split(u' '))
                EXPECT_TRUE(words.contains(w) || w.toInt() > 0 || w == u"0") << c.toStdString();
        }
    // Called without a document: these values fit their columns, so the widths must come back
    // exactly as 800, 3000 and 2000.
    const QList<TableColumn> same = PrintDocument::fitColumns(threeColumns(), {row("J", "Marke", "9, 42")}, PrintFont{});
    for (int c = 0; c < 3; ++c) EXPECT_EQ(same[c].width, threeColumns().columns[c].width);
}

// A register number with its code is one value: in a column too narrow for it at 12 pt it
// stays on one line, the column widening with room from the mark texts, which still wrap
// between their words; the rich text and the HTML hold it together for their readers.
TEST_F(PrintDocumentTest, AValueOfSeveralWordsStaysWholeInThePrintAndTheExports) {
    // The font is set before any row is added, and textWidth below measures in it, so the fitted
    // column and the expected width rest on the same font.
    PrintFont font;
    font.family = QStringLiteral("DejaVu Sans");
    font.pointSize = 12;
    doc.setFont(font);
    TableFormat f;
    f.columns = {{1300, Align::Left}, {5000, Align::Left}};
    f.header = {QStringLiteral("Reg. Nr."), QStringLiteral("Marke")};
    const QStringList numbers = {"DE 2008000090", "CH 1995000463", "DD 1987000450"};
    for (const QString& n : numbers)
        doc.addTableRows(f, {row(unbreakable(n), QStringLiteral("Sonnenschein und Mondlicht über dem Meer"), {})});
    doc.endDoc();
    ASSERT_FALSE(doc.blocks().isEmpty());
    const TableFormat fitted = doc.blocks().first().format;
    ASSERT_EQ(fitted.columns.size(), 2);
    EXPECT_GE(fitted.columns[0].width, doc.textWidth(QStringLiteral("DD 1987000450")) + 2 * PrintDocument::cellPaddingX());
    EXPECT_NEAR(fitted.width(), f.width(), 0.5);
    const QStringList cells = doc.pages().first().lines(ItemRole::TableCell);
    // The numbers went in through unbreakable but are looked up with an ordinary space, so the
    // placed line has to read like the plain value.
    for (const QString& n : numbers) EXPECT_EQ(cells.count(n), 1) << n.toStdString() << " | " << cells.join(u'|').toStdString();
    // A cell line of just "DE" would mean the number was broken at its space.
    EXPECT_FALSE(cells.contains(QStringLiteral("DE"))) << cells.join(u'|').toStdString();
    // The full mark text on a single line would mean that its column never became narrow enough to
    // wrap it.
    EXPECT_FALSE(cells.contains(QStringLiteral("Sonnenschein und Mondlicht über dem Meer"))) << "the mark texts gave no room";

    const QString rtf = exportRtf(doc, {}, {}, QStringLiteral("DE"));
    const QString html = exportHtml(doc, {});
    for (const QString& n : numbers) {
        // The space inside the number must leave as RTF's non-breaking space, and as &nbsp; in the
        // HTML, or a reader could wrap the value again.
        EXPECT_TRUE(rtf.contains(QString(n).replace(u' ', QStringLiteral("\\~")))) << n.toStdString();
        EXPECT_TRUE(html.contains(QString(n).replace(u' ', QStringLiteral("&nbsp;")))) << n.toStdString();
    }
    EXPECT_TRUE(html.contains(QStringLiteral("Sonnenschein und Mondlicht"))); // words that may wrap
}

// A tabbed line whose last column is too wide for its stop in a wide font: the column stays
// on the line of what it belongs to, ending at the end of the line, in every size.
TEST_F(PrintDocumentTest, ATabbedColumnStaysOnItsLine) {
    for (int size : {8, 10, 12, 14}) {
        SCOPED_TRACE(size);
        hvx::clsRTF w;
        w.setFontname(QStringLiteral("DejaVu Sans"));
        w.setFontSize(qint16(size));
        w.setSelIndent(100);
        w.setSelTabCount(2);
        w.setSelTabs(0, 0);
        w.setSelTabs(1, 3000);
        w.setSelTabs(2, 8500);
        // The negative indent and the hanging indent of 3000 add up to 100, the indent set first.
        w.setSelIndent(-2900);
        w.setSelRightIndent(100);
        w.setSelHangingIndent(3000);
        w.setSelText(QStringLiteral("\tÖsterreichische Marken\tStand 13.11.2026\r\n\tIR-Marken\tStand 07.11.2026\r\n"));
        PrintDocument d;
        d.writeRichText(w.TextRTF());
        d.endDoc();
        QList<const PrintItem*> texts;
        ASSERT_FALSE(d.pages().isEmpty());
        for (const PrintItem& item : d.pages().first().items)
            if (item.kind == ItemKind::Text && item.role == ItemRole::Body) texts << &item;
        // Two source lines must give exactly two text items; a last column pushed onto a line of
        // its own would add a third.
        ASSERT_EQ(texts.size(), 2);
        for (const PrintItem* item : texts) {
            EXPECT_TRUE(item->text.contains(QStringLiteral("Stand "))) << item->text.toStdString();
            EXPECT_LE(item->rect.right(), d.setup().pageWidth() - 240);
        }
    }
}

TEST_F(PrintDocumentTest, BorderStylesDrawTheirLines) {
    struct Case {
        int border;
        int lines; // two rows, three columns, one page
    };
    // The counts fit together: BorderAll's 8 lines are the 4 of the box, the 2 between the three
    // columns and the 2 that BorderRows draws, one under the header and one between the two rows.
    const Case cases[] = {{BorderNone, 0}, {BorderBottom, 1}, {BorderTopBottom, 2}, {BorderBox, 4},
                          {BorderColumns, 2}, {BorderAll, 4 + 2 + 1 + 1}, {BorderUnderHeader, 1}, {BorderRows, 2}};
    for (const Case& c : cases) {
        PrintDocument d;
        d.addTableRows(threeColumns(c.border), {row("J", "x", "1"), row("N", "y", "2")});
        d.endDoc();
        int n = 0;
        ASSERT_FALSE(d.pages().isEmpty());
        for (const PrintItem& item : d.pages().first().items) n += item.role == ItemRole::TableBorder;
        EXPECT_EQ(n, c.lines) << "border " << c.border;
    }
}

// The rows given in one addTableRows call form a group that a page break must not divide.
TEST_F(PrintDocumentTest, RowsAddedTogetherMoveToTheNextPageTogether) {
    // Rows are placed when their block ends: enough groups for several pages.
    for (int i = 0; i < 80; ++i)
        doc.addTableRows(threeColumns(), {row("J", "Haupt", "1"), row("", "Klassen", ""), row("", "Inhaber", "")});
    doc.endDoc();
    ASSERT_GE(doc.pages().size(), 3);
    for (const PrintPage& page : doc.pages()) {
        const QStringList cells = page.lines(ItemRole::TableCell);
        // Compares a group's first row with its last: a group cut by a page break would leave one
        // more "Haupt" than "Inhaber" on the page where it starts.
        EXPECT_EQ(cells.count(QStringLiteral("Haupt")), cells.count(QStringLiteral("Inhaber"))) << page.number;
    }
}

TEST_F(PrintDocumentTest, RichTextFlowsWithItsPicture) {
    hvx::clsRTF w;
    w.setSelFontname(QStringLiteral("Arial"));
    w.setSelText(QStringLiteral("Deckblatt der Recherche\r\n"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    w.InsertPicture(logo);
    w.setSelText(QStringLiteral("\r\nnach dem Bild"));
    doc.writeRichText(w.TextRTF());
    doc.endDoc();
    ASSERT_FALSE(doc.pages().isEmpty());
    const PrintPage& page = doc.pages().first();
    EXPECT_TRUE(page.lines(ItemRole::Body).contains(QStringLiteral("Deckblatt der Recherche")));
    EXPECT_TRUE(page.lines(ItemRole::Body).contains(QStringLiteral("nach dem Bild")));
    int images = 0;
    for (const PrintItem& item : page.items) {
        if (item.kind != ItemKind::Image) continue;
        ++images;
        // A picture pixel counts as 15 units, so the 40 pixels come out 600 wide.
        EXPECT_NEAR(item.rect.width(), 40 * 15, 1);
    }
    EXPECT_EQ(images, 1);
    // The picture alone is 20 * 15 = 300 high; the text above and below it must make the measured
    // height greater.
    EXPECT_GT(doc.measureRichText(w.TextRTF()), 20 * 15);
}

TEST_F(PrintDocumentTest, PdfHoldsTheSameText) {
    doc.writeParagraph(QStringLiteral("Überschrift"));
    doc.addTableRows(threeColumns(), {row("J", "Sonnenschein", "3, 5")});
    doc.endDoc();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The writer takes the finished pages, so endDoc comes first. The texts looked for afterwards
    // cover a paragraph with an umlaut, a table cell, the footer with its page number and the
    // header.
    ASSERT_TRUE(writePdf(buffer, doc.pages(), doc.setup(), QStringLiteral("Liste A")));
    const QString text = pdfText(buffer.data());
    EXPECT_TRUE(text.contains(QStringLiteral("Überschrift"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sonnenschein")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kopf")));
}

TEST_F(PrintDocumentTest, ImageReplayDrawsInk) {
    doc.writeParagraph(QStringLiteral("Tinte"));
    doc.endDoc();
    ASSERT_FALSE(doc.pages().isEmpty());
    const QImage image = renderImage(doc.pages().first(), doc.setup(), 48);
    int dark = 0;
    // Each pixel darker than middle grey adds one; a page left blank would stay at zero.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);
}

} // namespace
