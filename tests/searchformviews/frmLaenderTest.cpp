/*
 * Tests the country picker and the table of 90 countries behind it. A row helper opens the dialog
 * from a mask, and two list helpers find an entry by its code and click its check box. The row's
 * codes tick the entries, a click rebuilds the summary label in table order, and OK writes that
 * label's text to the row. Until an entry is clicked, the original text is kept as it was typed.
 */
#include "ViewHarness.h"

#include "searchform/Laender.h"
#include "searchform/views/frmLaender.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QListWidget>

using namespace hvx;
using namespace viewtest;

namespace {

struct CountryRow : ShownMask {
    explicit CountryRow(const QString& language = QStringLiteral("DE")) : ShownMask(2, language) {
        EXPECT_TRUE(choose(box(1, "cboField"), language == QLatin1String("EN") ? QStringLiteral("IR-Countries")
                                                                               : QStringLiteral("IR-Länder")));
    }
    frmLaender* open() {
        click(row(1), "cmdLänder");
        return openedPicker<frmLaender>();
    }
};

// Compares the code stored under Qt::UserRole, because the visible text also holds the country
// name and changes with the language. Gives null for an unknown code.
QListWidgetItem* item(frmLaender* dlg, const QString& code) {
    QListWidget* list = dlg->lwLaender();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == code) return list->item(i);
    return nullptr;
}

// Ticks or clears an entry with a click on its check box.
void toggle(frmLaender* dlg, const QString& code) {
    // An ASSERT that fails in this helper ends only the helper; the calling test goes on.
    QListWidget* list = dlg->lwLaender();
    QListWidgetItem* it = item(dlg, code);
    ASSERT_NE(it, nullptr);
    // An entry outside the visible part has a rectangle outside the viewport, where a click would
    // not reach it.
    list->scrollToItem(it);
    const QRect r = list->visualItemRect(it);
    const Qt::CheckState before = it->checkState();
    // Ten pixels from the left edge hits the check box; the middle of the row would hit the text.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    // Catches a click that missed the box, which would otherwise show up later as a wrong list.
    ASSERT_NE(it->checkState(), before) << code.toStdString();
}

// EM stands second in the table, right after DE. Ticking it last therefore gives "DE, EM, AT" and
// not "DE, AT, EM".
TEST(frmLaenderTest, TickingEmBetweenGermanyAndAustriaWritesTheListInTableOrder) {
    CountryRow m;
    type(m.value(1), QStringLiteral("DE, AT"));
    frmLaender* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->lwLaender()->count(), 90);
    EXPECT_EQ(dlg->lwLaender()->item(0)->text(), QStringLiteral("DE - Deutschland"));
    EXPECT_EQ(item(dlg, "DE")->checkState(), Qt::Checked);
    EXPECT_EQ(item(dlg, "AT")->checkState(), Qt::Checked);
    EXPECT_EQ(dlg->lblLaender()->text(), QStringLiteral("DE, AT"));
    toggle(dlg, QStringLiteral("EM"));
    EXPECT_EQ(dlg->lblLaender()->text(), QStringLiteral("DE, EM, AT"));
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("DE, EM, AT"));
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("CRY IN 'DE, EM, AT'"));
}

// The codes are also recognised without a blank after the comma. Once entries have been clicked,
// an empty choice is written as an empty value and the old text does not come back.
TEST(frmLaenderTest, UntickingEveryCountryWritesAnEmptyValue) {
    CountryRow m;
    type(m.value(1), QStringLiteral("DE,AT"));
    frmLaender* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    toggle(dlg, QStringLiteral("DE"));
    toggle(dlg, QStringLiteral("AT"));
    EXPECT_EQ(dlg->lblLaender()->text(), QString());
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QString());
}

// Codes are matched with regard to case, so "de" ticks nothing. As no entry was clicked, the label
// and OK keep "de" instead of replacing it with the empty choice.
TEST(frmLaenderTest, UntouchedListKeepsAValueItCannotShow) {
    CountryRow m;
    type(m.value(1), QStringLiteral("de"));
    frmLaender* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(item(dlg, "DE")->checkState(), Qt::Unchecked);
    EXPECT_EQ(dlg->lblLaender()->text(), QStringLiteral("de"));
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("de"));
}

TEST(frmLaenderTest, CancelWritesNothing) {
    CountryRow m;
    type(m.value(1), QStringLiteral("DE"));
    frmLaender* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    toggle(dlg, QStringLiteral("CH"));
    click(dlg, "cmdCancel");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("DE"));
}

// The codes stay the same in both languages; only the names and the window title change. ZM is the
// last table entry, so the far end of the list is covered too.
TEST(frmLaenderTest, NamesAndTextsFollowTheLanguage) {
    for (const QString& lang : {QStringLiteral("DE"), QStringLiteral("EN")}) {
        CountryRow m(lang);
        type(m.value(1), QStringLiteral("DE, EM, IT, US, ZM"));
        frmLaender* dlg = m.open();
        ASSERT_NE(dlg, nullptr);
        const bool en = lang == QLatin1String("EN");
        EXPECT_EQ(dlg->windowTitle(), en ? QStringLiteral("Countries") : QStringLiteral("Länder"));
        EXPECT_EQ(item(dlg, "IT")->text(), en ? QStringLiteral("IT - Italy") : QStringLiteral("IT - Italien"));
        EXPECT_EQ(item(dlg, "US")->text(), en ? QStringLiteral("US - United States of America")
                                              : QStringLiteral("US - Vereinigte Staaten von Amerika"));
        EXPECT_EQ(item(dlg, "ZM")->text(), en ? QStringLiteral("ZM - Zambia") : QStringLiteral("ZM - Sambia"));
        EXPECT_FALSE(testsupport::screenshot(dlg, QStringLiteral("frmLaender_") + lang).isEmpty());
        click(dlg, "cmdCancel");
    }
}

TEST(LaenderTest, NinetyCountriesWithDistinctCodesAndTrimmedNames) {
    const auto table = Laender::Tabelle();
    // Fatal, because table[89] is read below and must exist.
    ASSERT_EQ(table.size(), 90u);
    // A set drops duplicates, so 90 entries at the end mean that no code occurs twice.
    QSet<QString> codes;
    for (const auto& land : table) {
        codes << QLatin1String(land.code);
        for (const QString& lang : {QStringLiteral("DE"), QStringLiteral("EN")}) {
            const QString name = Laender::Name(land, lang);
            EXPECT_EQ(name, name.trimmed()) << land.code;
            EXPECT_FALSE(name.isEmpty()) << land.code;
        }
    }
    EXPECT_EQ(codes.size(), 90);
    // The country tests above depend on EM being second.
    EXPECT_EQ(QLatin1String(table[1].code), QLatin1String("EM"));
    EXPECT_EQ(QLatin1String(table[89].code), QLatin1String("ZM"));
}

} // namespace
