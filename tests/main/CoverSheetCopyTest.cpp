// What a user pastes after copying the cover sheet: the counts of the result overview as
// they read on the page, without the white filler digits that push them to the right.

#include "ResultBrowserFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextEdit>

using namespace hvx;

namespace {

struct CoverSheetCopyCase {
    const char* language;
    const char* total; // caption of the total line
};

class CoverSheetCopy : public browsertest::ResultBrowserFixture,
                       public ::testing::WithParamInterface<CoverSheetCopyCase> {};

TEST_P(CoverSheetCopy, ThePastedOverviewReadsTheCountsWithoutFiller) {
    const CoverSheetCopyCase& c = GetParam();
    param.setPgmSprache(QString::fromLatin1(c.language));
    clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"
                                            "35|IR|Internationale Marken|International marks\r\n"));
    context.result.setRecherchetyp(1, hvx_recherche_Identisch);
    // Two marks in each of two registers: the lines read 2 and 2, the total 4.
    for (const char* text : {"SONNE", "SONNIG"}) addMark(1, 15, QString::fromLatin1(text));
    for (const char* text : {"MOND", "MONDAY"}) addMark(1, 35, QString::fromLatin1(text));
    context.result.setName(1, QStringLiteral("Sonne"));
    browser::ResultBrowser& b = install();
    b.BuildTree();
    ASSERT_NE(shownPanel(), nullptr);
    ASSERT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt"));
    QTextEdit* sheet = b.coverSheet().rtfDeckblatt();
    ASSERT_TRUE(sheet->toPlainText().contains(QString::fromUtf8(c.total)));

    QApplication::clipboard()->clear();
    sheet->setFocus();
    QTest::keyClick(sheet, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(sheet, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    const QString pasted = mime->text();
    ASSERT_TRUE(pasted.contains(QString::fromUtf8(c.total))) << pasted.toStdString();
    EXPECT_FALSE(pasted.contains(QStringLiteral("0.000"))) << pasted.toStdString();
    // Each register line ends in its count; the total line in the list's count.
    const QRegularExpression line(QStringLiteral("\\t(\\d+)\\s*$"), QRegularExpression::MultilineOption);
    QStringList counts;
    for (auto it = line.globalMatch(pasted.section(QString::fromUtf8(c.total), 0, 0)); it.hasNext();)
        counts << it.next().captured(1);
    EXPECT_EQ(counts, (QStringList{"2", "2"})) << pasted.toStdString();
    EXPECT_TRUE(pasted.contains(QRegularExpression(QRegularExpression::escape(QString::fromUtf8(c.total)) +
                                                   QStringLiteral("\\t4\\s*$"),
                                                   QRegularExpression::MultilineOption)))
        << pasted.toStdString();
    // A word processor or a browser gets no filler either, not even in white.
    EXPECT_FALSE(mime->html().contains(QStringLiteral("0.000"))) << mime->html().toStdString();
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_FALSE(mime->data(QStringLiteral("text/rtf")).contains("0.000"));
    EXPECT_TRUE(mime->data(QStringLiteral("text/rtf")).contains(QString::fromUtf8(c.total).toLatin1()));
    // The sheet itself still shows its aligned counts.
    EXPECT_TRUE(sheet->toPlainText().contains(QStringLiteral("0.000002")));
}

INSTANTIATE_TEST_SUITE_P(Languages, CoverSheetCopy,
                         ::testing::Values(CoverSheetCopyCase{"DE", "Gesamt:"}, CoverSheetCopyCase{"EN", "Total:"}),
                         [](const auto& info) { return std::string(info.param.language); });

} // namespace
