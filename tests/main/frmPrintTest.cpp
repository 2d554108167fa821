// The print and export dialog driven as a user would: counts and default ticks, the
// offered forms and fonts, preview, exports in every format, the checks of OK and Cancel
// in the middle of a run.
#include "PdfReading.h"
#include "PrintFixture.h"
#include "XlsxReader.h"
#include "main/core/DialogPrompt.h"
#include "common/FileErrorText.h"
#include "main/print/Ausgabeformen.h"
#include "main/print/frmPreview.h"
#include "main/print/PrintExport.h"
#include "main/print/frmPrint.h"
#include "platform/Ansi.h"
#include "result/render/RtfReader.h"
#include "support/Lookup.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <functional>


namespace printtest {
namespace {

// Opens the print and export dialog on one list with known answers. The outside world, meaning
// printers, printer dialogs, file choice and opening of files, is replaced by members that record
// the calls or give prepared answers.
class frmPrintTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        param.setPgmSprache(QStringLiteral("DE"));
        // Written in lower case on purpose of the font match: the dialog has to find its entry "
        // Arial" from it.
        param.setPrinterFont(QStringLiteral("arial"));
        param.setPrtAusgabeForm(QStringLiteral("Listenformat 3.0"));
        // Ja 0 / Nein 5 / Unsicher 2 / unanswered 4, over two registers.
        for (int i = 0; i < 3; ++i) mark(15, QStringLiteral("Nein%1").arg(i), hvx_antwort_Nein);
        mark(15, QStringLiteral("Unsicher A"), hvx_antwort_Hinweis);
        mark(15, QStringLiteral("Offen A"), hvx_antwort_Unbeantwortet);
        mark(15, QStringLiteral("Offen B"), hvx_antwort_Unbeantwortet);
        for (int i = 0; i < 2; ++i) mark(45, QStringLiteral("NeinEU%1").arg(i), hvx_antwort_Nein);
        mark(45, QStringLiteral("Unsicher EU"), hvx_antwort_Hinweis);
        mark(45, QStringLiteral("Offen EU"), hvx_antwort_Unbeantwortet);
        mark(45, QStringLiteral("Offen EU 2"), hvx_antwort_Unbeantwortet);
        // This mark falls under none of the four counts. The others add up to 3 + 2 Nein, 1 + 1
        // Unsicher and 2 + 2 unanswered.
        mark(45, QStringLiteral("Erstbearbeitung"), hvx_antwort_Erstbearbeitung);

        // Two list formats under fixed names: the first is the stored output form, the second is
        // the one the dialog turns to for a spreadsheet.
        format(1, "Listenformat 3.0", "List format 3.0");
        format(2, "Excel Export Format", "Excel export format");
        // The folder carries its closing slash, because the proposed file name is simply added to
        // it: folder plus "Export.pdf".
        zustand.ExportFolder = dir.path() + u'/';
        zustand.ExportFormatCode = ExportPDF;
    }

    // Sets up list format nr with a name in both languages and three columns of one field each.
    // Columns count from 1 and the arrays from 0, hence the c - 1. Headers are given in German
    // alone.
    void format(qint16 nr, const char* de, const char* en) {
        formate.setName(nr, QStringLiteral("DE"), QString::fromUtf8(de));
        formate.setName(nr, QStringLiteral("EN"), QString::fromUtf8(en));
        formate.setListe(nr, true);
        clsFormatFields& f = formate.Fields(nr);
        const qint32 ids[] = {hvx_FormatField_Lfd, hvx_FormatField_hvxMarke, hvx_FormatField_Registernummer};
        const char* header[] = {"Nr.", "Marke", "Reg.Nr."};
        for (qint16 c = 1; c <= 3; ++c) {
            f.setField(c, 1, ids[c - 1]);
            f.setLines(c, 1);
            f.setHeader(c, QStringLiteral("DE"), QLatin1String(header[c - 1]));
            f.setBreite(c, 30);
        }
    }

    // Builds and shows the dialog without a modal loop, so the test goes on and clicks for itself.
    // Parameters, printers and zustand have to be set before the call, since the dialog reads them
    // as it opens.
    std::unique_ptr<frmPrint> open(bool exportMode) {
        frmPrintKontext k(context());
        k.run.progress = nullptr;
        k.bExportMode = exportMode;
        // Handed over as a pointer to the fixture's member, so what one dialog leaves there is
        // found by the next one opened in the same test.
        k.zustand = &zustand;
        k.printers = &printers;
        // A copy of the names as they are now; a printer added to the fixture later does not reach
        // this list.
        k.PrinterList = printers.names;
        // Notes which dialog was asked for and lets a test change the printer as a user would in
        // it.
        k.printerDialog = [this](QWidget*, int kind, QPrinter& printer) {
            setupKinds << kind;
            if (onPrinterDialog) onPrinterDialog(printer);
        };
        // Unsorted, and with one name starting with "@", so that sorting and leaving out can be
        // seen in the font box.
        k.FontList = QStringList{"DejaVu Sans", "Arial", "@MS Mincho", "Courier"};
        k.openFile = [this](const QString& f) { opened << f; };
        // Stands for the save dialog; the answer is empty until a test sets chosenFile.
        k.saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) { return chosenFile; };
        k.formatEditor = [](QWidget*, int) {};
        auto dlg = std::make_unique<frmPrint>(k);
        dlg->show();
        return dlg;
    }

    template <typename T>
    static T* w(frmPrint& dlg, const char* name) {
        // Finds a child by its object name. A missing one is reported by name but null is still
        // returned, since a fatal gtest assertion cannot be used in a function that returns a
        // value.
        T* widget = dlg.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }

    static void click(frmPrint& dlg, const char* button) {
        // Goes through a real mouse event, so a disabled button does not react, unlike a direct
        // call of its slot.
        QTest::mouseClick(w<QPushButton>(dlg, button), Qt::LeftButton);
    }

    // Hidden files are listed too, so a temporary file left behind under a dotted name would be
    // noticed. Folders are not listed.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // A second list of one mark answered Ja.
    void secondList() {
        // The mark's fields are filled at position 1 and the count of list 2 is set last. Its one
        // answer, Ja, differs from those of list 1, which has no Ja at all.
        result.setRecherchetyp(2, hvx_recherche_Identisch);
        result.setName(2, QStringLiteral("Mond"));
        result.Bestand(2)->setIsAktiv(15, true);
        result.Bestand(2)->setBestandsIndex(15, 15);
        clsMarken& m = *result.Bestand(2)->Marken(15);
        m.setMarke(1, QStringLiteral("Mondlicht"));
        m.setId(1, QStringLiteral("DE401"));
        m.setRegNr(1, QStringLiteral("401"));
        m.setAntwort(1, hvx_antwort_Ja);
        result.setAnzMarken(2, 1);
    }

    // Asks the pdfinfo program, waiting up to 30 seconds. Gives -1 when no page count can be read,
    // for instance when the file is missing; size, if wanted, gets the text of the first paper
    // size, such as "595.3 x 419.5".
    static int pdfPages(const QString& file, QString* size = nullptr) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        p.waitForFinished(30000);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        const QRegularExpressionMatch paper = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+)")).match(info);
        if (size) *size = paper.captured(1);
        return pages.hasMatch() ? pages.captured(1).toInt() : -1;
    }

    // Folder, export format and last choice shared by the dialogs of a test. Resetting
    // letzteAuswahl makes the next dialog start from the other two again.
    ExportZustand zustand;
    QStringList opened;
    QString chosenFile;
    QList<int> setupKinds;
    std::function<void(QPrinter&)> onPrinterDialog;
};

