/*
 * Drives the main window, the start-up and notice dialogs, the tree sink and two complete program
 * runs, by calling the windows directly and reading back what their widgets show. Questions that
 * would wait for a person are met by the scripted prompt of PromptScope, by replaced ports, or by
 * a click queued before the modal loop starts. The two complete runs use the shared
 * clsParam::Instance() and change process-wide state: the application version, XDG_CONFIG_HOME and
 * the program data folder. That state has to be in place before MainProgram runs, and the
 * configuration path and data folder are put back at the end.
 */
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramData.h"
#include "main/core/clsParam.h"
#include "main/core/frmHinweis.h"
#include "main/core/frmInfo.h"
#include "main/core/frmMessageIndex.h"
#include "main/mainwindow/MainProgram.h"
#include "searchform/views/TreeWidgetSink.h"
#include "main/mainwindow/frmMain.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/PromptScope.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Clicks `button` once the modal loop that is about to start runs.
void clickSoon(QPushButton* button) {
    // A zero timer fires once an event loop runs, so this has to be called before ask() or exec()
    // blocks. The button is the timer's context object: if it is destroyed first, the click is
    // dropped.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

} // namespace

// A close request is put to the exit handler, and its false keeps the window open. closeForGood()
// is the way out that does not ask, which the unchanged counter proves at the end.
TEST(frmMainWindow, CloseRequestGoesThroughTheExitPathOnly) {
    testsupport::PromptScope prompts;
    clsParam param;
    ProgramContext context(param);
    frmMain window(&context);
    window.SetupStatusbar();
    window.SetTitle();
    EXPECT_EQ(window.windowTitle(), "Vantrel ");
    // An assertion and not an expectation, because the panels are indexed up to 6 below.
    ASSERT_EQ(window.statusPanels().size(), 8);
    EXPECT_EQ(window.statusPanels()[5]->objectName(), "coords");
    EXPECT_EQ(window.statusPanels()[6]->objectName(), "label");
    EXPECT_TRUE(window.lblGuthaben()->isHidden()); // first start: no credit query
    EXPECT_EQ(window.lblGuthaben()->text(), "Aktuelles Guthaben: 0,00 €");
    {
        // The status bar's date and amount in the program language's form.
        const struct {
            const char* language;
            const char* credit;
            QString date;
        } cases[] = {{"DE", "Aktuelles Guthaben: 0,00 €", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))},
                     {"EN", "Current credit: 0.00 €", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}};
        // Every language gets its own parameters, context and window, so the texts come from
        // SetupStatusbar() under that language and not from the window built above. On 5 November
        // 2031 the first panel would read 05.11.2031 for DE and 05/11/2031 for EN.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.language);
            clsParam p;
            p.setPgmSprache(QString::fromLatin1(c.language));
            ProgramContext ctx(p);
            frmMain w(&ctx);
            w.SetupStatusbar();
            EXPECT_EQ(w.lblGuthaben()->text(), QString::fromUtf8(c.credit));
            ASSERT_FALSE(w.statusPanels().isEmpty());
            // The cast gives null if the first panel is no label, hence the check before its text
            // is read.
            auto* date = qobject_cast<QLabel*>(w.statusPanels()[0]);
            ASSERT_NE(date, nullptr);
            EXPECT_EQ(date->text(), c.date);
            w.resize(900, 400);
            w.show();
            testsupport::screenshot(w.statusBar(), QStringLiteral("statusbar_%1").arg(QLatin1String(c.language)));
        }
    }
    // The second argument brings the label into view. isHidden() reads the label's own flag, so it
    // answers properly before the window is shown, where isVisible() would be false in either
    // case.
    window.setGuthaben("Aktuelles Guthaben: 1.234,50 €", true);
    EXPECT_FALSE(window.lblGuthaben()->isHidden());
    window.show();
    QApplication::processEvents();

    int asked = 0;
    // Returning false refuses the exit; the counter tells how often the window asked.
    window.setExitHandler([&] {
        ++asked;
        return false;
    });
    // QWidget::close() returns false when the close event was ignored, so the result shows the
    // refusal as well as the window still being visible.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(asked, 1);
    // The handler would refuse again if it were asked, so the window going away and the count
    // staying at 1 both show that it was passed over.
    window.closeForGood();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(asked, 1);
}

