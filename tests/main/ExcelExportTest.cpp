// The spreadsheet export through the run's list layout, read back from the written file.
#include "PrintFixture.h"
#include "XlsxReader.h"
#include "common/ZlibString.h"
#include "main/print/ExcelExport.h"
#include "platform/Ansi.h"
#include "result/render/RtfReader.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTextDocument>

#include <sys/stat.h>

namespace printtest {
namespace {

class LogoVendor : public CountingVendor {
public:
    QByteArray GetLogo4Free(const QString& id, QString*) override {
        asked << id;
        return png;
    }
    QStringList asked;
    QByteArray png;
};

QByteArray pngOf(QColor colour) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(colour);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    return png;
}

class ExcelExportTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        formate.setName(1, QStringLiteral("DE"), QStringLiteral("Excel Export Format"));
        formate.setListe(1, true);
        clsFormatFields& f = formate.Fields(1);
        f.setField(1, 1, hvx_FormatField_Lfd);
        f.setLines(1, 1);
        f.setHeader(1, QStringLiteral("DE"), QStringLiteral("Nr."));
        f.setField(2, 1, hvx_FormatField_hvxMarke);
        f.setLines(2, 1);
        f.setHeader(2, QStringLiteral("DE"), QStringLiteral("Marke"));
        f.setHeader(2, QStringLiteral("EN"), QStringLiteral("Trademark"));
        // Two lines: both values stay in this column, under its header.
        f.setField(3, 1, hvx_FormatField_Registernummer);
        f.setField(3, 2, hvx_FormatField_Klassen);
        f.setLines(3, 2);
        f.setHeader(3, QStringLiteral("DE"), QStringLiteral("Reg.Nr. / Klassen"));
        f.setField(4, 1, hvx_FormatField_Logo);
        f.setLines(4, 1);
        f.setField(5, 1, hvx_FormatField_Fundstelle);
        f.setLines(5, 1);
        f.setHeader(5, QStringLiteral("DE"), QStringLiteral("Waren & Dienstleistungen"));
        formate.setCurrent(1);
        ctx = std::make_unique<PrintContext>(context());
        ctx->vendor = &logos;
        file = dir.path() + QStringLiteral("/Export.xlsx");
    }

    PrintJob excelJob() {
        PrintJob j = job(QStringLiteral("Volltext"));
        j.Vorschau = false;
        j.ExportFormat = ExportExcel;
        j.ExportFile = file;
        j.Ja = j.Unsicher = j.Unbeantwortete = true;
        j.Nein = false;
        return j;
    }

    // The marks of the list whose workbook is kept in the fixtures as the export wrote it.
    void markTheKeptList() {
        mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
        mark(15, QStringLiteral("Mond\r\nlicht"), hvx_antwort_Hinweis);
        mark(45, QStringLiteral("Stern"), hvx_antwort_Unbeantwortet);
    }
    static QString keptWorkbook() { return testsupport::fixture(QStringLiteral("xlsx/nothing-left-out")); }

    // The run as the output run drives it: open (the job's list named), the walk, close
    // when it went through.
    bool exportRun(const PrintJob& j, const QString& sprache = QStringLiteral("DE")) {
        result.BuildTree(sink);
        ExcelExport excel(result, formate, cancel, &logos);
        PrintContext c = *ctx;
        c.spreadsheet = &excel;
        if (!excel.Oeffnen(j.ExportFile, sprache, 1)) {
            excelError = excel.error();
            return false;
        }
        frmPreviewPresenter run(c);
        run.Drucken(j);
        const bool ok = excel.Schliessen(!run.outcome().cancelled && !run.outcome().aborted);
        rowNumber = excel.RowNumber();
        excelError = excel.error();
        return ok;
    }

    LogoVendor logos;
    std::unique_ptr<PrintContext> ctx;
    QString file;
    qint32 rowNumber = 0;
    QString excelError;
};

