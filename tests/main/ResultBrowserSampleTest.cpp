// The result browser over three lists searched in the sample edition: the three views
// after clicks, the mark view's display settings, copy, and pictures of the views in
// German and English. Skipped while the sample edition is missing.

#include "ResultBrowserFixture.h"

#include "platform/Database.h"
#include "search/clsSearch.h"
#include "support/SampleResult.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QMimeData>
#include <QTableWidget>
#include <QTextCursor>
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

} // namespace
