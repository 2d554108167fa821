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
