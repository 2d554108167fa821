#include "platform/BoundedRead.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace hvx;

TEST(BoundedRead, OutcomesAndTheCap) {
    testsupport::TempDir dir;
    testsupport::writeAll(dir.file("four"), "1234");
    QDir(dir.path()).mkdir("folder");

    struct Case {
        const char* name;
        qint64 cap;
        BoundedRead expected;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"four", 4, BoundedRead::Ok, "1234"}, // exactly at the cap
        {"four", 3, BoundedRead::TooLarge, {}},
        {"missing", 4, BoundedRead::Missing, {}},
        {"folder", 4, BoundedRead::NotAFile, {}},
    };
    for (const Case& c : cases) {
        QByteArray bytes = "stale";
        EXPECT_EQ(readFileBounded(dir.file(c.name), c.cap, &bytes), c.expected) << c.name << c.cap;
        EXPECT_EQ(bytes, c.bytes) << c.name << c.cap;
    }
}

TEST(BoundedRead, UnopenableFile) {
    testsupport::TempDir dir;
    const QString path = dir.file("locked");
    testsupport::writeAll(path, "x");
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that ignore file permissions";
    QByteArray bytes;
    EXPECT_EQ(readFileBounded(path, 10, &bytes), BoundedRead::OpenFailed);
    EXPECT_TRUE(bytes.isEmpty());
}

// The room taken is what the file holds, not the cap: a small file read under a large cap
// (as an owner table or a catalogue is) keeps a few kilobytes, not the cap's worth. Files
// larger than one read piece, and files whose size the system does not state, come whole.
TEST(BoundedRead, TakesTheRoomOfTheFileNotOfTheCap) {
    testsupport::TempDir dir;
    QByteArray small(8 * 1024, 'x');
    testsupport::writeAll(dir.file("small"), small);
    QByteArray large;
    for (int i = 0; large.size() < 300 * 1024; ++i) large += QByteArray::number(i) + ',';
    testsupport::writeAll(dir.file("large"), large);

    QByteArray bytes;
    ASSERT_EQ(readFileBounded(dir.file("small"), qint64(512) * 1024 * 1024, &bytes), BoundedRead::Ok);
    EXPECT_EQ(bytes, small);
    EXPECT_LT(bytes.capacity(), 64 * 1024);
    EXPECT_EQ(readFileBounded(dir.file("large"), large.size(), &bytes), BoundedRead::Ok);
    EXPECT_EQ(bytes, large);
    EXPECT_EQ(readFileBounded(dir.file("large"), large.size() - 1, &bytes), BoundedRead::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    // The system states no size for its own files; their text comes all the same.
    if (QFile::exists("/proc/self/status")) {
        EXPECT_EQ(readFileBounded("/proc/self/status", 1024 * 1024, &bytes), BoundedRead::Ok);
        EXPECT_TRUE(bytes.contains("Name:"));
    }
}
