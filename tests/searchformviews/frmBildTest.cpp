/*
 * Runs the picture class picker through a shown search mask. The fixture writes two small class
 * lists into a temporary folder and points the dialog at it, a row helper chooses the field and
 * clicks the picker button, and the tests then drive the open dialog with clicks and keys. What
 * counts is the round trip: the row's text decides which tree entry is selected or searched, and
 * OK or a double click writes the selected class back to the row. The folder is a static setting
 * of the dialog, so the fixture sets it before each test and resets it afterwards.
 */
#include "ViewHarness.h"

#include "searchform/views/TreeWidgetSink.h"
#include "searchform/views/frmBild.h"
#include "support/PromptScope.h"
#include "support/Screenshot.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace hvx;
using namespace viewtest;

namespace {

// A small Vienna classification and image classification in a folder of their own.
class Classes : public ::testing::Test {
protected:
    // Codes have three groups of three digits, and zeros at the end mark a higher level:
    // 027.000.000 is a main group, 027.005.000 a sub-group, 027.005.001 a section. A fatal failure
    // here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clsBildklassen wien;
        wien.AddItem("005.000.000", "Pflanzen", "Plants", "", "");
        wien.AddItem("005.001.000", "Bäume", "Trees", "", "");
        wien.AddItem("026.000.000", "Geometrische Figuren", "Geometrical figures", "", "");
        wien.AddItem("026.001.000", "Kreise, Ellipsen", "Circles, ellipses", "", "");
        wien.AddItem("026.001.001", "Kreise", "Circles", "", "");
        wien.AddItem("027.000.000", "Schriftzeichen", "Letters", "", "");
        wien.AddItem("027.005.000", "Buchstaben", "Letters of the alphabet", "", "");
        wien.AddItem("027.005.001", "Buchstaben in Kreisen", "Letters in circles", "KREISBUCHSTABE", "");
        wien.AddItem("027.005.002", "Buchstaben in Quadraten", "Letters in squares", "", "");
        wien.SaveCompressed(QDir(dir.path()).filePath("VTR28.HVX"));
        clsBildklassen bild;
        bild.AddItem("001.000.000", "Himmelskörper", "Celestial bodies", "", "");
        bild.AddItem("001.002.000", "Sterne", "Stars", "", "");
        bild.AddItem("001.002.003", "Kometen", "Comets", "", "");
        bild.SaveCompressed(QDir(dir.path()).filePath("VTR23.HVX"));
        frmBild::setOrdner(dir.path());
    }
    // Clears the static folder, so a later test does not look in a directory that is about to be
    // deleted.
    void TearDown() override { frmBild::setOrdner(QString()); }

    // Deletes the folder with its files when the fixture is destroyed, which comes after TearDown.
    QTemporaryDir dir;
};

// A mask whose row 1 is set to a picture class field. The constructor checks with EXPECT because
// GoogleTest's ASSERT macros return and cannot be used in a constructor.
struct PictureClassRow : ShownMask {
    explicit PictureClassRow(const QString& field, const QString& language = QStringLiteral("DE"))
        : ShownMask(2, language) {
        EXPECT_TRUE(choose(box(1, "cboField"), field));
    }
    // The button differs by field: the default belongs to the Vienna classes, "cmdBildView" to the
    // image classes. Callers check the result for null before using it.
    frmBild* open(const char* button = "cmdWienView") {
        click(row(1), button);
        return openedPicker<frmBild>();
    }
};

// Gives an empty string when nothing is selected, which also keeps first() from being called on an
// empty list.
QString selectedKey(frmBild* dlg) {
    const auto items = dlg->Tree()->selectedItems();
    return items.isEmpty() ? QString() : TreeWidgetSink::keyOf(items.first());
}

// Walks the whole tree, children included, and gives null when no entry has the key. The search
// test relies on that null to show that an entry was left out.
QTreeWidgetItem* itemOf(frmBild* dlg, const QString& key) {
    for (QTreeWidgetItemIterator it(dlg->Tree()); *it; ++it)
        if (TreeWidgetSink::keyOf(*it) == key) return *it;
    return nullptr;
}

