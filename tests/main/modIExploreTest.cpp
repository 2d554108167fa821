#include "main/core/modIExplore.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's opener (xdg-open): a script that writes the address it was
// given to a file and ends with the exit code the test sets, as xdg-open ends with 3 or 4
// when it finds no browser or the browser cannot be started.
class OpenURLTest : public ::testing::Test {
protected:
    void SetUp() override { useOpener(0); }
    void TearDown() override { hvx::modIExplore::setOpener({}); }
    void useOpener(int exitCode) {
        const QString script = dir.file(QStringLiteral("opener%1").arg(exitCode));
        testsupport::writeAll(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir.file("opened").toUtf8() +
                                          "'\nexit " + QByteArray::number(exitCode) + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        hvx::modIExplore::setOpener(script);
    }
    // The addresses the opener was given, in order.
    QList<QUrl> urls() const {
        QFile f(dir.file("opened"));
        QList<QUrl> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) out << QUrl(QString::fromUtf8(line));
        return out;
    }
    testsupport::TempDir dir;
};

TEST_F(OpenURLTest, WebAndMailAddressesReachTheDesktopUnchanged) {
    const QString page = QStringLiteral("https://www.example.com/download?lang=DE&x=a%20b");
    EXPECT_TRUE(hvx::modIExplore::OpenURL(page));
    EXPECT_TRUE(hvx::modIExplore::OpenURL(QStringLiteral("http://example.com/")));
    EXPECT_TRUE(hvx::modIExplore::OpenURL(QStringLiteral("mailto:support@example.com")));
    const QList<QUrl> opened = urls();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), page);
    EXPECT_EQ(opened[2].scheme(), QStringLiteral("mailto"));
}

TEST_F(OpenURLTest, EverythingElseOpensNothing) {
    for (const char* text : {"file:///etc/passwd", "ftp://example.com/x", "javascript:alert(1)", "/usr/bin/xterm",
                             "www.example.com", "", "http://", "mailto:", "https://exa mple.com/"})
        EXPECT_FALSE(hvx::modIExplore::OpenURL(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(urls().isEmpty());
}

// An opener that finds no browser, or cannot start the one it found, says so with its exit
// code; one that is not there cannot be started: the page was not opened.
TEST_F(OpenURLTest, AnOpenerThatFindsNoBrowserOpensNothing) {
    const QString page = QStringLiteral("https://www.example.com/download");
    for (const int code : {1, 3, 4}) {
        SCOPED_TRACE(code);
        useOpener(code);
        EXPECT_FALSE(hvx::modIExplore::OpenURL(page));
    }
    EXPECT_EQ(urls(), (QList<QUrl>{QUrl(page), QUrl(page), QUrl(page)})) << "each opener was asked";
    hvx::modIExplore::setOpener(dir.file("no-such-opener"));
    EXPECT_FALSE(hvx::modIExplore::OpenURL(page));
}

} // namespace
