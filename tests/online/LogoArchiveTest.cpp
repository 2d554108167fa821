// Logo archives: the verification trailer and unpacking without folder names.

#include "online/LogoArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvx;

// Archives are built in memory with Write, whose second argument decides whether the verification
// trailer is added, and handed straight back to CheckNewZipVerification and ZipUncompress. The
// check answers 0 for a matching trailer, 2 where none is found and 4 where one is found but does
// not match. Unpacking is judged by its return value, its file count and what really lies in the
// target folder.
TEST(LogoArchive, TrailerIsCheckedAndEntriesLandByTheirBaseName) {
    const QByteArray plain = LogoArchive::Write({{QStringLiteral("a/DE123.hvx"), "png1"}, {QStringLiteral("IR9.hvx"), "x"}}, false);
    const QByteArray signed_ = LogoArchive::Write({{QStringLiteral("DE1.hvx"), "y"}}, true);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification(plain), 2);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification(signed_), 0);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification("BW"), 2);
    QByteArray damaged = signed_;
    // Flipping the lowest bit of the last byte hits the trailer and not the archive's content, so
    // the answer is 4 and no longer 0.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 1);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification(damaged), 4);

    QTemporaryDir dir;
    int count = 0;
    ASSERT_TRUE(LogoArchive::ZipUncompress(plain, dir.path(), &count));
    EXPECT_EQ(count, 2);
    QFile f(dir.filePath(QStringLiteral("DE123.hvx")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "png1");
    // The folder still holds the two files from before, so a count of 1 shows that it is set anew
    // for each archive and not added up.
    ASSERT_TRUE(LogoArchive::ZipUncompress(signed_, dir.path(), &count));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(LogoArchive::ZipUncompress("not a zip", dir.path()));
    // The folder lies inside one of the test's own, so that nothing else's "x" stands beside it.
    QTemporaryDir outer;
    const QString inner = outer.filePath(QStringLiteral("logos"));
    ASSERT_TRUE(QDir().mkpath(inner));
    // The limit of 50 bytes is passed by the second entry with its 100 bytes, while the first, of
    // one byte, would fit.
    EXPECT_FALSE(LogoArchive::ZipUncompress(LogoArchive::Write({{QStringLiteral("../x"), "1"}, {QStringLiteral("big"), QByteArray(100, 'z')}}, false),
                                            inner, nullptr, 50));
    EXPECT_FALSE(QFile::exists(outer.filePath(QStringLiteral("x"))));
    EXPECT_TRUE(QDir(inner).isEmpty()) << "nothing of a refused archive is written";
}

// An archive is checked whole before anything is written: too many entries for the order,
// or for any order, and a bad entry after good ones leave the folder empty.
TEST(LogoArchive, ArchiveBeyondTheOrderIsRefusedWithNothingWritten) {
    QList<std::pair<QString, QByteArray>> many;
    // The order in the table allows 60,000 as well, so this archive can be refused only by a limit
    // that does not depend on the order.
    for (int i = 0; i < 60000; ++i) many.append({QStringLiteral("L%1.hvx").arg(i), "x"});
    QList<std::pair<QString, QByteArray>> three{{QStringLiteral("A.hvx"), "a"}, {QStringLiteral("B.hvx"), "b"}, {QStringLiteral("C.hvx"), "c"}};
    QList<std::pair<QString, QByteArray>> badLast = three;
    badLast.append({QStringLiteral(".."), "z"});
    struct Case {
        const char* what;
        QByteArray archive;
        int ordered;
        bool ok;
    } cases[] = {
        {"60,000 entries", LogoArchive::Write(many, true), 60000, false},
        {"more files than ordered", LogoArchive::Write(three, false), 2, false},
        {"a bad name after good ones", LogoArchive::Write(badLast, false), 10, false},
        {"as many as ordered", LogoArchive::Write(three, false), 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed Write would give an empty archive, whose refusal would look like the expected
        // result.
        ASSERT_FALSE(c.archive.isEmpty());
        QTemporaryDir dir;
        int count = -1;
        // At 64 MiB the size limit is far above these contents, which leaves the number of entries
        // or a name to decide.
        EXPECT_EQ(LogoArchive::ZipUncompress(c.archive, dir.path(), &count, qint64(64) * 1024 * 1024, c.ordered), c.ok);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.ok ? 3 : 0);
    }
}
