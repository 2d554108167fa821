// The details a new user meets around the search: the class pickers over the edition,
// files that are no result files, Qt's own dialogs in German, controls that cannot act,
// font lists and captions that fit their text.

#include "ProgramFixture.h"

#include "main/core/ModMain_Schriften.h"
#include "main/core/frmHinweis.h"
#include "main/print/frmFormatdefinition.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "searchform/views/frmBild.h"
#include "searchform/views/frmDatum.h"
#include "searchform/views/frmKlassen.h"
#include "searchform/views/frmLaender.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTextBrowser>
#include <QToolButton>

using namespace hvx;

namespace {

using ProgramDetails = programtest::RunningProgram;

// Sets the first row to the field WKL, opens its picker with the row's button, searches for a term
// there and asks for help with F1. The picker's script runs nested inside the script of the search
// dialog.
TEST_F(ProgramDetails, ViennaPickerListsTheEditionsGroupsAndFindsStern) {
    search([](frmSearchDialog& d) {
        auto* tabs = testsupport::child<QTabBar>(d, "TabSearch");
        // An ASSERT in a script leaves only that lambda. withModal then closes the dialog, and the
        // check for prompts at the end of the test still runs.
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(2);
        RowModel* row = d.ctlSearch()->model().Eingabezeile(1);
        ASSERT_NE(row, nullptr);
        row->FieldKurzSet("WKL");
        // Lets the row's view catch up with the model before its button is looked up and tested
        // for visibility.
        QCoreApplication::processEvents();
        auto* button = d.ctlSearch()->Suchzeile(1)->findChild<QToolButton*>("cmdWienView");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        // withModal stops its timer before it runs a script, so the outer one does not fire again
        // while the picker is open. It copes with a click that blocks until the picker closes as
        // well as with one that returns at once.
        withModal<frmBild>([&] { QTest::mouseClick(button, Qt::LeftButton); QCoreApplication::processEvents(); },
                           [](frmBild& picker) {
                               // Counted before the search text goes in, so this is the full list
                               // of groups and not a list of hits.
                               EXPECT_GT(picker.Tree()->topLevelItemCount(), 10) << "the edition's groups";
                               picker.txtSuche()->setText("Stern");
                               QTest::keyClick(picker.txtSuche(), Qt::Key_Return);
                               ASSERT_GT(picker.Tree()->topLevelItemCount(), 0);
                               bool stern = false;
                               // The iterator walks the whole tree and not just the top level, so
                               // a hit below a group counts too. Case is ignored, so a word that
                               // merely ends in "stern" is also found.
                               for (QTreeWidgetItemIterator it(picker.Tree()); *it; ++it)
                                   stern = stern || (*it)->text(0).contains("Stern", Qt::CaseInsensitive);
                               EXPECT_TRUE(stern);
                               testsupport::screenshot(&picker, "frmBild_Stern");
                               // F1 opens the picker's topic in the program's help pages.
                               QApplication::setActiveWindow(&picker);
                               picker.Tree()->setFocus();
                               QTest::keyClick(picker.Tree(), Qt::Key_F1);
                               QCoreApplication::processEvents();
                               // Chosen by object name, so that another QTextBrowser on screen is
                               // not taken for the help window.
                               QTextBrowser* help = testsupport::waitForWindow<QTextBrowser>(
                                   "the help window",
                                   [](QTextBrowser& w) { return w.objectName() == "HelpWindow"; });
                               ASSERT_NE(help, nullptr);
                               // Only the end of the address is compared, because the folder
                               // before it depends on where the program data lies.
                               EXPECT_TRUE(help->source().toString().endsWith("VantrelDE/Bildklassen.htm"))
                                   << help->source().toString().toStdString();
                               help->close();
                           });
    });
    // No step here should raise a message, so each recorded prompt is reported as a failure with
    // its text.
    for (const PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << p.text.toStdString();
}

// The help page F1 opened over the picker, once its window shows, closed again; empty
// (and a failure) when none showed.
QString takeHelpPage() {
    QTextBrowser* help = testsupport::waitForWindow<QTextBrowser>(
        "the help window", [](QTextBrowser& w) { return w.objectName() == "HelpWindow"; });
    if (!help) return {};
    // Read before close(), so the result does not depend on whether closing destroys the window.
    const QString page = help->source().toString();
    // The next F1 then starts without a help window on screen, and a page left over from the
    // picker before cannot pass for the new one.
    help->close();
    return page;
}

// A fixture of its own, so that one template can serve several picker types and still reach the
// protected withModal.
class PickerHelp : public programtest::RunningProgram {
protected:
    // Opens the picker of a professional row on `field` through its button and presses F1 in it.
    template <class Picker>
    static void expectPickerHelp(frmSearchDialog& d, const char* field, const char* buttonName, const char* page) {
        // The pickers share this code, so the trace tells which field a failure belongs to.
        SCOPED_TRACE(field);
        auto* tabs = testsupport::child<QTabBar>(d, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(2);
        RowModel* row = d.ctlSearch()->model().Eingabezeile(1);
        ASSERT_NE(row, nullptr);
        row->FieldKurzSet(QString::fromLatin1(field));
        QCoreApplication::processEvents();
        // Read as UTF-8 because one of the names, cmdLänder, holds an umlaut; read as Latin-1 it
        // would become two wrong characters and the button would not be found.
        auto* button = d.ctlSearch()->Suchzeile(1)->findChild<QToolButton*>(QString::fromUtf8(buttonName));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        // Carries the page out of the script, which returns nothing. It stays empty if the picker
        // or its help never shows, and then the check at the end fails.
        QString opened;
        withModal<Picker>([&] { QTest::mouseClick(button, Qt::LeftButton); QCoreApplication::processEvents(); },
                          [&](Picker& picker) {
                              QApplication::setActiveWindow(&picker);
                              // Sends the key where a real keystroke would go, or to the picker
                              // itself when none of its widgets has the focus.
                              QWidget* focus = picker.focusWidget() ? picker.focusWidget() : &picker;
                              QTest::keyClick(focus, Qt::Key_F1);
                              QCoreApplication::processEvents();
                              opened = takeHelpPage();
                          });
        EXPECT_TRUE(opened.endsWith(QLatin1String(page))) << opened.toStdString();
    }
};

// All the pickers are opened from the same row of one search dialog. Each call changes the row's
// field, and withModal has closed one picker before the next is opened.
TEST_F(PickerHelp, F1InEachPickerOpensItsTopic) {
    search([](frmSearchDialog& d) {
        expectPickerHelp<frmKlassen>(d, "CLA", "cmdKlassen", "VantrelDE/Klassen.htm");
        expectPickerHelp<frmDatum>(d, "ADA", "cmdMonthView", "VantrelDE/Datum.htm");
        expectPickerHelp<frmLaender>(d, "CRY", "cmdLänder", "VantrelDE/Laender.htm");
    });
    for (const PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << p.text.toStdString();
}

// Loads one good result, then offers three bad files in each language. Each must bring exactly one
// message in the current language and leave the loaded result and the tree as they were.
TEST_F(ProgramDetails, FileThatIsNoResultFileIsRefusedOnceInTheProgramLanguage) {
    const QString good = dir.file("gut.vtr");
    search([](frmSearchDialog& d) { finish(d, "SONNE"); });
    clsResult& r = program->context().result;
    ASSERT_EQ(r.AnzListen(), 1);
    // The saved file serves only as raw material for the damaged case below.
    ASSERT_TRUE(r.SaveToFile(good, "DE"));
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();

    struct Case {
        const char* name;
        QByteArray content;
    };
    // An empty file, plain text, and the first half of a real result file followed by 200 filler
    // bytes. The last one begins like a good file, so looking at its start is not enough to refuse
    // it.
    const Case cases[] = {
        {"leer.vtr", QByteArray()},
        {"text.vtr", QByteArray("Dies ist ein Brief.\r\nMit zwei Zeilen.\r\n")},
        {"kaputt.vtr", bytes.left(bytes.size() / 2) + QByteArray(200, '\x7f')},
    };
    for (const char* sprache : {"DE", "EN"}) {
        // The program starts in German, so only the second round has to switch. It uses the menu
        // command, as a user would.
        if (QLatin1String(sprache) == "EN") commands->action("mnuFileLanguageEnglisch")->trigger();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sprache) + " " + c.name);
            const QString file = dir.file(c.name);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
            // Closing writes out the buffered bytes before the program opens the file.
            out.close();
            // Taken anew for each case and after the language switch, so captions that change with
            // the language do not count as a difference.
            const QString before = topLevelTexts().join('|');
            // Drops the prompts of earlier rounds, so that the count below belongs to this file
            // alone.
            prompts.prompt->clear();
            // Answers the file dialog with this round's file. The lambda refers to the local
            // `file`, which ends with the round, so it has to be set again each time before
            // OpenFile.
            program->filePorts().fileDialog = [&](const FileDialogRequest&) { return file; };
            program->OpenFile();
            // An ASSERT, because first() below needs a list that is not empty.
            ASSERT_EQ(prompts.prompt->requests().size(), 1);
            const QString text = prompts.prompt->requests().first().text;
            EXPECT_TRUE(text.contains(QLatin1String(sprache) == QLatin1String("DE") ? "ist keine" : "is not a")) << text.toStdString();
            EXPECT_EQ(r.AnzListen(), 1);
            EXPECT_EQ(topLevelTexts().join('|'), before);
        }
    }
}

// Opens the notice through its menu command and checks the button inside withModal's script, while
// the window is up.
TEST_F(ProgramDetails, TermsOfUsePrintButtonIsLive) {
    bool shown = false;
    withModal<frmHinweis>([this] { commands->action("mnuHelpAGB")->trigger(); },
                          [&shown](frmHinweis& notice) {
                              shown = true;
                              EXPECT_TRUE(notice.cmdPrint()->isEnabled()) << "as the read-me notice's";
                          });
    EXPECT_TRUE(shown);
}

TEST_F(ProgramDetails, QtDialogsSpeakGermanInGermanMode) {
    // The program language at start was German: Qt's own file dialog follows it.
    QFileDialog dialog(window, "Vantrel");
    // A native dialog is drawn by the platform and would offer no QPushButton children to read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QCoreApplication::processEvents();
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
    // contains() on a string list compares whole entries, so the caption must be exactly this
    // word.
    EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
    testsupport::screenshot(&dialog, "QFileDialog_DE");
    dialog.close();

    commands->action("mnuFileLanguageEnglisch")->trigger();
    // A second dialog is built after the switch, so its texts are set under the new language from
    // the start.
    QFileDialog english(window, "Vantrel");
    english.setOption(QFileDialog::DontUseNativeDialog);
    buttons.clear();
    for (QPushButton* b : english.findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains("Cancel")) << buttons.join(", ").toStdString();
}

// Checks the states twice, at the start and again with a result loaded, since more commands may be
// used by then.
TEST_F(ProgramDetails, ControlsWithoutAFunctionAreDisabled) {
    // No live update server is configured, so there is no quick check; the batch window
    // needs no server and stays on.
    EXPECT_FALSE(commands->txtQuickSearch()->isEnabled());
    EXPECT_FALSE(commands->tool("quicksearch")->isEnabled());
    EXPECT_TRUE(commands->tool("batch")->isEnabled());
    EXPECT_TRUE(commands->action("mnuSearchBatch")->isEnabled());
    search([](frmSearchDialog& d) { finish(d, "SONNE"); });
    // Has the toolbar states worked out again, which must not turn the quick search on.
    commands->EnableToolbar();
    EXPECT_FALSE(commands->txtQuickSearch()->isEnabled()) << "also once a result shows";
    EXPECT_TRUE(commands->tool("batch")->isEnabled());
}

TEST_F(ProgramDetails, FontBoxesOfferTheSystemFonts) {
    QComboBox* box = commands->cboFontName();
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->count(), 0);
    // The box must offer exactly as many entries as the program's own font list holds, with none
    // dropped or doubled.
    EXPECT_EQ(box->count(), ModMain::colFonts().size());
    EXPECT_FALSE(box->toolTip().isEmpty()) << "the box says what it is";
    // The setting's font ("Arial") shows, or the font drawn in its place.
    EXPECT_GE(box->currentIndex(), 0);
    // An index of -1 would mean that nothing is chosen and the box shows no text.
    EXPECT_FALSE(box->currentText().isEmpty());
    // On Windows a leading @ marks the variant of a font for vertical writing, which is of no use
    // in this list.
    for (int i = 0; i < box->count(); ++i) EXPECT_FALSE(box->itemText(i).startsWith('@'));
}