// Two of the three modifiers must do nothing, the full set must give exactly one notice. The empty
// list is checked between the two, so a notice caused by a partial combination cannot pass for the
// right one.
TEST(frmMainWindow, OnlyCtrlShiftAltPShowsTheConsoleNotice) {
    testsupport::PromptScope prompts;
    frmMain window;
    window.show();
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, "Administratorkonsole nicht verfügbar");
}

// The message depends on the index source: "2" names the folder, with a slash added so that
// /daten/edition reads /daten/edition/, and "1" names the drive letter. The same dialog is asked
// twice, so ask() has to return the answer of the latest click and not the one before.
TEST(Dialogs, DataNotFoundOffersRetryAndCancelAndNoOptionsDialogYet) {
    clsParam param;
    param.setPgmSprache("DE");
    param.setIndexQuelle("2");
    param.setPfadIndex("/daten/edition");
    frmMessageIndex dialog(param, {});
    EXPECT_EQ(dialog.lblMessage()->text(),
              "Datenbankdateien wurden im folgenden Verzeichnis nicht gefunden:\n\n/daten/edition/");
    EXPECT_FALSE(dialog.cmdParameter()->isEnabled());
    EXPECT_EQ(dialog.cmdOK()->text(), "&Wiederholen");
    dialog.show();
    EXPECT_FALSE(testsupport::screenshot(&dialog, "frmMessageIndex").isEmpty());
    // Queued first, because ask() does not return until a button ends it.
    clickSoon(dialog.cmdCancel());
    EXPECT_EQ(dialog.ask(), DataNotFoundAnswer::Cancel);
    clickSoon(dialog.cmdOK());
    EXPECT_EQ(dialog.ask(), DataNotFoundAnswer::Retry);

    // MessageText() is called on the class with the changed parameters; the dialog above keeps the
    // text it was built with.
    param.setIndexQuelle("1");
    param.setLaufwerkIndex("D");
    EXPECT_TRUE(frmMessageIndex::MessageText(param).endsWith(
        "Laufwerk D: ein oder wählen Sie über \"Optionen\" ein anderes Laufwerk aus."));
}

// The tick box is reached as chkDelete(), yet ticking it is reported through dontShowAgain() and
// the file must still exist afterwards.
TEST(Dialogs, NoticeShowsTheFileAndNeverDeletesIt) {
    testsupport::TempDir dir;
    const QString file = dir.file("readme.rtf");
    testsupport::writeAll(file, "{\\rtf1\\ansi Hello {\\b world}\\par}");
    frmHinweis notice("EN");
    notice.LoadRTFFile(file);
    EXPECT_TRUE(notice.rtfHinweis()->toPlainText().contains("Hello world"));
    EXPECT_EQ(notice.cmdPrint()->text(), "&Print");
    EXPECT_FALSE(notice.cmdPrint()->isEnabled()); // no printing installed
    QString printed;
    // Setting a handler is what turns Print on. A click on a disabled button does nothing, so the
    // filled string proves both the enabling and the call, and its start shows that rich text is
    // handed over rather than the plain text.
    notice.setPrintHandler([&](const QString& rtf) { printed = rtf; });
    QTest::mouseClick(notice.cmdPrint(), Qt::LeftButton);
    EXPECT_TRUE(printed.startsWith("{\\rtf1"));
    notice.show();
    EXPECT_FALSE(testsupport::screenshot(&notice, "frmHinweis").isEmpty());
    notice.chkDelete()->setChecked(true);
    clickSoon(notice.cmdOK());
    notice.exec();
    EXPECT_TRUE(notice.dontShowAgain());
    EXPECT_TRUE(QFile::exists(file));

    // A file that is not there leaves the text empty and raises no error; the captions still
    // follow the language.
    frmHinweis missing("DE");
    missing.LoadRTFFile(dir.file("nicht-da.rtf"));
    EXPECT_TRUE(missing.rtfHinweis()->toPlainText().isEmpty());
    EXPECT_EQ(missing.cmdPrint()->text(), "&Drucken");
}

