/*
 * Drives a shown search mask as a user would and checks the search expression, the signals and the
 * look that result. The tests build a ShownMask, act on its rows, register tree or buttons through
 * the ViewHarness helpers, or change its model directly, and then read back both the widgets and
 * the model. Rows are numbered from 1, while tree items and combo entries count from 0. Where a
 * model change takes effect through posted events, a test delivers those events before it looks at
 * the widgets again.
 */
#include "ViewHarness.h"

#include "support/Screenshot.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace hvx;
using namespace viewtest;

namespace {

// Two of the three rows stay empty and add nothing to the expression, not even a connective. The
// typed text comes out in upper case and quoted, so "Rot Weiss" becomes 'ROT WEISS'.
TEST(ctlSuchmaske2Test, ChoosingFieldOperatorAndTypingReportsTheExpression) {
    ShownMask m(3);
    QSignalSpy changes(&m.mask, &ctlSuchmaske2::Change);
    ASSERT_TRUE(choose(m.box(1, "cboField"), QStringLiteral("Markentext")));
    ASSERT_TRUE(choose(m.box(1, "cboOperator"), QStringLiteral("~")));
    type(m.value(1), QStringLiteral("Rot Weiss"));
    // Typing sends one key at a time and may report intermediate expressions, so only the last
    // signal is compared.
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).toString(), QStringLiteral("MAR ~ 'ROT WEISS'"));
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("MAR ~ 'ROT WEISS'"));
    EXPECT_TRUE(m.mask.isValid());
}

TEST(ctlSuchmaske2Test, PastedBlanksArriveAsTypedBlanksWhereTheCursorIs) {
    ShownMask m(3);
    ASSERT_TRUE(choose(m.box(1, "cboField"), QStringLiteral("Registernummer")));
    QLineEdit* box = m.value(1);
    type(box, QStringLiteral("DE#1"));
    // Position 2 lies between "DE" and "#1", so the paste has text on both sides and a wrong
    // insertion point would show.
    box->setCursorPosition(2);
    // A number copied from a list export, with the no-break space that keeps it whole and
    // an invisible zero-width space a web page put in.
    QGuiApplication::clipboard()->setText(QStringLiteral("\u00a0302\u200b000812\u2007"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("DE 302000812 #1"));
    // The pasted text counts 11 characters once cleaned: a blank, nine digits and a blank. From
    // position 2 the cursor therefore ends at 2 + 11 = 13.
    EXPECT_EQ(box->cursorPosition(), 13);
    // The # splits the value into two terms joined by AND, and the blank before it does not get
    // into the first number.
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("REG IN 'DE 302000812' AND REG IN '1'"));
}

TEST(ctlSuchmaske2Test, InvalidDateTurnsItsRowPinkAndDisablesTheSearch) {
    ShownMask m(3);
    QPushButton search(QStringLiteral("Suchen"));
    // A QPushButton starts enabled, so finding it disabled further down proves that
    // validityChanged was emitted with false, and finding it enabled again proves the later true.
    QObject::connect(&m.mask, &ctlSuchmaske2::validityChanged, &search, &QWidget::setEnabled);
    ASSERT_TRUE(choose(m.box(1, "cboField"), QStringLiteral("Markentext")));
    type(m.value(1), QStringLiteral("Rot"));
    ASSERT_TRUE(choose(m.box(2, "cboField"), QStringLiteral("Anmeldedatum")));
    ASSERT_TRUE(choose(m.box(2, "cboOperator"), QStringLiteral(">=")));
    // Taken while the row is still empty, as the reference for both the untouched row 1 and row 2
    // after its date is corrected.
    const QColor normal = m.value(2)->palette().color(QPalette::Base);

    // The form is right but February has no 31st day, so this checks the calendar and not just the
    // pattern.
    type(m.value(2), QStringLiteral("31.02.2014"));
    EXPECT_EQ(m.value(2)->palette().color(QPalette::Base), QColor(255, 240, 240));
    EXPECT_EQ(m.value(2)->palette().color(QPalette::Text), QColor(128, 64, 64));
    EXPECT_EQ(m.value(2)->toolTip(), QStringLiteral("Ungültiges Datum in Zeile 2"));
    EXPECT_FALSE(m.mask.isValid());
    // An invalid mask returns the message inside Suchstring instead of an empty string, so a
    // caller has to ask isValid before using the result as an expression.
    EXPECT_TRUE(m.mask.Suchstring().contains(QStringLiteral("Ungültiges Datum in Zeile 2")));
    EXPECT_FALSE(search.isEnabled());
    EXPECT_EQ(m.value(1)->palette().color(QPalette::Base), normal);
    testsupport::screenshot(&m.mask, QStringLiteral("ctlSuchmaske2_invalid_DE"));

    // Day and month without leading zeros are accepted, and the date goes into the expression
    // exactly as typed.
    type(m.value(2), QStringLiteral("1.2.2014"));
    EXPECT_EQ(m.value(2)->palette().color(QPalette::Base), normal);
    EXPECT_TRUE(m.mask.isValid());
    EXPECT_TRUE(search.isEnabled());
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("MAR = 'ROT' AND ADA >= '1.2.2014'"));
}

