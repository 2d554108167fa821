/*
 * Checks how the start sets up its folders and probes them for write access. SetupFolders turns
 * the settings into the paths held in ModMain and creates missing folders. CheckWriteAccess takes
 * folders with a flag and answers a failure either with a message or by setting RestrictedUser.
 * Both leave their outcome in shared state, which outlasts a test.
 */
#include "main/core/ModMain_Ordner.h"

#include "main/core/clsParam.h"
#include "platform/SpecialFolders.h"
#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

TEST(ModMain_OrdnerTest, FoldersGetOneFinalSeparator) {
    clsParam p;
    testsupport::TempDir root;
    const QString e = root.file(QStringLiteral("export"));
    // Without a separator one is added, with one the path stays as it is, and an empty setting
    // becomes "/" alone.
    for (const auto& [gesetzt, erwartet] : {std::pair{e, e + u'/'}, {e + u'/', e + u'/'}, {QString(), QStringLiteral("/")}}) {
        p.setPfadExport(gesetzt);
        p.setPfadTemp(gesetzt);
        p.setExportFormat(4);
        ModMain::SetupFolders(p);
        EXPECT_EQ(ModMain::ExportPfad, erwartet);
        EXPECT_EQ(ModMain::TempPfad, erwartet);
        EXPECT_EQ(ModMain::ExportFormatAktuell, 4);
    }
    // A working folder that does not exist yet (no documents folder) is made, so the
    // write probe of a first start has nothing to report.
    EXPECT_TRUE(QDir(e).exists());
    EXPECT_EQ(ModMain::UpdatePfad, vantrelTempFolder());
    // Unlike the export and temp paths, this one carries no final separator, so a file name cannot
    // simply be appended.
    EXPECT_FALSE(ModMain::UpdatePfad.endsWith(u'/'));
    EXPECT_TRUE(QDir(appDataFolder() + QStringLiteral("/h.v.x. - lumitor/Vantrel")).exists());
}

TEST(ModMain_OrdnerTest, ProbeReportsUserFoldersAndRestrictsOnProgramFolders) {
    testsupport::PromptScope prompts;
    testsupport::TempDir dir;
    testsupport::writeAll(dir.file(QStringLiteral("Vantrel.tmp")), "bleibt");
    const QString fehlt = dir.file(QStringLiteral("gibtsnicht/"));
    // Shared by the whole process: cleared here for a known start and again at the end for later
    // tests.
    ModMain::RestrictedUser = false;

    ModMain::CheckWriteAccess({{dir.path(), true}, {dir.path(), false}});
    EXPECT_FALSE(ModMain::RestrictedUser);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());

    // Both folders are missing, yet one message appears: the flag false reports the folder to the
    // user, the flag true only sets RestrictedUser.
    ModMain::CheckWriteAccess({{fehlt, false}, {dir.file(QStringLiteral("auchnicht")), true}});
    EXPECT_TRUE(ModMain::RestrictedUser);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    const PromptRequest& r = prompts.prompt->requests().front();
    EXPECT_TRUE(r.title.startsWith(QStringLiteral("Vantrel - Fehler "))) << r.title.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("Sie verfügen nicht über eine ausreichende Schreib-/Leseberechtigung für das "
                                     "Verzeichnis:\r\n\r\n") + fehlt +
                          QStringLiteral("\r\n\r\nBitte setzen Sie sich mit Ihrem zuständigen Administrator bzw. "
                                         "Netzwerkadministrator in Verbindung."));
    EXPECT_EQ(r.icon, PromptIcon::Critical);

    // No probe file is left, and an existing file of the old probe name is untouched.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Vantrel.tmp")});
    EXPECT_EQ(testsupport::readAll(dir.file(QStringLiteral("Vantrel.tmp"))), "bleibt");
    ModMain::RestrictedUser = false;
}

} // namespace
