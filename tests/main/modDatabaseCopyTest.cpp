// The cache of position databases: when a copy is made, when one is reused, and that the
// clean-up deletes nothing the cache did not write.

#include "main/searchdialog/modDatabaseCopy.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace copy = hvx::modDatabaseCopy;

namespace {

struct DatabaseCopy : ::testing::Test {
    testsupport::TempDir edition;
    testsupport::TempDir cache;
    qint64 free = qint64(1) << 40;
    bool sameDevice = false;
    bool local = true;

    void SetUp() override {
        copy::setCacheFolder(cache.path());
        copy::setCacheEnvironment({[this](const QString&) { return local; },
                                   [this](const QString&, const QString&) { return sameDevice; },
                                   [this](const QString&) { return free; }});
        testsupport::writeAll(edition.file("IDX15P.HVX"), QByteArray(1000, 'a'));
    }
    void TearDown() override {
        copy::setCacheFolder(QString());
        copy::setCacheEnvironment({});
    }
    QString source() const { return edition.file("IDX15P.HVX"); }
    QString cached() const { return cache.file("IDX15P.HVX"); }
    QString run(qint32 reserve = 250) { return copy::LocalDatabaseFile(edition.path(), " IDX15P.HVX ", reserve); }
};

TEST_F(DatabaseCopy, CopiesOnceAndReusesWhileLengthAndTimeMatch) {
    EXPECT_EQ(run(), cached());
    EXPECT_EQ(testsupport::readAll(cached()), QByteArray(1000, 'a'));
    EXPECT_EQ(QFileInfo(cached()).lastModified(), QFileInfo(source()).lastModified());
    EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files).size(), 2) << "the copy and the cache's list, no temporary left";
    // Reused: a marker in the copy survives the second call.
    QFile c(cached());
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    c.write("b");
    c.flush();
    const QDateTime stamp = QFileInfo(source()).lastModified();
    c.setFileTime(stamp, QFileDevice::FileModificationTime);
    c.close();
    EXPECT_EQ(run(), cached());
    EXPECT_EQ(testsupport::readAll(cached()).left(1), "b");
}

TEST_F(DatabaseCopy, AnEditionUpdateOfTheSameLengthIsCopiedAgain) {
    ASSERT_EQ(run(), cached());
    testsupport::writeAll(source(), QByteArray(1000, 'z'));
    QFile s(source());
    ASSERT_TRUE(s.open(QIODevice::ReadWrite));
    s.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    s.close();
    EXPECT_EQ(run(), cached());
    EXPECT_EQ(testsupport::readAll(cached()), QByteArray(1000, 'z')) << "a copy of equal length but older was reused";
}

TEST_F(DatabaseCopy, SourceWhenNoCopyFits) {
    struct Case {
        const char* what;
        bool sameDevice, local;
        qint64 free;
    };
    const qint64 need = 1000 + 250LL * 1024 * 1024;
    for (const Case& c : {Case{"same device", true, true, need * 2}, Case{"not a local disk", false, false, need * 2},
                          Case{"free space equals need", false, true, need}}) {
        QFile::remove(cached());
        sameDevice = c.sameDevice;
        local = c.local;
        free = c.free;
        EXPECT_EQ(run(), source()) << c.what;
        EXPECT_FALSE(QFile::exists(cached())) << c.what;
    }
    free = need + 1;
    local = true;
    sameDevice = false;
    EXPECT_EQ(run(), cached()) << "one byte more than the need is enough";
}

TEST_F(DatabaseCopy, MissingSourceDropsTheOldCopy) {
    ASSERT_EQ(run(), cached());
    QFile::remove(source());
    EXPECT_EQ(run(), source());
    EXPECT_FALSE(QFile::exists(cached()));
}

TEST_F(DatabaseCopy, NamesWithAFolderPartAreNotCopied) {
    for (const char* name : {"../IDX15P.HVX", "a/IDX15P.HVX", "..", "VantrelCache.lst"})
        EXPECT_FALSE(copy::LocalDatabaseFile(edition.path(), name, 0).startsWith(cache.path())) << name;
}

TEST_F(DatabaseCopy, CleanUpDeletesOnlyItsOwnFiles) {
    ASSERT_EQ(run(), cached());
    testsupport::writeAll(cache.file("IDX15I0.HVX"), "index part of an edition");
    copy::CleanUp(cache.path());
    EXPECT_FALSE(QFile::exists(cached()));
    EXPECT_TRUE(QFile::exists(cache.file("IDX15I0.HVX")));
    EXPECT_TRUE(QFile::exists(source()));
}

} // namespace