// The English program shows dates day first with slashes, the mask reads them in the German
// form: a date typed as the English program shows it is refused with the form the mask reads.
TEST(ctlSuchmaske2Test, AnEnglishMaskNamesTheDateFormItReads) {
    // Row 1 stays empty on purpose: the message must still name row 2, and the final expression
    // must start without a connective.
    ShownMask m(2, QStringLiteral("EN"));
    ASSERT_TRUE(choose(m.box(2, "cboField"), QStringLiteral("Application date")));
    ASSERT_TRUE(choose(m.box(2, "cboOperator"), QStringLiteral(">=")));
    type(m.value(2), QStringLiteral("05/11/2014"));
    const QString message = QStringLiteral("Invalid date in row 2. Please enter the date as DD.MM.YYYY.");
    EXPECT_EQ(m.value(2)->toolTip(), message);
    EXPECT_FALSE(m.mask.isValid());
    EXPECT_TRUE(m.mask.Suchstring().contains(message)) << m.mask.Suchstring().toStdString();
    type(m.value(2), QStringLiteral("05.11.2014"));
    EXPECT_TRUE(m.mask.isValid());
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("ADA >= '05.11.2014'"));
}

TEST(ctlSuchmaske2Test, TickingAHeadingTicksItsRegistersAndOnlineOnesShowGrey) {
    ShownMask m(2, QStringLiteral("DE"), kOnlineCatalogue);
    QSignalSpy bestand(&m.mask, &ctlSuchmaske2::ChangeBestand);
    QTreeWidget* tree = m.mask.lwBestand();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* marken = tree->topLevelItem(0);
    EXPECT_EQ(marken->text(0), QStringLiteral("Marken"));
    EXPECT_TRUE(marken->font(0).bold());
    // QTreeWidgetItem::child returns null for an index out of range, so the counts are asserted
    // before the children are used.
    ASSERT_GE(tree->topLevelItem(1)->childCount(), 2);
    ASSERT_GE(marken->childCount(), 3);
    // The online catalogue appends US after CH, which puts it under the second heading as child 1.
    QTreeWidgetItem* us = tree->topLevelItem(1)->child(1);
    EXPECT_EQ(us->text(0), QStringLiteral("US-Marken"));
    EXPECT_EQ(us->foreground(0).color(), tree->palette().color(QPalette::Disabled, QPalette::Text));

    // A click on the heading's check box, as the user ticks it.
    const QRect r = tree->visualItemRect(marken);
    // The item's rectangle starts after the indentation, so 8 pixels in from its left edge lands
    // on the check box rather than on the text.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    ASSERT_FALSE(bestand.isEmpty());
    EXPECT_EQ(bestand.last().at(0).toString(), QStringLiteral("DE,IR,EU"));
    EXPECT_EQ(marken->child(2)->checkState(0), Qt::Checked);
    // The model joins the register numbers padded to three digits: 15, 35 and 45 give 015035045.
    // The signal carries the short names for the same choice.
    EXPECT_EQ(m.mask.model().Bestaende(), QStringLiteral("015035045"));

    click(&m.mask, "cmdKeine");
    EXPECT_EQ(bestand.last().at(0).toString(), QString());
    EXPECT_EQ(marken->child(0)->checkState(0), Qt::Unchecked);
    click(&m.mask, "cmdAlle");
    // The names follow the catalogue's order across both headings, and the headings R1 and R2
    // themselves are not listed.
    EXPECT_EQ(bestand.last().at(0).toString(), QStringLiteral("DE,IR,EU,CH,US"));
    // The online register ticked forces the online switch on.
    EXPECT_TRUE(m.mask.model().Bestand(QStringLiteral("ONLINE")));
}

TEST(ctlSuchmaske2Test, FewerRowsDropTheirViewsAndNewRowsStartFresh) {
    ShownMask m(5);
    type(m.value(3), QStringLiteral("abc"));
    m.mask.model().setRows(2);
    // Dropped row views are deleted later, and processEvents alone does not deliver such deletions
    // outside an event loop. Without this call the old views could still be counted among the
    // children below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m.row(3), nullptr);
    EXPECT_EQ(m.mask.findChildren<ctlSuchzeile2*>().size(), 2);
    m.mask.model().setRows(4);
    QCoreApplication::processEvents();
    ASSERT_NE(m.row(4), nullptr);
    // Row 3 held "abc" before it was dropped; the row that takes its number must not inherit that.
    EXPECT_EQ(m.value(3)->text(), QString());
    EXPECT_TRUE(m.row(3)->isVisible());
}