// Checks the state right after opening. A printer is named first, because without one OK would be
// off.
TEST_F(frmPrintTest, OpensWithTheAnswerCountsDefaultTicksFormsAndFonts) {
    printers.names = QStringList{QStringLiteral("Buero")};
    auto dlg = open(false);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Drucken"));
    EXPECT_EQ(w<QLabel>(*dlg, "lblJ")->text(), QStringLiteral("0"));
    EXPECT_EQ(w<QLabel>(*dlg, "lblN")->text(), QStringLiteral("5"));
    EXPECT_EQ(w<QLabel>(*dlg, "lblU")->text(), QStringLiteral("2"));
    EXPECT_EQ(w<QLabel>(*dlg, "lbl0")->text(), QStringLiteral("4"));
    auto* ja = w<QCheckBox>(*dlg, "chkJa");
    auto* nein = w<QCheckBox>(*dlg, "chkNein");
    auto* unsicher = w<QCheckBox>(*dlg, "chkUnsicher");
    auto* ohne = w<QCheckBox>(*dlg, "chkUnbeantwortete");
    // An answer that no mark has cannot be ticked.
    EXPECT_FALSE(ja->isEnabled());
    EXPECT_TRUE(nein->isEnabled() && unsicher->isEnabled() && ohne->isEnabled());
    EXPECT_FALSE(ja->isChecked() || nein->isChecked() || ohne->isChecked());
    // Of the answers that do occur, Unsicher alone is ticked at the start, so 2 marks are due to
    // print.
    EXPECT_TRUE(unsicher->isChecked());
    EXPECT_EQ(unsicher->text(), QStringLiteral("2 Marken mit \"Unsicher\" beantwortet"));
    EXPECT_EQ(dlg->PrintCount(), 2);
    // The key of the whole first list; a single register has a longer one, such as L1B45.
    EXPECT_EQ(dlg->PrintNode(), QStringLiteral("L1"));
    EXPECT_TRUE(w<QPushButton>(*dlg, "cmdOK")->isEnabled());
    EXPECT_TRUE(w<QPushButton>(*dlg, "cmdVorschau")->isVisible());
    EXPECT_FALSE(w<QGroupBox>(*dlg, "fraAusgabe")->isVisible());

    auto* forms = w<QComboBox>(*dlg, "cboAusgabeform");
    // The user's list formats come first, in their order, followed by the three built-in forms for
    // full records.
    EXPECT_EQ(items(forms), QStringList({"Listenformat 3.0", "Excel Export Format", "Kurzformat", "Mittelformat",
                                         "Langformat"}));
    EXPECT_EQ(forms->currentIndex(), 0);
    auto* fonts = w<QComboBox>(*dlg, "cboFontName");
    // Sorted, with a blank before every name, and the name beginning with "@" left out.
    EXPECT_EQ(items(fonts), QStringList({" Arial", " Courier", " DejaVu Sans"}));
    EXPECT_EQ(fonts->currentText(), QStringLiteral(" Arial"));
    EXPECT_EQ(w<QComboBox>(*dlg, "cboFontSize")->currentText(), QStringLiteral(" 8"));
    EXPECT_EQ(w<QComboBox>(*dlg, "cboPrinter")->count(), 1);
    // The whole list and its two registers.
    EXPECT_EQ(w<QComboBox>(*dlg, "cboBestaende")->count(), 3);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    testsupport::screenshot(dlg.get(), QStringLiteral("frmPrint_Drucken_DE"));

    // Ticking the cover sheet recounts and puts the default ticks back.
    QTest::mouseClick(nein, Qt::LeftButton);
    // 5 Nein and 2 Unsicher.
    EXPECT_EQ(dlg->PrintCount(), 7);
    w<QCheckBox>(*dlg, "chkDeckblatt")->click();
    EXPECT_FALSE(nein->isChecked());
    EXPECT_EQ(dlg->PrintCount(), 2);
}

TEST_F(frmPrintTest, ARegisterIsFoundByItsNodeAndCountsOnlyItsMarks) {
    auto dlg = open(false);
    auto* bestaende = w<QComboBox>(*dlg, "cboBestaende");
    // Entry 0 is the whole list, 1 is register 15 and 2 is register 45. The key is made of the
    // list and the register, L1 and B45, and the count of 1 is the register's single Unsicher
    // mark.
    bestaende->setCurrentIndex(2);
    EXPECT_EQ(dlg->PrintNode(), QStringLiteral("L1B45"));
    EXPECT_EQ(w<QLabel>(*dlg, "lblN")->text(), QStringLiteral("2"));
    EXPECT_EQ(w<QLabel>(*dlg, "lblU")->text(), QStringLiteral("1"));
    EXPECT_EQ(w<QLabel>(*dlg, "lbl0")->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg->PrintCount(), 1);
}

TEST_F(frmPrintTest, EnglishExportModeShowsItsCaptionsAndTheWorkbookChoice) {
    param.setPgmSprache(QStringLiteral("EN"));
    param.setPrtAusgabeForm(QStringLiteral("List format 3.0"));
    // Opens the dialog on the spreadsheet. That choice overrules the stored output form: "List
    // format 3.0" was asked for above, but "Excel export format" is selected. The cover sheet is
    // off with it.
    zustand.ExportFormatCode = ExportExcel;
    auto dlg = open(true);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Export"));
    // The two blanks after the number belong to the English caption.
    EXPECT_EQ(w<QCheckBox>(*dlg, "chkUnsicher")->text(), QStringLiteral("2  trademarks tagged with \"Unsure\""));
    auto* formats = w<QComboBox>(*dlg, "cboExportformat");
    EXPECT_EQ(formats->currentText(), QStringLiteral(" Microsoft Excel File (*.xlsx)"));
    EXPECT_EQ(w<QLineEdit>(*dlg, "txtFileName")->text(), zustand.ExportFolder + QStringLiteral("Export.xlsx"));
    EXPECT_EQ(w<QComboBox>(*dlg, "cboAusgabeform")->currentText(), QStringLiteral("Excel export format"));
    EXPECT_FALSE(w<QCheckBox>(*dlg, "chkDeckblatt")->isEnabled());
    EXPECT_FALSE(w<QPushButton>(*dlg, "cmdVorschau")->isVisible());
    testsupport::screenshot(dlg.get(), QStringLiteral("frmPrint_Export_EN"));
}

// The click does not return before the preview is closed, so the pages are counted from a
// callback. Afterwards the dialog is still there and no file has been opened.
TEST_F(frmPrintTest, PreviewOpensThePreviewWindowAndKeepsTheDialog) {
    auto dlg = open(false);
    int pages = -1;
    // The layout pumps events while it runs: the pages are counted once it has laid them out.
    whenPreviewLaidOut([&] { click(*dlg, "cmdVorschau"); },
                       [&](frmPreview& preview) { pages = int(preview.presenter().document()->pages().size()); });
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(opened.isEmpty());
}

// The position in the names array is the index in the export format box: PDF, rich text, HTML,
// spreadsheet. A new dialog is opened each time because a successful OK closes it.
TEST_F(frmPrintTest, ExportWritesEveryFormatAndOpensTheWrittenFile) {
    const char* names[] = {"Export.pdf", "Export.rtf", "Export.htm", "Export.xlsx"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        opened.clear();
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(i);
        const QString file = dir.path() + u'/' + QLatin1String(names[i]);
        EXPECT_EQ(w<QLineEdit>(*dlg, "txtFileName")->text(), file);
        click(*dlg, "cmdOK");
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(opened, QStringList({file}));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(8);
        // The beginnings by which the formats are told apart; an xlsx file is a zip archive and
        // starts with PK.
        const QByteArray magic[] = {"%PDF", "{\\rtf", "<", "PK"};
        EXPECT_TRUE(head.trimmed().startsWith(magic[i])) << head.constData();
    }
    const XlsxSheet sheet = readXlsx(dir.path() + QStringLiteral("/Export.xlsx"));
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.rows.value(0), QStringList({"Nr.", "Marke", "Reg.Nr."}));
    // The header and the two marks that are ticked by default. The running number goes on from one
    // register to the next, so the second register's mark has number 2.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows.value(1), QStringList({"1", "Unsicher A", "304"}));
    EXPECT_EQ(sheet.rows.value(2), QStringList({"2", "Unsicher EU", "303"}));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// Rich text and HTML name the font by its family, as their readers know it: a font list's
