// Every place an English user reads a date, driven as the user gets there: the cover sheet
// and a record on screen and printed, the list in the print preview, the PDF, rich-text,
// HTML and workbook exports, the status bar and the batch window. One date, 5 November,
// shows as "05/11/…" in each of them, day first as the edition's English texts write their
// dates; the month-first "11/05/…" shows nowhere. Skipped while the sample edition is missing.

#include "PdfReading.h"
#include "PrintFixture.h"
#include "ResultBrowserFixture.h"
#include "XlsxReader.h"

#include "common/clsBestaende.h"
#include "main/batch/frmBatch.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/formats/ModMain_Formate.h"
#include "main/formats/clsFormate.h"
#include "main/options/OptionsPresenter.h"
#include "main/options/frmParameter.h"
#include "main/print/PrintDocument.h"
#include "main/print/PrintPage.h"
#include "main/print/frmPreview.h"
#include "main/print/frmPrint.h"
#include "platform/OleDate.h"
#include "result/model/clsDefinitionen.h"
#include "result/render/RtfReader.h"
#include "support/Lookup.h"
#include "support/SampleResult.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <utility>

using namespace browsertest;
using namespace hvx;
using namespace hvx::print;

namespace {

// A day that reads as another day when its day and month trade places; a year no record
// of the sample edition has, so that every "05/11" found is this day.
const QDate kDay(2031, 11, 5);
const QString kDayFirst = QStringLiteral("05/11/2031");
const QString kMonthFirst = QStringLiteral("11/05/2031");

class EnglishDates : public ResultBrowserFixture {
protected:
    void SetUp() override {
        ResultBrowserFixture::SetUp();
        if (!QFileInfo::exists(sampleresult::sample() + QStringLiteral("IDX15W.HVX"))) GTEST_SKIP() << "no sample edition";
        std::shared_ptr<clsResult> result(&context.result, [](clsResult*) {});
        ASSERT_NO_FATAL_FAILURE(sampleresult::fillRegisterLists(result, {15}));
        context.result.setGeaendert(false);
        param.setIndexQuelle(QStringLiteral("1"));
        param.setPgmSprache(QStringLiteral("EN"));
        param.setPrtSprache(QStringLiteral("EN"));
    }

    // The day as the edition stores it: the status of the register, the run of the list,
    // and the application and publication dates of mark `mdx` (record bytes 7 and 11:
    // year high and low byte, month, day).
    void dateEverything(qint32 mdx) {
        context.result.Bestand(1)->setStand(15, QStringLiteral("Stand 05.11.2031"));
        context.result.setLastRun(1, toOleDate(QDateTime(kDay, QTime(14, 5))));
        clsMarken& marken = *context.result.Bestand(1)->Marken(15);
        QByteArray fix = marken.StringFix_Uncompressed(mdx);
        ASSERT_GE(fix.size(), 14);
        for (int at : {6, 10}) {
            fix[at] = char(kDay.year() >> 8);
            fix[at + 1] = char(kDay.year() & 0xFF);
            fix[at + 2] = char(kDay.month());
            fix[at + 3] = char(kDay.day());
        }
        marken.setStringFix(mdx, fix);
        // The one mark answered "Yes": the outputs below hold it alone.
        marken.setAntwort(mdx, hvx_antwort_Ja);
    }

    // The plain text of a rich text as a reader shows it.
    static QString plain(const QString& rtf) {
        QTextDocument doc;
        RtfReader::read(rtf, doc);
        return doc.toPlainText();
    }

    // The print and export dialog over the program's result, as the file menu opens it.
    std::unique_ptr<frmPrint> openPrint(bool exportMode) {
        context.result.BuildTree(sink);
        PrintContext c(context.result, formate, param, tree, cancel);
        c.bestaende = &catalogue;
        c.printers = &printers;
        frmPrintKontext k(c);
        k.bExportMode = exportMode;
        k.zustand = &zustand;
        k.selectedKey = QStringLiteral("L1");
        k.printers = &printers;
        k.PrinterList = printers.names;
        k.openFile = [](const QString&) {};
        k.formatEditor = [](QWidget*, int) {};
        auto dlg = std::make_unique<frmPrint>(k);
        dlg->show();
        return dlg;
    }

