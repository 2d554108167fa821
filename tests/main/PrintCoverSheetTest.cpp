// The cover sheet as a client gets it: the result library's own cover sheet printed to
// PDF and exported as rich text and HTML, then read back by real readers (pdftotext, Qt's
// HTML reader, our RTF reader). The counts stand right-aligned in one column, tabbed
// columns stay apart, wrapped lines keep to the value column, the white filler digits
// never reach a reader, and the remark comes out exactly as it was typed.
#include "PdfReading.h"
#include "PrintFixture.h"
#include "main/print/PrintExport.h"
#include "main/print/PrintRender.h"
#include "platform/OleDate.h"
#include "result/render/RtfReader.h"
#include "support/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>

namespace printtest {
namespace {

const QString kRemark = QStringLiteral("{Klammer} \\par Backslash\\ und \\b fett? ' \" < > & Ümläute ß");

// The column (in characters) where `needle` ends on the first line that holds it; -1 when none.
int endColumn(const QStringList& lines, const QString& lineHolds, const QString& needle) {
    for (const QString& l : lines)
        if (l.contains(lineHolds)) {
            const qsizetype at = l.lastIndexOf(needle);
            return at < 0 ? -1 : int(at + needle.size());
        }
    return -1;
}

class CoverSheetOutput : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        for (int i = 0; i < 7; ++i) mark(15, QStringLiteral("Sonne %1").arg(i), hvx_antwort_Ja);
        for (int i = 0; i < 12; ++i) mark(45, QStringLiteral("Mond %1").arg(i), hvx_antwort_Nein);
        result.Bestand(1)->setStand(15, QStringLiteral("2024/01"));
        result.Bestand(1)->setStand(45, QStringLiteral("2024/02"));
        result.setDatum(toOleDate(QDateTime(QDate(2024, 3, 5), QTime(9, 30))));
        QStringList groups;
        for (int i = 0; i < 9; ++i) groups << QStringLiteral("(MAR = \"SONNENSCHEIN%1*\" AND KLA = \"9, 42\")").arg(i);
        result.setSuchstring(1, groups.mid(0, 3).join(QStringLiteral(" OR ")) + QStringLiteral(" AND ") +
                                    groups.mid(3).join(QStringLiteral(" AND ")));
        result.setBemerkungListe(1, kRemark);
    }

    // Runs a cover-sheet-only job into `file` with the result library's own renderer, in
    // the font `font` as the dialog's font list names it.
    void exportTo(qint16 format, const QString& file, const QString& sprache, const QString& font = QStringLiteral("Arial")) {
        PrintContext ctx = context();
        ctx.rendering = nullptr;
        frmPreviewPresenter p(ctx);
        PrintJob j = job(QStringLiteral("Liste3.0"));
        j.Vorschau = false;
        j.Ja = j.Nein = j.Unsicher = j.Unbeantwortete = false;
        j.Deckblatt = true;
        j.DruckSprache = sprache;
        j.DruckGroesse = QStringLiteral("9");
        j.Schriftart = font;
        j.ExportFormat = format;
        j.ExportFile = file;
        p.Drucken(j);
        ASSERT_TRUE(p.outcome().written) << p.outcome().exportError.toStdString();
    }
};

