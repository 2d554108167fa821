/*
 * Covers the picker for the 45 Nice classes and the texts it shows. A row helper opens the dialog
 * from a mask; the row's class list sets the check boxes, each change rebuilds the summary label,
 * and OK writes that summary back to the row. One test fills a dialog without a mask, and another
 * reads the class texts directly from their lookup.
 */
#include "ViewHarness.h"

#include "common/modSprache.h"
#include "searchform/Klassentexte.h"
#include "searchform/views/frmKlassen.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

using namespace hvx;
using namespace viewtest;

namespace {

// Row 1 is set to the class field in the mask's language, which is what gives it the class picker
// button used by open().
struct ClassRow : ShownMask {
    explicit ClassRow(const QString& language = QStringLiteral("DE")) : ShownMask(2, language) {
        EXPECT_TRUE(choose(box(1, "cboField"), language == QLatin1String("EN") ? QStringLiteral("Nice Class(es)")
                                                                               : QStringLiteral("Klassen")));
    }
    frmKlassen* open() {
        click(row(1), "cmdKlassen");
        return openedPicker<frmKlassen>();
    }
};

// Order and grouping of the typed list do not matter: "3, 1-2, 45" ticks 1, 2, 3 and 45, and comes
// back sorted and merged as "1-3, 45".
TEST(frmKlassenTest, OpensOnTheRowsClassesAndWritesTheirTextForm) {
    ClassRow m;
    type(m.value(1), QStringLiteral("3, 1-2, 45"));
    frmKlassen* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    for (int i = 1; i <= 45; ++i)
        EXPECT_EQ(dlg->chkKlasse(i)->isChecked(), i <= 3 || i == 45) << i;
    EXPECT_EQ(dlg->lblKlassen()->text(), QStringLiteral("1-3, 45"));
    // The row rewrites the text after the dialog has closed, so the final value no longer shows
    // what the dialog wrote. The spy keeps it as the first change; it is created after the typing
    // so that the typed text is not recorded.
    QSignalSpy written(m.value(1), &QLineEdit::textChanged);
    click(dlg, "cmdOK");
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.first().at(0).toString(), QStringLiteral("1-3, 45"));
    // The row tidies a class list once the picker has closed.
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("1-3,45"));
    EXPECT_TRUE(m.mask.isValid());
}

// Two neighbouring classes are listed as "1, 2"; from the third on they become the range "1-3".
// Clearing class 9, the only one ticked, empties the label.
TEST(frmKlassenTest, ClicksOnBoxesShowTheChoiceAndCancelWritesNothing) {
    ClassRow m;
    type(m.value(1), QStringLiteral("9"));
    frmKlassen* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    click(dlg, "chkKlasse9");
    EXPECT_EQ(dlg->lblKlassen()->text(), QString());
    click(dlg, "chkKlasse1");
    click(dlg, "chkKlasse2");
    EXPECT_EQ(dlg->lblKlassen()->text(), QStringLiteral("1, 2"));
    // A click on the heading ticks its box too.
    auto* caption = child<QLabel>(dlg, "lblKlasse3");
    ASSERT_TRUE(caption);
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_EQ(dlg->lblKlassen()->text(), QStringLiteral("1-3"));
    // The heading of a ticked class is drawn in this blue.
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(0, 0, 160));
    click(dlg, "cmdCancel");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("9"));
}

TEST(frmKlassenTest, EmptyValueOpensWithNothingTickedAndOkWritesNothingElse) {
    ClassRow m(QStringLiteral("EN"));
    frmKlassen* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("International Classes"));
    EXPECT_EQ(dlg->lblKlassen()->text(), QString());
    auto* lblKlasse1 = child<QLabel>(dlg, "lblKlasse1");
    ASSERT_TRUE(lblKlasse1);
    EXPECT_TRUE(lblKlasse1->text().startsWith(QStringLiteral("01: Chemicals used in industry")));
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QString());
}

// Fill may be called again on the same dialog. A second set of controls would give 90 check boxes
// instead of 45. The class list set between the two calls is shown as a tick on 5, and an empty
// language keeps the one used before.
TEST(frmKlassenTest, FillingTwiceKeepsOneRowPerClass) {
    frmKlassen dlg;
    dlg.Fill(QStringLiteral("DE"));
    dlg.kl().setKlassentext(QStringLiteral("5"));
    dlg.Fill(QString()); // keeps German
    EXPECT_EQ(dlg.findChildren<QCheckBox*>().size(), 45);
    EXPECT_TRUE(dlg.chkKlasse(5)->isChecked());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Internationale Klassen"));
}

// Text numbers are 100 plus the class, so 101 to 145 are valid; 100 and 146 lie just outside and
// give an empty string, as does a language without texts. Some classes have their own wording
// here, while class 8 returns the catalogue text unchanged.
TEST(KlassentexteTest, LaterWordingsOverTheCatalogue) {
    EXPECT_TRUE(Klassentexte::KlassenText(105, "EN").contains(QStringLiteral("dietary supplements for humans")));
    EXPECT_TRUE(Klassentexte::KlassenText(145, "DE").startsWith(QStringLiteral("45: Juristische Dienstleistungen")));
    EXPECT_EQ(Klassentexte::KlassenText(108, "DE"), modSprache::GetText(10, 108, "DE"));
    EXPECT_EQ(Klassentexte::KlassenText(101, "FR"), QString());
    EXPECT_EQ(Klassentexte::KlassenText(100, "DE"), QString());
    EXPECT_EQ(Klassentexte::KlassenText(146, "EN"), QString());
}

TEST(frmKlassenTest, Screenshots) {
    for (const QString& lang : {QStringLiteral("DE"), QStringLiteral("EN")}) {
        ClassRow m(lang);
        type(m.value(1), QStringLiteral("1-3, 5, 9"));
        frmKlassen* dlg = m.open();
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(testsupport::screenshot(dlg, QStringLiteral("frmKlassen_") + lang).isEmpty());
        click(dlg, "cmdCancel");
    }
}

} // namespace