// foundry in brackets is left out, and CSS has the family quoted.
TEST_F(frmPrintTest, ExportsNameTheFontByItsFamily) {
    const struct {
        int format;
        const char* file;
        const char* named;    // how the file names the font
        const char* notNamed; // what it must not hold
    } cases[] = {{1, "Schrift.rtf", " Nimbus Sans;", "[urw]"},
                 {2, "Schrift.htm", "font-family:'Nimbus Sans'", "[urw]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(c.format);
        auto* fonts = w<QComboBox>(*dlg, "cboFontName");
        // Added with the leading blank the box's own entries have, and chosen by the last index,
        // since addItem() appends.
        fonts->addItem(QStringLiteral(" Nimbus Sans [urw]"));
        fonts->setCurrentIndex(fonts->count() - 1);
        const QString file = dir.file(QLatin1String(c.file));
        w<QLineEdit>(*dlg, "txtFileName")->setText(file);
        click(*dlg, "cmdOK");
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // In the font table of rich text a semicolon ends the name, so finding " Nimbus Sans;"
        // also shows that nothing follows the family. The start of the file is printed if it
        // fails.
        EXPECT_TRUE(bytes.contains(c.named)) << bytes.left(600).constData();
        EXPECT_FALSE(bytes.contains(c.notNamed));
    }
}

// An English list turns the record's dates into the English form and nothing else: a
// word mark "11.11.2011" and an owner whose name looks like a date stay as the record has
// them, in the preview and in every export, beside the filing and data-state dates.
TEST_F(frmPrintTest, AnEnglishListTurnsOnlyTheDateFieldsIntoEnglishDates) {
    param.setPgmSprache(QStringLiteral("EN"));
    formate.setName(3, QStringLiteral("DE"), QStringLiteral("Marken und Daten"));
    formate.setName(3, QStringLiteral("EN"), QStringLiteral("Marks and dates"));
    formate.setListe(3, true);
    // Five columns of one field each. The first two both show the mark's name, the third the
    // owner, the last two the dates, which explains the counts of 2, 1 and 2 below.
    clsFormatFields& f = formate.Fields(3);
    const qint32 ids[] = {hvx_FormatField_hvxMarke, hvx_FormatField_Markentext, hvx_FormatField_Inhaber_Name,
                          hvx_FormatField_ADatum, hvx_FormatField_Stand};
    for (qint16 c = 1; c <= 5; ++c) {
        f.setField(c, 1, ids[c - 1]);
        f.setHeader(c, QStringLiteral("EN"), QStringLiteral("C%1").arg(c));
        f.setBreite(c, 20);
    }
    // The one mark answered "Yes": filed 5 November 2031, its data state of the same day.
    const qint32 mdx = mark(15, QStringLiteral("11.11.2011"), hvx_antwort_Ja);
    clsMarken& m = *result.Bestand(1)->Marken(15);
    QStringList main;
    // Builds 33 parts joined by bars, all empty but the third, which holds the mark text.
    for (int n = 1; n <= 33; ++n) main << (n == 3 ? QStringLiteral("11.11.2011") : QString());
    // Four sections joined by tabs. The last one describes the owner, whose name is the date-like
    // 01.02.2003 and must come out untouched.
    m.setStringVar(mdx, toAnsi(QStringList{main.join(u'|'), QStringLiteral("0"), QString(),
                                           QStringLiteral("1|01.02.2003|Berlin|10115|Hauptstr. 1")}
                                   .join(u'\t')));
    // Four bytes are replaced by four, so the record keeps its 100 bytes. The length is given for
    // the literal, so the array does not depend on a closing zero.
    QByteArray fix(100, '\0');
    fix.replace(6, 4, QByteArray("\x07\xEF\x0B\x05", 4));
    m.setStringFix(mdx, fix);
    m.setStand(mdx, QStringLiteral("05.11.2031"));

    // The list as an English user chose it: this format, the marks answered "Yes".
    auto choose = [&](frmPrint& dlg) {
        auto* forms = w<QComboBox>(dlg, "cboAusgabeform");
        // findText() gives -1 for an unknown name, which would clear the box; the check on the
        // next line catches that before anything is exported.
        forms->setCurrentIndex(forms->findText(QStringLiteral("Marks and dates")));
        ASSERT_EQ(forms->currentText(), QStringLiteral("Marks and dates"));
        w<QComboBox>(dlg, "cboDruckSprache")->setCurrentIndex(1);
        // Without the cover sheet and the other answers, the text holds this one mark, and the
        // dates can be counted exactly.
        w<QCheckBox>(dlg, "chkDeckblatt")->setChecked(false);
        w<QCheckBox>(dlg, "chkJa")->setChecked(true);
        for (const char* box : {"chkNein", "chkUnsicher", "chkUnbeantwortete"}) w<QCheckBox>(dlg, box)->setChecked(false);
    };
    // The file of export format `index` (0 PDF, 1 rich text, 2 HTML, 3 workbook).
    auto exported = [&](int index, const char* name) {
        // Opens a dialog of its own, makes the same choice and returns the path once OK has closed
        // it, so each reader below works on a finished file. The format is set before choose(),
        // which then replaces the output form the spreadsheet brings along.
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(index);
        choose(*dlg);
        const QString file = dir.file(QLatin1String(name));
        w<QLineEdit>(*dlg, "txtFileName")->setText(file);
        click(*dlg, "cmdOK");
        EXPECT_EQ(dlg->result(), QDialog::Accepted) << name;
        return file;
    };
    auto documentText = [](const QTextDocument& doc) { return doc.toPlainText(); };

    // Every way out is reduced to plain text by a reader fitting its format, so the same counts
    // can be applied to all five. The functions are called in the loop, inside the trace that
    // names the output.
    const struct {
        const char* output;
        std::function<QString()> read; // what the user reads there
    } outputs[] = {
        {"print preview",
         [&] {
             auto dlg = open(false);
             choose(*dlg);
             // The click is passed as a function because the preview blocks until it is closed.
             return previewText([&] { click(*dlg, "cmdVorschau"); });
         }},
        {"PDF", [&] { return pdfreading::runProgram(QStringLiteral("pdftotext"), {exported(0, "list.pdf"), QStringLiteral("-")}); }},
        {"rich text",
         [&] {
             QTextDocument doc;
             RtfReader::readBytes(testsupport::readAll(exported(1, "list.rtf")), doc);
             return documentText(doc);
         }},
        {"HTML",
         [&] {
             QTextDocument doc;
             doc.setHtml(QString::fromUtf8(testsupport::readAll(exported(2, "list.htm"))));
             return documentText(doc);
         }},
        {"workbook",
         [&] {
             // Cells are joined by tabs and rows by line breaks, so neighbouring cells cannot run
             // together into a text that looks like a date.
             const XlsxSheet sheet = readXlsx(exported(3, "list.xlsx"));
             QStringList rows;
             for (const QStringList& row : sheet.rows) rows << row.join(u'\t');
             return rows.join(u'\n');
         }},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.output);
        const QString text = o.read();
        // The mark text twice, the owner once, as the record has them.
        EXPECT_EQ(text.count(QStringLiteral("11.11.2011")), 2) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("01.02.2003")), 1) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("11/11/2011")) || text.contains(QStringLiteral("01/02/2003")))
            << text.toStdString();
        // The two dates in the English form, day first.
        EXPECT_EQ(text.count(QStringLiteral("05/11/2031")), 2) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("05.11.2031"))) << text.toStdString();
    }
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// A list named after a row of 13 word groups: its footer holds the name beside the date and
// the page number. Each part keeps to its own room, the name cut with "…", so no word runs
// over another and every page's number reads, in the PDF, the print and the preview alike.
TEST_F(frmPrintTest, ALongListNameInTheFooterLeavesThePageNumberReadable) {
    QStringList groups;
    for (const char* g : {"VE", "RO", "BL", "GR", "WE", "SC", "GE", "OR", "LI", "BR", "SI", "GO", "HE"})
        groups << QStringLiteral("(%1*)").arg(QLatin1String(g));
    // 13 groups of 5 characters and 12 times " OR " make a name of 113 characters, too long for
    // its share of the footer.
    result.setName(1, groups.join(QStringLiteral(" OR ")));
    printers.names = QStringList{QStringLiteral("PDF-Drucker")};
    param.setAppPrinter(QStringLiteral("PDF-Drucker"));
    auto choose = [&](frmPrint& dlg) {
        w<QCheckBox>(dlg, "chkDatum")->setChecked(true);
        w<QCheckBox>(dlg, "chkSeitenzahl")->setChecked(true);
    };
    auto exportedPdf = [&] {
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(0);
        choose(*dlg);
        const QString file = dir.file(QStringLiteral("lang.pdf"));
        w<QLineEdit>(*dlg, "txtFileName")->setText(file);
        click(*dlg, "cmdOK");
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        return file;
    };
    auto printedPdf = [&] {
        auto dlg = open(false);
        choose(*dlg);
        click(*dlg, "cmdOK");
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        return printers.files.value(printers.files.size() - 1);
    };
    // Both files are made when this list is built, before the first pass of the loop.
    for (const auto& [output, file] : {std::pair{"PDF", exportedPdf()}, std::pair{"print", printedPdf()}}) {
        SCOPED_TRACE(output);
        const QList<QList<pdfreading::Word>> pages = pdfreading::pdfPageWords(file);
        ASSERT_FALSE(pages.isEmpty()) << file.toStdString();
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            // The footer: from the line of its own text on.
            const QList<pdfreading::Word>& words = pages[p];
            // The footer's own text serves as the mark for where the footer begins on the page;
            // without it nothing below could be told from the body.
            const auto own = std::find_if(words.begin(), words.end(),
                                          [](const pdfreading::Word& w) { return w.text == u"Vertraulich"; });
            ASSERT_NE(own, words.end());
            QList<pdfreading::Word> footer;
            // The tolerance of 1 keeps words on the same line whose boxes begin slightly higher.
            for (const pdfreading::Word& w : words)
                if (w.yMin >= own->yMin - 1) footer << w;
            const std::string seen = pdfreading::describe({footer});
            bool number = false, cut = false;
            for (qsizetype i = 0; i < footer.size(); ++i) {
                // The number has to be the word right after "Seite" and match the position in the
                // document. value() gives an empty word past the end, so the last word needs no
                // special case.
                number |= footer[i].text == u"Seite" && footer.value(i + 1).text == QString::number(p + 1);
                // 0x2026 is the single ellipsis character, not three dots.
                cut |= footer[i].text.endsWith(QChar(0x2026));
                for (qsizetype j = i + 1; j < footer.size(); ++j) {
                    const pdfreading::Word &a = footer[i], &b = footer[j];
                    // Two words collide if their boxes share more than 0.5 in both directions.
                    // Boxes from 100 to 150 and from 149.8 to 200 share 0.2 and pass; from 140 on
                    // they would share 10 and fail, provided they are on the same height.
                    const bool over = qMin(a.xMax, b.xMax) - qMax(a.xMin, b.xMin) > 0.5 &&
                                      qMin(a.yMax, b.yMax) - qMax(a.yMin, b.yMin) > 0.5;
                    EXPECT_FALSE(over) << a.text.toStdString() << " runs over " << b.text.toStdString() << "\n" << seen;
                }
            }
            EXPECT_TRUE(number) << seen;
            EXPECT_TRUE(cut) << "the name is cut with an ellipsis\n" << seen;
        }
    }

    // The preview shows the same pages: the footer's lines apart, within the margins.
    bool shown = false;
    auto dlg = open(false);
    choose(*dlg);
    whenPreviewLaidOut([&] { click(*dlg, "cmdVorschau"); }, [&](frmPreview& preview) {
        const PrintDocument& doc = *preview.presenter().document();
        const PageSetup& setup = doc.setup();
        for (const PrintPage& page : doc.pages()) {
            SCOPED_TRACE(page.number);
            shown = true;
            // Each item is a laid-out line: the room its text takes, not the room it had.
            QList<QRectF> inked;
            QStringList texts;
            for (const PrintItem& item : page.items) {
                if (item.role != ItemRole::PageFooter) continue;
                // An item holds a layout and the number of its line, so the width really taken by
                // the text can be read from there.
                const QTextLine line = item.layout->lineAt(item.line);
                const QRectF text = line.naturalTextRect();
                // Moves the text from the layout's coordinates to the page's. With the item at
                // 100, the line at 20 and its text starting at 70, the ink starts at 100 - 20 + 70
                // = 150, as happens with centred or right-aligned text.
                inked << QRectF(item.rect.left() - line.x() + text.left(), item.rect.top(), text.width(),
                                item.rect.height());
                texts << item.text;
                // Both margins are checked with a tolerance of 1 for rounding.
                EXPECT_GE(inked.last().left(), setup.marginLeft - 1) << item.text.toStdString();
                EXPECT_LE(inked.last().right(), setup.marginLeft + setup.usableWidth() + 1) << item.text.toStdString();
            }
            // The whole entry must be there as one text, so a page number that was cut would fail
            // here.
            EXPECT_TRUE(texts.contains(QStringLiteral("Seite %1").arg(page.number))) << texts.join(u'|').toStdString();
            for (qsizetype i = 0; i < inked.size(); ++i)
                for (qsizetype j = i + 1; j < inked.size(); ++j)
                    EXPECT_FALSE(inked[i].adjusted(1, 1, -1, -1).intersects(inked[j].adjusted(1, 1, -1, -1)))
                        << texts[i].toStdString() << " runs over " << texts[j].toStdString();
        }
    });
    // The checks above sit in a callback and in loops; this makes sure that they ran on at least
    // one page.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// A foundry in brackets after the name is cut off and blanks at the ends go. "[odd]" stays as it
