// The mark view's display box and the sort commands over a similarity list, in the whole
// program on the sample edition as a user drives them. Skipped while the sample edition
// is missing.

#include "ProgramFixture.h"

#include "main/formats/clsFormate.h"
#include "main/print/frmFormatdefinition.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "support/Lookup.h"

#include <QComboBox>
#include <QMenu>

using namespace hvx;

namespace {

class MarkViewSort : public programtest::RunningProgram {
protected:
    // A similarity search for `word` in the German register, handed over to the tree.
    void similar(const QString& word) {
        search([&word](frmSearchDialog& d) {
            query(d, word, 1);
            for (int i = 0; i < 3 && d.presenter().Step < 3; ++i)
                QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton);
            ASSERT_EQ(d.presenter().Step, 3);
            ASSERT_EQ(d.presenter().lError, 0) << d.presenter().sError.toStdString();
            QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton); // the hand-over
        });
    }
    // The mark texts of every group of list 1, group by group in the tree's order.
    QList<QStringList> groups() const {
        QList<QStringList> out;
        const QTreeWidgetItem* list = tree()->topLevelItem(0);
        for (int g = 0; list && g < list->childCount(); ++g) {
            QStringList marks;
            for (int i = 0; i < list->child(g)->childCount(); ++i) marks << list->child(g)->child(i)->text(0);
            out << marks;
        }
        return out;
    }
    bool checked(const char* item) const { return commands->action(QString::fromLatin1(item))->isChecked(); }
    static QStringList ordered(QStringList marks) {
        std::stable_sort(marks.begin(), marks.end(),
                         [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
        return marks;
    }
};

// "Benutzerdefiniert..." edits the user output forms only: the dialog opens on that page
// and the print format stays as it was, in the settings and in their file.
TEST_F(MarkViewSort, UserDefinedOpensTheOutputFormsAndKeepsThePrintFormat) {
    clsFormate& formate = clsFormate::Instance();
    const clsFormate before = formate;
    const qint16 n = qint16(formate.Anzahl() + 1);
    formate.setName(n, "DE", "Meine Liste");
    formate.setName(n, "EN", "My list");
    formate.setListe(n, true);
    formate.setDefault(n);
    param.setPrtAusgabeForm("Druckformat des Nutzers");
    ASSERT_TRUE(param.Save());

    // A mark on show, as the display box is the mark view's.
    search([](frmSearchDialog& d) { finish(d, "S*"); });
    commands->ctlToolBar_Click("tree_open");
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    ASSERT_GE(tree()->topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem* mark = tree()->topLevelItem(0)->child(0)->child(0);
    ASSERT_NE(mark, nullptr);
    tree()->setCurrentItem(mark);
    browser().Tree_NodeClick(mark);
    QTest::qWait(400);
    QComboBox* ansicht = commands->cboAnsicht();
    ASSERT_NE(ansicht, nullptr);
    ASSERT_EQ(ansicht->itemText(0), "Benutzerdefiniert...");
    ansicht->setCurrentIndex(1);
    int page = -1;
    withModal<frmFormatdefinition>([ansicht] { ansicht->setCurrentIndex(0); },
                                   [&page](frmFormatdefinition& d) {
                                       if (auto* tabs = testsupport::child<QTabBar>(d, "Tab"))
                                           page = tabs->currentIndex();
                                       d.reject();
                                   });
    formate = before;
    EXPECT_EQ(page, 1) << "the second page, the user output forms";
    EXPECT_EQ(ansicht->currentIndex(), 1) << "the box shows the format that was current before";
    EXPECT_EQ(param.PrtAusgabeForm(), "Druckformat des Nutzers");
    ASSERT_TRUE(param.Save());
    clsParam stored;
    stored.Load();
    EXPECT_EQ(stored.PrtAusgabeForm(), "Druckformat des Nutzers") << "the settings file's print format";
}

// Under the grouping by similarity a sort order sorts inside each group and stays the
// list's order; the ticks of the Sort menu and of the pop-up say so.
TEST_F(MarkViewSort, SortingUnderSimilaritySortsInsideTheGroups) {
    similar("MAURER");
    if (HasFatalFailure()) return;
    clsResult& r = program->context().result;
    ASSERT_EQ(r.AnzListen(), 1);
    ASSERT_EQ(r.Gruppierung(1), hvx_gruppierung_Filter);
    commands->ctlToolBar_Click("tree_open");
    const QList<QStringList> before = groups();
    ASSERT_FALSE(before.isEmpty());
    bool unordered = false;
    for (const QStringList& g : before) unordered |= g != ordered(g);
    ASSERT_TRUE(unordered) << "the sample gives a group out of text order";

    tree()->setCurrentItem(tree()->topLevelItem(0));
    browser().Tree_NodeClick(tree()->topLevelItem(0));
    commands->action("mnuSortTrademark")->trigger();
    EXPECT_EQ(r.Sortierung(1), hvx_sortierung_Marke);
    EXPECT_EQ(r.Gruppierung(1), hvx_gruppierung_Filter);
    const QList<QStringList> after = groups();
    ASSERT_EQ(after.size(), before.size()) << "the groups stay";
    for (int g = 0; g < after.size(); ++g) {
        EXPECT_EQ(ordered(after[g]), ordered(before[g])) << "group " << g << " keeps its marks";
        EXPECT_EQ(after[g], ordered(after[g])) << "group " << g << " in text order";
    }
    for (const char* item : {"mnuSortTrademark", "mnuPopSortTrademark"}) EXPECT_TRUE(checked(item)) << item;
    for (const char* item : {"mnuSortHit", "mnuPopSortHit", "mnuSortDefault"}) EXPECT_FALSE(checked(item)) << item;

    // A rebuild (regrouping there and back) keeps the order the user chose.
    commands->action("mnuGroupFile")->trigger();
    commands->action("mnuGroupSimilarity")->trigger();
    EXPECT_EQ(r.Sortierung(1), hvx_sortierung_Marke);
    EXPECT_EQ(groups(), after);
    for (const PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << p.text.toStdString();
}

} // namespace