// A host keeps rowsHeight for the mask: at that height every row, the eleventh of the
// professional page included, lies whole on the mask, and the text below the rows starts
// below the last one; one pixel less cuts the last row.
TEST(ctlSuchmaske2Test, TheRowsHeightShowsEveryRowWhole) {
    ShownMask m(11);
    m.mask.resize(760, m.mask.rowsHeight());
    QCoreApplication::processEvents();
    ASSERT_NE(m.row(11), nullptr);
    for (int i = 1; i <= 11; ++i) EXPECT_TRUE(m.mask.rect().contains(m.row(i)->geometry())) << i;
    // QRect::bottom is top + height - 1, so a last row that ends exactly at the mask's edge has
    // its bottom at height - 1.
    EXPECT_EQ(m.row(11)->geometry().bottom(), m.mask.height() - 1);
    auto* text = child<QLabel>(&m.mask, "lblText");
    ASSERT_TRUE(text);
    EXPECT_GT(text->geometry().top(), m.row(11)->geometry().bottom());
    m.mask.resize(760, m.mask.rowsHeight() - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.mask.rect().contains(m.row(11)->geometry()));
    // Fewer rows need less.
    m.mask.model().setRows(6);
    // Removes the views of rows 7 to 11 before the height is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(m.row(1), nullptr);
    EXPECT_EQ(m.mask.rowsHeight(), 6 * m.row(1)->height());
}

TEST(ctlSuchmaske2Test, StatusRowsShowTheirListAndIdentityRowsTheirCaption) {
    ShownMask m(2);
    ASSERT_TRUE(choose(m.box(1, "cboField"), QStringLiteral("Status")));
    // For a status field the text box gives way to the cboStatus list, and the chosen entry stands
    // in the expression as a comparison with its code.
    EXPECT_FALSE(m.value(1)->isVisible());
    ASSERT_TRUE(choose(m.box(1, "cboStatus"), QStringLiteral("Alle gültigen")));
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("STS <= '20'"));

    // Changing the type at run time must switch rows that already exist: the field box goes and a
    // caption takes its place.
    m.mask.model().setTyp(hvx_Suchmaske_Identisch);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.box(1, "cboField")->isVisible());
    auto* lblText = child<QLabel>(m.row(1), "lblText");
    ASSERT_TRUE(lblText);
    EXPECT_TRUE(lblText->isVisible());
}

TEST(ctlSuchmaske2Test, ScreenshotsInGermanAndEnglish) {
    for (const QString& lang : {QStringLiteral("DE"), QStringLiteral("EN")}) {
        ShownMask m(6, lang, kOnlineCatalogue);
        // The flag is set before SetRowsTyp is called again with the rows and type the mask
        // already has.
        m.mask.model().setVorbelegung(true);
        m.mask.model().SetRowsTyp(6, hvx_Suchmaske_Profi);
        m.mask.model().setBestand(QStringLiteral("DE"), true);
        m.mask.model().setText(lang == QLatin1String("EN") ? QStringLiteral("Search in the chosen registers")
                                                          : QStringLiteral("Suche in den gewählten Registern"));
        type(m.value(1), QStringLiteral("Sonne"));
        m.mask.resize(900, 320);
        QCoreApplication::processEvents();
        // The language is part of the name, so the second pass does not overwrite the first
        // picture. An empty result counts as a failure.
        EXPECT_FALSE(testsupport::screenshot(&m.mask, QStringLiteral("ctlSuchmaske2_") + lang).isEmpty());
    }
}

