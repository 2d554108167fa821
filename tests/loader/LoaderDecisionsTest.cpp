// The loader's decisions over real temporary folders, with the program start and the
// splash as recording ports.

#include "LoaderDecisions.h"

#include "common/ProgramLink.h"

#include <QLockFile>

#include <functional>

using namespace hvx;
using namespace loadertest;

namespace {

// What one start is given and must lead to. `setup` may be empty and runs before the tree is
// hashed; `installs` decides whether the tree must end at 4.16.0 or keep its hash.
struct Row {
    const char* name;
    std::function<void(LoaderDecisions&)> setup;
    QStringList words;
    LoaderOutcome outcome;
    QString switchGiven; // blank: nothing started
    QString status;      // the first status line; blank: no splash
    bool installs;
};

QList<Row> rows() {
    const QString de = QStringLiteral("Programmupdates prüfen...");
    const QString en = QStringLiteral("Checking for new updates...");
    auto staged = [](LoaderDecisions& t) { t.stageUpdate(); };
    // The inner lambda holds its own copy of the text, since it runs after rows() has returned.
    auto settings = [](const QByteArray& ini) { return [ini](LoaderDecisions& t) { t.writeSettings(ini); }; };
    return {
        {"defaults", staged, {}, LoaderOutcome::Started, QStringLiteral("HVX"), de, true},
        {"English", settings("[Program]\r\nLanguage=EN\r\n"), {}, LoaderOutcome::Started, QStringLiteral("HVX"), en,
         false},
        {"lower-case de is English", settings("[Program]\r\nLanguage=de\r\n"), {}, LoaderOutcome::Started,
         QStringLiteral("HVX"), en, false},
        {"empty settings in the application data read the program folder's",
         [](LoaderDecisions& t) {
             // This file exists but is empty. The English status line shows that the second file
             // was read, because with no settings at all the line is German.
             t.writeSettings("");
             t.writeSettings("[Program]\r\nLanguage=EN\r\n", false);
         },
         {}, LoaderOutcome::Started, QStringLiteral("HVX"), en, false},
        {"/batch with blanks", {}, {QStringLiteral(" /batch ")}, LoaderOutcome::Started, QStringLiteral("/BATCH"), de,
         false},
        {"a file name is not passed on", {}, {QStringLiteral("Akte.vtr")}, LoaderOutcome::Started, QStringLiteral("HVX"),
         de, false},
        {"/LOCAL is ignored", staged, {QStringLiteral("/LOCAL")}, LoaderOutcome::Started, QStringLiteral("HVX"), de, true},
        {"a running program is raised",
         [](LoaderDecisions& t) {
             t.stageUpdate();
             // The server has to listen before run(), because the loader finds a running program
             // through env.socketPath.
             t.runProgram();
         },
         {}, LoaderOutcome::RaisedProgram, QString(), QString(), false},
        {"several sessions: a second program, nothing installed",
         [](LoaderDecisions& t) {
             t.stageUpdate();
             // With this setting the listening program is not raised and a second one starts, yet
             // the staged update stays in its folder.
             t.writeSettings("[Program]\r\nMultiSession=1\r\n");
             t.runProgram();
         },
         {}, LoaderOutcome::Started, QStringLiteral("HVX"), de, false},
        {"another loader runs",
         [](LoaderDecisions& t) {
             t.stageUpdate();
             // Held by the fixture so that the lock outlasts this lambda and is still taken when
             // run() looks for it.
             t.otherLoader = std::make_unique<QLockFile>(t.env.lockPath + QStringLiteral(".lock"));
             ASSERT_TRUE(t.otherLoader->tryLock(0));
         },
         {}, LoaderOutcome::AnotherLoader, QString(), QString(), false},
        {"a tree without key takes no update",
         [](LoaderDecisions& t) {
             t.stageUpdate();
             // The signature is checked with the key of the version in use. Without it the update
             // is expected to stay in its folder, and no prompt appears.
             QFile::remove(t.root + QStringLiteral("/versions/4.15.0/share/vantrel/") + update::kPublicKeyName);
         },
         {}, LoaderOutcome::Started, QStringLiteral("HVX"), de, false},
    };
}

TEST_F(LoaderDecisions, Table) {
    int n = 0;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // A fresh tree and fresh recordings for every row.
        build(QStringLiteral("row%1").arg(++n));
        splashShown = false;
        statuses.clear();
        started.clear();
        fontsRefreshed.clear();
        received.clear();
        prompt.clear();
        // Closes the previous row's server and, with the next line, releases its lock before setup
        // makes new ones.
        program.reset();
        otherLoader.reset();
        if (row.setup) row.setup(*this);
        const QByteArray before = treeSum(root);
        // Rows without stageUpdate() have no update folder, so a row that installs nothing is
        // compared with what was there before the run.
        const bool hadUpdate = QFileInfo::exists(env.updateFolder);
        EXPECT_EQ(run(row.words), row.outcome);
        // The server lives in this process and reads only while events are processed, so
        // `received` could still be empty without this.
        settle();
        if (row.switchGiven.isEmpty()) {
            EXPECT_TRUE(started.isEmpty());
        } else {
            ASSERT_EQ(started.size(), 1);
            EXPECT_EQ(started.first(), root + QStringLiteral("/current/bin/Vantrel ") + row.switchGiven);
        }
        EXPECT_EQ(splashShown, !row.status.isEmpty());
        // value(0) gives a blank string for an empty list, which matches the rows that expect no
        // splash.
        EXPECT_EQ(statuses.value(0), row.status);
        if (row.outcome == LoaderOutcome::RaisedProgram) {
            EXPECT_EQ(received, ProgramLink::kRaise);
        }
        if (row.installs) {
            EXPECT_TRUE(current().endsWith(QStringLiteral("/versions/4.16.0")));
            EXPECT_FALSE(QFileInfo::exists(env.updateFolder));
        } else {
            EXPECT_EQ(treeSum(root), before);
            EXPECT_EQ(QFileInfo::exists(env.updateFolder), hadUpdate);
        }
        EXPECT_TRUE(prompt.requests().isEmpty());
    }
}

