// The windows of the result side under each widget font a Debian desktop may give them
// (tests/support/TextFit.h; the search side's windows: tests/mainonline/WindowTextsTest.cpp):
// the print and export dialog, the preview, the list merge, the options, the batch window
// and the main window over a result, in German and English.

#include "MergeFixture.h"
#include "PrintFixture.h"
#include "ResultBrowserFixture.h"
#include "main/batch/frmBatch.h"
#include "main/browser/frmZusammenfuegen.h"
#include "main/core/ProgramContext.h"
#include "main/mainwindow/frmMain.h"
#include "main/options/frmParameter.h"
#include "main/print/frmFormatdefinition.h"
#include "main/print/frmPreview.h"
#include "main/print/frmPrint.h"
#include "platform/ErrorPrompt.h"
#include "support/TextFit.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace printtest {
namespace {

using testsupport::kDesktopFamilies;

// The main window over a result of two lists, as the result browser's tests open it, at each
// kind of node: a list's cover sheet, a register's hit list, a mark.
struct MainWindowOpener : browsertest::ResultBrowserFixture {
    // Pure virtual in the GoogleTest base class; the empty body lets the fixture be created as a
    // plain object inside another test.
    void TestBody() override {}
    void open(testsupport::WindowTextCheck& table) {
        // No test runner drives this object, so SetUp and TearDown are called by hand around each
        // opening.
        SetUp();
        param.setPgmSprache(table.language);
        for (qint16 ldx : {1, 2}) {
            context.result.setRecherchetyp(ldx, hvx_recherche_Aehnlich);
            context.result.setName(ldx, ldx == 1 ? QStringLiteral("Überwachung Sonnenblume 2026") : QStringLiteral("Mond"));
        }
        // Three marks in register 15, so that the list has a node L1B15M2 to click on below.
        for (int k = 1; k <= 3; ++k) addMark(1, 15, QStringLiteral("SONNENBLUMENKERNE %1").arg(k), QString::number(30240000 + k));
        addMark(2, 45, QStringLiteral("MOND"), QStringLiteral("018123456"));
        hvx::browser::ResultBrowser& b = install();
        window.SetupStatusbar();
        b.BuildTree();
        for (const char* key : {"L1", "L1B15", "L1B15M2"}) {
            click(QString::fromLatin1(key));
            // The timer is fired by hand after the click, so work left to it is done before the
            // texts are measured and no real time has to pass.
            timer->fire();
            table.check(&window, QStringLiteral("frmMain / %1").arg(QLatin1String(key)));
        }
        window.close();
        TearDown();
    }
};

// The parameter is the font family. One test walks through all the windows in both languages and
// collects what is cut in a single table, so one run reports every finding instead of stopping at
// the first.
struct MainWindowTexts : PrintFixture, ::testing::WithParamInterface<const char*> {
    testsupport::WindowTextCheck table;
    // The print dialog's context holds a pointer to this, so it is a member and outlives the
    // dialogs.
    ExportZustand zustand;

    void SetUp() override {
        PrintFixture::SetUp();
        // Marks with three different answers (no, unanswered, hint) in two registers.
        for (int i = 0; i < 3; ++i) mark(15, QStringLiteral("Sonnenblumenkerne %1").arg(i), hvx_antwort_Nein);
        mark(15, QStringLiteral("Offen"), hvx_antwort_Unbeantwortet);
        mark(45, QStringLiteral("Mondfinsternis"), hvx_antwort_Hinweis);
        // Both formats get a name in each language, as the same fixture serves the German and the
        // English pass.
        for (qint16 nr : {1, 2}) {
            formate.setName(nr, QStringLiteral("DE"), nr == 1 ? QStringLiteral("Listenformat 3.0") : QStringLiteral("Excel Export Format"));
            formate.setName(nr, QStringLiteral("EN"), nr == 1 ? QStringLiteral("List format 3.0") : QStringLiteral("Excel export format"));
            formate.setListe(nr, true);
        }
        zustand.ExportFolder = dir.path() + u'/';
    }

    void printDialogs() {
        // The same dialog class serves printing and exporting; each mode gets a fresh context and
        // a fresh dialog.
        for (bool exportMode : {false, true}) {
            frmPrintKontext k(context());
            k.run.progress = nullptr;
            k.bExportMode = exportMode;
            k.zustand = &zustand;
            k.printers = &printers;
            k.PrinterList = QStringList{QStringLiteral("Laserdrucker im Besprechungsraum")};
            // Callbacks that would open another window or program do nothing here, so no modal
            // dialog can hold up the test. The file name callback returns a null string, which is
            // also what Qt's own save dialog returns on cancel.
            k.printerDialog = [](QWidget*, int, QPrinter&) {};
            k.FontList = QStringList{"DejaVu Sans", "Arial"};
            k.openFile = [](const QString&) {};
            k.saveFileName = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
            k.formatEditor = [](QWidget*, int) {};
            frmPrint d(k);
            table.check(&d, exportMode ? QStringLiteral("frmPrint (export)") : QStringLiteral("frmPrint"));
        }
        {
            frmPreview w(context());
            table.check(&w, QStringLiteral("frmPreview"));
        }
        {
            // The decimal separator follows the language of the pass: a comma for German, a point
            // for English.
            frmFormatdefinition d(formate, param, table.language == u"DE" ? u',' : u'.');
            table.check(&d, QStringLiteral("frmFormatdefinition"));
        }
    }