// The second number is padded to two digits and the third to four: 4, 5, 7 becomes 4.05.0007,
// while 15 and 204 become 15 and 0204.
TEST(Dialogs, AboutBoxesShowThePaddedVersion) {
    EXPECT_EQ(frmInfo::VersionText(4, 5, 7), "Version: 4.05.0007");
    EXPECT_EQ(frmInfo::VersionText(4, 15, 204), "Version: 4.15.0204");
    EXPECT_TRUE(frmInfo::CopyrightText(2031).contains("2031"));
    // The box names one version, the program's own: no fixed release line beside it.
    const QString version = QCoreApplication::applicationVersion();
    // Set before the box is built and put back straight after, so the box has to take the version
    // while it is constructed. 4.16.3 has to come out as 4.16.0003.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.16.3"));
    frmInfo full(false);
    QCoreApplication::setApplicationVersion(version);
    EXPECT_TRUE(full.pnlServicePack()->isHidden());
    QStringList versions;
    // Comparing the whole list catches a missing version as well as a second one. isHidden() is
    // the label's own flag, so this works on a box that was never shown, and a label inside a
    // hidden panel would still count.
    for (const QLabel* label : full.findChildren<QLabel*>())
        if (!label->isHidden() && label->text().contains(QLatin1String("Version"))) versions << label->text();
    EXPECT_EQ(versions, QStringList{QStringLiteral("Version: 4.16.0003")});
    frmInfo viewer(true);
    EXPECT_TRUE(viewer.pnlServicePack()->isHidden());
    EXPECT_EQ(viewer.windowTitle(), "h.v.x. - Tallvue");
    full.show();
    EXPECT_FALSE(testsupport::screenshot(&full, "frmInfo").isEmpty());
}

