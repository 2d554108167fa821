// The print run as the print dialog starts it, over a result built here: hit lists by the
// named layouts and by a list format, full records and the cover sheet through a stand-in
// renderer, downloads through a counting vendor, exports read back.
#include "PrintFixture.h"
#include "common/modSprache.h"
#include "common/clsBestaende.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "main/print/PrintExport.h"
#include "main/print/PrintRender.h"
#include "main/print/frmPreviewPresenter.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/RtfReader.h"
#include "result/render/clsRTF.h"
#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::print;

using namespace printtest;

namespace {

// Adds nothing to the fixture; it gives these tests their suite name and is the base of
// FormatRunTest.
class PrintRunTest : public PrintFixture {};

TEST_F(PrintRunTest, DruckenReadsTheJob) {
    struct Case {
        const char* sFormat;
        const char* sprache;
        const char* name;
        bool compact;
        bool owner;
        const char* lang;
    };
    // Case is ignored when a named layout is recognised: "liste2.0" becomes LISTE like "Liste3.0",
    // and the rest of the name sets the flags for the compact layout and the owner row. A bare
    // "liste" matches no layout and keeps its spelling. "English" and "Englisch" both give EN,
    // while "EN" itself and an empty text fall back to DE.
    const Case cases[] = {{"Liste3.0", "English", "LISTE", true, false, "EN"},
                          {"liste2.0", "Englisch", "LISTE", false, false, "EN"},
                          {"ListeInhaber", "EN", "LISTE", true, true, "DE"},
                          {"liste", "", "liste", false, false, "DE"},
                          {"Volltext", "Deutsch", "Volltext", false, false, "DE"}};
    mark(15, QStringLiteral("A"), hvx_antwort_Ja);
    for (const Case& c : cases) {
        PrintJob j = job(QString::fromLatin1(c.sFormat));
        j.DruckSprache = QString::fromLatin1(c.sprache);
        // The size is read as a whole number up to the first character that doesn't fit: the blank
        // is skipped, "11" is taken and ",6 pt" dropped, with no rounding up to 12.
        j.DruckGroesse = QStringLiteral(" 11,6 pt");
        presenter().Drucken(j);
        EXPECT_EQ(presenter().formatName(), QString::fromLatin1(c.name)) << c.sFormat;
        EXPECT_EQ(presenter().compactLayout(), c.compact) << c.sFormat;
        EXPECT_EQ(presenter().ownerRow(), c.owner) << c.sFormat;
        EXPECT_EQ(presenter().printLanguage(), QString::fromLatin1(c.lang)) << c.sprache;
        EXPECT_EQ(presenter().fontSize(), 11);
        // Nothing has been laid out yet at this point; the loop replaces one pending job by the
        // next without running Druck().
        EXPECT_TRUE(presenter().previewPending());
    }
    PrintJob html = job();
    html.Vorschau = false;
    html.Fortlaufend = true;
    html.ExportFormat = ExportHTML;
    html.ExportFile = dir.file(QStringLiteral("liste.html"));
    presenter().Drucken(html);
    // Fortlaufend was asked for, but an HTML export turns it off.
    EXPECT_FALSE(presenter().continuous());
    // The picture folder is made beside the export file even though the one mark here has no logo.
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("Images"))).isDir());
}

