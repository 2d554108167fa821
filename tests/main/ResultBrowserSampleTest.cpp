// The result browser over three lists searched in the sample edition: the three views
// after clicks, the mark view's display settings, copy, and pictures of the views in
// German and English. Skipped while the sample edition is missing.

#include "ResultBrowserFixture.h"

#include "platform/Database.h"
#include "platform/FormatService.h"
#include "result/render/RtfReader.h"
#include "search/clsSearch.h"
#include "support/Lookup.h"
#include "support/SampleResult.h"
#include "support/Screenshot.h"
#include "support/TextFit.h"
#include "tests/support/EditionWords.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace browsertest;
using namespace hvx;

namespace {

class SampleBrowser : public ResultBrowserFixture {
protected:
    void SetUp() override {
        ResultBrowserFixture::SetUp();
        if (!QFileInfo::exists(sampleresult::sample() + QStringLiteral("IDX15W.HVX"))) GTEST_SKIP() << "no sample edition";
        // The search fills the program's one result.
        std::shared_ptr<clsResult> result(&context.result, [](clsResult*) {});
        ASSERT_NO_FATAL_FAILURE(sampleresult::fillRegisterLists(result, {15, 35, 45}));
        context.result.setGeaendert(false);
        context.AusgabeMonat = 5;
        context.AusgabeJahr = 2014;
        param.setIndexQuelle(QStringLiteral("1"));
    }

