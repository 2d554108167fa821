#include "common/FileErrorText.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace hvx;

TEST(FileErrorText, SaysWhyAFileCouldNotBeWrittenInTheProgramLanguage) {
    testsupport::TempDir dir;
    testsupport::writeAll(dir.file("datei"), "x");
    struct Case {
        QString file;
        QString systemText;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {dir.file("fehlt/r.vtr"), "No such file or directory", "Der Ordner %1 existiert nicht.",
         "The folder %1 does not exist."},
        // A plain file where the folder should be stops root too.
        {dir.file("datei/r.vtr"), "Not a directory", "Der Ordner %1 existiert nicht.", "The folder %1 does not exist."},
        {dir.file("r.vtr"), "Broken pipe", "Meldung des Systems: Broken pipe", "System message: Broken pipe"},
        {dir.file("r.vtr"), "", "Unbekannter Fehler.", "Unknown error."},
    };
    for (const Case& c : cases) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(c.file).absolutePath());
        EXPECT_EQ(FileErrorText::WriteReason(c.file, c.systemText, "DE"), QString::fromUtf8(c.german).replace("%1", folder));
        EXPECT_EQ(FileErrorText::WriteReason(c.file, c.systemText, "EN"), QString::fromUtf8(c.english).replace("%1", folder));
    }
    EXPECT_EQ(FileErrorText::NotWritten("/a/b.vtr", "Grund.", "DE"),
              "Die Datei\r\n/a/b.vtr\r\nkonnte nicht gespeichert werden.\r\n\r\nGrund.");
    EXPECT_EQ(FileErrorText::NotWritten("/a/b.vtr", "Reason.", "EN"), "The file\r\n/a/b.vtr\r\ncould not be saved.\r\n\r\nReason.");
    EXPECT_EQ(FileErrorText::NotFound("/a/b.vtr", "en"), // only "EN" is English
              "Die Datei\r\n/a/b.vtr\r\nexistiert nicht und wurde nicht geöffnet.");
}

TEST(FileErrorText, AWriteProtectedFileOrFolderIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to write-protected files";
    testsupport::TempDir dir;
    const QString file = dir.file("alt.vtr");
    testsupport::writeAll(file, "x");
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_EQ(FileErrorText::WriteReason(file, "Permission denied", "DE"), "Die Datei ist schreibgeschützt.");
    QDir().mkpath(dir.file("zu"));
    QFile::setPermissions(dir.file("zu"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(FileErrorText::WriteReason(dir.file("zu/neu.vtr"), "Permission denied", "EN"),
              "You have no permission to write to the folder " + QDir::toNativeSeparators(dir.file("zu")) + ".");
    QFile::setPermissions(dir.file("zu"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
