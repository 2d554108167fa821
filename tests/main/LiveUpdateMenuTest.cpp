// The live update wizard's place in the pop-up menu of a mark node: enabled only while a
// live update server is configured, and then it acts.

#include "MainCommandsFixture.h"

#include <QMenu>

using maincommands::MainCommandsFixture;

namespace {

TEST_F(MainCommandsFixture, LiveUpdateWizardIsOfferedOnMarkNodesWhileAServerIsConfigured) {
    hvx::MenuCommandPorts ports = recordingPorts();
    ports.liveUpdateWizard = [this] { calls << "wizard"; };
    hvx::MainCommands& c = start(ports);
    QAction* item = c.action("mnuPopLiveUpdate");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(c.menu("mnuPopAnswer")->actions().contains(item));
    EXPECT_EQ(item->text(), "Vantrel - LiveUpdate");

    // No server: off, and a trigger does nothing.
    EXPECT_FALSE(item->isEnabled());
    c.runCommand("mnuPopLiveUpdate");
    EXPECT_TRUE(calls.isEmpty());

    param.sethvxserver("https://127.0.0.1:9/live");
    hvx::ModMain::EnableToolbar(window);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(calls, QStringList({"wizard"}));

    // English keeps the wizard's caption.
    param.setPgmSprache("EN");
    c.SetLanguage();
    EXPECT_EQ(item->text(), "Vantrel - LiveUpdate");

    // A program without the wizard leaves it off whatever the settings say.
    hvx::MenuCommandPorts without = recordingPorts();
    c.setPorts(without);
    EXPECT_FALSE(item->isEnabled());
}

} // namespace