    // The first mark node of list `ldx`.
    QString firstMark(qint16 ldx) {
        QTreeWidgetItem* list = browser()->node(QStringLiteral("L%1").arg(ldx));
        return list && list->childCount() && list->child(0)->childCount()
                   ? browser::ResultBrowser::keyOf(list->child(0)->child(0))
                   : QString();
    }
    // The tree built, the hit list of list 1's first register list shown; its grid.
    QTableWidget* showFirstHitList(browser::ResultBrowser& b) {
        b.BuildTree();
        const QString mark = firstMark(1);
        if (mark.isEmpty()) return nullptr;
        click(browser::ResultBrowser::keyOf(b.node(mark)->parent()));
        timer->fire();
        return b.hitList().ctlUniGrid();
    }
    void shoot(const QString& key, const QString& name) {
        click(key);
        timer->fire();
        QApplication::processEvents();
        testsupport::screenshot(&window, name);
    }
};

TEST_F(SampleBrowser, ClicksShowTheThreeViewsAndTheMarkFollowsItsSettings) {
    browser::ResultBrowser& b = install();
    b.BuildTree();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantrel - 05 / 2014"));
    ASSERT_EQ(window.Tree()->topLevelItemCount(), 3);

    click(QStringLiteral("L3"));
    timer->fire();
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt"));
    EXPECT_TRUE(b.coverSheet().rtfDeckblatt()->toPlainText().contains(QStringLiteral("Register 45")));

    const QString mark = firstMark(2);
    ASSERT_FALSE(mark.isEmpty());
    const QString registerKey = browser::ResultBrowser::keyOf(b.node(mark)->parent());
    click(registerKey);
    timer->fire();
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlBestandInfo"));
    EXPECT_EQ(b.hitList().ctlUniGrid()->rowCount(), b.node(registerKey)->childCount());
    EXPECT_EQ(b.hitList().rowKey(0), mark);

    click(mark);
    timer->fire();
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlRTF"));
    const QString middle = b.markView().rtfSource();
    EXPECT_FALSE(middle.isEmpty());

    // Format, font and language of the mark view.
    commands().cboAnsicht()->setCurrentIndex(1); // list format
    EXPECT_EQ(context.AnzeigeformatAktuell, -4);
    EXPECT_EQ(param.Anzeigeformat(), -4);
    EXPECT_NE(b.markView().rtfSource(), middle);
    commands().cboFontName()->setCurrentText(QStringLiteral("Courier New"));
    EXPECT_EQ(param.AnzeigeFont(), QStringLiteral("Courier New"));
    EXPECT_TRUE(b.markView().rtfSource().contains(QStringLiteral("Courier New")));
    const QString german = b.markView().rtfSource();
    commands().cboSprache()->setCurrentIndex(1);
    EXPECT_EQ(b.markView().language(), QStringLiteral("EN"));
    EXPECT_NE(b.markView().rtfSource(), german);

    // Copy: the whole mark, then the selection only.
    ASSERT_FALSE(b.markView().mnuPopCopy()->actions().isEmpty());
    b.markView().mnuPopCopy()->actions().first()->trigger();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(mime->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
    EXPECT_TRUE(mime->hasHtml());
    EXPECT_EQ(mime->text().trimmed(), b.markView().rtf()->toPlainText().trimmed());
    QTextCursor cursor(b.markView().rtf()->document());
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    b.markView().rtf()->setTextCursor(cursor);
    ASSERT_FALSE(b.markView().mnuPopCopy()->actions().isEmpty());
    b.markView().mnuPopCopy()->actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->text(), cursor.selectedText());
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
}

TEST_F(SampleBrowser, PicturesOfTheViewsInBothLanguages) {
    browser::ResultBrowser& b = install();
    for (const char* language : {"DE", "EN"}) {
        const QString lang = QString::fromLatin1(language);
        param.setPgmSprache(lang);
        ModMain::SetLanguage(window);
        b.coverSheet().SetLanguage();
        commands().cboSprache()->setCurrentIndex(lang == u"EN" ? 1 : 0);
        b.BuildTree();
        const QString mark = firstMark(1);
        ASSERT_FALSE(mark.isEmpty());
        shoot(QStringLiteral("L1"), QStringLiteral("browser_cover_") + lang);
        shoot(browser::ResultBrowser::keyOf(b.node(mark)->parent()), QStringLiteral("browser_hitlist_") + lang);
        shoot(mark, QStringLiteral("browser_mark_") + lang);
        EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlRTF"));
    }
}

// The answer-all bar takes a word as the marks show it: a word with an umlaut, typed with
// it ("Aufschlüsse"), in small letters or spelled out, answers every hit of a prefix search
// whose mark text carries the word (its hit word is spelled out, AUFSCHLUESSE), in the
// result and in the grid, and no other hit; counted against the marks' own texts.
TEST_F(SampleBrowser, TheAnswerAllBarTakesAWordAsTheMarksShowIt) {
    namespace ew = editionwords;
    // A written word with an umlaut or "ß" that several German marks show.
    QString word;
    for (const QString& w : ew::wordsWith(ew::markTexts(), ew::special(), 3))
        if (word.isEmpty() && ew::carriers(ew::markTexts(), 15, w).size() >= 2) word = w;
    ASSERT_FALSE(word.isEmpty()) << "the sample edition should hold such a word";
    // The hits of the word's first letters, fewer letters until other words are among them.
    std::shared_ptr<clsMarken> marken;
    QSet<qint32> carrying;
    for (int letters = 4; letters >= 2; --letters) {
        const QString prefix = searchfold::fold(word).left(letters);
        context.result.Init();
        std::shared_ptr<clsResult> result(&context.result, [](clsResult*) {});
        clsSearch s;
        s.setIndexpath(sampleresult::sample());
        s.setImagePath(sampleresult::sample());
        s.setResult(result);
        s.FileSet(QStringLiteral("15"));
        s.ExecuteJoin(1, QStringLiteral("MAR = '%1*'").arg(prefix));
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        s.FillResult(1);
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        context.result.setName(1, prefix);
        marken = context.result.Bestand(1)->Marken(15);
        carrying.clear();
        for (qint32 mdx = 1; mdx <= marken->AnzMarken(); ++mdx)
            if (ew::carries(marken->Marke(mdx), word)) carrying.insert(mdx);
        if (carrying.size() < marken->AnzMarken()) break;
    }
    ASSERT_GE(carrying.size(), 2);
    ASSERT_LT(carrying.size(), marken->AnzMarken()) << "the first letters should find other words too";

    QTableWidget* grid = showFirstHitList(install());
    ASSERT_TRUE(grid) << "list 1 should have a mark";
    ASSERT_EQ(grid->rowCount(), marken->AnzMarken());
    auto* txt = testsupport::child<QLineEdit>(&window, "txtAlle");
    ASSERT_TRUE(txt);

    QString spelled = word.toLower();
    for (auto [from, to] : {std::pair{u'ä', "ae"}, {u'ö', "oe"}, {u'ü', "ue"}, {u'ß', "ss"}})
        spelled.replace(QChar(from), QLatin1String(to));
    const struct {
        QString box;
        const char* button;
        hvx_Antwort answer;
        const char* cell;
    } typings[] = {{word, "cmdAllJa", hvx_antwort_Ja, " "},
                   {word.toLower(), "cmdAllNein", hvx_antwort_Nein, "   "},
                   {spelled, "cmdAllUnsicher", hvx_antwort_Hinweis, "  "},
                   {u'*' + word.mid(1), "cmdAllJa", hvx_antwort_Ja, " "}};
    for (const auto& t : typings) {
        SCOPED_TRACE(t.box.toStdString());
        txt->setText(t.box);
        auto* button = testsupport::child<QPushButton>(&window, t.button);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QSet<qint32> answered;
        for (qint32 mdx = 1; mdx <= marken->AnzMarken(); ++mdx)
            if (marken->Antwort(mdx) == t.answer) answered.insert(mdx);
        EXPECT_EQ(answered, carrying)
            << answered.size() << " marks answered, " << carrying.size() << " carry " << word.toStdString();
        int rows = 0;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0) && grid->item(row, 0)->text() == QLatin1String(t.cell)) ++rows;
        EXPECT_EQ(rows, carrying.size());
    }
}