TEST_F(PrintRunTest, GridHitListPerRegisterWithHeadingAnswersFooterAndRepeatedHeader) {
    // The remainder by 3 spreads the answers evenly: 20 Nein, 20 Ja and 20 Hinweis. "Mond" adds
    // one more Ja, which makes the 21 J, 20 N and 20 U counted below.
    for (int i = 1; i <= 60; ++i)
        mark(15, QStringLiteral("Sonne %1").arg(i), i % 3 == 0 ? hvx_antwort_Nein : i % 3 == 1 ? hvx_antwort_Ja : hvx_antwort_Hinweis);
    mark(45, QStringLiteral("Mond"), hvx_antwort_Ja);
    const PrintDocument& doc = run(job());
    ASSERT_GE(doc.pages().size(), 3);
    // A register heading prints once, at the start of its group, while the table header checked
    // below comes again on each page.
    EXPECT_EQ(allLines(ItemRole::Heading), (QStringList{QStringLiteral("Deutsche Marken"), QStringLiteral("EU-Marken")}));
    for (const PrintPage& page : doc.pages()) {
        EXPECT_TRUE(page.lines(ItemRole::TableHeader).contains(QStringLiteral("Marke"))) << page.number;
        // The footer has three parts split by "|": left the footer text with the list's name below
        // it, an empty middle, and right the page number. On page 2 the right part reads "Seite
        // 2".
        EXPECT_EQ(page.footer, QStringLiteral("Vertraulich\nSonne||Seite %d").replace(QStringLiteral("%d"), QString::number(page.number)));
    }
    // The second register starts on a page of its own (not continuous).
    EXPECT_TRUE(doc.pages().last().lines(ItemRole::Heading).contains(QStringLiteral("EU-Marken")));
    const QStringList cells = allLines(ItemRole::TableCell);
    EXPECT_EQ(cells.count(QStringLiteral("J")), 21);
    EXPECT_EQ(cells.count(QStringLiteral("N")), 20);
    EXPECT_EQ(cells.count(QStringLiteral("U")), 20);
    EXPECT_TRUE(cells.contains(QStringLiteral("DE 301"))); // no hit words: register and number
    // At the end the run must set the progress bar back to zero and hide it. The preview window's
    // bar tells whenPreviewLaidOut() in the same way that a run is over.
    EXPECT_EQ(progress.value, 0);
    EXPECT_FALSE(progress.visible);
}

TEST_F(PrintRunTest, ContinuousHitListKeepsTheNextGroupOnThePage) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    mark(45, QStringLiteral("Mond"), hvx_antwort_Ja);
    PrintJob j = job();
    // The one difference from the default job, under which the second register would begin a new
    // page.
    j.Fortlaufend = true;
    const PrintDocument& doc = run(j);
    ASSERT_EQ(doc.pages().size(), 1);
    EXPECT_EQ(doc.pages().first().lines(ItemRole::Heading).size(), 2);
}

TEST_F(PrintRunTest, OnlyChosenAnswersPrintAndAnEmptyGroupHasNoHeading) {
    mark(15, QStringLiteral("Nein"), hvx_antwort_Nein);
    mark(45, QStringLiteral("Ja"), hvx_antwort_Ja);
    PrintJob j = job();
    // Ja stays on, so register 15 has no row to print and register 45 has one. A heading or a page
    // break for the empty group would show up as a second heading or page.
    j.Nein = j.Unsicher = j.Unbeantwortete = false;
    const PrintDocument& doc = run(j);
    ASSERT_EQ(doc.pages().size(), 1); // the first printed group counts as the first
    EXPECT_EQ(allLines(ItemRole::Heading), QStringList{QStringLiteral("EU-Marken")});
    // "Nein" is the text of the mark here; the answer itself would print as "N".
    EXPECT_FALSE(allLines(ItemRole::TableCell).contains(QStringLiteral("Nein")));
}

TEST_F(PrintRunTest, CompactLayoutWithOwnerRowAndShortenedHitWord) {
    // One hit word too wide for its column and one that fits, so both ways through the shortening
    // are taken.
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja, QStringLiteral("SONNENSCHEINGESELLSCHAFT MIT LANGEM NAMEN"));
    mark(15, QStringLiteral("Mond"), hvx_antwort_Ja, QStringLiteral("MOND"));
    const PrintDocument& doc = run(job(QStringLiteral("ListeInhaber")));
    ASSERT_FALSE(doc.pages().isEmpty());
    const QStringList header = doc.pages().first().lines(ItemRole::TableHeader);
    EXPECT_EQ(header, (QStringList{QStringLiteral("Reg. Nr."), QStringLiteral("Treffer"), QStringLiteral("Marke"),
                                   QStringLiteral("Fundstelle")}));
    const QStringList cells = allLines(ItemRole::TableCell);
    EXPECT_EQ(cells.count(QStringLiteral("9, 42")), 2); // classes row under the mark text
    // The compact layout has a column for the number besides the one for the hit word, so "DE 301"
    // prints although this mark has a hit word.
    EXPECT_TRUE(cells.contains(QStringLiteral("DE 301")));
    bool cut = false;
    // Where the word is cut depends on the font's widths on the machine, so just its beginning and
    // the closing dots are checked.
    for (const QString& c : cells) cut |= c.startsWith(QStringLiteral("SONNEN")) && c.endsWith(QStringLiteral("..."));
    EXPECT_TRUE(cut) << cells.join(u'|').toStdString();
    int borders = 0;
    // Adds one for each border item; the compact layout draws none, unlike a format with
    // BorderAll.
    for (const PrintItem& item : doc.pages().first().items) borders += item.role == ItemRole::TableBorder;
    EXPECT_EQ(borders, 0);
}