// is, since cutting it would leave no name, and an empty text stays empty.
TEST(PrintExportTest, DocumentFontFamilyLeavesTheFoundryOut) {
    const struct {
        const char* given;
        const char* family;
    } cases[] = {{"Nimbus Sans [urw]", "Nimbus Sans"}, {"Arial", "Arial"}, {" DejaVu Sans ", "DejaVu Sans"},
                 {"[odd]", "[odd]"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(print::documentFontFamily(QString::fromUtf8(c.given)), QString::fromUtf8(c.family)) << c.given;
}

// Runs through the three ways an existing file can be met: refused with No, replaced after Yes,
// and already agreed to in the save dialog.
TEST_F(frmPrintTest, AnExistingFileIsOverwrittenOnlyAfterYes) {
    const QString file = dir.path() + QStringLiteral("/Export.pdf");
    {
        // Known contents that are no PDF, so both an untouched and a replaced file can be
        // recognised. The block closes the file before the dialog gets to it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    auto dlg = open(true);
    // Blanks around the name: the question names the file the run would write.
    w<QLineEdit>(*dlg, "txtFileName")->setText(QStringLiteral("  ") + file + QStringLiteral("  "));
    // Answers are queued before the click, because the question is asked while OK is being
    // handled.
    prompts.prompt->queue(PromptAnswer::No);
    click(*dlg, "cmdOK");
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text,
              QStringLiteral("Die Datei ") + file +
                  QStringLiteral(" existiert bereits.\r\n\r\nMöchten Sie diese Datei überschreiben?"));
    EXPECT_EQ(prompts.prompt->requests()[0].title, QStringLiteral("Exportieren"));
    EXPECT_TRUE(dlg->isVisible());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alt"));
    // Closed so that the same object can be opened again after the export; QFile refuses to open
    // twice.
    f.close();

    prompts.prompt->queue(PromptAnswer::Yes);
    click(*dlg, "cmdOK");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    // A single entry: the attempt that was refused opened nothing.
    EXPECT_EQ(opened, QStringList({file}));

    // A name confirmed in the save dialog is not asked about again.
    prompts.prompt->clear();
    chosenFile = file;
    auto again = open(true);
    // The name now comes from the save dialog, which FileChosen() remembers. No answer is queued,
    // and no question may be asked.
    click(*again, "cmdFileName");
    EXPECT_TRUE(again->FileChosen());
    click(*again, "cmdOK");
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(again->result(), QDialog::Accepted);
}

// A name of nothing but blanks counts as missing. The dialog says so and stays open for another
// try.
TEST_F(frmPrintTest, ABlankFileNameIsRefused) {
    auto dlg = open(true);
    w<QLineEdit>(*dlg, "txtFileName")->setText(QStringLiteral("   "));
    click(*dlg, "cmdOK");
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, QStringLiteral("Dateiname fehlt"));
    EXPECT_TRUE(dlg->isVisible());
}

// Choosing the spreadsheet selects a list format by itself, so the wrong form has to be picked
// after that. The refusal comes before the file is created, as the empty folder shows.
TEST_F(frmPrintTest, SpreadsheetExportRefusesAFormThatIsNoListFormat) {
    auto dlg = open(true);
    w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(3);
    auto* forms = w<QComboBox>(*dlg, "cboAusgabeform");
    EXPECT_EQ(forms->currentText(), QStringLiteral("Excel Export Format"));
    forms->setCurrentIndex(forms->findText(QStringLiteral("Kurzformat")));
    click(*dlg, "cmdOK");
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, QStringLiteral("Für Excel Export ist nur ein Listenformat zulässig"));
    EXPECT_EQ(prompts.prompt->requests()[0].title, QStringLiteral("Ungültiges Format"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(filesInDir().isEmpty());
}

// Shows each box as the program does, takes its picture and closes it.
class ScreenshotPrompt : public ErrorPrompt {
public:
    explicit ScreenshotPrompt(QString name) : m_name(std::move(name)) {}
    PromptAnswer ask(const PromptRequest& request) override {
        requests << request;
        // Set before the box opens, since ask() then blocks until it is closed. The timer fires in
        // the box's own event loop, and 50 ms give it time to be painted.
        QTimer::singleShot(50, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                testsupport::screenshot(box, m_name);
                // Closing the box is what lets the call below return with an answer.
                box->close();
            }
        });
        return DialogPrompt().ask(request);
    }
    using ErrorPrompt::ask;
    QList<PromptRequest> requests;

private:
    QString m_name;
};