// The hit list cuts what is too wide for its column (a spelled-out hit word, a long mark
// text or owner) with "…"; resting the pointer on such a cell shows its whole text, in
// every column, and a cell shown whole has no tool tip.
TEST_F(SampleBrowser, ACutCellOfTheHitListShowsItsWholeTextAsToolTip) {
    QTableWidget* grid = showFirstHitList(install());
    ASSERT_TRUE(grid) << "list 1 should have a mark";
    QApplication::processEvents();
    ASSERT_GT(grid->rowCount(), 10);
    ASSERT_FALSE(grid->isColumnHidden(2)) << "the list should hold several hit words";
    // The user narrows the mark text, class and owner columns, as their headers allow, so
    // that all of them show.
    grid->setColumnWidth(3, 150);
    grid->setColumnWidth(4, 70);
    grid->setColumnWidth(5, 150);
    QApplication::processEvents();
    testsupport::screenshot(&window, QStringLiteral("browser_hitlist_cut"));

    const QRect shown = grid->viewport()->rect();
    const testsupport::CellFit fit = testsupport::cellFit(grid);
    QSet<int> cutColumns;
    int tipped = 0, quiet = 0;
    for (const QModelIndex& i : fit.cut) {
        if (!shown.contains(grid->visualRect(i))) continue;
        cutColumns.insert(i.column());
        EXPECT_EQ(testsupport::cellTip(grid, i), i.data().toString())
            << "row " << i.row() << ", column " << i.column();
        ++tipped;
    }
    for (const QModelIndex& i : fit.whole) {
        if (!shown.contains(grid->visualRect(i)) || quiet >= 40) continue;
        EXPECT_EQ(testsupport::cellTip(grid, i), QString()) << "row " << i.row() << ", column " << i.column();
        ++quiet;
    }
    EXPECT_TRUE(cutColumns.contains(2)) << "a hit word should be cut";
    EXPECT_TRUE(cutColumns.contains(3) && cutColumns.contains(5)) << "a mark text and an owner should be cut";
    EXPECT_GT(quiet, 10);
    EXPECT_GT(tipped, 0);
    // The answer column's picture stands over blanks that only sort the rows.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(testsupport::cellTip(grid, grid->model()->index(row, 0)), QString()) << "row " << row;
}