TEST_F(PrintRunTest, HitWordShorteningAlwaysEnds) {
    PrintDocument doc;
    // The blanks around the word are removed first; what is left fits the column and comes back
    // whole.
    EXPECT_EQ(frmPreviewPresenter::shortenHitWord(QStringLiteral("  MOND "), doc), QStringLiteral("MOND"));
    doc.font().pointSize = 200; // "..." alone is wider than the column
    // With no letter left to take away the loop has to stop, although the three dots are still too
    // wide. Without that end this call would hang.
    EXPECT_EQ(frmPreviewPresenter::shortenHitWord(QStringLiteral("SONNE"), doc), QStringLiteral("..."));
}

// Adds a list format of its own with four columns: running number, logo, mark text and a second
// logo. Their widths 10, 20, 50 and 20 are percentages of the usable page width and add up to 100.
class FormatRunTest : public PrintRunTest {
protected:
    void SetUp() override {
        // The override replaces the fixture's SetUp(), so the catalogue, the list and the printer
        // notice are set up through this call.
        PrintRunTest::SetUp();
        formate.setName(1, QStringLiteral("DE"), QStringLiteral("Test"));
        formate.setListe(1, true);
        formate.setBorder(1, BorderAll);
        clsFormatFields& f = formate.Fields(1);
        f.setField(1, 1, hvx_FormatField_Lfd);
        // The same field in two places of one column: each printed row raises the running number
        // by two.
        f.setField(1, 2, hvx_FormatField_Lfd);
        f.setHeader(1, QStringLiteral("DE"), QStringLiteral("Nr"));
        f.setBreite(1, 10);
        f.setField(2, 1, hvx_FormatField_Logo);
        f.setHeader(2, QStringLiteral("DE"), QStringLiteral("Bild"));
        f.setBreite(2, 20);
        f.setField(3, 1, hvx_FormatField_Markentext);
        f.setHeader(3, QStringLiteral("DE"), QStringLiteral("Text"));
        f.setBreite(3, 50);
        // A second logo column shows whether the picture goes into the first one alone.
        f.setField(4, 1, hvx_FormatField_Logo);
        f.setBreite(4, 20);
        // With this format current, the default job prints these columns in place of the grid of
        // the named layout.
        formate.setCurrent(1);
    }
};

TEST_F(FormatRunTest, FormatRowCountsTwiceFramesLogosAndPutsThePictureInTheFirst) {
    const qint32 mdx = mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    QImage logo(30, 30, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    // The PNG is written into memory, and the buffer must be open for writing before save() can
    // use it.
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    // Just the first mark gets a picture; "Mond", added below, has none.
    result.Bestand(1)->Marken(15)->setImageData(mdx, png);
    mark(15, QStringLiteral("Mond"), hvx_antwort_Ja);
    const PrintDocument& doc = run(job());
    // Two marks at two numbers each: the first row prints 1 and 2, the second 3 and 4.
    EXPECT_EQ(presenter().runningNumber(), 4);
    const QStringList cells = allLines(ItemRole::TableCell);
    EXPECT_TRUE(cells.contains(QStringLiteral("1")) && cells.contains(QStringLiteral("2")) && cells.contains(QStringLiteral("4")));
    const FlowBlock* table = nullptr;
    // Keeps the last table found. All marks are in one register, so that is the hit list.
    for (const FlowBlock& b : doc.blocks())
        if (b.kind == FlowBlock::Table) table = &b;
    ASSERT_TRUE(table);
    ASSERT_EQ(table->format.columns.size(), 8); // two logo columns, each between two spacers
    // From index 0 the columns are number, spacer, logo, spacer, text, spacer, logo, spacer. The
    // spacers have a fixed width, while the columns of the format take their share of the usable
    // width.
    EXPECT_EQ(table->format.columns[1].width, 10);
    EXPECT_NEAR(table->format.columns[2].width, presenter().usableWidth() * 0.2, 0.01);
    EXPECT_NEAR(table->format.columns[4].width, presenter().usableWidth() * 0.5, 0.01);
    ASSERT_FALSE(table->rows.isEmpty());
    // Makes sure that index 6, the second logo cell, can be read below.
    ASSERT_GE(table->rows[0].cells.size(), 7);
    EXPECT_FALSE(table->rows[0].cells[2].picture.isNull());
    EXPECT_TRUE(table->rows[0].cells[6].picture.isNull());
    // The Markentext field needs the full record: no download for this Identisch list
    // (format code 0), and the vendor was never asked.
    EXPECT_EQ(vendor.downloads, 0);
}

TEST_F(FormatRunTest, RunningNumberIs32Bit) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    presenter().Drucken(job());
    // Set between Drucken() and Druck(), while the preview run is still pending. 40000 is above
    // 32767, the largest signed 16-bit value, so a narrower counter would wrap. The one mark then
    // prints 40001 and 40002.
    presenter().setRunningNumber(40000);
    presenter().Druck();
    EXPECT_EQ(presenter().runningNumber(), 40002);
    EXPECT_TRUE(allLines(ItemRole::TableCell).contains(QStringLiteral("40001")));
}