// Two kinds of unusable folder, one under a plain file and one that is merely missing, are tried
// in both languages. The message has to name the file and the reason, and the dialog has to keep
// every choice.
TEST_F(frmPrintTest, AFileThatCannotBeWrittenIsNamedWithItsReasonAndTheDialogStaysOpen) {
    // A folder below a plain file cannot be made, not even by root.
    {
        QFile plain(dir.path() + QStringLiteral("/datei"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* folder;
        const char* sprache;
        const char* title;
        const char* reason;
        QList<int> formats; // an HTML export makes the missing folder of its pictures
    };
    const Case cases[] = {
        // %1: the folder that could not be written to.
        {"/datei/ordner/", "DE", "Exportieren", "Der Ordner %1 existiert nicht.", {0, 1, 2, 3}},
        {"/datei/ordner/", "EN", "Export", "The folder %1 does not exist.", {0, 1, 2, 3}},
        {"/fehlt/", "DE", "Exportieren", "Der Ordner %1 existiert nicht.", {0, 1, 3}},
        {"/fehlt/", "EN", "Export", "The folder %1 does not exist.", {0, 1, 3}},
    };
    for (const Case& c : cases) {
        param.setPgmSprache(QLatin1String(c.sprache));
        // Otherwise the last dialog's choice, file name included, would take the place of the
        // folder set for this case.
        zustand.letzteAuswahl.reset();
        for (int format : c.formats) {
            SCOPED_TRACE(std::string(c.folder) + c.sprache + std::to_string(format));
            prompts.prompt->clear();
            zustand.ExportFolder = dir.path() + QLatin1String(c.folder);
            auto dlg = open(true);
            w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(format);
            // Unlike the default ticks, so that finding it set after the failure shows the choice
            // was kept and not made anew.
            w<QCheckBox>(*dlg, "chkUnbeantwortete")->setChecked(true);
            const QString file = w<QLineEdit>(*dlg, "txtFileName")->text();
            click(*dlg, "cmdOK");
            ASSERT_EQ(prompts.prompt->requests().size(), 1);
            const PromptRequest& box = prompts.prompt->requests()[0];
            EXPECT_EQ(box.title, QLatin1String(c.title));
            EXPECT_EQ(box.icon, PromptIcon::Critical);
            EXPECT_TRUE(box.text.startsWith(QLatin1String(c.sprache) == u"DE" ? QStringLiteral("Die Datei\r\n")
                                                                               : QStringLiteral("The file\r\n")))
                << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(file)) << box.text.toStdString();
            // The folder in the reason is the file's folder without the closing slash, as
            // absolutePath() gives it.
            EXPECT_TRUE(box.text.endsWith(QString::fromUtf8(c.reason).arg(QFileInfo(file).absolutePath())))
                << box.text.toStdString();
            // Every choice is still there for another try.
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(w<QComboBox>(*dlg, "cboExportformat")->currentIndex(), format);
            EXPECT_EQ(w<QLineEdit>(*dlg, "txtFileName")->text(), file);
            EXPECT_TRUE(w<QCheckBox>(*dlg, "chkUnbeantwortete")->isChecked());
            EXPECT_TRUE(w<QPushButton>(*dlg, "cmdOK")->isEnabled());
            EXPECT_TRUE(opened.isEmpty());
        }
    }
    // A failed export must not have made the missing folder, and the plain file is still the only
    // file.
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/fehlt")).exists());
    EXPECT_EQ(filesInDir(), QStringList({"datei"}));

    // The box as the user sees it, in both languages; then a good name writes the file.
    for (const char* sprache : {"DE", "EN"}) {
        param.setPgmSprache(QLatin1String(sprache));
        zustand.ExportFolder = dir.path() + QStringLiteral("/datei/ordner/");
        zustand.ExportFormatCode = ExportPDF;
        zustand.letzteAuswahl.reset();
        auto shot = std::make_shared<ScreenshotPrompt>(QStringLiteral("frmPrint_Schreibfehler_") + QLatin1String(sprache));
        // setErrorPrompt() hands back the prompt it replaces. It is put back right after the
        // click, so the second attempt below runs under the fixture's prompt again.
        auto previous = setErrorPrompt(shot);
        auto dlg = open(true);
        click(*dlg, "cmdOK");
        setErrorPrompt(previous);
        ASSERT_EQ(shot->requests.size(), 1);
        EXPECT_TRUE(dlg->isVisible());
        const QString good = dir.path() + QStringLiteral("/Export.pdf");
        w<QLineEdit>(*dlg, "txtFileName")->setText(good);
        click(*dlg, "cmdOK");
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(opened, QStringList({good}));
        opened.clear();
        // Removed so that the second language does not run into the question about an existing
        // file.
        QFile::remove(good);
    }
}

// The drive takes an export only in part and then refuses it (as a disk that fills up
// does): every format names the reason in the program's words, the spreadsheet too
// rather than its zip writer's code, and no cut-off file is left.
TEST_F(frmPrintTest, AnExportTheDriveRefusesPartWayIsNamedWithItsReason) {
    // The 40 further marks, ticked below, make the output clearly longer than the 1024 bytes
    // allowed.
    for (int i = 0; i < 40; ++i) mark(15, QStringLiteral("Offen %1").arg(i), hvx_antwort_Unbeantwortet);
    struct Case {
        int format;
        const char* sprache;
        const char* reason;
    };
    const Case cases[] = {
        {0, "DE", "Die Datei ist zu groß für den Datenträger."}, {1, "DE", "Die Datei ist zu groß für den Datenträger."},
        {3, "DE", "Die Datei ist zu groß für den Datenträger."}, {3, "EN", "The file is too large for the drive."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + c.sprache);
        param.setPgmSprache(QLatin1String(c.sprache));
        zustand.letzteAuswahl.reset();
        zustand.ExportFolder = dir.path() + u'/';
        prompts.prompt->clear();
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(c.format);
        w<QCheckBox>(*dlg, "chkUnbeantwortete")->setChecked(true);
        const QString file = w<QLineEdit>(*dlg, "txtFileName")->text();
        {
            // The limit holds just for the click; the block lifts it before anything else in the
            // test writes a file.
            testsupport::FileSizeLimit limit(1024);
            click(*dlg, "cmdOK");
        }
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        const PromptRequest& box = prompts.prompt->requests()[0];
        EXPECT_TRUE(box.text.contains(file)) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QString::fromUtf8(c.reason))) << box.text.toStdString();
        EXPECT_TRUE(dlg->isVisible());
        // Hidden files count too, so neither the cut-off export nor a temporary file beside it may
        // remain.
        EXPECT_TRUE(filesInDir().isEmpty()) << filesInDir().join(u' ').toStdString();
        EXPECT_TRUE(opened.isEmpty());
    }
}