    template <typename T>
    static T* w(QWidget& dlg, const char* name) {
        T* widget = dlg.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // List 1's marks answered "Yes", in the program's list format with the date columns,
    // in English, with the cover sheet.
    void choose(frmPrint& dlg) {
        auto* cboListen = w<QComboBox>(dlg, "cboListen");
        ASSERT_TRUE(cboListen);
        cboListen->setCurrentIndex(0);
        auto* forms = w<QComboBox>(dlg, "cboAusgabeform");
        ASSERT_TRUE(forms);
        const int at = forms->findText(datedFormat);
        ASSERT_GE(at, 0) << datedFormat.toStdString();
        forms->setCurrentIndex(at);
        auto* cboDruckSprache = w<QComboBox>(dlg, "cboDruckSprache");
        ASSERT_TRUE(cboDruckSprache);
        cboDruckSprache->setCurrentIndex(1);
        auto* chkDeckblatt = w<QCheckBox>(dlg, "chkDeckblatt");
        ASSERT_TRUE(chkDeckblatt);
        chkDeckblatt->setChecked(true);
        auto* chkJa = w<QCheckBox>(dlg, "chkJa");
        ASSERT_TRUE(chkJa);
        chkJa->setChecked(true);
        for (const char* box : {"chkNein", "chkUnsicher", "chkUnbeantwortete"}) {
            auto* unticked = w<QCheckBox>(dlg, box);
            ASSERT_TRUE(unticked);
            unticked->setChecked(false);
        }
    }

    // The export file of format `index` (0 PDF, 1 rich text, 2 HTML, 3 workbook) as the
    // dialog writes it.
    QString exportTo(int index, const QString& name) {
        const QString file = out.file(name);
        auto dlg = openPrint(true);
        auto* format = w<QComboBox>(*dlg, "cboExportformat");
        auto* fileName = w<QLineEdit>(*dlg, "txtFileName");
        auto* ok = w<QPushButton>(*dlg, "cmdOK");
        if (!format || !fileName || !ok) return file; // w() named the one missing
        format->setCurrentIndex(index);
        choose(*dlg);
        fileName->setText(file);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Accepted) << file.toStdString();
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        return file;
    }

    // The text of the print preview's pages, read while the preview window is open.
    QString previewText() {
        auto dlg = openPrint(false);
        choose(*dlg);
        return printtest::previewText([&] { testsupport::clickOn(w<QPushButton>(*dlg, "cmdVorschau")); });
    }

