/*
 * Checks a prompt that answers from a queue, and the helpers that choose folders, find and stamp
 * files and write them whole. The folder tests steer the helpers through environment variables,
 * which the whole process shares, so they save the old value first and write it back at their end.
 */
#include "platform/ErrorPrompt.h"
#include "platform/SpecialFolders.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>

using namespace hvx;

TEST(ScriptedPrompt, QueuedAnswersThenPolicy) {
    ScriptedPrompt p;
    p.queue(PromptAnswer::Retry);
    EXPECT_EQ(p.ask("t", "x", PromptButtons::AbortRetryIgnore), PromptAnswer::Retry);
    // With the queue used up, the buttons decide: Abort, No, or OK when none are named. A default
    // set later takes the place of that choice.
    EXPECT_EQ(p.ask("t", "x", PromptButtons::AbortRetryIgnore), PromptAnswer::Abort);
    EXPECT_EQ(p.ask("t", "x", PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_EQ(p.ask("t", "x"), PromptAnswer::OK);
    p.setDefault(PromptAnswer::Ignore);
    EXPECT_EQ(p.ask("t", "x", PromptButtons::AbortRetryIgnore), PromptAnswer::Ignore);
    // Answers from the queue and from the policy are both recorded, so five questions leave five
    // requests.
    ASSERT_EQ(p.requests().size(), 5);
    EXPECT_EQ(p.requests()[0].title, "t");
}

TEST(SpecialFolders, AppDataFollowsXdg) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/some/where");
    EXPECT_EQ(appDataFolder(), "/some/where");
    // A relative path is not accepted here, and the folder falls back to .config in the home
    // folder.
    qputenv("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(appDataFolder(), QDir::homePath() + "/.config");
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(SpecialFolders, TempFolderIsPrivate) {
    testsupport::TempDir tmp;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    const QString folder = vantrelTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The mask keeps the nine permission bits; 0700 leaves access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Loosened permissions are tightened again.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // The second call meets a folder that exists already and must return the same path as well as
    // reset its mode.
    EXPECT_EQ(vantrelTempFolder(), folder);
    ::stat(QFile::encodeName(folder).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const QString a = uniqueTempFile(".jpg"), b = uniqueTempFile(".jpg");
    EXPECT_TRUE(a.endsWith(".jpg"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(folder + "/"));

    // A symbolic link or a plain file in its place is refused.
    QDir(folder).removeRecursively();
    // The link leads to a real folder, so the refusal has to come from the link itself and not
    // from a bad target.
    QFile::link(tmp.path(), folder);
    EXPECT_TRUE(vantrelTempFolder().isEmpty());
    QFile::remove(folder);
    testsupport::writeAll(folder, "x");
    EXPECT_TRUE(vantrelTempFolder().isEmpty());
    qputenv("TMPDIR", saved);
}

TEST(SpecialFolders, FindFileNoCase) {
    testsupport::TempDir tmp;
    testsupport::writeAll(tmp.file("IDX15I0.HVX"), "x");
    EXPECT_EQ(findFileNoCase(tmp.path(), "idx15i0.hvx"), tmp.file("IDX15I0.HVX"));
    // Without a match the name comes back as it was asked for, joined to the folder.
    EXPECT_EQ(findFileNoCase(tmp.path(), "missing.hvx"), tmp.file("missing.hvx"));
}

// A file replaced by one of the same size and bytes (as an update renames a new file
// over the old) has another stamp; a file left alone keeps its stamp.
TEST(SpecialFolders, FileStampTellsAReplacedFile) {
    testsupport::TempDir tmp;
    const QString file = tmp.file("IDX15I0.HVX");
    testsupport::writeAll(file, "part");
    const QString first = fileStamp(file);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(fileStamp(file), first);
    // The new file is written while the old one still exists, so the two are different files
    // before the rename puts one in the other's place.
    testsupport::writeAll(tmp.file("next"), "part");
    ASSERT_EQ(std::rename(tmp.file("next").toLocal8Bit().constData(), file.toLocal8Bit().constData()), 0);
    EXPECT_NE(fileStamp(file), first);
    EXPECT_TRUE(fileStamp(tmp.file("missing")).isEmpty());
}

TEST(SpecialFolders, AtomicWriteKeepsOldFileOnFailure) {
    testsupport::TempDir tmp;
    const QString path = tmp.file("result.vtr");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("good")));
    QString error;
    // A writer that returns false and one that throws must both leave "good" in place; the
    // exception also has to reach the caller.
    EXPECT_FALSE(writeFileAtomically(
        path, [](QIODevice& d) { d.write("half"); return false; }, &error));
    EXPECT_EQ(testsupport::readAll(path), "good");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"result.vtr"});
    EXPECT_THROW(writeFileAtomically(
                     path, [](QIODevice&) -> bool { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_EQ(testsupport::readAll(path), "good");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("better")));
    EXPECT_EQ(testsupport::readAll(path), "better");
    EXPECT_FALSE(writeFileAtomically(tmp.file("no/such/folder/x"), QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}
