/*
 * Drives the format definition dialog with simulated clicks and keys and compares what it shows
 * with what ends up in clsFormate, clsParam and their two files. A test calls start for the data,
 * then oeffnen for the dialog, and works through the helpers, which look widgets up by object
 * name. The dialog edits m_formate and m_param directly while it is open; OK writes them to disk,
 * and Cancel has to restore them. The name dialog is modal, so nameDialog answers it from a timer.
 * Positions in the helpers auswahl and klick and in the data classes count from 1, those in the
 * text lists from 0.
 */
#include "main/print/frmFormatdefinition.h"

#include "common/ProgrammName.h"
#include "main/core/clsParam.h"
#include "main/formats/ModMain_Formate.h"
#include "main/formats/clsFormate.h"
#include "main/print/frmNameDruckFormat.h"
#include "platform/SecretStore.h"
#include "support/Lookup.h"
#include "support/PromptScope.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace hvx;
using testsupport::readAll;

namespace {

// The language codes, used both for the program's language and to pick the German or English name
// of a format or column.
const QString kDe = QStringLiteral("DE");
const QString kEn = QStringLiteral("EN");

// A user at the dialog: finds widgets by their names and clicks and types as a person would.
class frmFormatdefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is kept for TearDown. With the variable and the secret store pointing into
        // m_dir, the settings and the formats file are created afresh for each test.
        m_saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        SecretStore::useFileOnly(m_dir.file(QStringLiteral("secrets")));
        setProgrammName(QStringLiteral("Vantrel"));
    }
    void TearDown() override {
        // The dialog was built on m_formate and m_param, so it goes before them. Declaring m_dlg
        // as the last member gives the same order on destruction.
        m_dlg.reset();
        qputenv("XDG_CONFIG_HOME", m_saved);
    }

    // A first start: the built-in formats, a settings file with the given forms.
    void start(const QString& sprache, const QStringList& formen = {}) {
        m_param.Load();
        m_param.setPgmSprache(sprache);
        for (const QString& name : formen)
            m_param.AddNewAusgabeForm(name, QString());
        // A fatal check in a helper ends just that helper, and the test goes on; a failure here
        // therefore shows up again in the checks that follow.
        ASSERT_TRUE(m_param.Save());
        ModMain::LadeFormate(m_formate, formatePfad(), sprache);
        // The folder holds no formats file yet, so the eight are the built-in ones. The positions
        // used in the tests rest on this number.
        ASSERT_EQ(m_formate.Anzahl(), 8);
    }
    // The path is derived from that of the settings file, so m_param decides where the formats lie
    // as well.
    QString formatePfad() { return ModMain::FormatePfad(m_param.INIFileName()); }

    void oeffnen(QChar dezimalzeichen = u'.') {
        // Opening again replaces an earlier dialog, which is destroyed once the new one has been
        // built. The dialog is shown without a loop of its own, so control returns to the test.
        m_dlg = std::make_unique<frmFormatdefinition>(m_formate, m_param, dezimalzeichen);
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    template <typename T>
    T* w(const QString& name) {
        T* widget = m_dlg->findChild<T*>(name);
        // Not an ASSERT, since those work only in functions returning void. The failure is
        // recorded and null returned, so a caller has to check before using the widget.
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // The name is taken as Latin-1, which fits plain ASCII names. Names with umlauts, such as
    // chkLänder, are therefore passed as QString to the helpers that need them.
    QTreeWidget* liste(const char* name) { return w<QTreeWidget>(QString::fromLatin1(name)); }
    // Returns the texts of one column, row by row. The tests mostly read it with value(), which
    // gives an empty string for a missing row where [] would fail.
    QStringList texte(const char* name, int spalte = 0) {
        QStringList t;
        QTreeWidget* l = liste(name);
        if (!l) return t;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            t << l->topLevelItem(i)->text(spalte);
        return t;
    }
    // Gives the position of the current row counted from 1, and 0 when the list or a current row
    // is missing.
    int auswahl(const char* name) {
        QTreeWidget* l = liste(name);
        return l && l->currentItem() ? l->indexOfTopLevelItem(l->currentItem()) + 1 : 0;
    }
    void klick(const char* name, int nr) {
        QTreeWidget* l = liste(name);
        ASSERT_TRUE(l);
        QTreeWidgetItem* item = l->topLevelItem(nr - 1);
        ASSERT_NE(item, nullptr);
        // The click goes to the viewport because that is the widget that receives the mouse in an
        // item view, and visualItemRect is measured in its coordinates.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
    }
    QAction* tool(const char* leiste, const QString& id) {
        QToolBar* bar = w<QToolBar>(QString::fromLatin1(leiste));
        return bar ? bar->findChild<QAction*>(id) : nullptr;
    }
    void werkzeug(const char* leiste, const QString& id) {
        QAction* a = tool(leiste, id);
        ASSERT_NE(a, nullptr) << id.toStdString();
        // A click on a disabled button does nothing. Checking first puts the failure here and not
        // at some later comparison.
        ASSERT_TRUE(a->isEnabled()) << id.toStdString();
        QToolBar* bar = w<QToolBar>(QString::fromLatin1(leiste));
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
    }
    void tippe(const char* name, const QString& text) {
        auto* feld = w<QLineEdit>(QString::fromLatin1(name));
        ASSERT_TRUE(feld);
        feld->setFocus();
        // With everything selected, the first key replaces the old text. The keys arrive one by
        // one, so the dialog reacts to each intermediate text as it would to a person.
        feld->selectAll();
        QTest::keyClicks(feld, text);
    }
    // Picks an entry of a drop-down list by typing its first letters, as on a keyboard.
    void waehle(const char* name, const QString& eintrag) {
        auto* box = w<QComboBox>(QString::fromLatin1(name));
        ASSERT_TRUE(box);
        box->setFocus();
        QTest::keyClicks(box, eintrag);
        // Confirms that the typed letters led to exactly this entry and did not stop at another
        // one with the same beginning.
        EXPECT_EQ(box->currentText(), eintrag);
    }
    void knopf(const char* name) {
        auto* button = w<QPushButton>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // On the box itself: a click beside a short caption would miss it.
    void ankreuzen(const QString& box) {
        QCheckBox* b = w<QCheckBox>(box);
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    QStringList formen() {
        QStringList t;
        auto* l = w<QListWidget>(QStringLiteral("lstFormate"));
        if (!l) return t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
    // Presses `knopf` of the output-form page and answers the name dialog with `name`
    // (OK), or cancels it when `name` is empty. The dialog is answered once it shows; one
    // that lacks a control the user needs is closed, with a failure, instead of waiting on.
    void nameDialog(const char* knopfName, const QString& name) {
        bool gesehen = false;
        QTimer poll;
        poll.setInterval(10);
        // Pressing the button does not return until the name dialog is closed, so the answer has
        // to come from inside its event loop. The timer runs there and looks every 10 ms for an
        // active frmNameDruckFormat. The locals captured by reference stay valid because this
        // function waits for the button press to finish.
        QObject::connect(&poll, &QTimer::timeout, m_dlg.get(), [&] {
            auto* dlg = qobject_cast<frmNameDruckFormat*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible()) return;
            // Stopped before the answer is given, so that event processing during the clicks and
            // keys cannot enter this slot a second time.
            poll.stop();
            gesehen = true;
            auto* txt = testsupport::child<QLineEdit>(dlg, "txtName");
            auto* ok = testsupport::child<QPushButton>(dlg, "cmdOK");
            auto* cancel = testsupport::child<QPushButton>(dlg, "cmdCancel");
            if (!txt || !ok || !cancel) {
                dlg->close();
                return;
            }
            if (name.isEmpty()) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
            // The field may already hold a name, as when renaming; selecting it makes the typed
            // name replace it.
            txt->selectAll();
            QTest::keyClicks(txt, name);
            QTest::mouseClick(ok, Qt::LeftButton);
            if (dlg->isVisible()) // name refused: give up on this name
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        poll.start();
        knopf(knopfName);
        // Needed when the dialog did not appear: the timer is then still running, and gesehen is
        // still false.
        poll.stop();
        EXPECT_TRUE(gesehen) << "the name dialog did not show";
    }

    testsupport::TempDir m_dir;
    QByteArray m_saved;
    clsParam m_param;
    clsFormate m_formate;
    std::unique_ptr<frmFormatdefinition> m_dlg;
};

TEST_F(frmFormatdefinitionTest, UserEditsBothPagesSavesAndFindsEverythingAfterARestart) {
    start(kDe, {QStringLiteral("Kurzform")});
    // Collects the messages the dialog would show, so that they can be counted and read and no
    // message box holds up the test.
    testsupport::PromptScope prompt;
    oeffnen();
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Formate definieren"));
    // At 15 twips to the pixel, 12870 / 15 = 858 and 7290 / 15 = 486.
    EXPECT_EQ(m_dlg->size(), QSize(858, 486)); // 12870 x 7290 twips
    ASSERT_EQ(texte("lwFormate").size(), 8);
    EXPECT_EQ(auswahl("lwFormate"), 1);
    // The first format is selected after opening, and it cannot be deleted; with the second one
    // selected further down, the same button works.
    EXPECT_FALSE(tool("ToolbarFormat", QStringLiteral("ID_Löschen"))->isEnabled());

    // A new format, named over the selected "Neue Liste".
    werkzeug("ToolbarFormat", QStringLiteral("ID_Neu"));
    // Index 8 is the ninth row, the one added to the eight built-in formats.
    EXPECT_EQ(texte("lwFormate").value(8), QStringLiteral("Neue Liste"));
    EXPECT_EQ(texte("lwFormate", 1).value(8), QStringLiteral("Liste"));
    EXPECT_EQ(auswahl("lwFormate"), 9);
    auto* txtNameDE = w<QLineEdit>(QStringLiteral("txtNameDE"));
    ASSERT_TRUE(txtNameDE);
    EXPECT_EQ(txtNameDE->selectedText(), QStringLiteral("Neue Liste"));
    // Typed without selecting first: the new format has its name selected already, and the keys
    // must replace it.
    QTest::keyClicks(txtNameDE, QStringLiteral("Meine Liste"));
    tippe("txtNameEN", QStringLiteral("My list"));
    EXPECT_EQ(texte("lwFormate").value(8), QStringLiteral("Meine Liste"));
    EXPECT_EQ(texte("lwSpalten").size(), 0);
    // A line belongs to a column, so without a column there is nothing to add one to.
    EXPECT_FALSE(tool("ToolbarZeilen", QStringLiteral("ID_Neu"))->isEnabled());

    // Three columns; the second moves to the front, the third goes again.
    werkzeug("ToolbarSpalten", QStringLiteral("ID_Neu"));
    werkzeug("ToolbarSpalten", QStringLiteral("ID_Neu"));
    werkzeug("ToolbarSpalten", QStringLiteral("ID_Neu"));
    EXPECT_EQ(texte("lwSpalten"), QStringList({"Spalte 1", "Spalte 2", "Spalte 3"}));
    EXPECT_EQ(texte("lwSpalten", 1).value(2), QStringLiteral("Header 3"));
    werkzeug("ToolbarSpalten", QStringLiteral("ID_Löschen"));
    // The deleted column was the newest and therefore the selected one. As nothing follows it, the
    // selection falls back to the one before.
    EXPECT_EQ(auswahl("lwSpalten"), 2);
    werkzeug("ToolbarSpalten", QStringLiteral("ID_Left"));
    EXPECT_EQ(texte("lwSpalten"), QStringList({"Spalte 2", "Spalte 1"}));
    // The selection moves with the column, not with the position, and at the left edge the button
    // turns itself off.
    EXPECT_EQ(auswahl("lwSpalten"), 1);
    EXPECT_FALSE(tool("ToolbarSpalten", QStringLiteral("ID_Left"))->isEnabled());
    tippe("txtBreite", QStringLiteral("30"));
    EXPECT_EQ(texte("lwSpalten", 2).value(0), QStringLiteral("30%"));
    waehle("cboAlign", QStringLiteral("Rechts"));
    EXPECT_EQ(texte("lwSpalten", 3).value(0), QStringLiteral("Rechts"));

    // Lines of that column: three, the second becomes the owner and moves up, the last goes.
    for (int i = 0; i < 3; ++i)
        werkzeug("ToolbarZeilen", QStringLiteral("ID_Neu"));
    // A new line starts out with the field "Markentext", which is why three identical entries
    // appear.
    EXPECT_EQ(texte("lwZeilen"), QStringList({"Markentext", "Markentext", "Markentext"}));
    klick("lwZeilen", 2);
    waehle("cboFeld", QStringLiteral("Inhaber"));
    werkzeug("ToolbarZeilen", QStringLiteral("ID_Up"));
    // The moved line stays selected, now at position 1.
    EXPECT_EQ(auswahl("lwZeilen"), 1);
    klick("lwZeilen", 3);
    werkzeug("ToolbarZeilen", QStringLiteral("ID_Löschen"));
    EXPECT_EQ(texte("lwZeilen"), QStringList({"Inhaber", "Markentext"}));
    // The last column of the list joins the fields of the lines in their order, so it has to
    // follow the move and the deletion.
    EXPECT_EQ(texte("lwSpalten", 4).value(0), QStringLiteral("Inhaber, Markentext"));
    klick("lwZeilen", 1);
    werkzeug("ToolbarZeilen", QStringLiteral("ID_Header"));
    auto* txtHeaderDE = w<QLineEdit>(QStringLiteral("txtHeaderDE"));
    ASSERT_TRUE(txtHeaderDE);
    EXPECT_EQ(txtHeaderDE->text(), QStringLiteral("Inhaber"));
    EXPECT_EQ(texte("lwSpalten", 1).value(0), QStringLiteral("Owner"));

    // Widths 30 and 10 spread to 75 and 25; the new format becomes the default.
    werkzeug("ToolbarSpalten", QStringLiteral("ID_BreiteVerteilen"));
    // Each width becomes its share of the sum: 30 of 40 is 75 percent, 10 of 40 is 25.
    EXPECT_EQ(texte("lwSpalten", 2), QStringList({"75%", "25%"}));
    werkzeug("ToolbarFormat", QStringLiteral("ID_Standard"));
    EXPECT_EQ(texte("lwFormate").value(8), QStringLiteral("Meine Liste *"));
    waehle("cboOriantation", QStringLiteral("Querformat"));
    testsupport::screenshot(m_dlg.get(), QStringLiteral("frmFormatdefinition_Formate_DE"));

    // The second built-in goes; the default marker stays on "Meine Liste", now entry 8.
    klick("lwFormate", 2);
    EXPECT_EQ(texte("lwFormate").value(8), QStringLiteral("Meine Liste *"));
    werkzeug("ToolbarFormat", QStringLiteral("ID_Löschen"));
    ASSERT_EQ(texte("lwFormate").size(), 8);
    EXPECT_EQ(texte("lwFormate").value(7), QStringLiteral("Meine Liste *"));
    // The selection keeps its position and now rests on the format that moved up from 3.
    EXPECT_EQ(auswahl("lwFormate"), 2);

    // Page 2: a new form with two sections, a second one, a renamed one, a refused name.
    auto* tab = w<QTabBar>(QStringLiteral("Tab"));
    auto* frame1 = w<QFrame>(QStringLiteral("ctlUniFrame1"));
    auto* frame2 = w<QFrame>(QStringLiteral("ctlUniFrame2"));
    auto* formate = w<QListWidget>(QStringLiteral("lstFormate"));
    auto* waren = w<QCheckBox>(QStringLiteral("chkWaren"));
    auto* logo = w<QCheckBox>(QStringLiteral("chkLogo"));
    ASSERT_TRUE(tab && frame1 && frame2 && formate && waren && logo);
    // The click on the tab swaps the two frames; just one of them is visible at a time.
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->tabRect(1).center());
    EXPECT_TRUE(frame2->isVisible());
    EXPECT_FALSE(frame1->isVisible());
    EXPECT_EQ(formen(), QStringList({"Kurzform"}));
    nameDialog("cmdFormatNew", QStringLiteral("Volltext kurz"));
    EXPECT_EQ(formen(), QStringList({"Kurzform", "Volltext kurz"}));
    EXPECT_EQ(formate->currentRow(), 1);
    EXPECT_TRUE(waren->isEnabled());
    // The new form is selected at once, with its check boxes usable and the section still off.
    EXPECT_FALSE(waren->isChecked());
    ankreuzen(QStringLiteral("chkWaren"));
    ankreuzen(QStringLiteral("chkLogo"));
    ankreuzen(QStringLiteral("chkLänder"));
    // The second click takes the first one back, so this section must be missing from the saved
    // letters at the end.
    ankreuzen(QStringLiteral("chkLänder"));
    // This name is taken. The name dialog reports it and stays open, and the helper then cancels,
    // so the list keeps its two forms.
    nameDialog("cmdFormatNew", QStringLiteral("Kurzform"));
    ASSERT_EQ(prompt.prompt->requests().size(), 1);
    EXPECT_EQ(prompt.prompt->requests()[0].text,
              QStringLiteral("Der gewählte Name ist bereits vorhanden!\r\n\r\nBitte geben Sie einen anderen Namen ein."));
    EXPECT_EQ(formen().size(), 2);
    formate->setCurrentRow(0);
    // Renaming keeps the form in its place and selected, so the tick set next belongs to "Kurz".
    nameDialog("cmdFormatRename", QStringLiteral("Kurz"));
    EXPECT_EQ(formen(), QStringList({"Kurz", "Volltext kurz"}));
    EXPECT_EQ(formate->currentRow(), 0);
    ankreuzen(QStringLiteral("chkInhaber"));
    nameDialog("cmdFormatNew", QStringLiteral("Weg damit"));
    knopf("cmdFormatDelete");
    EXPECT_EQ(formen(), QStringList({"Kurz", "Volltext kurz"}));
    // The deleted form was the last in the list, so the selection goes to the one before it, whose
    // logo tick from earlier must show again.
    EXPECT_EQ(formate->currentRow(), 1);
    EXPECT_TRUE(logo->isChecked());
    testsupport::screenshot(m_dlg.get(), QStringLiteral("frmFormatdefinition_Volltextformate_DE"));

    knopf("cmdOK");
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_TRUE(m_dlg->Gespeichert());
    // Still the one message about the taken name: saving raised none.
    EXPECT_EQ(prompt.prompt->requests().size(), 1);

    // A restart reads both files anew.
    clsFormate f;
    // New objects are used from here on, so the values can come only from the files and not from
    // what the dialog left in memory.
    ModMain::LadeFormate(f, formatePfad(), kDe);
    ASSERT_EQ(f.Anzahl(), 8);
    EXPECT_EQ(f.Default(), 8);
    // Formerly the third built-in format; it moved up when the second was deleted.
    EXPECT_EQ(f.Name(2, kDe), QStringLiteral("Listenformat mit Inhaber"));
    EXPECT_EQ(f.Name(8, kDe), QStringLiteral("Meine Liste"));
    EXPECT_EQ(f.Name(8, kEn), QStringLiteral("My list"));
    EXPECT_TRUE(f.Querformat(8));
    clsFormatFields& ff = f.Fields(8);
    ASSERT_EQ(ff.Anzahl(), 2);
    EXPECT_EQ(ff.Header(1, kDe), QStringLiteral("Inhaber"));
    EXPECT_EQ(ff.Header(1, kEn), QStringLiteral("Owner"));
    EXPECT_EQ(ff.Breite(1), 75);
    // 1 stands for "Rechts", chosen in the drop-down list above.
    EXPECT_EQ(ff.Align(1), 1);
    ASSERT_EQ(ff.Lines(1), 2);
    // 63 is the number of "Inhaber" and 6 that of "Markentext", in the order the lines had after
    // the move.
    EXPECT_EQ(ff.Field(1, 1), 63);
    EXPECT_EQ(ff.Field(1, 2), 6);
    EXPECT_EQ(ff.Header(2, kDe), QStringLiteral("Spalte 1"));
    EXPECT_EQ(ff.Breite(2), 25);
    // The lines were added to the column that moved to the front, so this one has stayed without
    // any.
    EXPECT_EQ(ff.Lines(2), 0);
    clsParam neu;
    neu.Load();
    ASSERT_EQ(neu.AnzahlAusgabeFormate(), 2);
    EXPECT_EQ(neu.AusgabeFormat(1)->FormatName(), QStringLiteral("Kurz"));
    // The letter belongs to "Inhaber", the one section ticked for this form.
    EXPECT_EQ(neu.AusgabeFormat(1)->FormFelder(), QStringLiteral("C"));
    EXPECT_EQ(neu.AusgabeFormat(2)->FormatName(), QStringLiteral("Volltext kurz"));
    // Two letters for the two sections left ticked, goods and logo; the section clicked twice adds
    // none.
    EXPECT_EQ(neu.AusgabeFormat(2)->FormFelder(), QStringLiteral("FJ"));
}

TEST_F(frmFormatdefinitionTest, CancelPutsBackWhatTheDialogFoundAndReadsNoFile) {
    start(kDe, {QStringLiteral("Eins"), QStringLiteral("Zwei")});
    // This value exists in memory only. If Cancel restored the old state by loading the settings
    // file again, it would be lost.
    m_param.setPrtFooter(QStringLiteral("nicht gespeichert")); // an unrelated unsaved setting
    const QByteArray formateVorher = readAll(formatePfad());
    const QByteArray iniVorher = readAll(m_param.INIFileName());
    // Taken before the dialog opens, as the dialog changes m_formate itself.
    clsFormate kopie = m_formate;
    // The second round starts from what the first Cancel restored, so something left over would
    // show up here or in the comparison below.
    for (int runde = 0; runde < 2; ++runde) {
        oeffnen();
        werkzeug("ToolbarFormat", QStringLiteral("ID_Neu"));
        werkzeug("ToolbarSpalten", QStringLiteral("ID_Neu"));
        klick("lwFormate", 3);
        werkzeug("ToolbarFormat", QStringLiteral("ID_Löschen"));
        werkzeug("ToolbarFormat", QStringLiteral("ID_Standard"));
        m_dlg->setSeite(2);
        // Ticks a section of "Eins", whose letters must be empty again after Cancel.
        ankreuzen(QStringLiteral("chkGrundInfo"));
        nameDialog("cmdFormatNew", QStringLiteral("Drei"));
        auto* formate = w<QListWidget>(QStringLiteral("lstFormate"));
        ASSERT_TRUE(formate);
        formate->setCurrentRow(0);
        knopf("cmdFormatDelete");
        knopf("cmdCancel");
        EXPECT_FALSE(m_dlg->isVisible());
        EXPECT_FALSE(m_dlg->Gespeichert());
    }
    const QString a = m_dir.file(QStringLiteral("a.ini"));
    const QString b = m_dir.file(QStringLiteral("b.ini"));
    clsFormate nachher = m_formate;
    // Comparing two saved files covers whatever Save writes without naming the fields one by one.
    // Copies are saved, because Save to another path would change the path that m_formate keeps.
    ASSERT_TRUE(kopie.Save(a, true));
    ASSERT_TRUE(nachher.Save(b, true));
    EXPECT_EQ(readAll(a), readAll(b));
    EXPECT_EQ(m_formate.Pfad(), formatePfad());
    ASSERT_EQ(m_param.AnzahlAusgabeFormate(), 2);
    EXPECT_EQ(m_param.AusgabeFormat(1)->FormatName(), QStringLiteral("Eins"));
    EXPECT_EQ(m_param.AusgabeFormat(1)->FormFelder(), QString());
    EXPECT_EQ(m_param.AusgabeFormat(2)->FormatName(), QStringLiteral("Zwei"));
    EXPECT_EQ(m_param.PrtFooter(), QStringLiteral("nicht gespeichert"));
    EXPECT_EQ(readAll(formatePfad()), formateVorher);
    EXPECT_EQ(readAll(m_param.INIFileName()), iniVorher);
}

TEST_F(frmFormatdefinitionTest, EnglishProgramKeepsThePrintFormatPageGerman) {
    start(kEn, {QStringLiteral("Short")});
    // The comma is the decimal sign for this dialog and decides how the typed width below is read.
    oeffnen(u',');
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Define formats"));
    auto* tab = w<QTabBar>(QStringLiteral("Tab"));
    auto* ok = w<QPushButton>(QStringLiteral("cmdOK"));
    auto* cancel = w<QPushButton>(QStringLiteral("cmdCancel"));
    auto* feld = w<QComboBox>(QStringLiteral("cboFeld"));
    auto* spalten = w<QWidget>(QStringLiteral("picSpalten"));
    auto* zeilen = w<QWidget>(QStringLiteral("picZeilen"));
    auto* headerDE = w<QLineEdit>(QStringLiteral("txtHeaderDE"));
    auto* formatNew = w<QPushButton>(QStringLiteral("cmdFormatNew"));
    auto* auswahl = w<QCheckBox>(QStringLiteral("chkAuswahl"));
    ASSERT_TRUE(tab && ok && cancel && feld && spalten && zeilen && headerDE && formatNew && auswahl);
    EXPECT_EQ(tab->tabText(0), QStringLiteral("List formats"));
    EXPECT_EQ(tab->tabText(1), QStringLiteral("Full formats"));
    // Both buttons stay German in the English program, and so do the format names, the type column
    // and the field list; the window title and the tabs are translated.
    EXPECT_EQ(ok->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(texte("lwFormate").value(0), QStringLiteral("Listenformat 3.0"));
    EXPECT_EQ(texte("lwFormate", 1).value(0), QStringLiteral("Liste"));
    ASSERT_EQ(feld->count(), 54);
    EXPECT_EQ(feld->itemText(0), QStringLiteral("Aktenzeichen"));
    // The entries with umlauts stand at the very end, so the list is sorted by character code and
    // not as in a dictionary.
    EXPECT_EQ(feld->itemText(52), QStringLiteral("Ähnlichkeitsfilter"));
    EXPECT_EQ(feld->itemText(53), QStringLiteral("Übersetzung/Transliteration"));
    // Under a decimal comma a typed 12.6 keeps its whole part only.
    klick("lwSpalten", 2);
    tippe("txtBreite", QStringLiteral("12.6"));
    EXPECT_EQ(texte("lwSpalten", 2).value(1), QStringLiteral("12%"));
    // The data already holds the new width, although nothing has been saved yet.
    EXPECT_EQ(m_formate.Fields(1).Breite(2), 12);
    testsupport::screenshot(m_dlg.get(), QStringLiteral("frmFormatdefinition_Formate_EN"));

    // A long format shows only its lines, in the room of both lists.
    werkzeug("ToolbarFormat", QStringLiteral("ID_Neu"));
    // Triggered on the action itself, which works without a tool button to click. The ordinary
    // format added just before sits at index 8, so the long one is at index 9.
    tool("ToolbarFormat", QStringLiteral("ID_NeuLang"))->trigger();
    EXPECT_EQ(texte("lwFormate", 1).value(9), QStringLiteral("Lang"));
    EXPECT_FALSE(spalten->isVisible());
    EXPECT_FALSE(headerDE->isVisible());
    EXPECT_EQ(zeilen->y(), 56);
    klick("lwFormate", 1);
    // The layout follows the selected format: going back to a list format brings the columns back.
    EXPECT_TRUE(spalten->isVisible());

    m_dlg->setSeite(2);
    EXPECT_EQ(formatNew->text(), QStringLiteral("New"));
    EXPECT_EQ(auswahl->text(), QStringLiteral("Tag  (Y/N/U)"));
    ankreuzen(QStringLiteral("chkVeröffentlichung"));
    // The tick reaches m_param at once, and Cancel below has to take it out again. No form was
    // clicked before, so the first one is selected on opening.
    EXPECT_EQ(m_param.AusgabeFormat(1)->FormFelder(), QStringLiteral("N"));
    testsupport::screenshot(m_dlg.get(), QStringLiteral("frmFormatdefinition_Volltextformate_EN"));
    knopf("cmdCancel");
    EXPECT_EQ(m_param.AusgabeFormat(1)->FormFelder(), QString());
}

// A cell of the format, column or field lists that is cut short with "…" shows its whole
// text when the pointer rests on it; a cell shown whole has no tool tip.
TEST_F(frmFormatdefinitionTest, ACutCellShowsItsWholeTextAsToolTip) {
    start(kDe);
    oeffnen();
    int cut = 0;
    for (const char* name : {"lwFormate", "lwSpalten", "lwZeilen"}) {
        SCOPED_TRACE(name);
        QTreeWidget* l = liste(name);
        // Sorts the cells of the list into those cut short and those shown whole, so both halves
        // of the rule can be checked.
        const testsupport::CellFit fit = testsupport::cellFit(l);
        cut += int(fit.cut.size());
        for (const QModelIndex& i : fit.cut) EXPECT_EQ(testsupport::cellTip(l, i), i.data().toString());
        for (const QModelIndex& i : fit.whole)
            EXPECT_EQ(testsupport::cellTip(l, i), QString()) << i.data().toString().toStdString();
    }
    // Without a single cut cell the first loop would not run, and the test would pass without
    // having checked a long text.
    EXPECT_GT(cut, 0) << "the fields of a column are cut in the list";
}

TEST_F(frmFormatdefinitionTest, NoFormsLeavesPageTwoEmptyAndTheNinetyNinthFormIsTheLast) {
    start(kDe);
    oeffnen();
    m_dlg->setSeite(2);
    EXPECT_TRUE(formen().isEmpty());
    auto* rename = w<QPushButton>(QStringLiteral("cmdFormatRename"));
    auto* remove = w<QPushButton>(QStringLiteral("cmdFormatDelete"));
    auto* logo = w<QCheckBox>(QStringLiteral("chkLogo"));
    ASSERT_TRUE(rename && remove && logo);
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(logo->isEnabled());
    // An empty name makes the helper press Cancel, after which no form may have been added.
    nameDialog("cmdFormatNew", QString()); // cancelled
    EXPECT_TRUE(formen().isEmpty());
    knopf("cmdCancel");

    // Put into the settings directly while the dialog is closed; the dialog opened next finds 98
    // forms, one short of the limit.
    for (int i = 1; i <= 98; ++i)
        m_param.AddNewAusgabeForm(QStringLiteral("Form %1").arg(i), QString());
    oeffnen();
    m_dlg->setSeite(2);
    auto* formatNew = w<QPushButton>(QStringLiteral("cmdFormatNew"));
    ASSERT_TRUE(formatNew);
    EXPECT_TRUE(formatNew->isEnabled());
    nameDialog("cmdFormatNew", QStringLiteral("Form 99"));
    EXPECT_EQ(m_param.AnzahlAusgabeFormate(), 99);
    // At the limit the button goes off, so the user does not get as far as a form that clsParam
    // would refuse.
    EXPECT_FALSE(formatNew->isEnabled());
}

TEST_F(frmFormatdefinitionTest, FailedSaveIsReported) {
    start(kDe);
    testsupport::PromptScope prompt;
    // The folder "fehlt" does not exist, so this call fails, and its result is ignored on purpose.
    // What counts is that m_formate keeps the path, so the dialog's own save fails too.
    m_formate.Save(m_dir.file(QStringLiteral("fehlt/Formate.ini")));
    oeffnen();
    knopf("cmdOK");
    // The dialog closes despite the failure, so a caller has to ask Gespeichert to learn whether
    // the formats were written.
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_FALSE(m_dlg->Gespeichert());
    ASSERT_EQ(prompt.prompt->requests().size(), 1);
    EXPECT_TRUE(prompt.prompt->requests()[0].text.startsWith(QStringLiteral("Die Formate konnten nicht gespeichert werden.")));
    EXPECT_EQ(prompt.prompt->requests()[0].icon, PromptIcon::Critical);
}

} // namespace