TEST_F(ExcelExportTest, HeaderRowAndOneRowPerChosenMarkNumberedAcrossRegisters) {
    const QString longName = QString(1000, u'x') + QStringLiteral("ende");
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    const qint32 logoMark = mark(15, longName, hvx_antwort_Hinweis);
    mark(15, QStringLiteral("Nein-Marke"), hvx_antwort_Nein);
    mark(15, QStringLiteral("Mond"), hvx_antwort_Unbeantwortet);
    const qint32 fetched = mark(45, QStringLiteral("Stern"), hvx_antwort_Ja);
    mark(45, QStringLiteral("Erst"), hvx_antwort_Erstbearbeitung);
    mark(45, QStringLiteral("Komet"), hvx_antwort_Hinweis);
    result.Bestand(1)->Marken(15)->setImageData(logoMark, pngOf(Qt::blue));
    result.Bestand(1)->Marken(45)->setImageData(fetched, "#");
    logos.png = pngOf(Qt::red);

    ASSERT_TRUE(exportRun(excelJob())) << excelError.toStdString();
    const XlsxSheet sheet = readXlsx(file);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.rows.value(0),
              QStringList({"Nr.", "Marke", "Reg.Nr. / Klassen", "Logo", "Waren & Dienstleistungen"}));
    ASSERT_EQ(sheet.rows.size(), 6); // header + 5 chosen marks (Nein and answer 8 left out)
    QStringList names;
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(sheet.cell(r, 0), QString::number(r));
        names << sheet.cell(r, 1);
    }
    EXPECT_EQ(names, QStringList({"Sonne", longName, "Mond", "Stern", "Komet"}));
    EXPECT_EQ(sheet.cell(1, 2), QStringLiteral("301\n9, 42"));
    EXPECT_EQ(sheet.cell(1, 4), QStringLiteral("2024/001/1"));
    EXPECT_EQ(rowNumber, 5);
    // The stored logo and the one fetched for "#" sit in the logo column of their rows.
    EXPECT_EQ(sheet.pictures, QList<QPoint>({QPoint(3, 2), QPoint(3, 4)}));
    EXPECT_EQ(sheet.media.size(), 2);
    EXPECT_EQ(logos.asked, QStringList({QStringLiteral("DE301")}));
    EXPECT_EQ(result.Bestand(1)->Marken(45)->ImageData(fetched), logos.png);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Export.xlsx"}));
}

TEST_F(ExcelExportTest, CellValuesFoldLineBreaksAndKeepUpToTheCellLimit) {
    struct Case {
        QString in;
        QString out;
    };
    const QString big = QString(40000, u'a');
    const QString pairAtLimit = QString(ExcelExport::MaxZeichen - 1, u'b') + QString::fromUtf16(u"\U0001F600");
    const Case cases[] = {
        {QStringLiteral("Sonne\r\nMond"), QStringLiteral("Sonne Mond")},
        {QStringLiteral("a\rb"), QStringLiteral("a b")},
        {QStringLiteral("a   b"), QStringLiteral("a  b")},
        {QStringLiteral("a \r\nb"), QStringLiteral("a b")},
        {big, QString(ExcelExport::MaxZeichen, u'a')},
        {pairAtLimit, QString(ExcelExport::MaxZeichen - 1, u'b')},
    };
    for (const Case& c : cases) EXPECT_EQ(ExcelExport::Zellwert(c.in), c.out) << c.in.left(20).toStdString();
}

// Also where the list left registers out: the sheet naming them goes with the rest.
TEST_F(ExcelExportTest, CancelledRunLeavesNoFileAndKeepsAnExistingOne) {
    for (int i = 0; i < 6; ++i) mark(15, QStringLiteral("M%1").arg(i), hvx_antwort_Ja);
    for (const bool leftOut : {false, true}) {
        SCOPED_TRACE(leftOut ? "registers left out" : "nothing left out");
        result.Bestand(1)->setOnlineFehler(
            15, leftOut ? QStringLiteral("LiveUpdate nicht durchsucht - die Suche wurde angehalten") : QString());
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("alt");
        }
        pump.calls = 0;
        pump.onPump = [this] {
            if (pump.calls == 2) cancel.requestCancel();
        };
        EXPECT_FALSE(exportRun(excelJob()));
        EXPECT_TRUE(cancel.isCancelled());
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("alt"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Export.xlsx"}));
    }
}

