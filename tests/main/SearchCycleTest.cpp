// The whole program on the sample edition as a new user drives it: searches through the
// search dialog, answers in the result tree, regrouping, saving and reopening, and a
// search taken back. Skipped while the sample edition is missing.

#include "ProgramFixture.h"

#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "tests/support/Screenshot.h"

#include <QLineEdit>
#include <QRegularExpression>

using namespace hvx;

namespace {

class SearchCycle : public programtest::RunningProgram {
protected:
    // The id of the mark a node key names; blank for other nodes.
    QString idOf(const QString& key) const {
        const QRegularExpressionMatch m = QRegularExpression("^L(\\d+)B(\\d+)M(\\d+)$").match(key);
        if (!m.hasMatch()) return {};
        clsResult& r = program->context().result;
        return r.Bestand(qint16(m.captured(1).toInt()))->Marken(qint16(m.captured(2).toInt()))->Id(m.captured(3).toInt());
    }
    QTreeWidgetItem* nodeOfId(const QString& id) const {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (idOf(TreeWidgetSink::keyOf(*it)) == id) return *it;
        return nullptr;
    }
};

TEST_F(SearchCycle, AnswersShowTheirPicturesInTheTreeAfterRegroupingSavingAndReopening) {
    search([](frmSearchDialog& d) { finish(d, "S*"); });
    clsResult& r = program->context().result;
    ASSERT_EQ(r.AnzListen(), 1);
    commands->ctlToolBar_Click("tree_open");
    QTreeWidgetItem* reg = tree()->topLevelItem(0)->child(0);
    ASSERT_NE(reg, nullptr);
    ASSERT_GE(reg->childCount(), 4);
    // The marks are followed by their ids: a regrouping re-sorts the list, and the node
    // keys then name other marks.
    QStringList ids;
    for (int i = 0; i < 4; ++i) ids << idOf(TreeWidgetSink::keyOf(reg->child(i)));

    // Each key answers the selected mark and moves on to the next one.
    tree()->setFocus();
    tree()->setCurrentItem(reg->child(0));
    browser().Tree_NodeClick(reg->child(0));
    for (char key : {'J', 'N', 'U', ' '}) QTest::keyClick(tree(), key);
    const std::pair<int, const char*> expected[] = {{0, "green"}, {1, "red"}, {2, "yellow"}};
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& [i, picture] : expected) {
            QTreeWidgetItem* node = nodeOfId(ids[i]);
            ASSERT_NE(node, nullptr) << ids[i].toStdString();
            EXPECT_FALSE(node->icon(0).isNull()) << ids[i].toStdString();
            EXPECT_EQ(iconOf(node), this->picture(picture)) << ids[i].toStdString() << " " << picture;
        }
        ASSERT_NE(nodeOfId(ids[3]), nullptr);
        EXPECT_TRUE(nodeOfId(ids[3])->icon(0).isNull()) << "the space takes the dot off";
    };
    check("after the keys");
    testsupport::screenshot(window, "tree_answer_pictures");

    // Regrouped by hit word and back: the marks keep their keys and their pictures.
    commands->action("mnuGroupHit")->trigger();
    commands->action("mnuGroupFile")->trigger();
    check("after regrouping");

    // Saved, closed and opened again.
    const QString file = dir.file("antworten.vtr");
    program->filePorts().fileDialog = [&](const FileDialogRequest&) { return file; };
    ASSERT_TRUE(program->SaveFile(true));
    ASSERT_TRUE(program->CloseFile(0));
    ASSERT_EQ(r.AnzListen(), 0);
    ASSERT_TRUE(program->OpenFile());
    ASSERT_EQ(r.AnzListen(), 1);
    commands->ctlToolBar_Click("tree_open");
    check("after reopening");
    for (const PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << p.text.toStdString();
}

TEST_F(SearchCycle, TwoSearchesSelectTheSecondListAndACancelledOneLeavesTheLists) {
    search([](frmSearchDialog& d) { finish(d, "SONNE"); });
    ASSERT_EQ(program->context().result.AnzListen(), 1);
    EXPECT_EQ(currentKey(), "L1");
    search([](frmSearchDialog& d) { finish(d, "KREIS"); });
    ASSERT_EQ(program->context().result.AnzListen(), 2);
    EXPECT_EQ(currentKey(), "L2") << "the tree opens on the new list";

    // Next, Back and Cancel: the result keeps its two lists, also after a rebuild.
    const QStringList before = topLevelTexts();
    search([](frmSearchDialog& d) {
        query(d, "BLAU");
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton);
        QTest::mouseClick(button(d, "cmdZurück"), Qt::LeftButton);
        QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(program->context().result.AnzListen(), 2);
    // ... and Next then Cancel on the overview.
    search([](frmSearchDialog& d) {
        query(d, "BLAU");
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton);
        QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(program->context().result.AnzListen(), 2);
    commands->action("mnuGroupHit")->trigger();
    commands->action("mnuGroupFile")->trigger();
    EXPECT_EQ(topLevelTexts(), before);
    for (const PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << p.text.toStdString();
}

TEST_F(SearchCycle, MarkTextTakesTypingAfterNextAndBack) {
    search([](frmSearchDialog& d) {
        query(d, "SONNE");
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton);
        QTest::mouseClick(button(d, "cmdZurück"), Qt::LeftButton);
        ctlSuchzeile2* row = d.ctlSearch()->Suchzeile(1);
        ASSERT_NE(row, nullptr);
        QLineEdit* field = row->txtValue();
        ASSERT_TRUE(field->isVisible());
        ASSERT_TRUE(field->isEnabled());
        QTest::mouseClick(field, Qt::LeftButton);
        EXPECT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, "MOND");
        EXPECT_EQ(field->text(), "MOND");
        // Shift+Tab from the next row comes back to it.
        QTest::keyClick(field, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, field);
        QTest::keyClick(next, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), field);
    });
}

} // namespace