// Cancel is pressed from inside the running export. It must not close the dialog at once, since
// the run is still working for it: the dialog goes when the run has ended, with Rejected and
// without a file.
TEST_F(frmPrintTest, CancelDuringAnExportClosesAfterTheRunAndLeavesNoFile) {
    for (int format : {0, 3}) {
        SCOPED_TRACE(format);
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(format);
        bool buttonsOffWhileRunning = false;
        bool openAfterCancel = false;
        // Called whenever the run lets events through. Calls made while no run is going, or after
        // the dialog has gone, are passed over.
        pump.onPump = [&] {
            if (!dlg->laeuft() || !dlg->isVisible()) return;
            buttonsOffWhileRunning =
                !w<QPushButton>(*dlg, "cmdOK")->isEnabled() && !w<QPushButton>(*dlg, "cmdVorschau")->isEnabled();
            QTest::mouseClick(w<QPushButton>(*dlg, "cmdCancel"), Qt::LeftButton);
            // Read directly after the click, while the export is still on the stack.
            openAfterCancel = dlg->isVisible();
        };
        click(*dlg, "cmdOK");
        // The function refers to this pass's dialog and flags, so it must be gone before they are.
        pump.onPump = nullptr;
        EXPECT_TRUE(buttonsOffWhileRunning);
        EXPECT_TRUE(openAfterCancel);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        EXPECT_TRUE(filesInDir().isEmpty()) << filesInDir().join(u',').toStdString();
        EXPECT_TRUE(opened.isEmpty());
    }
}