// The whole program as it starts on the sample edition, with the ports that would wait
// for a person scripted.
TEST(WholeProgram, StartsOnTheSampleEditionAndEndsThroughTheExit) {
    testsupport::ProgramEnds programEnds; // the exit ends the program through QCoreApplication::exit
    testsupport::CatalogueScope catalogueScope; // the program loads its edition's
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Every pass starts with an empty configuration folder, so it is a first start: the language
    // is asked for and the read-me is offered.
    for (const char* language : {"DE", "EN"}) {
        testsupport::TempDir config;
        // Has to be set before the program runs, so that its settings land in this pass's folder,
        // where the reread below looks for them.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        testsupport::PromptScope prompts;
        clsParam& param = clsParam::Instance();
        MainProgram program(param);
        QStringList readmes;
        // Runs inside program.run(), where a person would pick the language. The parameters are
        // the shared instance, so the second pass replaces the language left by the first.
        program.startupPorts().chooseLanguage = [&] { param.setPgmSprache(language); };
        program.startupPorts().showReadme = [&](const QString& path) {
            readmes << path;
            return false;
        };
        // The arguments go through the same parser as a typed command line and name the sample
        // edition built beside the tests.
        const auto outcome = program.run(
            StartCommandLine::parse({"--edition", QStringLiteral(VANTREL_BINARY_DIR "/edition/sample")}));
        ASSERT_EQ(outcome, StartupSequence::Outcome::Started) << language;
        frmMain* window = program.window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        // The month is filled to two digits: month 3 of 2031 would give "Vantrel - 03 / 2031".
        EXPECT_EQ(window->windowTitle(),
                  QStringLiteral("Vantrel - %1 / %2")
                      .arg(datenstand().AusgabeMonat, 2, 10, QLatin1Char('0'))
                      .arg(datenstand().AusgabeJahr));
        EXPECT_EQ(readmes.size(), 1);
        // One side is made a QByteArray so that the contents are compared; two plain character
        // pointers would compare addresses.
        EXPECT_TRUE(readmes.value(0).endsWith(language == QByteArray("DE") ? "/liesmich.rtf" : "/readme.rtf"));
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        EXPECT_TRUE(window->lblVersion()->text().startsWith(language == QByteArray("DE") ? "Programmversion:"
                                                                                          : "Programversion:"));
        // A start on the sample edition must ask nothing. A question that does turn up becomes a
        // failure carrying its own text.
        for (const PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << r.text.toStdString();
        EXPECT_FALSE(testsupport::screenshot(window, QStringLiteral("Vantrel_%1").arg(language)).isEmpty());

        // Closing the window runs the exit once and stores the placement.
        window->close();
        QApplication::processEvents();
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(program.context().ProgrammEndet);
        // A fresh object loaded from the stored settings shows what was written, not what the
        // shared instance still holds in memory. FirstTime() being false means the next start no
        // longer counts as the first.
        clsParam reread;
        reread.Load();
        EXPECT_EQ(reread.PgmSprache(), language);
        EXPECT_FALSE(reread.FirstTime());
    }
    // The temporary folders are gone by now, so the variable must not go on naming them for later
    // tests.
    qputenv("XDG_CONFIG_HOME", savedConfig);
    setProgramDataFolder({});
    QCoreApplication::setApplicationVersion(version);
}

// The sink addresses tree items by key. An empty parent key makes a top-level item; a key already
// present or a parent that is unknown is refused with false and leaves no trace in keys().
TEST(MainTreeWidgetSink, KeepsNodesByKey) {
    QTreeWidget tree;
    TreeWidgetSink sink(&tree);
    EXPECT_TRUE(sink.add({}, "L1", "Liste", {}));
    EXPECT_TRUE(sink.add("L1", "L1R15", "DE", {}));
    EXPECT_TRUE(sink.add("L1R15", "L1R15M1", "Marke", {}));
    EXPECT_FALSE(sink.add({}, "L1", "doppelt", {}));
    EXPECT_FALSE(sink.add("fehlt", "X", "x", {}));
    EXPECT_EQ(sink.keys(), (QStringList{"L1", "L1R15", "L1R15M1"}));
    // Levels count from 1: L1 is 1, L1R15 is 2 and L1R15M1 is 3.
    EXPECT_EQ(sink.level("L1R15M1"), 3);
    EXPECT_EQ(sink.childCount("L1"), 1);
    EXPECT_TRUE(sink.setExpanded("L1", true));
    EXPECT_TRUE(sink.isExpanded("L1"));
    // OLE colours hold red in the lowest byte, the reverse of the usual RGB order, so 0x0000FF has
    // to arrive as QColor(255, 0, 0) and not as blue.
    sink.setForeColor("L1", 0x0000FF); // red in OLE order
    ASSERT_GE(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
    // Removing a node takes its branch along: the child L1R15M1 loses its key too, and L1 alone is
    // left.
    sink.remove("L1R15");
    EXPECT_EQ(sink.keys(), QStringList{"L1"});
    EXPECT_FALSE(sink.contains("L1R15M1"));
    sink.clear();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// One run from start to exit: a saved result of two lists is opened, then changed, then closing is
// tried with Cancel and with No.
TEST(WholeProgram, OpenShowsTheResultTreeAndExitAsksToSave) {
    testsupport::ProgramEnds programEnds; // the exit ends the program through QCoreApplication::exit
    testsupport::CatalogueScope catalogueScope; // the program loads its edition's
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::TempDir config, dir;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    testsupport::PromptScope prompts;
    clsParam& param = clsParam::Instance();
    MainProgram program(param);
    program.startupPorts().chooseLanguage = [&] { param.setPgmSprache("DE"); };
    program.startupPorts().showReadme = [](const QString&) { return false; };
    ASSERT_EQ(program.run(StartCommandLine::parse({"--edition", QStringLiteral(VANTREL_BINARY_DIR "/edition/sample")})),
              StartupSequence::Outcome::Started);
    EXPECT_FALSE(program.queryCredit()); // no vendor server configured: nothing is asked

    // The file to open is written by clsResult itself. Lists are numbered from 1, so the loop runs
    // 1 to 2 and not from 0.
    clsResult saved;
    saved.setAnzListen(2);
    for (qint16 i = 1; i <= 2; ++i) {
        saved.storedList(i).recherchetyp = hvx_recherche_Aehnlich;
        saved.storedList(i).name = QStringLiteral("Liste %1").arg(i);
    }
    const QString file = dir.file("recherche.vtr");
    ASSERT_TRUE(saved.SaveToFile(file, {}));
    QStringList answers{file};
    // Gives the prepared path once and an empty string after that, which is how a Qt file dialog
    // reports being cancelled.
    program.filePorts().fileDialog = [&](const FileDialogRequest&) {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    EXPECT_TRUE(program.OpenFile());
    frmMain* window = program.window();
    EXPECT_TRUE(window->resultViewShown());
    // One top-level node for each of the two lists.
    EXPECT_EQ(window->Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(window->windowTitle(), "Vantrel - " + file);
    EXPECT_FALSE(testsupport::screenshot(window, "Vantrel_result").isEmpty());

    // A changed result: Cancel at the exit question keeps the program open.
    program.context().result.setGeaendert(true);
    // The answer must be queued before close(), which asks its question before it returns.
    prompts.prompt->queue(PromptAnswer::Cancel);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(program.context().ProgrammEndet);
    // No drops the change and lets the exit go on, and the result view is gone with it.
    prompts.prompt->queue(PromptAnswer::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->resultViewShown());

    qputenv("XDG_CONFIG_HOME", savedConfig);
    setProgramDataFolder({});
}

// The status bar's date is in the program language's form, whatever the system's locale,
// and follows a change of the language.
TEST(frmMainWindow, StatusBarShowsTheDateInTheProgramLanguagesForm) {
    // A default-constructed QLocale is a copy of the present default, kept here to be put back at
    // the end.
    const QLocale systemLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // "12/15/26" if it leaked through
    clsParam param;
    ProgramContext context(param);
    param.setPgmSprache("DE");
    frmMain window(&context);
    window.SetupStatusbar();
    window.show();
    ASSERT_FALSE(window.statusPanels().isEmpty());
    // The label is fetched once and read through all the language changes, so the window has to
    // update this same label.
    auto* date = qobject_cast<QLabel*>(window.statusPanels()[0]);
    ASSERT_NE(date, nullptr);
    struct Case {
        const char* sprache;
        const char* form;
    };
    // German comes twice, first as the starting state and then as the change back from English.
    for (const Case& c : {Case{"DE", "dd.MM.yyyy"}, Case{"EN", "dd/MM/yyyy"}, Case{"DE", "dd.MM.yyyy"}}) {
        SCOPED_TRACE(c.sprache);
        param.setPgmSprache(c.sprache);
        // Worked out afresh at every poll, so a wait that runs over midnight still compares with
        // the right day. The 3000 ms below leave room for more than one tick of the clock.
        const auto expected = [&] { return QDate::currentDate().toString(QString::fromLatin1(c.form)); };
        // The clock ticks each second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return date->text() == expected(); }, 3000))
            << date->text().toStdString() << " / " << expected().toStdString();
        if (c.sprache == QByteArray("EN")) {
            EXPECT_FALSE(testsupport::screenshot(window.statusBar(), "statusbar_date_EN").isEmpty());
        }
    }
    EXPECT_FALSE(testsupport::screenshot(window.statusBar(), "statusbar_date_DE").isEmpty());
    QLocale::setDefault(systemLocale);
}

// While StartAufbau is set, resizing leaves the parameters alone: the width is still that of a
// fresh clsParam. Once it is cleared, the size is stored as pixels times 15, so 960 by 720 becomes
// 14400 by 10800.
TEST(frmMainWindow, StoresGeometryOnlyOutsideTheStart) {
    clsParam param;
    ProgramContext context(param);
    frmMain window(&context);
    context.StartAufbau = true;
    window.show();
    window.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(param.WindowWidth(), clsParam().WindowWidth());
    context.StartAufbau = false;
    window.resize(960, 720);
    QApplication::processEvents();
    EXPECT_EQ(param.WindowWidth(), 960 * 15);
    EXPECT_EQ(param.WindowHeight(), 720 * 15);
    EXPECT_EQ(param.WindowState(), 0);
}