    // Each window lives in its own block, so it is destroyed before the next one is built.
    void otherWindows() {
        {
            hvx::clsResult r;
            // Mark "B" of register 15 is in both lists, so the merge window has an overlap to deal
            // with.
            mergetest::addList(r, 1, QStringLiteral("Überwachung Sonnenblume 2026"), {{15, "A"}, {15, "B"}});
            mergetest::addList(r, 2, QStringLiteral("Recherche Mondfinsternis"), {{15, "B"}});
            hvx::ScriptedPrompt prompt;
            hvx::frmZusammenfuegen d(r, prompt, table.language, {});
            table.check(&d, QStringLiteral("frmZusammenfuegen"));
        }
        // Built after the test has set the language in param, and outside the blocks because the
        // options and the batch window both use it.
        hvx::ProgramContext context(param);
        {
            hvx::options::OptionsPorts ports;
            // Fixed drives, printers and fonts keep the dialog's contents independent of the
            // machine that runs the test.
            ports.laufwerke = [] { return QStringList{QStringLiteral("/")}; };
            ports.printers = {QStringLiteral("Laserdrucker im Besprechungsraum")};
            ports.fonts = {QStringLiteral("DejaVu Sans")};
            ports.checkDatenstand = [](const QString&, bool& zuAlt) {
                zuAlt = false;
                return true;
            };
            hvx::frmParameter d(context, ports, QStringLiteral("https://www.vantrel.de"));
            table.check(&d, QStringLiteral("frmParameter"));
        }
        {
            // A fixed clock, so a date or time shown has the same width in every run.
            hvx::frmBatch w(context, *prompts.prompt, hvx::BatchWindowPorts{}, nullptr,
                            [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
            table.check(&w, QStringLiteral("frmBatch"));
        }
        {
            hvx::frmBatchInfo d;
            table.check(&d, QStringLiteral("frmBatchInfo"));
        }
    }
};

TEST_P(MainWindowTexts, EveryWindowShowsItsTextsWhole) {
    table.family = QString::fromLatin1(GetParam());
    const testsupport::WidgetFont font(table.family);
    // If Qt fell back to another font, the checks below would measure the wrong one; the message
    // lists the families installed.
    ASSERT_TRUE(testsupport::familyInUse(table.family)) << QFontDatabase::families().join(", ").toStdString();
    for (const char* l : {"DE", "EN"}) {
        table.language = QString::fromLatin1(l);
        // The table's language and the program's are separate settings and must change together.
        param.setPgmSprache(table.language);
        printDialogs();
        otherWindows();
        // The opener is a fixture of its own with its own param, which is why it sets the language
        // again from the table.
        MainWindowOpener().open(table);
    }
    EXPECT_TRUE(table.failures.isEmpty()) << table.report();
}

// The checker itself: a control squeezed to no width shows none of its text, so it is
// reported like any cut one; an empty one of no width is not.
TEST(TextCheck, AControlOfNoWidthThatHoldsTextIsCut) {
    QWidget window;
    window.resize(300, 120);
    auto* label = new QLabel(QStringLiteral("Treffer"), &window);
    label->setObjectName(QStringLiteral("lblTreffer"));
    label->setGeometry(10, 10, 0, 20);
    auto* button = new QPushButton(QStringLiteral("Suchen"), &window);
    button->setObjectName(QStringLiteral("cmdSuchen"));
    button->setGeometry(10, 40, 0, 24);
    auto* empty = new QLabel(&window);
    empty->setObjectName(QStringLiteral("lblLeer"));
    empty->setGeometry(10, 70, 0, 20);
    window.show();
    const QStringList cut = testsupport::cutTexts(&window);
    // The filter matches substrings, so name and quoted text must appear together, in exactly one
    // entry.
    EXPECT_EQ(cut.filter(QStringLiteral("lblTreffer: \"Treffer\"")).size(), 1) << cut.join('\n').toStdString();
    EXPECT_EQ(cut.filter(QStringLiteral("cmdSuchen: \"Suchen\"")).size(), 1) << cut.join('\n').toStdString();
    EXPECT_TRUE(cut.filter(QStringLiteral("lblLeer")).isEmpty()) << cut.join('\n').toStdString();
}

// One suite per family: ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(DejaVuSans, MainWindowTexts, ::testing::Values(kDesktopFamilies[0]));
// The suite name is only a label; the font comes from the array index, so the two must be kept in
// step.
INSTANTIATE_TEST_SUITE_P(NotoSans, MainWindowTexts, ::testing::Values(kDesktopFamilies[1]));
INSTANTIATE_TEST_SUITE_P(LiberationSans, MainWindowTexts, ::testing::Values(kDesktopFamilies[2]));
INSTANTIATE_TEST_SUITE_P(NimbusSans, MainWindowTexts, ::testing::Values(kDesktopFamilies[3]));

} // namespace
} // namespace printtest