// The spreadsheet export brings its own output form; switching to another format gives
// the form back that was chosen before, and keeps one the user chose meanwhile.
TEST_F(frmPrintTest, TheSpreadsheetsOutputFormGoesWithTheSpreadsheet) {
    // In the second case Kurzformat is chosen, the spreadsheet replaces it with Excel Export
    // Format, and HTML brings Kurzformat back. In the fourth, Mittelformat is chosen while the
    // spreadsheet is selected, so it is the user's own choice and stays.
    const struct {
        const char* name;
        qint16 openedWith;      // the export format the dialog opens with
        const char* before;     // chosen before the spreadsheet; blank: the dialog's default
        const char* meanwhile;  // chosen while the spreadsheet is chosen; blank: none
        int then;               // the export format chosen last
        const char* expected;
    } cases[] = {
        {"PDF, spreadsheet, rich text", ExportPDF, "", "", 1, "Listenformat 3.0"},
        {"short form, spreadsheet, HTML", ExportPDF, "Kurzformat", "", 2, "Kurzformat"},
        {"opened on the spreadsheet, then PDF", ExportExcel, "", "", 0, "Listenformat 3.0"},
        {"a form chosen meanwhile stays", ExportPDF, "", "Mittelformat", 1, "Mittelformat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        param.setPrtAusgabeForm(QStringLiteral("Listenformat 3.0")); // closing the dialog keeps its form
        zustand.ExportFormatCode = c.openedWith;
        auto dlg = open(true);
        auto* formats = w<QComboBox>(*dlg, "cboExportformat");
        auto* forms = w<QComboBox>(*dlg, "cboAusgabeform");
        if (*c.before) {
            // Checked because setting -1 would silently clear the box instead of choosing a form.
            const int at = forms->findText(QLatin1String(c.before));
            ASSERT_GE(at, 0) << items(forms).join(u'|').toStdString();
            forms->setCurrentIndex(at);
        }
        // Entry 3 is the spreadsheet. In the third case the dialog already stands on it, so this
        // changes nothing and the form before it can only come from the stored parameter.
        formats->setCurrentIndex(3);
        ASSERT_EQ(forms->currentText(), QStringLiteral("Excel Export Format"));
        if (*c.meanwhile) {
            const int at = forms->findText(QLatin1String(c.meanwhile));
            ASSERT_GE(at, 0) << items(forms).join(u'|').toStdString();
            forms->setCurrentIndex(at);
        }
        formats->setCurrentIndex(c.then);
        EXPECT_EQ(forms->currentText(), QLatin1String(c.expected));
        // The spreadsheet turns the cover sheet off; leaving it must turn it on again.
        EXPECT_TRUE(w<QCheckBox>(*dlg, "chkDeckblatt")->isEnabled());
        click(*dlg, "cmdCancel");
    }
}

// Follows the choices through a change of list, through closing with Cancel and opening again, and
// finally against a node selected in the tree.
TEST_F(frmPrintTest, TheDialogKeepsWhatTheUserChose) {
    secondList();
    // Another list keeps the chosen output form: the workbook export still runs.
    {
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(3);
        auto* forms = w<QComboBox>(*dlg, "cboAusgabeform");
        ASSERT_EQ(forms->currentText(), QStringLiteral("Excel Export Format"));
        // Changing the list must not put the stored output form back, or OK would refuse a form
        // unfit for the spreadsheet.
        w<QComboBox>(*dlg, "cboListen")->setCurrentIndex(1);
        EXPECT_EQ(forms->currentText(), QStringLiteral("Excel Export Format"));
        click(*dlg, "cmdOK");
        EXPECT_TRUE(prompts.prompt->requests().isEmpty());
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(QFile::exists(opened.first()));
    }
    // Closed and opened again: list, register, answers and file name as they were left.
    const QString kunde = dir.path() + QStringLiteral("/Kunde.pdf");
    {
        auto dlg = open(true);
        // The dialog before ended on the spreadsheet and its choices are remembered, so the first
        // entries are chosen explicitly here.
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(0);
        w<QComboBox>(*dlg, "cboListen")->setCurrentIndex(0);
        w<QComboBox>(*dlg, "cboBestaende")->setCurrentIndex(2);
        w<QCheckBox>(*dlg, "chkNein")->setChecked(true);
        w<QCheckBox>(*dlg, "chkUnsicher")->setChecked(false);
        w<QLineEdit>(*dlg, "txtFileName")->setText(kunde);
        // Leaving by Cancel keeps the choices just as OK does.
        click(*dlg, "cmdCancel");
        EXPECT_FALSE(dlg->isVisible());
    }
    auto dlg = open(true);
    EXPECT_EQ(w<QComboBox>(*dlg, "cboListen")->currentIndex(), 0);
    EXPECT_EQ(w<QComboBox>(*dlg, "cboBestaende")->currentIndex(), 2);
    EXPECT_TRUE(w<QCheckBox>(*dlg, "chkNein")->isChecked());
    EXPECT_FALSE(w<QCheckBox>(*dlg, "chkUnsicher")->isChecked());
    // The 2 Nein marks of register 45; Unsicher is no longer ticked.
    EXPECT_EQ(dlg->PrintCount(), 2);
    EXPECT_EQ(w<QLineEdit>(*dlg, "txtFileName")->text(), kunde);
    // Another node selected in the tree: the dialog follows it, as it always did.
    click(*dlg, "cmdCancel");
    // Built by hand, as open() does not set a selected node. L2 has to win over the remembered
    // first list and give index 1.
    frmPrintKontext k(context());
    k.zustand = &zustand;
    k.bExportMode = true;
    k.selectedKey = QStringLiteral("L2");
    k.PrinterList = QStringList();
    frmPrint other(k);
    auto* listen = testsupport::child<QComboBox>(other, "cboListen");
    ASSERT_TRUE(listen);
    EXPECT_EQ(listen->currentIndex(), 1);
}

// What the user sets in the two printer dialogs, paper, orientation and copies, has to arrive in
// the printed file.
TEST_F(frmPrintTest, PrinterAndPageSetUpReachThePrint) {
    printers.names = QStringList{QStringLiteral("PDF-Drucker")};
    param.setAppPrinter(QStringLiteral("PDF-Drucker"));
    onPrinterDialog = [](QPrinter& printer) {
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setCopyCount(2);
    };
    auto dlg = open(false);
    // The dialogs work on this printer object, so it has to exist before they are opened.
    ASSERT_NE(dlg->PreviewPrn(), nullptr);
    click(*dlg, "cmdSeiteEinrichten");
    click(*dlg, "cmdEigenschaften");
    // Page set-up asks for kind 1 and the printer's properties for kind 0, in the order of the
    // clicks.
    EXPECT_EQ(setupKinds, QList<int>({1, 0}));
    // The number of copies set in the printer dialog shows up in the dialog's own box.
    EXPECT_EQ(w<QComboBox>(*dlg, "cboAnzahl")->currentText(), QStringLiteral(" 2"));
    // A full-record form: no list format decides the orientation.
    auto* forms = w<QComboBox>(*dlg, "cboAusgabeform");
    forms->setCurrentIndex(forms->findText(QStringLiteral("Kurzformat")));
    click(*dlg, "cmdOK");
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    ASSERT_EQ(printers.files.size(), 1);
    QString size;
    const int pages = pdfPages(printers.files.first(), &size);
    // Two copies, one after the other: the second half repeats the first.
    ASSERT_GE(pages, 2);
    ASSERT_EQ(pages % 2, 0);
    // Has pdftotext read a single page by giving the same number as first and last page; "-" sends
    // the text to standard output.
    auto pageText = [&](int page) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), printers.files.first(), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_FALSE(pageText(1).trimmed().isEmpty());
    // With 4 pages in the file, page 1 has to equal page 3, the first one of the second copy. The
    // non-empty check before it rules out two blank pages agreeing.
    EXPECT_EQ(pageText(1), pageText(pages / 2 + 1));
    const QStringList wh = size.split(QStringLiteral(" x "));
    ASSERT_EQ(wh.size(), 2) << size.toStdString();
    // PDF sizes are in points, 72 to the inch: 210 / 25.4 * 72 is about 595.3 and 148 / 25.4 * 72
    // about 419.5. The wider side coming first proves landscape.
    EXPECT_NEAR(wh[0].toDouble(), 595.3, 1.0); // 210 mm across
    EXPECT_NEAR(wh[1].toDouble(), 419.5, 1.0); // 148 mm high
}