TEST_F(CoverSheetOutput, PdfShowsTheColumnsAsTheScreenDoes) {
    struct Case {
        const char* sprache;
        const char* created;
        const char* registerHead;
        const char* dateHead;
        const char* total;
        const char* date; // the creation date's form
    };
    const Case cases[] = {{"Deutsch", "Erstellt am:", "Bestand", "Datum", "Gesamt:", "\\d\\d\\.\\d\\d\\.\\d{4}"},
                          {"English", "Date of creation:", "File", "Date", "Total:", "\\d\\d/\\d\\d/\\d{4}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprache);
        const QString pdf = dir.file(QStringLiteral("deckblatt-%1.pdf").arg(QLatin1String(c.sprache)));
        exportTo(ExportPDF, pdf, QLatin1String(c.sprache));
        const QString layout = pdfreading::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QStringList lines = layout.split(u'\n');
        // The counts of the overview end in one column: 7, 12 and the total 19.
        const bool de = QLatin1String(c.sprache) == u"Deutsch";
        const int seven = endColumn(lines, de ? QStringLiteral("Deutsche Marken") : QStringLiteral("German marks"), QStringLiteral("7"));
        const int twelve = endColumn(lines, de ? QStringLiteral("EU-Marken") : QStringLiteral("EU marks"), QStringLiteral("12"));
        const int total = endColumn(lines, QLatin1String(c.total), QStringLiteral("19"));
        EXPECT_GT(seven, 0) << layout.toStdString();
        EXPECT_EQ(seven, twelve) << layout.toStdString();
        EXPECT_EQ(seven, total) << layout.toStdString();
        EXPECT_FALSE(layout.contains(QStringLiteral("0.0"))) << layout.toStdString();
        EXPECT_TRUE(layout.contains(QRegularExpression(QLatin1String(c.created) + QStringLiteral(" {2,}") +
                                                       QLatin1String(c.date) + QStringLiteral(" \\d\\d:\\d\\d"))))
            << layout.toStdString();
        // The heading of three columns on one line within the text area: the register's,
        // then the and the date's set apart from it.
        EXPECT_TRUE(layout.contains(QRegularExpression(QLatin1String(c.registerHead) + QStringLiteral(" {2,}\\S.* {2,}") +
                                                       QLatin1String(c.dateHead))))
            << layout.toStdString();
        // The wrapped expression keeps to the value column.
        qsizetype first = -1;
        int valueColumn = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QStringLiteral("(MAR = \"SONNENSCHEIN0*\""))) {
                first = i;
                valueColumn = int(lines[i].indexOf(u'('));
                break;
            }
        ASSERT_GE(first, 0) << layout.toStdString();
        int continued = 0;
        for (qsizetype i = first + 1; i < lines.size() && lines[i].contains(QStringLiteral("SONNENSCHEIN")); ++i) {
            const int column = int(lines[i].indexOf(QRegularExpression(QStringLiteral("\\S"))));
            EXPECT_NEAR(column, valueColumn, 1) << lines[i].toStdString();
            ++continued;
        }
        EXPECT_GE(continued, 2);
        const QString plain = pdfreading::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(plain.simplified().contains(kRemark.simplified())) << plain.toStdString();
    }
    const QString pdf = dir.file(QStringLiteral("deckblatt-Deutsch.pdf"));
    pdfreading::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), pdf,
                                     QStringLiteral(VANTREL_BINARY_DIR "/screenshots/deckblatt_pdf_seite1")});
    // The screen's cover sheet beside it, for anyone to compare.
    QTextEdit screen;
    screen.resize(820, 900);
    QString sprache = QStringLiteral("DE");
    QString font = QStringLiteral("Arial");
    RtfReader::read(result.BuildRTF(1, sprache, font, 9, 0, true), *screen.document());
    testsupport::screenshot(&screen, QStringLiteral("deckblatt_bildschirm"));
}

TEST_F(CoverSheetOutput, RichTextAndHtmlCarryNoHiddenTextAndTheRemarkAsTyped) {
    for (const char* sprache : {"Deutsch", "English"}) {
        SCOPED_TRACE(sprache);
        const QString rtfFile = dir.file(QStringLiteral("deckblatt.rtf"));
        const QString htmlFile = dir.file(QStringLiteral("deckblatt.htm"));
        exportTo(ExportRTF, rtfFile, QLatin1String(sprache));
        exportTo(ExportHTML, htmlFile, QLatin1String(sprache));

        QFile rtf(rtfFile);
        ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
        QTextDocument fromRtf;
        RtfReader::readBytes(rtf.readAll(), fromRtf);
        const QString rtfText = fromRtf.toPlainText();
        EXPECT_FALSE(rtfText.contains(QStringLiteral("0.0"))) << rtfText.toStdString();
        EXPECT_TRUE(rtfText.contains(kRemark)) << rtfText.toStdString();

        QFile html(htmlFile);
        ASSERT_TRUE(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        QTextDocument fromHtml;
        fromHtml.setHtml(page);
        const QString htmlText = fromHtml.toPlainText();
        EXPECT_FALSE(htmlText.contains(QStringLiteral("0.0"))) << htmlText.toStdString();
        EXPECT_TRUE(htmlText.contains(kRemark)) << htmlText.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("<B>")));
        // Tabbed lines are table rows: caption and value stand in cells of their own, the
        // counts in a right-aligned cell.
        const QString created = QLatin1String(sprache) == u"Deutsch" ? QStringLiteral("Erstellt am:")
                                                                     : QStringLiteral("Date of creation:");
        EXPECT_TRUE(page.contains(QRegularExpression(QRegularExpression::escape(created) + QStringLiteral("</span></td><td[^>]*>"))))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("align=\"right\"><span[^>]*>19 ?<"))))
            << page.toStdString();
    }
}

// The cover sheet's own runs name the font as the rest of the export does: by its family,
// without the font list's foundry, which no reader knows.
TEST_F(CoverSheetOutput, RichTextAndHtmlNameTheCoverSheetFontByItsFamily) {
    const struct {
        qint16 format;
        const char* file;
        const char* named;
    } cases[] = {{ExportRTF, "deckblatt.rtf", " Nimbus Sans;"}, {ExportHTML, "deckblatt.htm", "font-family:'Nimbus Sans'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = dir.file(QLatin1String(c.file));
        exportTo(c.format, file, QStringLiteral("Deutsch"), QStringLiteral("Nimbus Sans [urw]"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains(c.named)) << bytes.left(600).constData();
        EXPECT_FALSE(bytes.contains("[urw]")) << bytes.left(600).constData();
    }
}

} // namespace
} // namespace printtest