TEST_F(FormatRunTest, FullRecordsAreDownloadedOnlyForFormatsThatShowThem) {
    // The mark text in column 3 is what calls for the full record; with the classes in its place,
    // below, the logos and the running number don't. Format index 0 gives false as well.
    EXPECT_TRUE(frmPreviewPresenter::needsFullRecord(formate, 1));
    clsFormatFields& f = formate.Fields(1);
    f.setField(3, 1, hvx_FormatField_Klassen);
    EXPECT_FALSE(frmPreviewPresenter::needsFullRecord(formate, 1));
    EXPECT_FALSE(frmPreviewPresenter::needsFullRecord(formate, 0));
}

TEST_F(FormatRunTest, CancelIsTestedBeforeEveryDownloadAndFailureIsReportedOnce) {
    for (int i = 0; i < 6; ++i) {
        const qint32 mdx = mark(15, QStringLiteral("M%1").arg(i), hvx_antwort_Ja);
        // With this format code the run tries to fetch the full record, which it doesn't for marks
        // left as mark() makes them.
        result.Bestand(1)->Marken(15)->setFormat(mdx, hvx_Search_Format(-1));
    }
    const qint32 abroad = mark(101, QStringLiteral("Ausland"), hvx_antwort_Ja);
    result.Bestand(1)->Marken(101)->setFormat(abroad, hvx_Search_Format(-1));
    PrintJob j = job();
    run(j);
    EXPECT_EQ(vendor.downloads, 6); // never for register slots from 100 up
    // All six downloads fail, yet the user is told once per run and not once per mark.
    EXPECT_EQ(prompts.prompt->requests().size(), 1);

    vendor.downloads = 0;
    prompts.prompt->clear();
    vendor.onDownload = [&] {
        // The token is set from inside the second download, which still finishes. The test ahead
        // of the third stops the run, so the count stays at 2.
        if (vendor.downloads == 2) cancel.requestCancel();
    };
    j.Vorschau = false;
    j.ExportFormat = ExportPDF;
    j.ExportFile = dir.file(QStringLiteral("abbruch.pdf"));
    // No Druck() follows: with Vorschau off, Drucken() carries out the export itself.
    presenter().Drucken(j);
    EXPECT_EQ(vendor.downloads, 2);
    EXPECT_TRUE(presenter().outcome().cancelled);
    EXPECT_FALSE(QFile::exists(j.ExportFile)); // a cancelled export leaves no file
}

TEST_F(PrintRunTest, ClosingDuringTheRunStopsIt) {
    for (int i = 0; i < 20; ++i) mark(15, QStringLiteral("M%1").arg(i), hvx_antwort_Ja);
    pump.onPump = [&] {
        // Call 1 comes after InitDrucker and calls 2 to 5 go with the first four marks. The cancel
        // set in call 5 takes hold before the fifth mark, so M0 to M3 are printed.
        if (pump.calls == 5) cancel.requestCancel();
    };
    const PrintDocument& doc = run(job());
    int rows = 0;
    // Only the mark text begins with "M" among the cells of a row; the header "Marke" has a role
    // of its own and isn't counted.
    for (const QString& c : allLines(ItemRole::TableCell)) rows += c.startsWith(u'M');
    EXPECT_EQ(rows, 4); // the pump after InitDrucker, then one per mark
    EXPECT_TRUE(doc.pages().size() >= 1);
}