// Rows are read from the marks on worker threads a batch at a time: a run of many marks
// over several batches writes every row once, in order, numbered on, each with its own
// mark's values (owners read from the record on some, Unicode text, no record on others).
TEST_F(ExcelExportTest, ManyRowsOverSeveralBatchesKeepTheirOrderAndValues) {
    clsFormatFields& f = formate.Fields(1);
    f.setField(6, 1, hvx_FormatField_Inhaber_Name);
    f.setLines(6, 1);
    f.setField(7, 1, hvx_FormatField_Inhaber_Ort);
    f.setLines(7, 1);
    constexpr int kMarks = 1300;
    QStringList names, owners, towns;
    for (int i = 1; i <= kMarks; ++i) {
        names << QStringLiteral("Zürich ☺ %1").arg(i);
        const qint32 mdx = mark(15, names.back(), hvx_antwort_Ja);
        const bool withOwner = i % 3 != 0;
        owners << (withOwner ? QStringLiteral("Müller %1").arg(i) : QString());
        towns << (withOwner ? QStringLiteral("Köln") : QString());
        if (withOwner)
            result.Bestand(1)->Marken(15)->setStringVar(
                mdx, mq::compress(toAnsi(QStringLiteral("DE\t1\t\t1|%1|Köln|50667|Domplatz 1").arg(owners.back()))));
    }
    ExcelExport excel(result, formate, cancel, nullptr);
    ASSERT_TRUE(excel.Oeffnen(file, QStringLiteral("DE")));
    for (qint32 mdx = 1; mdx <= kMarks; ++mdx) excel.ExcelErstellen(1, 15, mdx);
    ASSERT_TRUE(excel.Schliessen(true)) << excel.error().toStdString();
    EXPECT_EQ(excel.rowsWritten(), kMarks);
    EXPECT_EQ(excel.RowNumber(), kMarks);

    const XlsxSheet sheet = readXlsx(file);
    ASSERT_TRUE(sheet.ok);
    ASSERT_EQ(sheet.rows.size(), kMarks + 1);
    for (int r = 1; r <= kMarks; ++r) {
        EXPECT_EQ(sheet.cell(r, 0), QString::number(r));
        EXPECT_EQ(sheet.cell(r, 1), names.at(r - 1)) << r;
        EXPECT_EQ(sheet.cell(r, 2), QStringLiteral("30%1\n9, 42").arg(r)) << r;
        EXPECT_EQ(sheet.cell(r, 5), owners.at(r - 1)) << r;
        EXPECT_EQ(sheet.cell(r, 6), towns.at(r - 1)) << r;
    }
}

// The export is meant to be handed on: it gets the mode of any newly made file (the umask
// decides), also where it replaces an earlier export, and the building name is gone.
TEST_F(ExcelExportTest, ExportFileGetsTheModeTheUmaskGives) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    const Case cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        ::umask(c.umask);
        const bool ok = exportRun(excelJob());
        ::umask(022);
        ASSERT_TRUE(ok) << excelError.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << "umask " << std::oct << c.umask;
        EXPECT_EQ(readXlsx(file).rows.size(), 2);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Export.xlsx"}));
    }
    ::umask(saved);
}

TEST_F(ExcelExportTest, WorkbookThatCannotBeMadeFailsWithItsReason) {
    mark(15, QStringLiteral("Sonne"), hvx_antwort_Ja);
    PrintJob j = excelJob();
    j.ExportFile = dir.path() + QStringLiteral("/fehlt/Export.xlsx");
    EXPECT_FALSE(exportRun(j));
    EXPECT_TRUE(excelError.contains(QStringLiteral("Export.xlsx"))) << excelError.toStdString();
    EXPECT_FALSE(QFile::exists(j.ExportFile));
}

// A list of which every register asked for was searched: the workbook is the one the
// export has always written, part by part (the creation time aside), with its one sheet.
TEST_F(ExcelExportTest, AListWithNothingLeftOutKeepsItsWorkbookAsItWas) {
    markTheKeptList();
    ASSERT_TRUE(exportRun(excelJob())) << excelError.toStdString();
    QMap<QString, QByteArray> parts = xlsxParts(file);
    ASSERT_TRUE(parts.remove(QStringLiteral("docProps/core.xml")));
    const QString golden = keptWorkbook();
    QStringList goldenParts;
    QDirIterator it(golden, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) goldenParts << QDir(golden).relativeFilePath(it.next());
    goldenParts.sort();
    EXPECT_EQ(parts.keys(), goldenParts);
    for (auto part = parts.cbegin(); part != parts.cend(); ++part)
        EXPECT_EQ(part.value(), testsupport::readAll(golden + u'/' + part.key())) << part.key().toStdString();
    EXPECT_EQ(readXlsx(file).sheetNames, QStringList({"Sheet1"}));
}

