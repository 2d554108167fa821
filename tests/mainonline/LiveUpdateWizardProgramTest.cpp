// The live update wizard in the running program: offered in the pop-up menu of a mark
// node while a live update server is configured, it updates the program's result, the
// tree shows the new records and the result asks to be saved.

#include "../main/ProgramFixture.h"

#include "LiveServerSetup.h"
#include "WizardResult.h"

#include "main/core/ProgramContext.h"
#include "main/online/frmLiveUpdate.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

using namespace hvx;

// Fixture and single test that drive the wizard through the program's own menu action instead of
// constructing it. SetUp fills the program's result from the records in `served`, then builds and
// opens the tree, so nodes can be found by key. The test starts the server later, since it first
// checks the menu item without one, and then compares the result and tree with `served`.
struct WizardInProgram : programtest::RunningProgram {
    QHash<QString, wizardtest::Mark> served;
    std::unique_ptr<LiveServer> server;

    void SetUp() override {
        RunningProgram::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before `program` is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The empty deleter keeps this shared_ptr from destroying a catalogue it does not own.
        auto catalogue = std::shared_ptr<const clsBestaende>(&clsResult::Bestaende(), [](const clsBestaende*) {});
        ASSERT_NO_FATAL_FAILURE(wizardtest::readServed(catalogue, served));
        wizardtest::fillResult(program->context().result, served);
        browser().BuildTree(1);
        commands->ctlToolBar_Click("tree_open");
    }
    QTreeWidgetItem* node(const QString& key) {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (TreeWidgetSink::keyOf(*it) == key) return *it;
        return nullptr;
    }
    // Clicks near the left edge, at half height, to land on the indicator of a check box or radio
    // button wider than its text.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
};

TEST_F(WizardInProgram, MarkMenuRunsTheWizardOverTheSelectedMark) {
    QTreeWidgetItem* mark = node("L1B15M3");
    ASSERT_NE(mark, nullptr);
    // Copied now, because the rebuilt tree may no longer hold this item; the node is looked up
    // again by key afterwards.
    const QString before = mark->text(0);
    tree()->setCurrentItem(mark);
    QAction* item = commands->action("mnuPopLiveUpdate");
    ASSERT_NE(item, nullptr);
    commands->EnableToolbar();
    EXPECT_FALSE(item->isEnabled()) << "no live update server yet";

    server = livetest::startServer(livetest::serverOptions(), param);
    ASSERT_NE(server, nullptr);
    commands->EnableToolbar();
    EXPECT_TRUE(item->isEnabled());

    QString opened;
    withModal<frmLiveUpdate>([item] { item->trigger(); },
                             [&](frmLiveUpdate& w) {
                                 opened = w.windowTitle();
                                 EXPECT_TRUE(w.optMarke()->isChecked());
                                 click(w.cmdWeiter());
                                 click(w.chkBezahlen());
                                 click(w.cmdWeiter());
                                 click(w.cmdWeiter()); // Finish
                             });
    EXPECT_EQ(opened, "Vantrel - LiveUpdate");
    clsResult& r = program->context().result;
    // Key L1B15M3 splits into list 1, slot 15 and mark 3, hence Bestand(1), Marken(15) and index 3
    // below.
    auto m = r.Bestand(1)->Marken(15);
    EXPECT_TRUE(m->OnlineUpdate(3));
    EXPECT_TRUE(m->OnlineLogo(3));
    EXPECT_EQ(m->StringFix(3), served.value("DE3020000030").fix);
    EXPECT_FALSE(m->OnlineUpdate(1)) << "only the selected mark";
    EXPECT_TRUE(r.Geaendert());
    // The tree was built again from the updated record.
    QTreeWidgetItem* after = node("L1B15M3");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->text(0), before);
    EXPECT_TRUE(after->text(0).contains(m->Marke(3))) << after->text(0).toStdString();
}

} // namespace