TEST_F(PrintRunTest, SetHeaderBuildsThreePartsAndEscapesTheRichText) {
    struct Case {
        const char* justify;
        const char* h1;
        const char* h2;
        const char* page;
        const char* rtf;
    };
    // The first letter places the text in the left, middle or right part, and an unknown one such
    // as "X" counts as left. The page header keeps outer blanks, while the rich text trims them. A
    // "|" in the text is dropped from the page header, where it would split the parts, but stays
    // in the rich text, where braces get a backslash instead. An empty second line adds no line
    // break, an empty first line does.
    const Case cases[] = {{"C", "A", "B", "|A\nB|", "A\\par B"},
                          {"L", " Kopf ", "", " Kopf ||", "Kopf"},
                          {"X", "", "B", "\nB||", "\\par B"},
                          {"R", "a|b {c}", "", "||ab {c}", "a|b \\{c\\}"}};
    for (const Case& c : cases) {
        param.setPrtHdr1EJustify(QString::fromLatin1(c.justify));
        param.setPrtHeader1E(QString::fromLatin1(c.h1));
        param.setPrtHeader2E(QString::fromLatin1(c.h2));
        // The full-record format takes its header from the settings ending in E; the hit list in
        // the export test below uses one ending in L.
        presenter().Drucken(job(QStringLiteral("Volltext")));
        // Called by hand because the preview job is still pending; Drucken() has to come first, as
        // it reads the format from the job.
        presenter().SetHeader();
        EXPECT_EQ(presenter().pageHeader(), QString::fromLatin1(c.page)) << c.h1;
        EXPECT_EQ(presenter().rtfHeader(), QString::fromLatin1(c.rtf)) << c.h1;
    }
    param.setPrtFooter(QStringLiteral("F|u{ss}"));
    PrintJob j = job(QStringLiteral("Volltext"));
    j.Seitenzahl = true;
    j.DruckSprache = QStringLiteral("English");
    presenter().Drucken(j);
    presenter().Druck();
    // The "%d" stays in the presenter's footer and is replaced page by page in the document.
    EXPECT_EQ(presenter().pageFooter(), QStringLiteral("Fu{ss}\nSonne||Page: %d"));
    // The rich-text footer carries the document name and the page number as a field.
    EXPECT_EQ(presenter().rtfFooter(),
              QStringLiteral("\\ql F|u\\{ss\\}\\line Sonne\\par\\qr Page: {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"));
}

TEST_F(PrintRunTest, FullRecordsOnNewPagesOrBelowARuleWhenContinuous) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    mark(15, QStringLiteral("Mond"), hvx_antwort_Ja);
    PrintJob j = job(QStringLiteral("Volltext"));
    j.Deckblatt = true;
    const PrintDocument& paged = run(j);
    // One page for the cover sheet and one for each of the two records.
    ASSERT_EQ(paged.pages().size(), 3);
    EXPECT_EQ(paged.pages()[0].lines(ItemRole::Body).value(0), QStringLiteral("Deckblatt Liste 1"));
    EXPECT_EQ(paged.pages()[1].lines(ItemRole::Body).value(0), QStringLiteral("Vollformat Sonne"));
    EXPECT_EQ(paged.pages()[2].lines(ItemRole::Body).value(0), QStringLiteral("Vollformat Mond"));

    j.Fortlaufend = true;
    const PrintDocument& flowing = run(j);
    // The cover sheet keeps a page of its own even when the records flow on.
    ASSERT_EQ(flowing.pages().size(), 2);
    int rules = 0;
    for (const PrintItem& item : flowing.pages()[1].items) rules += item.role == ItemRole::Rule;
    // One rule for two records: it stands between them, not above the first or below the last.
    EXPECT_EQ(rules, 1);
    EXPECT_TRUE(flowing.pages()[1].lines(ItemRole::Body).contains(QStringLiteral("Vollformat Mond")));
}

TEST_F(PrintRunTest, NoAnswerClassPrintsTheCoverSheetOnly) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    PrintJob j = job();
    // With every answer class off no mark can be printed, but the run still goes ahead for the
    // sake of the cover sheet.
    j.Ja = j.Nein = j.Unsicher = j.Unbeantwortete = false;
    j.Deckblatt = true;
    const PrintDocument& doc = run(j);
    ASSERT_EQ(doc.pages().size(), 1);
    EXPECT_EQ(allLines(ItemRole::Body), QStringList{QStringLiteral("Deckblatt Liste 1")});
}