// 27.5.1 is padded to two digits per level, which gives the key U270501 and the written value
// 27.05.01. The three top entries are the main groups 5, 26 and 27. The search box stays empty
// because the text was read as a class number.
TEST_F(Classes, TypedViennaClassIsSelectedAndComesBackInTheDialogsForm) {
    PictureClassRow m(QStringLiteral("Wiener Klassen"));
    type(m.value(1), QStringLiteral("27.5.1"));
    frmBild* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Wiener Klassen"));
    EXPECT_EQ(dlg->Tree()->topLevelItemCount(), 3);
    EXPECT_EQ(selectedKey(dlg), QStringLiteral("U270501"));
    EXPECT_EQ(dlg->txtSuche()->text(), QString());
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("27.05.01"));
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("WKL = '27.05.01'"));
}

// With no entry selected, OK writes an empty value, so the typed 2705 is lost.
TEST_F(Classes, NumberWiderThanALevelSelectsNothingAndOkThenClears) {
    PictureClassRow m(QStringLiteral("Wiener Klassen"));
    type(m.value(1), QStringLiteral("2705"));
    frmBild* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(selectedKey(dlg), QString()); // not the main group 05
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QString());
}

// Text that is no class number goes to the search box and filters the tree without regard to case.
// "kreis" finds 27.05.01 through "Buchstaben in Kreisen", while main group 5 has no hit and
// disappears. Hits are bold; H27 stays in normal type as the parent of a hit.
TEST_F(Classes, AWordIsSearchedAndADoubleClickOnASectionTakesIt) {
    PictureClassRow m(QStringLiteral("Wiener Klassen"));
    type(m.value(1), QStringLiteral("kreis"));
    frmBild* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->txtSuche()->text(), QStringLiteral("kreis"));
    ASSERT_NE(itemOf(dlg, "U270501"), nullptr);
    EXPECT_EQ(itemOf(dlg, "H05"), nullptr);
    EXPECT_TRUE(itemOf(dlg, "U260101")->font(0).bold());
    EXPECT_FALSE(itemOf(dlg, "H27")->font(0).bold());

    // A double click on a sub-group does not close the dialog ...
    QTreeWidget* tree = dlg->Tree();
    QRect r = tree->visualItemRect(itemOf(dlg, "M2705"));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(dlg->isVisible());
    // ... one on a section takes it.
    r = tree->visualItemRect(itemOf(dlg, "U270501"));
    // The single click makes the section the pressed item. A Qt item view reports a double click
    // only for the item that was pressed last.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("27.05.01"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Classes, SearchWithoutMatchSaysSoAndShowsEverything) {
    // Records the message the search raises, so that the test can read its text.
    testsupport::PromptScope prompts;
    PictureClassRow m(QStringLiteral("Wiener Klassen"));
    frmBild* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    type(dlg->txtSuche(), QStringLiteral("Zebra"));
    QTest::keyClick(dlg->txtSuche(), Qt::Key_Return);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_TRUE(prompts.prompt->requests()[0].text.startsWith(QStringLiteral("Es konnten keine Bildklassen")));
    EXPECT_EQ(dlg->Tree()->topLevelItemCount(), 3);
    EXPECT_EQ(selectedKey(dlg), QString());
    EXPECT_TRUE(dlg->isVisible()); // Enter searched, it did not press OK
    type(m.value(1), QString());
    click(dlg, "cmdCancel");
}

// Image classes keep three digits per level: 1.2.3 selects U001002003 and OK writes 001.002.003.
// Cancel comes first to show that opening the picker alone does not reformat the typed text.
TEST_F(Classes, CancelWritesNothingAndImageClassesHaveThreeDigits) {
    PictureClassRow m(QStringLiteral("Bild"));
    type(m.value(1), QStringLiteral("1.2.3"));
    frmBild* dlg = m.open("cmdBildView");
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Bild"));
    EXPECT_EQ(selectedKey(dlg), QStringLiteral("U001002003"));
    click(dlg, "cmdCancel");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("1.2.3"));
    dlg = m.open("cmdBildView");
    ASSERT_NE(dlg, nullptr);
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("001.002.003"));
}

TEST_F(Classes, Screenshots) {
    for (const QString& lang : {QStringLiteral("DE"), QStringLiteral("EN")}) {
        // The field list is translated, so the caption to choose depends on the language.
        PictureClassRow m(lang == QLatin1String("EN") ? QStringLiteral("Vienna Class(es)") : QStringLiteral("Wiener Klassen"),
                   lang);
        type(m.value(1), QStringLiteral("kreis"));
        frmBild* dlg = m.open();
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(testsupport::screenshot(dlg, QStringLiteral("frmBild_") + lang).isEmpty());
        click(dlg, "cmdCancel");
    }
}

} // namespace
