/*
 * Checks how the mark text picker turns free input into OR groups, and how that result reaches the
 * search row. A table of inputs runs straight through the static parser, without a window. The
 * other tests open the dialog from a mask, type into its input field, read the output field and
 * close it with OK or Cancel. After OK the row must also accept the value, since the mask builds
 * its search string from it.
 */
#include "ViewHarness.h"

#include "searchform/views/frmMarke.h"
#include "support/Screenshot.h"

#include <QPlainTextEdit>

using namespace hvx;
using namespace viewtest;

namespace {

struct ParseCase {
    // Both strings are decoded as UTF-8, which matters for the no-break spaces in the last case.
    const char* entry;
    const char* shown;
};

// Each table entry runs as a test of its own, so one failing input does not hide the others.
class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ShowsTheOrGroupForm) {
    EXPECT_EQ(frmMarke::Parse(QString::fromUtf8(GetParam().entry)), QString::fromUtf8(GetParam().shown))
        << GetParam().entry;
}

// The result is in upper case. A single word stays bare, several words form one bracketed group,
// and two or more groups are joined with OR and all bracketed: "Eins or Zwei" becomes "(EINS) OR
// (ZWEI)". An unfinished O or OR after a closing bracket is dropped, but in "Eins OR" without
// brackets it counts as a word. The backslash in "?\?" keeps two question marks and a bracket from
// being read as a trigraph.
INSTANTIATE_TEST_SUITE_P(Entries, ParseTable,
                         ::testing::Values(ParseCase{"", ""}, ParseCase{"   ", ""},
                                           ParseCase{"Eins Zwei Drei", "(EINS ZWEI DREI)"}, ParseCase{"Eins", "EINS"},
                                           ParseCase{"Eins or Zwei", "(EINS) OR (ZWEI)"},
                                           ParseCase{"(Eins Zwei)(Drei Vier)", "(EINS ZWEI) OR (DREI VIER)"},
                                           ParseCase{"(Testa? !Testat)(Testa?\?)", "(TESTA? !TESTAT) OR (TESTA?\?)"},
                                           ParseCase{"Eins (Zwei Drei)", "(EINS) OR (ZWEI DREI)"},
                                           ParseCase{"(Eins Zwei) Drei", "(EINS ZWEI) OR (DREI)"},
                                           ParseCase{"(Eins) O", "EINS"}, ParseCase{"(Eins)O", "EINS"},
                                           ParseCase{"(Eins) OR", "EINS"}, ParseCase{"(Eins)OR", "EINS"},
                                           ParseCase{")Eins", "EINS"}, ParseCase{"Eins OR", "(EINS OR)"},
                                           // Empty groups are dropped: the row refuses "() OR (A)".
                                           ParseCase{"((A))", "A"}, ParseCase{"()", ""},
                                           ParseCase{"(A)()(B)", "(A) OR (B)"},
                                           // Pasted: no-break spaces and a line end are blanks.
                                           ParseCase{"Eins\u00a0Zwei\u00a0Drei\r\n", "(EINS ZWEI DREI)"}));

// A row of the mark text with its picker button: the field "=" on registers searched in
// the local data only.
struct MarkRow : ShownMask {
    // The operator is set as well as the field, because the picker button depends on both. The "="
    // is the same in both languages, unlike the field caption.
    explicit MarkRow(const QString& language = QStringLiteral("DE")) : ShownMask(2, language) {
        EXPECT_TRUE(choose(box(1, "cboField"), language == QLatin1String("EN") ? QStringLiteral("Trademark Text")
                                                                               : QStringLiteral("Markentext")));
        EXPECT_TRUE(choose(box(1, "cboOperator"), QStringLiteral("=")));
    }
    frmMarke* open() {
        click(row(1), "cmdMarke");
        return openedPicker<frmMarke>();
    }
};

// The dialog starts with the row's text, and its output follows the typing before OK is clicked.
// OK writes the output, not the raw input, and the focus returns to the row's value field.
TEST(frmMarkeTest, OkWritesTheShownFormAndTheRowAcceptsIt) {
    MarkRow m;
    type(m.value(1), QStringLiteral("Alt"));
    frmMarke* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->txtEingabe()->text(), QStringLiteral("Alt"));
    type(dlg->txtEingabe(), QStringLiteral("Eins or Zwei"));
    EXPECT_EQ(dlg->txtAusgabe()->toPlainText(), QStringLiteral("(EINS) OR (ZWEI)"));
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("(EINS) OR (ZWEI)"));
    EXPECT_TRUE(m.mask.isValid());
    // The mask puts one more pair of brackets around the whole condition, in addition to those of
    // the groups.
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("(MAR = '(EINS) OR (ZWEI)')"));
    EXPECT_EQ(m.mask.window()->focusWidget(), m.value(1));
}

// The outer brackets of "((A))" would leave an empty group, which the row refuses. The parser
// drops it, so the row receives a plain A.
TEST(frmMarkeTest, NestedBracketsGiveAValueTheRowAccepts) {
    MarkRow m;
    frmMarke* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    type(dlg->txtEingabe(), QStringLiteral("((A))"));
    click(dlg, "cmdOK");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("A"));
    EXPECT_TRUE(m.mask.isValid());
}

TEST(frmMarkeTest, CancelWritesNothing) {
    MarkRow m;
    type(m.value(1), QStringLiteral("Alt"));
    frmMarke* dlg = m.open();
    ASSERT_NE(dlg, nullptr);
    type(dlg->txtEingabe(), QStringLiteral("Eins Zwei"));
    click(dlg, "cmdCancel");
    EXPECT_EQ(m.value(1)->text(), QStringLiteral("Alt"));
    // The dialog is closed as well, so the mask can be used again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(frmMarkeTest, EntryIsCappedAndTextsFollowTheLanguage) {
    for (const QString& lang : {QStringLiteral("DE"), QStringLiteral("EN")}) {
        MarkRow m(lang);
        frmMarke* dlg = m.open();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->txtEingabe()->maxLength(), 32767);
        // The window title is the same in both languages; the button caption below does change.
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Markentext"));
        auto* cmdCancel = child<QPushButton>(dlg, "cmdCancel");
        ASSERT_TRUE(cmdCancel);
        EXPECT_EQ(cmdCancel->text(),
                  lang == QLatin1String("EN") ? QStringLiteral("&Cancel") : QStringLiteral("A&bbrechen"));
        // Two groups without a blank or OR between them, so the picture shows input and output
        // that differ.
        type(dlg->txtEingabe(), QStringLiteral("(Rot Weiss)(Blau)"));
        EXPECT_FALSE(testsupport::screenshot(dlg, QStringLiteral("frmMarke_") + lang).isEmpty());
        click(dlg, "cmdCancel");
    }
}

} // namespace
