#include "main/core/modIExplore.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's browser and mail program.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class OpenURLTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
    }
    void TearDown() override {
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    UrlCatcher m_catcher;
};

TEST_F(OpenURLTest, WebAndMailAddressesReachTheDesktopUnchanged) {
    const QString page = QStringLiteral("https://www.example.com/download?lang=DE&x=a%20b");
    EXPECT_TRUE(hvx::modIExplore::OpenURL(page));
    EXPECT_TRUE(hvx::modIExplore::OpenURL(QStringLiteral("http://example.com/")));
    EXPECT_TRUE(hvx::modIExplore::OpenURL(QStringLiteral("mailto:support@example.com")));
    ASSERT_EQ(m_catcher.urls.size(), 3);
    EXPECT_EQ(m_catcher.urls[0].toString(QUrl::FullyEncoded), page);
    EXPECT_EQ(m_catcher.urls[2].scheme(), QStringLiteral("mailto"));
}

TEST_F(OpenURLTest, EverythingElseOpensNothing) {
    for (const char* text : {"file:///etc/passwd", "ftp://example.com/x", "javascript:alert(1)", "/usr/bin/xterm",
                             "www.example.com", "", "http://", "mailto:", "https://exa mple.com/"})
        EXPECT_FALSE(hvx::modIExplore::OpenURL(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(m_catcher.urls.isEmpty());
}

} // namespace

#include "modIExploreTest.moc"