TEST(ctlSuchmaske2Test, SwitchingTheLanguageKeepsTicksAndRenamesEverything) {
    ShownMask m(2);
    // Ticked through the model rather than by a click; the tree's check state read at the end
    // shows that the view follows the model.
    m.mask.model().setBestand(QStringLiteral("IR"), true);
    ASSERT_TRUE(choose(m.box(1, "cboField"), QStringLiteral("Markentext")));
    m.mask.model().setLanguage(QStringLiteral("EN"));
    QCoreApplication::processEvents();
    auto* cmdAlle = child<QPushButton>(&m.mask, "cmdAlle");
    ASSERT_TRUE(cmdAlle);
    EXPECT_EQ(cmdAlle->text(), QStringLiteral("All"));
    auto* cmdKeine = child<QPushButton>(&m.mask, "cmdKeine");
    ASSERT_TRUE(cmdKeine);
    EXPECT_EQ(cmdKeine->text(), QStringLiteral("None"));
    ASSERT_GE(m.mask.lwBestand()->topLevelItemCount(), 1);
    ASSERT_GE(m.mask.lwBestand()->topLevelItem(0)->childCount(), 2);
    // IR is the second register under the first heading, hence child 1.
    QTreeWidgetItem* ir = m.mask.lwBestand()->topLevelItem(0)->child(1);
    EXPECT_EQ(ir->text(0), QStringLiteral("International marks"));
    EXPECT_EQ(ir->checkState(0), Qt::Checked);
    // The chosen field stays the same entry and only its caption is translated, from "Markentext"
    // to "Trademark Text".
    EXPECT_EQ(m.box(1, "cboField")->currentText(), QStringLiteral("Trademark Text"));
    EXPECT_EQ(m.box(2, "cboAndOr")->itemText(0), QStringLiteral("AND"));
}

// A catalogue may begin with a register before any heading: it shows at the top, and
// after a language switch every node still carries its own name.
TEST(ctlSuchmaske2Test, ARegisterBeforeAnyHeadingShowsAndNamesStayWithTheirNodes) {
    ShownMask m(1, QStringLiteral("DE"), QStringLiteral("25|AT|Österreichische Marken|Austrian marks\r\n") + kCatalogue);
    QTreeWidget* tree = m.mask.lwBestand();
    // Walks the tree depth first and pairs each node's key with its text, so a name that lands on
    // the wrong node shows even if all names are present.
    auto names = [tree] {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out << (*it)->data(0, Qt::UserRole).toString() + u'=' + (*it)->text(0);
        return out;
    };
    EXPECT_EQ(names(), QStringList({"AT=Österreichische Marken", "R1=Marken", "DE=Deutsche Marken", "IR=IR-Marken",
                                    "EU=Unionsmarken", "R2=Weitere", "CH=Schweizer Marken"}));
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* first = tree->topLevelItem(0);
    EXPECT_FALSE(first->font(0).bold());
    EXPECT_TRUE(tree->topLevelItem(1)->font(0).bold());
    testsupport::screenshot(&m.mask, QStringLiteral("ctlSuchmaske2_RegisterVorUeberschrift"));
    // Every name whole: with its text centred in the row, the room above the base line holds
    // the tallest letter (the dots of the Ö), and the column is as wide as the name.
    const QFontMetrics fm(first->font(0));
    const QRect row = tree->visualItemRect(first);
    // tightBoundingRect measures from the base line with upward values negative, hence the minus
    // sign. With a row of 20, a font height of 16 and an ascent of 13, the room above the base
    // line would be 2 + 13 = 15 pixels.
    EXPECT_GE((row.height() - fm.height()) / 2 + fm.ascent(), -fm.tightBoundingRect(first->text(0)).top())
        << "row " << row.height() << " font " << fm.height();
    EXPECT_GE(tree->columnWidth(0), fm.horizontalAdvance(first->text(0)));

    // Ticked as the user ticks it, the register is searched.
    QSignalSpy bestand(&m.mask, &ctlSuchmaske2::ChangeBestand);
    const QRect r = tree->visualItemRect(first);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    ASSERT_FALSE(bestand.isEmpty());
    EXPECT_EQ(bestand.last().at(0).toString(), QStringLiteral("AT"));

    m.mask.model().setLanguage(QStringLiteral("EN"));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"AT=Austrian marks", "R1=Trademarks", "DE=German marks", "IR=International marks",
                                    "EU=EU marks", "R2=Further", "CH=Swiss marks"}));
    // The pointer was taken before the language switch, so the nodes have to be renamed in place;
    // a rebuilt tree would leave it dangling.
    EXPECT_EQ(first->checkState(0), Qt::Checked);
}

TEST(ctlSuchmaske2Test, WaitNoticeReplacesTheRowsWhileUpdating) {
    ShownMask m(2, QStringLiteral("EN"));
    m.mask.model().BeginUpdate();
    auto* wait = child<QLabel>(&m.mask, "lblWait");
    ASSERT_TRUE(wait);
    // No events are processed after BeginUpdate or EndUpdate, so the notice and the rows have to
    // change places within the call itself.
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->text(), QStringLiteral("Please wait..."));
    // The lookup goes by type and name, so it finds the frame even while it is hidden.
    auto* fraSearchform = child<QWidget>(&m.mask, "fraSearchform");
    ASSERT_TRUE(fraSearchform);
    EXPECT_FALSE(fraSearchform->isVisible());
    m.mask.model().EndUpdate();
    EXPECT_FALSE(wait->isVisible());
    EXPECT_TRUE(fraSearchform->isVisible());
}

} // namespace