    MemoryTreeSink sink;
    MemoryPrintTree tree{sink};
    CancelToken cancel;
    clsFormate formate;
    clsBestaende catalogue;
    testsupport::TempDir out;
    printtest::PdfPrinters printers{out.path()};
    ExportZustand zustand;
    QString datedFormat; // the English name of the program's list format with date columns
};

TEST_F(EnglishDates, EveryPlaceAUserReadsADateWritesItDayFirst) {
    browser::ResultBrowser& b = install();
    ModMain::SetLanguage(window);
    b.coverSheet().SetLanguage();
    commands().cboSprache()->setCurrentIndex(1); // the record in English
    window.SetupStatusbar();
    window.setClock([] { return QDateTime(kDay, QTime(9, 30)); });
    b.BuildTree();
    QTreeWidgetItem* list = b.node(QStringLiteral("L1"));
    ASSERT_TRUE(list && list->childCount() && list->child(0)->childCount());
    const QString markKey = browser::ResultBrowser::keyOf(list->child(0)->child(0));
    const qint32 mdx = markKey.section(u'M', -1).toInt();
    ASSERT_GT(mdx, 0) << markKey.toStdString();
    ASSERT_NO_FATAL_FAILURE(dateEverything(mdx));

    // The print dialog's formats and registers; the format of the program whose columns
    // hold the application, publication and registration dates.
    ModMain::LadeFormate(formate, out.file(QStringLiteral("Formate.dat")), QStringLiteral("EN"));
    for (qint16 i = 1; i <= formate.Anzahl() && datedFormat.isEmpty(); ++i)
        for (qint16 c = 1; c <= formate.Fields(i).Anzahl(); ++c)
            if (formate.Liste(i) && formate.Fields(i).Field(c, 1) == hvx_FormatField_ADatum) datedFormat = formate.Name(i, QStringLiteral("EN"));
    ASSERT_FALSE(datedFormat.isEmpty());
    catalogue.LoadFile(sampleresult::sample() + QStringLiteral("VTR00.HVX"));
    printers.names = QStringList{QStringLiteral("PDF printer")};
    param.setAppPrinter(QStringLiteral("PDF printer"));
    zustand.ExportFolder = out.path() + u'/';

    // The batch window over a project whose job ran on the day.
    context.batch.Init();
    context.batch.setName(QStringLiteral("Watch"));
    context.batch.setPfad(out.file(QStringLiteral("results")));
    context.batch.setFileName(out.file(QStringLiteral("watch.vtp")));
    context.batch.AddAuftrag(QStringLiteral("DE"), false, QStringLiteral("MAR = 'ROT*'"), QStringLiteral("Job1"),
                             QStringLiteral("Professional") + QChar(250) + QStringLiteral("0|MAR|=|ROT*"));
    context.batch.Auftrag(1)->setErfolgreich(true);
    context.batch.Auftrag(1)->setAusfuehrung(QDateTime(kDay, QTime(9, 30)));

    struct Place {
        const char* name;
        std::function<QString()> read; // what the user reads there
        QStringList shown;             // among it
        int times;                     // the day at least so often: each date of the place
    };
    const Place places[] = {
        {"cover sheet",
         [&] {
             click(QStringLiteral("L1"));
             timer->fire();
             return b.coverSheet().rtfDeckblatt()->toPlainText();
         },
         {QStringLiteral("Status ") + kDayFirst, kDayFirst + QStringLiteral(" 14:05")},
         2},
        {"cover sheet printed",
         [&] {
             click(QStringLiteral("L1"));
             timer->fire();
             b.coverSheet().cmdPrint()->click();
             return printed.isEmpty() ? QString() : plain(printed.last());
         },
         {QStringLiteral("Status ") + kDayFirst, kDayFirst + QStringLiteral(" 14:05")},
         2},
        {"record view",
         [&] {
             click(markKey);
             timer->fire();
             return b.markView().rtf()->toPlainText();
         },
         {QStringLiteral("Application:\t") + kDayFirst, QStringLiteral("Publication:\n") + kDayFirst},
         2},
        {"record printed",
         [&] {
             click(markKey);
             timer->fire();
             commands().markTool(QStringLiteral("print"))->trigger();
             return printed.isEmpty() ? QString() : plain(printed.last());
         },
         {QStringLiteral("Application:\t") + kDayFirst, QStringLiteral("Publication:\n") + kDayFirst},
         2},
        {"status bar", [&] { return static_cast<QLabel*>(window.statusPanels().value(0))->text(); }, {kDayFirst}, 1},
        // The outputs of the list: its cover sheet, then the row of the mark with its
        // application and publication dates.
        {"list in the print preview", [&] { return previewText(); }, {QStringLiteral("Status ") + kDayFirst}, 4},
        {"PDF export",
         [&] {
             return pdfreading::runProgram(QStringLiteral("pdftotext"),
                                           {exportTo(0, QStringLiteral("list.pdf")), QStringLiteral("-")});
         },
         {QStringLiteral("Status ") + kDayFirst},
         4},
        {"rich-text export",
         [&] {
             QFile f(exportTo(1, QStringLiteral("list.rtf")));
             return f.open(QIODevice::ReadOnly) ? plain(QString::fromLatin1(f.readAll())) : QString();
         },
         {QStringLiteral("Status ") + kDayFirst},
         4},
        {"HTML export",
         [&] {
             QFile f(exportTo(2, QStringLiteral("list.htm")));
             QTextDocument doc;
             if (f.open(QIODevice::ReadOnly)) doc.setHtml(QString::fromUtf8(f.readAll()));
             return doc.toPlainText();
         },
         {QStringLiteral("Status ") + kDayFirst},
         4},
        {"workbook export",
         [&] {
             const printtest::XlsxSheet sheet = printtest::readXlsx(exportTo(3, QStringLiteral("list.xlsx")));
             QStringList cells;
             for (const QStringList& row : sheet.rows) cells << row.join(u'\t');
             return cells.join(u'\n');
         },
         {QStringLiteral("\t") + kDayFirst + QStringLiteral("\t") + kDayFirst},
         2},
        {"batch window",
         [&] {
             frmBatch batchWindow(context, *prompts.prompt, BatchWindowPorts{}, nullptr,
                                  [] { return QDateTime(kDay, QTime(9, 30)); });
             batchWindow.show();
             QTreeWidget* jobs = batchWindow.lwSuche();
             if (jobs->topLevelItemCount() < 1) return QString();
             QTest::mouseClick(jobs->viewport(), Qt::LeftButton, {}, jobs->visualItemRect(jobs->topLevelItem(0)).center());
             const QLabel* status = testsupport::child<QLabel>(batchWindow, "lblStatus");
             return jobs->topLevelItem(0)->text(5) + u'\n' + (status ? status->text() : QString());
         },
         {kDayFirst + QStringLiteral(" 09:30:00 - Successful"), kDayFirst + QStringLiteral(" 09:30:00")},
         2},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const QString text = place.read();
        for (const QString& shown : place.shown) EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        EXPECT_GE(text.count(kDayFirst), place.times) << text.toStdString();
        // Neither month first nor in the German form.
        EXPECT_FALSE(text.contains(kMonthFirst)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("05.11.2031"))) << text.toStdString();
    }
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// The English cover sheet beside Options ▸ Status, both as the program shows them: the
// as-of texts of the edition and the cover sheet's update status, the same day in one form.
TEST_F(EnglishDates, CoverSheetBesideTheOptionsStatus) {
    // The edition's as-of texts, read as the program reads them at start.
    const Datenstand saved = datenstand();
    const auto restore = qScopeGuard([&] { datenstand() = saved; });
    DatenstandPorts edition;
    edition.text = [](int group, int number) { return modSprache::GetText(group, number); };
    edition.version = {0, 1, 0};
    ASSERT_TRUE(ModMain::CheckDatenstand(sampleresult::sample(), false, edition));
    const auto& german = datenstand().StandTexte[StandDeutsch];
    const auto& english = datenstand().StandTexte[StandEnglisch];
    // The search dialog hands the German status of the published and the unpublished German
    // marks to the list, as it does after every search.
    context.result.Bestand(1)->setStand(15, german[StandDE] + u'|' + german[StandDEU]);

    browser::ResultBrowser& b = install();
    window.resize(1500, 700); // the cover sheet's date column in the picture
    ModMain::SetLanguage(window);
    b.coverSheet().SetLanguage();
    b.BuildTree();
    click(QStringLiteral("L1"));
    timer->fire();
    ASSERT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt"));
    const QString cover = b.coverSheet().rtfDeckblatt()->toPlainText();

    param.setIndexQuelle(QStringLiteral("2")); // a local edition: the options show its status
    options::OptionsPorts ports;
    ports.laufwerke = [] { return QStringList(); };
    ports.checkDatenstand = [](const QString&, bool& zuAlt) { return !(zuAlt = false); };
    frmParameter options(context, ports);
    options.show();
    options.selectTab(7);

    // Each date of the options' status stands in the cover sheet in the same form.
    static const QRegularExpression date(QStringLiteral("\\d{2}/\\d{2}/\\d{4}"));
    int compared = 0;
    for (const auto& [key, caption] : {std::pair{StandDE, "Germany"}, std::pair{StandDEU, "Germany (unpublished)"}}) {
        SCOPED_TRACE(caption);
        const QLabel* shown = options.findChild<QLabel*>(key == StandDE ? QStringLiteral("lblStandDE") : QStringLiteral("lblStandDEU"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), english[key]);
        const QString day = date.match(shown->text()).captured();
        ASSERT_FALSE(day.isEmpty()) << shown->text().toStdString();
        EXPECT_TRUE(cover.contains(QStringLiteral("\t%1\tStatus %2").arg(QLatin1String(caption), day))) << cover.toStdString();
        ++compared;
    }
    EXPECT_EQ(compared, 2);

    // One picture: the cover sheet as the browser shows it, Options ▸ Status beside it.
    QWidget* sheet = testsupport::child<QWidget>(window, "pnlDeckblatt");
    ASSERT_TRUE(sheet);
    const QImage left = sheet->grab().toImage();
    const QImage right = options.grab().toImage();
    QImage both(left.width() + 16 + right.width(), qMax(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width() + 16, 0, right);
    }
    EXPECT_FALSE(testsupport::screenshot(both, QStringLiteral("english_dates_cover_sheet_and_options_status")).isEmpty());
}

} // namespace
