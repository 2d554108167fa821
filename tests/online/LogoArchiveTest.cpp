// Logo archives: the verification trailer and unpacking without folder names.

#include "online/LogoArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvx;

TEST(LogoArchive, TrailerIsCheckedAndEntriesLandByTheirBaseName) {
    const QByteArray plain = LogoArchive::Write({{QStringLiteral("a/DE123.hvx"), "png1"}, {QStringLiteral("IR9.hvx"), "x"}}, false);
    const QByteArray signed_ = LogoArchive::Write({{QStringLiteral("DE1.hvx"), "y"}}, true);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification(plain), 2);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification(signed_), 0);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification("BW"), 2);
    QByteArray damaged = signed_;
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 1);
    EXPECT_EQ(LogoArchive::CheckNewZipVerification(damaged), 4);

    QTemporaryDir dir;
    int count = 0;
    ASSERT_TRUE(LogoArchive::ZipUncompress(plain, dir.path(), &count));
    EXPECT_EQ(count, 2);
    QFile f(dir.filePath(QStringLiteral("DE123.hvx")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "png1");
    ASSERT_TRUE(LogoArchive::ZipUncompress(signed_, dir.path(), &count));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(LogoArchive::ZipUncompress("not a zip", dir.path()));
    EXPECT_FALSE(LogoArchive::ZipUncompress(LogoArchive::Write({{QStringLiteral("../x"), "1"}, {QStringLiteral("big"), QByteArray(100, 'z')}}, false),
                                            dir.path(), nullptr, 50));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("../x"))));
}