// What a user reads and prints in the program language: the cover sheet's update status
// under the header of its data (an issue column only for a status with an issue, in both
// languages) and a record's publication date in the language's form.
TEST_F(SampleBrowser, CoverSheetAndRecordDatesInTheProgramLanguage) {
    browser::ResultBrowser& b = install();
    window.resize(1500, 700); // the cover sheet's date column in the picture
    // Status texts as the edition and the server deliver them: dates of published and
    // unpublished German marks, and an international register's issue with its date.
    context.result.Bestand(1)->setStand(15, QStringLiteral("Stand 30.11.2026|Stand 27.11.2026"));
    context.result.Bestand(2)->setStand(35, QStringLiteral("\t2026/48\t30.11.2026"));
    // A mark of the first list with a publication date.
    clsMarken& marken = *context.result.Bestand(1)->Marken(15);
    qint32 published = 0;
    for (qint32 m = 1; m <= marken.AnzMarken() && !published; ++m)
        if (!marken.GetField(m, hvx_FormatField_VDatum).isEmpty()) published = m;
    ASSERT_GT(published, 0);
    const QDate publication = QDate::fromString(marken.GetField(published, hvx_FormatField_VDatum), QStringLiteral("dd.MM.yyyy"));
    ASSERT_TRUE(publication.isValid());

    const struct {
        const char* language;
        const char* dated;     // header and lines of the dated status
        const char* issue;     // header and line of the issue status
        const char* published; // the record's publication block
    } cases[] = {
        {"DE", "\tBestand\tDatum\t|\tDeutschland\tStand 30.11.2026|\tDeutschland (angemeldet)\tStand 27.11.2026",
         "\tBestand\t\tHeft\tDatum\t|\tInternational\t2026/48\t30.11.2026", "Veröffentlichung:\n%1 "},
        {"EN", "\tFile\tDate\t|\tGermany\tStatus 30/11/2026|\tGermany (unpublished)\tStatus 27/11/2026",
         "\tFile\t\tIssue\tDate\t|\tInternational\t2026/48\t30/11/2026", "Publication:\n%1 "},
    };
    // The lines of a text without the blank the writer leaves before each line break.
    const auto linesOf = [](QString text) { return text.replace(QStringLiteral(" \n"), QStringLiteral("\n")).split(u'\n'); };
    const auto expectLines = [](const QStringList& lines, const char* expected) {
        const QStringList wanted = QString::fromUtf8(expected).split(u'|');
        const qsizetype at = lines.indexOf(wanted.first());
        ASSERT_GE(at, 0) << lines.join(u'\n').toStdString();
        // Two line breaks after the header, then the register lines.
        EXPECT_EQ(lines.mid(at + 2, wanted.size() - 1), wanted.mid(1)) << lines.join(u'\n').toStdString();
    };
    for (const auto& c : cases) {
        const QString lang = QString::fromLatin1(c.language);
        SCOPED_TRACE(c.language);
        param.setPgmSprache(lang);
        ModMain::SetLanguage(window);
        b.coverSheet().SetLanguage();
        commands().cboSprache()->setCurrentIndex(lang == u"EN" ? 1 : 0);
        b.BuildTree();
        printed.clear();

        click(QStringLiteral("L1"));
        timer->fire();
        ASSERT_EQ(shownPanel()->objectName(), QStringLiteral("pnlDeckblatt"));
        expectLines(linesOf(b.coverSheet().rtfDeckblatt()->toPlainText()), c.dated);
        testsupport::screenshot(&window, QStringLiteral("deckblatt_updatestatus_") + lang);
        b.coverSheet().cmdPrint()->click();
        ASSERT_EQ(printed.size(), 1);
        QTextDocument printedCover;
        RtfReader::read(printed.last(), printedCover);
        expectLines(linesOf(printedCover.toPlainText()), c.dated);

        click(QStringLiteral("L2"));
        timer->fire();
        expectLines(linesOf(b.coverSheet().rtfDeckblatt()->toPlainText()), c.issue);
        testsupport::screenshot(&window, QStringLiteral("deckblatt_updatestatus_heft_") + lang);

        const QString key = QStringLiteral("L1B15M%1").arg(published);
        ASSERT_NE(b.node(key), nullptr);
        click(key);
        timer->fire();
        ASSERT_EQ(shownPanel()->objectName(), QStringLiteral("pnlRTF"));
        const QString date = FormatService::of(lang).formatDate(publication);
        const QString block = QString::fromUtf8(c.published).arg(date);
        EXPECT_TRUE(b.markView().rtf()->toPlainText().contains(block)) << b.markView().rtf()->toPlainText().toStdString();
        commands().markTool(QStringLiteral("print"))->trigger();
        ASSERT_EQ(printed.size(), 2);
        QTextDocument printedMark;
        RtfReader::read(printed.last(), printedMark);
        EXPECT_TRUE(printedMark.toPlainText().contains(block)) << printedMark.toPlainText().toStdString();
        testsupport::screenshot(&window, QStringLiteral("browser_mark_publication_") + lang);
    }
}

} // namespace