TEST_F(LoaderDecisions, InstallsTheSignedUpdateNamingEachFileAndSwitchesInOneStep) {
    stageUpdate();
    const QByteArray oldVersion = treeSum(root + QStringLiteral("/versions/4.15.0"));
    ASSERT_EQ(run({}), LoaderOutcome::Started);
    EXPECT_TRUE(current().endsWith(QStringLiteral("/versions/4.16.0")));
    // The version before stays whole: the loader that runs is in it.
    EXPECT_EQ(treeSum(root + QStringLiteral("/versions/4.15.0")), oldVersion);
    const QString v = root + QStringLiteral("/versions/4.16.0");
    EXPECT_TRUE(statuses.contains(v + QStringLiteral("/bin/Vantrel...")));
    EXPECT_TRUE(statuses.contains(v + QStringLiteral("/share/vantrel/liesmich.rtf...")));
    EXPECT_TRUE(statuses.contains(env.fontsFolder + QStringLiteral("/Vantrel Sans.ttf...")));
    EXPECT_EQ(fontsRefreshed, env.fontsFolder);
    EXPECT_TRUE(QFileInfo::exists(env.fontsFolder + QStringLiteral("/Vantrel Sans.ttf")));
    // The key and every file the update does not bring come along from the version before.
    EXPECT_TRUE(QFileInfo::exists(v + QStringLiteral("/share/vantrel/") + update::kPublicKeyName));
    QFile readme(v + QStringLiteral("/share/vantrel/liesmich.rtf"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), QByteArray("{\\rtf1 neu}"));
    EXPECT_EQ(systemLoaderPorts().programVersion(root + QStringLiteral("/current/bin/Vantrel")).trimmed(),
              QStringLiteral("Vantrel 4.16.0"));
    EXPECT_FALSE(QFileInfo::exists(env.updateFolder));
    // Hidden entries are listed too, so a leftover staging folder would show up as a third name.
    // Sorting by name, the default, fixes the order.
    EXPECT_EQ(QDir(root + QStringLiteral("/versions")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("4.15.0"), QStringLiteral("4.16.0")}));
}

