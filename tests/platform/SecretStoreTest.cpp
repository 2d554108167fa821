/*
 * Checks the file backend of SecretStore, whose functions are static and share one configured
 * path. The fixture must therefore redirect that path before a test touches the store. The tests
 * cover reading back, file permissions, refused keys and a store that cannot be read.
 */
#include "platform/SecretStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using hvx::SecretStore;

namespace {

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SecretStore::useFileOnly(m_path); }

    testsupport::TempDir m_dir;
    // Initialised from m_dir, so it must stay declared after it.
    QString m_path = m_dir.file(QStringLiteral("sub/Vantrel.secrets"));
};

TEST_F(SecretStoreTest, WrittenSecretsReadBackAndRemoveLeavesTheOthers) {
    EXPECT_EQ(SecretStore::backend(), SecretStore::Backend::File);
    EXPECT_FALSE(SecretStore::read(QStringLiteral("db")).has_value());
    // Tab, equals sign and line feed could pass for separators in a text file, so they must
    // survive storage.
    ASSERT_TRUE(SecretStore::write(QStringLiteral("db"), QStringLiteral("pä\tss=\nword")));
    ASSERT_TRUE(SecretStore::write(QStringLiteral("code"), QString()));
    EXPECT_EQ(SecretStore::read(QStringLiteral("db")), QStringLiteral("pä\tss=\nword"));
    // An empty optional never equals a QString, so this also proves that the entry exists.
    EXPECT_EQ(SecretStore::read(QStringLiteral("code")), QString()); // present, empty
    ASSERT_TRUE(SecretStore::write(QStringLiteral("db"), QStringLiteral("new")));
    EXPECT_EQ(SecretStore::read(QStringLiteral("db")), QStringLiteral("new"));
    EXPECT_TRUE(SecretStore::remove(QStringLiteral("db")));
    // Removing an absent key is still a success; callers need not check first.
    EXPECT_TRUE(SecretStore::remove(QStringLiteral("db")));
    EXPECT_FALSE(SecretStore::read(QStringLiteral("db")).has_value());
    EXPECT_TRUE(SecretStore::read(QStringLiteral("code")).has_value());
}

TEST_F(SecretStoreTest, FileIsOwnerOnlyAndHoldsNoSecretInClear) {
    ASSERT_TRUE(SecretStore::write(QStringLiteral("Kontocode"), QStringLiteral("S3cretCode")));
    const QFileInfo info(m_path);
    ASSERT_TRUE(info.exists());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    // The mask strips the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(testsupport::readAll(m_path).contains("S3cretCode"));
}

TEST_F(SecretStoreTest, KeysThatCannotBeStoredAreRefused) {
    // An empty key and keys holding a tab or line feed are refused on reading as well as writing.
    for (const QString& key : {QString(), QStringLiteral("a\tb"), QStringLiteral("a\nb")}) {
        EXPECT_FALSE(SecretStore::write(key, QStringLiteral("x")));
        EXPECT_FALSE(SecretStore::read(key).has_value());
    }
    // A refused write must not even create the file.
    EXPECT_FALSE(QFileInfo::exists(m_path));
}

TEST_F(SecretStoreTest, UnreadableStoreIsNeverReplaced) {
    ASSERT_TRUE(QDir().mkpath(m_path)); // a folder where the file should be: cannot be read
    EXPECT_FALSE(SecretStore::write(QStringLiteral("b"), QStringLiteral("2")));
    // Unlike removing an absent key, this must fail: without reading the store, nobody can tell
    // whether the key is in it.
    EXPECT_FALSE(SecretStore::remove(QStringLiteral("b")));
    EXPECT_TRUE(QFileInfo(m_path).isDir());
}

} // namespace