TEST_F(PrintRunTest, ExportsHoldTheSameContent) {
    mark(15, QStringLiteral("Sonnenschein"), hvx_antwort_Ja);
    // Braces are control characters in RTF; the PDF below must show them as typed.
    param.setPrtHeader1L(QStringLiteral("Kopf {1}"));
    PrintJob j = job();
    j.Vorschau = false;
    j.Deckblatt = true;

    j.ExportFormat = ExportRTF;
    j.ExportFile = dir.file(QStringLiteral("liste.rtf"));
    run(j);
    // Stops here if nothing was written, since the checks below read the file back.
    ASSERT_TRUE(presenter().outcome().written) << presenter().outcome().exportError.toStdString();
    QTextDocument rtf;
    EXPECT_TRUE(RtfReader::readBytes(testsupport::readAll(j.ExportFile), rtf).ok());
    const QString rtfText = rtf.toPlainText();
    for (const char* s : {"Deckblatt Liste 1", "Deutsche Marken", "Sonnenschein", "Reg. Nr.", "DE 301"})
        EXPECT_TRUE(rtfText.contains(QString::fromLatin1(s))) << s << "\n" << rtfText.toStdString();

    j.ExportFormat = ExportHTML;
    j.ExportFile = dir.file(QStringLiteral("liste.html"));
    run(j);
    const QString html = QString::fromUtf8(testsupport::readAll(j.ExportFile));
    for (const char* s : {"Deckblatt Liste 1", "Deutsche Marken", "Sonnenschein", "Reg. Nr."})
        EXPECT_TRUE(html.contains(QString::fromLatin1(s))) << s;

    j.ExportFormat = ExportPDF;
    j.ExportFile = dir.file(QStringLiteral("liste.pdf"));
    run(j);
    QProcess p;
    // Needs the pdftotext program on the search path; the "-" sends the text to standard output,
    // where it is read below.
    p.start(QStringLiteral("pdftotext"), {j.ExportFile, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString pdf = QString::fromUtf8(p.readAllStandardOutput());
    // The cover sheet is page 1, so the hit list brings the footer "Seite 2".
    for (const char* s : {"Deckblatt Liste 1", "Deutsche Marken", "Sonnenschein", "Seite 2", "Kopf {1}"})
        EXPECT_TRUE(pdf.contains(QString::fromLatin1(s))) << s;

    // No printer on this machine: nothing is written, and the outcome says why.
    j.ExportFormat = ExportNone;
    j.ExportFile.clear();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    run(j);
    EXPECT_TRUE(presenter().outcome().noPrinter);
    EXPECT_FALSE(presenter().outcome().written);
    // Comparing the folder before and after shows that the failed print left no file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    // With a printer the document goes there.
    printers.names = QStringList{QStringLiteral("Buero")};
    j.Drucker = QStringLiteral("Buero");
    run(j);
    EXPECT_FALSE(presenter().outcome().noPrinter);
    EXPECT_TRUE(presenter().outcome().written);
    // One device in the whole test: the exports above, the PDF among them, don't go through the
    // printer port.
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_TRUE(QFile::exists(printers.files.first()));
}

} // namespace

namespace {

TEST_F(PrintRunTest, FullRecordsThroughTheResultRenderer) {
    mark(15, QStringLiteral("Sonnenblume"), hvx_antwort_Ja);
    mark(15, QStringLiteral("Mondschein"), hvx_antwort_Ja);
    PrintContext ctx = context();
    ctx.rendering = nullptr;
    // A presenter besides the fixture's, so run() and allLines() can't be used here; the job is
    // started and finished by hand and the pages are read from this one.
    frmPreviewPresenter p(ctx);
    PrintJob j = job(QStringLiteral("Volltext"));
    j.Fortlaufend = true;
    p.Drucken(j);
    p.Druck();
    QStringList body;
    for (const PrintPage& page : p.document()->pages()) body += page.lines(ItemRole::Body);
    // Marks without their record: the renderer says so, one record below the other. How
    // often a message wraps depends on the machine's fonts, so only record starts count.
    const QStringList starts = body.filter(QRegularExpression(QStringLiteral("^DE30\\d - ")));
    // Both entries are needed, as the second is read by index below.
    ASSERT_EQ(starts.size(), 2) << body.join(u'\n').toStdString();
    EXPECT_TRUE(body.first().startsWith(QStringLiteral("DE301 - ")));
    EXPECT_TRUE(starts[1].startsWith(QStringLiteral("DE302 - ")));
    int rules = 0;
    for (const PrintItem& item : p.document()->pages().first().items) rules += item.role == ItemRole::Rule;
    EXPECT_EQ(rules, 1);
}

} // namespace

namespace {

TEST_F(PrintRunTest, TrappedErrorIsReportedWithItsStepAndAbortEndsTheRun) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    // context() isn't used here, so the tree has to be built by hand, after the mark was added.
    result.BuildTree(sink);
    param.setShowDebugInfo(true);
    // The answer must be waiting before the run starts, because the question comes up in the
    // middle of Druck().
    prompts.prompt->queue(PromptAnswer::Abort);
    PrintContext ctx(result, formate, param, tree, cancel);
    frmPreviewPresenter p(ctx);
    // Goes into the sink after the tree was built; the presenter still meets it, because tree
    // reads from this same sink.
    sink.add(QStringLiteral("L1B15"), QStringLiteral("L1B15M99"), QStringLiteral("kaputt"), 99); // no such mark
    PrintJob j = job();
    p.Drucken(j);
    p.Druck();
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    const PromptRequest& r = prompts.prompt->requests().first();
    EXPECT_EQ(r.buttons, PromptButtons::AbortRetryIgnore);
    // The line break at the end is part of the check, so a longer name or number after the colon
    // would not match.
    EXPECT_TRUE(r.text.contains(QStringLiteral("Modul:         frmPreview.Druck\r\n")));
    EXPECT_TRUE(r.text.contains(QStringLiteral("Zeile:         1818\r\n")));
    EXPECT_TRUE(p.outcome().aborted);
}

TEST_F(PrintRunTest, DirectPrintGoesToTheApplicationPrinterWithTheHeader) {
    param.setPrtHeader1E(QStringLiteral("Kanzlei Muster"));
    clsRTF w;
    w.setSelText(QStringLiteral("Gezeigte Marke"));
    // The first call finds no printer: the outcome says so and no device is opened.
    presenter().DirektDrucken(w.TextRTF());
    EXPECT_TRUE(presenter().outcome().noPrinter);
    EXPECT_TRUE(printers.files.isEmpty());
    printers.names = QStringList{QStringLiteral("Empfang"), QStringLiteral("Buero")};
    // The second of the two names is chosen on purpose: the default printer is the first,
    // "Empfang", so "Buero" can come from this setting alone.
    param.setAppPrinter(QStringLiteral("Buero"));
    presenter().DirektDrucken(w.TextRTF());
    ASSERT_TRUE(presenter().outcome().written);
    ASSERT_EQ(printers.files.size(), 1);
    const QString file = printers.files.first();
    EXPECT_TRUE(file.contains(QStringLiteral("Buero")));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Kanzlei Muster")));
    EXPECT_TRUE(text.contains(QStringLiteral("Gezeigte Marke")));
    // A direct print carries the header but no page number.
    EXPECT_FALSE(text.contains(QStringLiteral("Seite")));
}

} // namespace

