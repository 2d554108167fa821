/*
 * Drives the merge dialog over small result sets built in memory and checks when OK is available,
 * how picture and check boxes share one choice of regions, and what a press on OK does to the
 * result. The dialog works on the clsResult it is given, so a merged list shows up there as one
 * more list. Messages go to a scripted prompt, and a callback receives the number of the list that
 * was built.
 */
#include "main/browser/frmZusammenfuegen.h"

#include "MergeFixture.h"
#include "platform/ErrorPrompt.h"
#include "support/Lookup.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hvx;
using namespace mergetest;

namespace {

// A missing widget is recorded as a failure, but null is still returned, because gtest's ASSERT
// macros cannot be used in a function that returns a value. A caller that dereferences the result
// has to assert it first.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Lists 1 and 2 share only B, list 3 shares nothing with either. Region B therefore gives one hit
// for 1 with 2 and none for 1 with 3.
void threeLists(clsResult& r) {
    addList(r, 1, "Eins", {{15, "A"}, {15, "B"}});
    addList(r, 2, "Zwei", {{15, "B", hvx_antwort_Ja}});
    addList(r, 3, "Drei", {{15, "X"}});
}

TEST(frmZusammenfuegenTest, FewerThanTwoListsDisableTheChoices) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "A"}});
    ScriptedPrompt prompt;
    frmZusammenfuegen dlg(r, prompt, "DE", {});
    for (const char* name : {"cboListe1", "cboListe2", "Picture1", "chkA", "chkB", "chkC", "cmdOK"}) {
        auto* found = child<QWidget>(dlg, name);
        ASSERT_TRUE(found) << name;
        EXPECT_FALSE(found->isEnabled()) << name;
    }
    EXPECT_EQ(dlg.pictureKey(), QStringLiteral("ABC000"));
}

TEST(frmZusammenfuegenTest, ARemovedListIsNotOfferedAndOneEntryCannotMerge) {
    clsResult r;
    addList(r, 1, "Eins", {{15, "A"}});
    // The last argument makes this the removed list, which leaves one entry to choose from.
    addList(r, 2, "Zwei", {{15, "A"}}, hvx_recherche_None);
    ScriptedPrompt prompt;
    frmZusammenfuegen dlg(r, prompt, "DE", {});
    auto* cbo2 = child<QComboBox>(dlg, "cboListe2");
    ASSERT_TRUE(cbo2);
    EXPECT_EQ(cbo2->count(), 1);
    EXPECT_EQ(cbo2->currentIndex(), -1);
    // With a region ticked, the missing second list is what keeps OK disabled.
    testsupport::clickOn(child<QCheckBox>(dlg, "chkB"));
    auto* cmdOK = child<QPushButton>(dlg, "cmdOK");
    ASSERT_TRUE(cmdOK);
    EXPECT_FALSE(cmdOK->isEnabled());
}