// Without a printer the dialog still opens for printing with OK switched off, and the preview
// works. The notice is bound to a mark for the whole run, which the test clears at the start and
// again before the pictures.
TEST_F(frmPrintTest, WithoutAPrinterPrintKeepsItsModeAndPreviewAndSaysSoOncePerRun) {
    setKeinDruckerHinweisGesagt(false);
    struct Case {
        const char* sprache;
        const char* title;
        const char* placeholder;
        int notices; // the first opening of the run tells, later ones do not
    };
    const Case cases[] = {{"DE", "Drucken", "Kein Drucker eingerichtet", 1}, {"EN", "Print", "No printer installed", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprache);
        // Clears the recorded questions but not the mark that the notice was given, so the second
        // language expects none.
        prompts.prompt->clear();
        param.setPgmSprache(QLatin1String(c.sprache));
        auto dlg = open(false);
        // Runs what the opening has queued, so that the notice is on record before it is counted.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dlg->keinDrucker());
        EXPECT_EQ(dlg->windowTitle(), QLatin1String(c.title));
        EXPECT_TRUE(w<QGroupBox>(*dlg, "fraDrucker")->isVisible());
        EXPECT_FALSE(w<QGroupBox>(*dlg, "fraAusgabe")->isVisible());
        EXPECT_EQ(w<QComboBox>(*dlg, "cboPrinter")->placeholderText(), QLatin1String(c.placeholder));
        EXPECT_FALSE(w<QPushButton>(*dlg, "cmdOK")->isEnabled());
        EXPECT_EQ(w<QPushButton>(*dlg, "cmdOK")->toolTip(), QLatin1String(c.placeholder));
        EXPECT_FALSE(w<QPushButton>(*dlg, "cmdEigenschaften")->isEnabled());
        ASSERT_EQ(prompts.prompt->requests().size(), c.notices);
        if (c.notices) {
            EXPECT_EQ(prompts.prompt->requests()[0].text, keinDruckerText(QLatin1String(c.sprache)));
            EXPECT_EQ(prompts.prompt->requests()[0].icon, PromptIcon::Information);
        }
        testsupport::screenshot(dlg.get(), QStringLiteral("frmPrint_ohne_Drucker_") + QLatin1String(c.sprache));

        // The preview shows the output; its own Print is off, and says why.
        auto* preview = w<QPushButton>(*dlg, "cmdVorschau");
        ASSERT_TRUE(preview->isVisible());
        ASSERT_TRUE(preview->isEnabled());
        int pages = -1;
        bool printOff = false;
        // The preview blocks the click below, so it is watched and closed from a timer.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = dynamic_cast<frmPreview*>(QApplication::activeModalWidget());
            // A page count from 0 up means the work is done, and a late tick leaves the window
            // alone.
            if (!window || pages >= 0) return;
            const PrintDocument* doc = window->presenter().document();
            // All four signs are awaited, because the document appears before its pages are
            // complete and a picture taken earlier would show a half-filled window.
            if (!doc || window->presenter().previewPending() || window->pbFortschritt()->isVisible() ||
                doc->pages().isEmpty())
                return;
            pages = int(doc->pages().size());
            printOff = !window->cmdDrucken()->isEnabled() &&
                       window->cmdDrucken()->toolTip() == QLatin1String(c.placeholder);
            testsupport::screenshot(window, QStringLiteral("frmPrint_ohne_Drucker_Vorschau_") + QLatin1String(c.sprache));
            window->close();
        });
        poll.start();
        click(*dlg, "cmdVorschau");
        poll.stop();
        EXPECT_GE(pages, 1);
        EXPECT_TRUE(printOff);
        EXPECT_TRUE(dlg->isVisible());
        // The preview must not add a notice of its own, so the number is the same as right after
        // opening.
        EXPECT_EQ(prompts.prompt->requests().size(), c.notices);
        EXPECT_TRUE(printers.files.isEmpty());
    }

    // The notice as the user sees it over the dialog.
    for (const char* sprache : {"DE", "EN"}) {
        // Cleared for each language, since otherwise the second picture would have no notice to
        // show.
        setKeinDruckerHinweisGesagt(false);
        param.setPgmSprache(QLatin1String(sprache));
        auto shot = std::make_shared<ScreenshotPrompt>(QStringLiteral("frmPrint_kein_Drucker_Hinweis_") + QLatin1String(sprache));
        auto previous = setErrorPrompt(shot);
        auto dlg = open(false);
        QCoreApplication::processEvents();
        setErrorPrompt(previous);
        ASSERT_EQ(shot->requests.size(), 1);
        EXPECT_EQ(shot->requests[0].text, keinDruckerText(QLatin1String(sprache)));
    }
    param.setPgmSprache(QStringLiteral("DE"));

    // Export stays as it was.
    prompts.prompt->clear();
    // The printers are still missing at this point; an export does not depend on them and must not
    // mention them.
    auto exportDialog = open(true);
    QCoreApplication::processEvents();
    click(*exportDialog, "cmdOK");
    EXPECT_EQ(exportDialog->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Export.pdf")));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());

    // With a printer the print goes there, and nothing is said.
    printers.names = QStringList{QStringLiteral("Buero")};
    param.setAppPrinter(QStringLiteral("Buero"));
    auto withPrinter = open(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(withPrinter->keinDrucker());
    click(*withPrinter, "cmdOK");
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_GE(pdfPages(printers.files.first()), 1);
    EXPECT_EQ(withPrinter->result(), QDialog::Accepted);
}

// The index counts as in the export format box: 0 pdf, 1 rtf, 2 htm, 3 xlsx. A known ending is
// replaced whatever its case, and blanks at the end are dropped. An unknown one is taken as part
// of the name, so Liste.docx becomes Liste.docx.xlsx.
TEST(AusgabeformenTest, SetExtensionReplacesAKnownEndingInAnyCase) {
    struct Case {
        const char* in;
        int index;
        const char* out;
    };
    const Case cases[] = {
        {"/tmp/Liste.HTML", 3, "/tmp/Liste.xlsx"}, {"/tmp/Liste.Pdf   ", 3, "/tmp/Liste.xlsx"},
        {"/tmp/Liste.XLSX", 0, "/tmp/Liste.pdf"},  {"/tmp/Liste.xls", 2, "/tmp/Liste.htm"},
        {"/tmp/Liste", 1, "/tmp/Liste.rtf"},       {"/tmp/Liste.docx", 3, "/tmp/Liste.docx.xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetExtension(QString::fromUtf8(c.in), c.index), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
} // namespace printtest

namespace printtest {
namespace {

// Tests the offered forms and the chosen form's layout without opening a dialog; the formats come
// from add() and the preselection from the parameters.
class AusgabeformenFixture : public PrintFixture {
protected:
    // The English name is the German one with " EN" added, so a list filled in the wrong language
    // can be told apart. With liste false the format exists but is no list format.
    void add(qint16 nr, const QString& name, qint32 typ, bool liste = true) {
        formate.setName(nr, QStringLiteral("DE"), name);
        formate.setName(nr, QStringLiteral("EN"), name + QStringLiteral(" EN"));
        formate.setTyp(nr, typ);
        formate.setListe(nr, liste);
    }
};

// Type 0 is offered to both searches and type 3 to the title search alone, while type 1 reaches
// neither of these two. The title search preselects its own format at index 1, although the stored
// Kurzformat stands at 2; for the identical search index 1 is Kurzformat itself.
TEST_F(AusgabeformenFixture, ATitleListIsOfferedItsTitleFormatAndNotTheFirmFormat) {
    add(1, QStringLiteral("Listenformat 3.0"), 0);
    add(2, QStringLiteral("Firmen"), 1);
    add(3, QStringLiteral("Titel"), 3);
    param.setPrtAusgabeForm(QStringLiteral("Kurzformat"));
    const Ausgabeformliste titles = FillAusgabeform(formate, param, hvx_recherche_Titel, QStringLiteral("DE"));
    EXPECT_EQ(titles.entries,
              QStringList({"Listenformat 3.0", "Titel", "Kurzformat", "Mittelformat", "Langformat"}));
    EXPECT_EQ(titles.selected, 1);
    const Ausgabeformliste ident = FillAusgabeform(formate, param, hvx_recherche_Identisch, QStringLiteral("DE"));
    EXPECT_EQ(ident.entries, QStringList({"Listenformat 3.0", "Kurzformat", "Mittelformat", "Langformat"}));
    EXPECT_EQ(ident.selected, 1);
}

// With no format defined, three built-in list layouts take the place of the user's ahead of the
// three full-record forms. No form was stored by the test, and -1 means that none is preselected.
TEST_F(AusgabeformenFixture, WithoutFormatsTheBuiltInListLayoutsAreOffered) {
    const Ausgabeformliste en = FillAusgabeform(formate, param, hvx_recherche_Identisch, QStringLiteral("EN"));
    EXPECT_EQ(en.entries, QStringList({"List format 3.0", "List format 2.0", "List format", "Short format",
                                       "Middle format", "Long format"}));
    EXPECT_EQ(en.selected, -1);
}

// Turns the text of a chosen form into what the run needs: a format number, or 0 with a layout
// name and the sections to print.
TEST_F(AusgabeformenFixture, AnOutputFormGivesTheRunItsLayoutAndSections) {
    // Shares its name with a built-in form but is not marked as a list. The lookup by name still
    // finds it and gives format 1 without sections.
    add(1, QStringLiteral("Kurzformat"), 0, false);
    // A form of the user's own; its two fields have to come back as sections in the order they
    // were added.
    param.AddNewAusgabeForm(QStringLiteral("Eigene"), QString());
    param.AusgabeFormat(1)->SetFeld(QStringLiteral("Inhaber"));
    param.AusgabeFormat(1)->SetFeld(QStringLiteral("GrundInfo"));
    struct Case {
        const char* text;
        const char* sprache;
        qint16 format;
        const char* sFormat;
        QStringList sections;
    };
    const QStringList liste = {"GrundInfo", "Markentext", "Klassen"};
    // The language matters for some names: "Listenformat" gives the layout with the owner in
    // German, but falls back to Liste3.0 in English. "Langformat" is understood in English as
    // well. A name that is not known gives Volltext with no sections instead of an error.
    const Case cases[] = {
        {"Kurzformat", "DE", 1, "Volltext", {}},
        {"Listenformat", "DE", 0, "ListeInhaber", liste + QStringList{"Inhaber"}},
        {"Listenformat", "EN", 0, "Liste3.0", liste},
        {"Long format", "EN", 0, "Volltext", {"*", "Logo"}},
        {"Langformat", "EN", 0, "Volltext", {"*", "Logo"}},
        {"Eigene", "DE", 0, "Volltext", {"GrundInfo", "Inhaber"}},
        {"Unbekannt", "DE", 0, "Volltext", {}},
    };
    for (const Case& c : cases) {
        const Ausgabeform f = Ausgabeformauswahl(formate, param, QString::fromUtf8(c.text), QLatin1String(c.sprache));
        EXPECT_EQ(f.format, c.format) << c.text;
        EXPECT_EQ(f.sFormat, QLatin1String(c.sFormat)) << c.text;
        EXPECT_EQ(f.sections, c.sections) << c.text;
    }
}

} // namespace
} // namespace printtest