namespace {

TEST_F(FormatRunTest, TextExportsCarryTheLogoInItsCellWithoutSpacers) {
    const qint32 mdx = mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    QImage logo(24, 12, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    result.Bestand(1)->Marken(15)->setImageData(mdx, png);
    PrintJob j = job();
    j.Vorschau = false;
    j.ExportFormat = ExportRTF;
    j.ExportFile = dir.file(QStringLiteral("logo.rtf"));
    const PrintDocument& doc = run(j);
    const FlowBlock* table = nullptr;
    for (const FlowBlock& b : doc.blocks())
        if (b.kind == FlowBlock::Table) table = &b;
    ASSERT_TRUE(table);
    // The preview of the same format has eight columns; here the four of the format stand alone.
    ASSERT_EQ(table->format.columns.size(), 4); // no spacer columns in a text export
    // Without spacers the first logo is at index 1, not 2 as in the preview.
    EXPECT_EQ(table->rows[0].cells[1].pictureScale, 40);
    QTextDocument rtf;
    RtfReader::readBytes(testsupport::readAll(j.ExportFile), rtf);
    // A name beginning this way in the reader's HTML shows that the picture was in the file and
    // was read back.
    EXPECT_TRUE(rtf.toHtml().contains(QStringLiteral("rtfpicture:")));

    j.ExportFormat = ExportHTML;
    j.ExportFile = dir.file(QStringLiteral("logo.html"));
    run(j);
    // The path is relative to the HTML file, so the page and its Images folder belong together.
    EXPECT_TRUE(QString::fromUtf8(testsupport::readAll(j.ExportFile)).contains(QStringLiteral("<img src=\"Images/bild1.png\"")));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Images/bild1.png"))));
}

} // namespace

namespace {

TEST_F(PrintRunTest, AGroupLevelRunStopsAtTheNextMarkToo) {
    for (int i = 0; i < 20; ++i) mark(15, QStringLiteral("M%1").arg(i), hvx_antwort_Ja);
    pump.onPump = [&] {
        // Call 1 comes before the marks and calls 2 and 3 go with M0 and M1, so two rows are
        // printed before the cancel takes hold.
        if (pump.calls == 3) cancel.requestCancel();
    };
    PrintJob j = job();
    // Starts at the node of register 15 and not at the whole list "L1", which takes another way
    // through the run that must heed the cancel as well.
    j.FirstNode = QStringLiteral("L1B15");
    run(j);
    int rows = 0;
    for (const QString& c : allLines(ItemRole::TableCell)) rows += c.startsWith(u'M');
    EXPECT_EQ(rows, 2);
    // Group-level hit lists take their heading from the text catalogue.
    EXPECT_EQ(allLines(ItemRole::Heading), QStringList{hvx::modSprache::GetText(16, 15, QStringLiteral("DE"))});
}

} // namespace

namespace {

TEST_F(PrintRunTest, CoverSheetThroughTheResultRenderer) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    PrintContext ctx = context();
    // As with the full records above, null brings in the program's own renderer.
    ctx.rendering = nullptr;
    frmPreviewPresenter p(ctx);
    PrintJob j = job();
    j.Deckblatt = true;
    p.Drucken(j);
    p.Druck();
    ASSERT_GE(p.document()->pages().size(), 2);
    const QStringList cover = p.document()->pages().first().lines(ItemRole::Body);
    EXPECT_FALSE(cover.isEmpty());
    // "Sonne" is both the list's name from SetUp() and the text of the mark.
    EXPECT_TRUE(cover.join(u'\n').contains(QStringLiteral("Sonne"))) << cover.join(u'\n').toStdString();
    // The hit list starts on a page of its own.
    EXPECT_TRUE(p.document()->pages()[1].lines(ItemRole::Heading).contains(QStringLiteral("Deutsche Marken")));
    // The picture is for looking at, and no check depends on it. save() makes no folders, so the
    // path is created first.
    QDir().mkpath(QStringLiteral(VANTREL_BINARY_DIR "/screenshots"));
    renderImage(p.document()->pages().first(), p.pageSetup(), 72)
        .save(QStringLiteral(VANTREL_BINARY_DIR "/screenshots/print_deckblatt.png"));
}

} // namespace

namespace {

// The choice goes in steps: the wanted name if it is installed, else the default printer, else the
// first one installed, else an empty name. "Keller" isn't installed, so it gives "Büro" as the
// default in the second check and as the first entry in the third. The function is static, so no
// fixture is needed.
TEST(PrinterChoice, AnUnknownNameFallsBackToTheDefaultPrinter) {
    const QStringList installed{QStringLiteral("Büro"), QStringLiteral("Empfang")};
    EXPECT_EQ(frmPreviewPresenter::choosePrinter(QStringLiteral("Empfang"), installed, QStringLiteral("Büro")),
              QStringLiteral("Empfang"));
    EXPECT_EQ(frmPreviewPresenter::choosePrinter(QStringLiteral("Keller"), installed, QStringLiteral("Büro")),
              QStringLiteral("Büro"));
    EXPECT_EQ(frmPreviewPresenter::choosePrinter(QStringLiteral("Keller"), installed, QString()), QStringLiteral("Büro"));
    EXPECT_EQ(frmPreviewPresenter::choosePrinter(QStringLiteral("Büro"), {}, QString()), QString());
}

} // namespace
