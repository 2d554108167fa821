/*
 * Checks the date picker of a search row from opening to the value it writes back. The row helper
 * chooses the date field and opens the dialog, and the tests then move the calendar by key or by
 * call and read the row again. The typed text sets the calendar's first date, and OK or Enter on a
 * day returns the selected day as DD.MM.YYYY.
 */
#include "ViewHarness.h"

#include "searchform/views/frmDatum.h"
#include "support/Screenshot.h"

#include <QCalendarWidget>

using namespace hvx;
using namespace viewtest;

namespace {

struct DateRow : ShownMask {
    // The field caption is translated, so the choice depends on the mask's language.
    explicit DateRow(const QString& language = QStringLiteral("DE")) : ShownMask(2, language) {
        EXPECT_TRUE(choose(box(1, "cboField"), language == QLatin1String("EN") ? QStringLiteral("Application date")
                                                                               : QStringLiteral("Anmeldedatum")));
    }
    frmDatum* open() {
        click(row(1), "cmdMonthView");
        return openedPicker<frmDatum>();
    }
};

// 3.2.2014 is read as day, month, year. One step to the right gives 4 February, written with
// leading zeros as 04.02.2014.
TEST(frmDatumTest, OpensOnTheRowsDateAndOkWritesItAsShortDate) {
    DateRow m;
    type(m.value(1), QStringLiteral("3.2.2014"));
    frmDatum* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->MonthView()->selectedDate(), QDate(2014, 2, 3));
    EXPECT_EQ(dlg->MonthView()->firstDayOfWeek(), Qt::Monday);
    // The key goes to the table view inside QCalendarWidget, since that is the child which handles
    // day navigation.
    QTest::keyClick(dlg->MonthView()->findChild<QAbstractItemView*>(), Qt::Key_Right);
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("04.02.2014"));
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("ADA = '04.02.2014'"));
}

TEST(frmDatumTest, NoDateOpensOnTodayAndCancelWritesNothing) {
    DateRow m;
    type(m.value(1), QStringLiteral("abc"));
    frmDatum* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->MonthView()->selectedDate(), QDate::currentDate());
    click(dlg, "cmdCancel");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("abc"));
    // The row still holds "abc" after Cancel, and the mask does not accept that as a date.
    EXPECT_FALSE(m.mask.isValid());
}

// Enter on a day writes the date and closes the dialog without a click on OK. The English mask
// starts its weeks on Sunday, yet the value keeps the day.month.year form.
TEST(frmDatumTest, EnterOnADayTakesItAtOnce) {
    DateRow m(QStringLiteral("EN"));
    frmDatum* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Select a date"));
    EXPECT_EQ(dlg->MonthView()->firstDayOfWeek(), Qt::Sunday);
    dlg->MonthView()->setSelectedDate(QDate(2013, 12, 24));
    QTest::keyClick(dlg->MonthView()->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("24.12.2013"));
    // No modal widget is left, so the picker has really closed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(frmDatumTest, Screenshots) {
    for (const QString& lang : {QStringLiteral("DE"), QStringLiteral("EN")}) {
        DateRow m(lang);
        type(m.value(1), QStringLiteral("16.06.2014"));
        frmDatum* dlg = m.open();
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(testsupport::screenshot(dlg, QStringLiteral("frmDatum_") + lang).isEmpty());
        click(dlg, "cmdCancel");
    }
}

} // namespace