// Registers asked for and not searched: one whose online part failed, one whose LiveUpdate
// part the user's stop left out, one the stop (of a batch run) left out whole. A second
// sheet names each, in the print language, in the words of the cover sheet (which prints
// each line in brackets); the sheet of marks is the one a list without them gets, byte for
// byte. The reasons are kept in German: an English export still reads in English.
TEST_F(ExcelExportTest, RegistersLeftOutAreNamedOnASheetOfTheirOwn) {
    markTheKeptList();
    clsBestand& b = *result.Bestand(1);
    b.setIsAktiv(35, true);
    b.setBestandsIndex(35, 35);
    const std::pair<qint16, QString> reasons[] = {
        {45, QStringLiteral("Server antwortet nicht\r\n(Zeitüberschreitung)")},
        {15, QStringLiteral("LiveUpdate nicht durchsucht - die Suche wurde angehalten")},
        {35, QStringLiteral("Suche abgebrochen - der Lauf wurde angehalten")},
    };
    const auto leaveOut = [&](bool out) {
        for (const auto& [code, reason] : reasons) b.setOnlineFehler(code, out ? reason : QString());
    };
    const QString sheet1 = QStringLiteral("xl/worksheets/sheet1.xml");
    struct Case {
        const char* sprache;
        const char* sheet;
        QStringList notes;
    } const cases[] = {
        {"DE",
         "Hinweise",
         {"Die LiveUpdate Recherche für EU-Marken ist fehlgeschlagen: Server antwortet nicht (Zeitüberschreitung)",
          "Deutsche Marken: LiveUpdate nicht durchsucht - die Suche wurde angehalten",
          "International: Suche abgebrochen - der Lauf wurde angehalten"}},
        {"EN",
         "Notes",
         {"The LiveUpdate search of EU marks failed: Server antwortet nicht (Zeitüberschreitung)",
          "German marks: LiveUpdate not searched - the search was stopped",
          "International: Search stopped - the run was stopped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprache);
        const QString sprache = QLatin1String(c.sprache);
        leaveOut(false);
        ASSERT_TRUE(exportRun(excelJob(), sprache)) << excelError.toStdString();
        const QByteArray withNothingLeftOut = xlsxParts(file).value(sheet1);
        EXPECT_EQ(readXlsx(file).sheetNames, QStringList({"Sheet1"}));
        leaveOut(true);
        ASSERT_TRUE(exportRun(excelJob(), sprache)) << excelError.toStdString();
        const XlsxSheet marks = readXlsx(file);
        ASSERT_TRUE(marks.ok);
        EXPECT_EQ(marks.sheetNames, QStringList({"Sheet1", QLatin1String(c.sheet)}));
        EXPECT_EQ(marks.rows.size(), 4);
        EXPECT_EQ(xlsxParts(file).value(sheet1), withNothingLeftOut);
        if (sprache == u"DE") {
            EXPECT_EQ(withNothingLeftOut, testsupport::readAll(keptWorkbook() + u'/' + sheet1));
        }
        const XlsxSheet notes = readXlsx(file, 2);
        QStringList lines;
        for (const QStringList& row : notes.rows) {
            EXPECT_EQ(row.size(), 1) << row.join(u'|').toStdString();
            lines << row.value(0);
        }
        EXPECT_EQ(lines, c.notes);
        QString s = sprache;
        QTextDocument cover;
        RtfReader::read(result.BuildRTF(1, s), cover);
        for (const QString& line : lines)
            EXPECT_TRUE(cover.toPlainText().contains(u'(' + line + u')')) << cover.toPlainText().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Export.xlsx"}));
    }
}

TEST_F(ExcelExportTest, NoListFormatIsRefused) {
    formate.setCurrent(0);
    ExcelExport excel(result, formate, cancel, nullptr);
    EXPECT_FALSE(excel.Oeffnen(file, QStringLiteral("DE")));
    EXPECT_TRUE(excel.failed());
    EXPECT_FALSE(excel.Schliessen(true));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace printtest