TEST(frmZusammenfuegenTest, MergeNeedsARegionANameAndTwoDifferentLists) {
    clsResult r;
    threeLists(r);
    ScriptedPrompt prompt;
    frmZusammenfuegen dlg(r, prompt, "EN", {});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* ok = child<QPushButton>(dlg, "cmdOK");
    auto* name = child<QLineEdit>(dlg, "txtErgebnisliste");
    auto* cbo1 = child<QComboBox>(dlg, "cboListe1");
    auto* cbo2 = child<QComboBox>(dlg, "cboListe2");
    ASSERT_TRUE(ok && name && cbo1 && cbo2);
    EXPECT_EQ(cbo1->itemText(2), QStringLiteral("3. Drei"));
    EXPECT_EQ(cbo2->currentText(), QStringLiteral("2. Zwei"));
    EXPECT_EQ(name->text(), QStringLiteral("New result"));
    EXPECT_FALSE(ok->isEnabled()); // no region yet

    // A click at two fifths of the picture ticks B, at three fifths C; a second click
    // on C clears it again.
    QWidget* picture = child<QWidget>(dlg, "Picture1");
    ASSERT_TRUE(picture);
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(picture->width() / 5 * 2, 60));
    auto* chkB = child<QCheckBox>(dlg, "chkB");
    ASSERT_TRUE(chkB);
    EXPECT_TRUE(chkB->isChecked());
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(picture->width() / 5 * 3, 60));
    // The digits stand for A, B and C in that order, so B and C ticked give 011.
    EXPECT_EQ(dlg.pictureKey(), QStringLiteral("ABC011"));
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(picture->width() / 5 * 3, 60));
    EXPECT_EQ(dlg.pictureKey(), QStringLiteral("ABC010"));
    testsupport::screenshot(&dlg, QStringLiteral("frmZusammenfuegen_EN"));

    name->clear();
    // A name of blanks alone counts as no name; the x typed next is appended to them and makes it
    // valid.
    QTest::keyClicks(name, "   ");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(name, "x");
    EXPECT_TRUE(ok->isEnabled());
    // Both boxes now name the first list, which cannot be merged with itself.
    cbo2->setCurrentIndex(0);
    EXPECT_FALSE(ok->isEnabled());
    // Choosing list 2 again leaves the unticked region as the one reason for OK to be disabled.
    cbo2->setCurrentIndex(1);
    testsupport::clickOn(child<QCheckBox>(dlg, "chkB"));
    EXPECT_FALSE(ok->isEnabled());

    // The sort options follow the sort box.
    auto* sort = child<QCheckBox>(dlg, "chkSort");
    auto* byRegNr = child<QRadioButton>(dlg, "optSortRegNr");
    ASSERT_TRUE(sort && byRegNr);
    EXPECT_FALSE(byRegNr->isEnabled());
    // The click goes near the left edge, where the box is drawn, since a QCheckBox ignores clicks
    // outside its box and label.
    QTest::mouseClick(sort, Qt::LeftButton, {}, QPoint(8, sort->height() / 2));
    EXPECT_TRUE(byRegNr->isEnabled());
}

TEST(frmZusammenfuegenTest, MergePressedBuildsTheListAndCloses) {
    clsResult r;
    threeLists(r);
    ScriptedPrompt prompt;
    QList<qint16> built;
    // Records the number of each list reported as built, so a stopped merge would show up as an
    // extra entry.
    frmZusammenfuegen dlg(r, prompt, "DE", [&](qint16 l, bool) { built.append(l); });
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Ergebnisse verknüpfen"));
    testsupport::clickOn(child<QCheckBox>(dlg, "chkB"));
    testsupport::screenshot(&dlg, QStringLiteral("frmZusammenfuegen_DE"));

    // List 3 shares nothing with list 1: the message, the dialog stays, no list is added.
    auto* cboListe2 = child<QComboBox>(dlg, "cboListe2");
    ASSERT_TRUE(cboListe2);
    cboListe2->setCurrentIndex(2);
    testsupport::clickOn(child<QPushButton>(dlg, "cmdOK"));
    EXPECT_EQ(dlg.lastOutcome().end, ModMerge::End::StoppedByMessage);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(r.AnzListen(), 3);
    EXPECT_EQ(prompt.requests().size(), 1);

    // The same dialog must still be usable after the message; this time B is common to both lists.
    cboListe2->setCurrentIndex(1);
    testsupport::clickOn(child<QPushButton>(dlg, "cmdOK"));
    EXPECT_EQ(dlg.lastOutcome().end, ModMerge::End::Merged);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(r.AnzListen(), 4);
    EXPECT_EQ(r.Name(4), QStringLiteral("Neues Ergebnis"));
    EXPECT_EQ(hitsOf(r, 4), QStringList{"15:B:1"});
    // One entry: the stopped attempt did not report a list.
    EXPECT_EQ(built, QList<qint16>{4});
}

TEST(frmZusammenfuegenTest, EveryRegionKeyHasAPicture) {
    for (int bits = 0; bits < 8; ++bits) {
        // Spells the three bits out as digits, highest first: bits = 5 gives ABC101, that is A and
        // C without B.
        const QString key = QStringLiteral("ABC%1%2%3").arg(bits >> 2 & 1).arg(bits >> 1 & 1).arg(bits & 1);
        EXPECT_FALSE(frmZusammenfuegen::VennPicture(key).isNull()) << key.toStdString();
    }
    // A key that is not one of the eight yields a null picture, which also shows that the checks
    // above can fail.
    EXPECT_TRUE(frmZusammenfuegen::VennPicture("ABC2").isNull());
}

} // namespace