// Measures the laid-out widgets against their texts, first in the rows of the search dialog and
// then in the column headers of the format definition.
TEST_F(ProgramDetails, SearchRowsShowTheirWholeFieldCaptionInBothLanguages) {
    for (const char* sprache : {"DE", "EN"}) {
        // Set directly and not through the menu. The fixture made this parameter the source of the
        // program language, so the dialog opened next reads the new value. After the loop it stays
        // on English, also for the format definition.
        param.setPgmSprache(sprache);
        search([sprache](frmSearchDialog& d) {
            auto* tabs = testsupport::child<QTabBar>(d, "TabSearch");
            ASSERT_TRUE(tabs);
            tabs->setCurrentIndex(2);
            QCoreApplication::processEvents();
            // A different field serves as the sample caption in each language.
            const QString wanted = QLatin1String(sprache) == "DE" ? "Eintragungsdatum" : "Device description";
            bool seen = false;
            for (int i = 1; i <= d.ctlSearch()->model().Rows(); ++i) {
                ctlSuchzeile2* row = d.ctlSearch()->Suchzeile(i);
                auto* field = row ? row->findChild<QComboBox*>("cboField") : nullptr;
                // Rows without a field box or with a hidden one are passed over, as are those
                // below whose list lacks the caption.
                if (!field || !field->isVisible()) continue;
                const int k = field->findText(wanted);
                if (k < 0) continue;
                // Without this flag the test would pass when no row offered the caption at all.
                seen = true;
                const int needed = field->fontMetrics().horizontalAdvance(wanted);
                // The box needs 20 pixels more than the bare text, so a caption 120 pixels wide
                // asks for a box of at least 140.
                EXPECT_GE(field->width(), needed + 20) << sprache;
                auto* op = row->findChild<QComboBox*>("cboOperator");
                ASSERT_TRUE(op) << "cboOperator";
                // right() is x plus width minus one: a field at x 10 with width 100 ends at 109,
                // so an operator at 109 or beyond passes and one at 105 overlaps.
                EXPECT_GE(op->x(), field->geometry().right()) << "the operator follows the field";
            }
            EXPECT_TRUE(seen) << sprache;
            testsupport::screenshot(&d, QStringLiteral("frmSearch_Felder_%1").arg(sprache));
        });
    }
    // The column captions of the format definition fit too.
    withModal<frmFormatdefinition>([this] { commands->action("mnuFileFormat")->trigger(); },
                                   [](frmFormatdefinition& f) {
                                       auto* spalten = f.findChild<QTreeWidget*>("lwSpalten");
                                       ASSERT_NE(spalten, nullptr);
                                       // The size hint is the width a header section needs for its
                                       // caption, so a narrower section would cut the text off.
                                       for (int k = 0; k < spalten->columnCount(); ++k)
                                           EXPECT_GE(spalten->header()->sectionSize(k),
                                                     spalten->header()->sectionSizeHint(k))
                                               << spalten->headerItem()->text(k).toStdString();
                                   });
}

} // namespace
