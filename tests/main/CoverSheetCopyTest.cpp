// What a user pastes after copying the cover sheet: the counts of the result overview as
// they read on the page, without the white filler digits that push them to the right.

#include "ResultBrowserFixture.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFragment>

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

// While a message box disables the window, the filler digits stay as unseen as on the
// page: no pixel of theirs differs from the sheet's background, and the counts still show.
TEST_P(CoverSheetCopy, TheFillerStaysUnseenWhileTheWindowIsDisabled) {
    const CoverSheetCopyCase& c = GetParam();
    param.setPgmSprache(QString::fromLatin1(c.language));
    clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"));
    context.result.setRecherchetyp(1, hvx_recherche_Identisch);
    for (const char* text : {"SONNE", "SONNIG"}) addMark(1, 15, QString::fromLatin1(text));
    context.result.setName(1, QStringLiteral("Sonne"));
    browser::ResultBrowser& b = install();
    window.resize(1600, 700); // the whole line of a count in view
    b.BuildTree();
    QTextEdit* sheet = b.coverSheet().rtfDeckblatt();
    ASSERT_TRUE(sheet->toPlainText().contains(QStringLiteral("0.000002")));

    // Where the filler is drawn: the rectangles of the characters written in white.
    QList<QRect> filler, counts;
    for (QTextBlock block = sheet->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment part = it.fragment();
            const bool white = part.charFormat().hasProperty(QTextFormat::ForegroundBrush) &&
                               part.charFormat().foreground().color() == QColor(Qt::white);
            for (int pos = part.position(); pos < part.position() + part.length(); ++pos) {
                if (!part.text().at(pos - part.position()).isDigit()) continue;
                QTextCursor from(sheet->document());
                from.setPosition(pos);
                QTextCursor to(sheet->document());
                to.setPosition(pos + 1);
                const QRect a = sheet->cursorRect(from), z = sheet->cursorRect(to);
                if (z.left() <= a.left() + 1 || a.top() != z.top() || !sheet->viewport()->rect().contains(z.topLeft()))
                    continue;
                (white ? filler : counts) << QRect(QPoint(a.left() + 1, a.top() + 1), QPoint(z.left() - 1, a.bottom() - 1));
            }
        }
    ASSERT_FALSE(filler.isEmpty());
    ASSERT_FALSE(counts.isEmpty());

    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        window.setEnabled(enabled);
        const QImage shot = sheet->viewport()->grab().toImage();
        testsupport::screenshot(shot, QStringLiteral("Deckblatt_%1_%2").arg(QLatin1String(c.language), enabled ? u"an" : u"aus"));
        const QRgb paper = shot.pixel(2, 2);
        int unseen = 0;
        for (const QRect& r : filler) {
            bool clean = true;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (shot.rect().contains(x, y) && shot.pixel(x, y) != paper) clean = false;
            unseen += clean;
        }
        EXPECT_EQ(unseen, filler.size());
        int inked = 0;
        for (const QRect& r : counts) {
            bool any = false;
            for (int y = r.top(); y <= r.bottom() && !any; ++y)
                for (int x = r.left(); x <= r.right() && !any; ++x)
                    any = shot.rect().contains(x, y) && shot.pixel(x, y) != paper;
            inked += any;
        }
        EXPECT_EQ(inked, counts.size());
    }
    window.setEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(Languages, CoverSheetCopy,
                         ::testing::Values(CoverSheetCopyCase{"DE", "Gesamt:"}, CoverSheetCopyCase{"EN", "Total:"}),
                         [](const auto& info) { return std::string(info.param.language); });

} // namespace