// All cases share one tree. A refused update must leave it as it was, so the sum taken once before
// the loop holds for each pass.
TEST_F(LoaderDecisions, FaultyUpdatesAreRefusedWithTheirMessageAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        update::Fault fault;
        bool discarded;
    };
    QByteArray otherPub, otherSec;
    // A second valid pair: a signature made with it is well formed and fails only because the
    // installed public key belongs to the first pair.
    ASSERT_TRUE(update::makeKeyPair(otherPub, otherSec));
    // The changed byte keeps the file's length ("neu" becomes "neX"), so only the hash can tell.
    // The two version cases are correctly signed and are measured against the installed 4.15.0:
    // 4.14.0 is older, and 4.15.0 itself counts as not newer.
    const QList<Case> cases = {
        {"a changed byte", [&] { writeFile(env.updateFolder + QStringLiteral("/liesmich.rtf"), "{\\rtf1 neX}"); },
         update::Fault::HashMismatch, true},
        {"signed by another key", [&] { stageUpdate(QStringLiteral("4.16.0"), otherSec); }, update::Fault::BadSignature,
         true},
        {"no signature", [&] { QFile::remove(env.updateFolder + u'/' + update::kSignatureName); },
         update::Fault::NoSignature, true},
        {"a missing file", [&] { QFile::remove(env.updateFolder + QStringLiteral("/Vantrel")); },
         update::Fault::MissingFile, true},
        {"older version", [&] { QDir(env.updateFolder).removeRecursively(); stageUpdate(QStringLiteral("4.14.0")); },
         update::Fault::NotNewer, true},
        {"the installed version", [&] { QDir(env.updateFolder).removeRecursively(); stageUpdate(QStringLiteral("4.15.0")); },
         update::Fault::NotNewer, true},
        {"a program that does not start",
         [&] {
             QDir(env.updateFolder).removeRecursively();
             stageUpdate(QStringLiteral("4.16.0"), {}, {}, false);
         },
         update::Fault::ProgramCheck, false},
    };
    writeSettings("[Program]\r\nLanguage=DE\r\n");
    const QByteArray before = treeSum(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(env.updateFolder).removeRecursively();
        stageUpdate();
        c.damage();
        prompt.clear();
        started.clear();
        EXPECT_EQ(run({}), LoaderOutcome::Started);
        ASSERT_EQ(prompt.requests().size(), 1);
        EXPECT_EQ(prompt.requests().first().title, QStringLiteral("vtrLoad"));
        EXPECT_EQ(prompt.requests().first().text, update::faultText(c.fault, QStringLiteral("DE")));
        // The message begins with the fault's number, so renumbering update::Fault changes what
        // the user reads.
        EXPECT_TRUE(prompt.requests().first().text.startsWith(QString::number(int(c.fault)) + QStringLiteral(" - ")));
        EXPECT_EQ(treeSum(root), before);
        EXPECT_EQ(QFileInfo::exists(env.updateFolder), !c.discarded);
        EXPECT_EQ(started.size(), 1); // the program starts all the same
    }
}

TEST_F(LoaderDecisions, ATreeTheUserCannotWriteIsNeverChanged) {
    if (::getuid() == 0) GTEST_SKIP() << "root writes everywhere; the loader process test runs this as nobody";
    stageUpdate();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    QFile::setPermissions(root, readOnly);
    // Both folders matter: `current` is an entry of the root, and a new version would be an entry
    // of versions.
    QFile::setPermissions(root + QStringLiteral("/versions"), readOnly);
    const QByteArray before = treeSum(root);
    EXPECT_EQ(run({}), LoaderOutcome::Started);
    EXPECT_EQ(treeSum(root), before);
    EXPECT_TRUE(QFileInfo::exists(env.updateFolder));
    EXPECT_TRUE(prompt.requests().isEmpty());
    // Write access is given back so that QTemporaryDir can delete the tree.
    const QFile::Permissions all = readOnly | QFile::WriteOwner;
    QFile::setPermissions(root + QStringLiteral("/versions"), all);
    QFile::setPermissions(root, all);
}

// The plain folder has neither versions nor `current`, so the program is started directly from
// env.programFolder. The recorded path shows this, and the staged update stays where it is.
TEST_F(LoaderDecisions, OutsideAnInstallationTreeTheProgramBesideTheLoaderStarts) {
    const QString plain = base + QStringLiteral("/plain");
    ASSERT_TRUE(writeFile(plain + QStringLiteral("/Vantrel"), standIn(QStringLiteral("4.15.0"), record), true));
    env.programFolder = plain;
    stageUpdate();
    EXPECT_EQ(run({}), LoaderOutcome::Started);
    EXPECT_EQ(started, QStringList{plain + QStringLiteral("/Vantrel HVX")});
    EXPECT_TRUE(QFileInfo::exists(env.updateFolder));
}

TEST(LoaderRules, PathExistsTrimsAndTellsFoldersFromFiles) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("empty")), "");
    writeFile(dir.filePath(QStringLiteral("full")), "x");
    // Has to be a variable, because PathExists changes its argument: the blanks around the path
    // are gone after the call.
    QString p = QStringLiteral("  ") + dir.filePath(QStringLiteral("full")) + QStringLiteral("  ");
    EXPECT_TRUE(modStartUp::PathExists(p));
    EXPECT_EQ(p, dir.filePath(QStringLiteral("full")));
    QString empty = dir.filePath(QStringLiteral("empty"));
    EXPECT_FALSE(modStartUp::PathExists(empty));
    // A trailing slash asks for a folder, and without one the path is taken for a file, so the
    // same folder gives true here and false below.
    QString folder = dir.path() + u'/';
    EXPECT_TRUE(modStartUp::PathExists(folder));
    QString folderAsFile = dir.path();
    EXPECT_FALSE(modStartUp::PathExists(folderAsFile));
    // Nothing is left after trimming, which counts as no path.
    QString blank = QStringLiteral("   ");
    EXPECT_FALSE(modStartUp::PathExists(blank));
}

} // namespace
