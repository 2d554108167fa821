/*
 * Checks the German and English sentences that FileErrorText makes of a failed read or write.
 * WriteReason is given the path along with the system's message, so its tests set up real files
 * and folders in a temporary directory. SystemReason gets just the message and needs no files.
 * NotWritten, NotFound and OutputNotWritten wrap a path in a full message with CRLF line ends, and
 * their tests compare the whole string.
 */
#include "common/FileErrorText.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
        // A drive that filled up during the write and has room again once the cut-off file
        // is gone: the system's message names it, in its own words or in Qt's.
        {dir.file("r.vtr"), QString::fromLocal8Bit(std::strerror(ENOSPC)), "Der Datenträger ist voll.", "The drive is full."},
        {dir.file("r.vtr"), "No space left on device", "Der Datenträger ist voll.", "The drive is full."},
    };
    for (const Case& c : cases) {
        // The expected folder is worked out from the path in the row: for fehlt/r.vtr it is the
        // absolute path of fehlt, with native separators. Rows without %1 pass through replace
        // unchanged.
        const QString folder = QDir::toNativeSeparators(QFileInfo(c.file).absolutePath());
        EXPECT_EQ(FileErrorText::WriteReason(c.file, c.systemText, "DE"), QString::fromUtf8(c.german).replace("%1", folder));
        EXPECT_EQ(FileErrorText::WriteReason(c.file, c.systemText, "EN"), QString::fromUtf8(c.english).replace("%1", folder));
    }
    // NotWritten puts the finished reason behind a blank line as it stands; it does not translate
    // it.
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
    // The file exists and its folder stays writable, so the expected sentence speaks of the file.
    // The same "Permission denied" leads to a different sentence below, where the folder is what
    // refuses the write.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_EQ(FileErrorText::WriteReason(file, "Permission denied", "DE"), "Die Datei ist schreibgeschützt.");
    QDir().mkpath(dir.file("zu"));
    // The execute right stays so that the folder can still be entered; just the right to create
    // neu.vtr in it is missing.
    QFile::setPermissions(dir.file("zu"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(FileErrorText::WriteReason(dir.file("zu/neu.vtr"), "Permission denied", "EN"),
              "You have no permission to write to the folder " + QDir::toNativeSeparators(dir.file("zu")) + ".");
    // Gives the owner the write right back, so the folder does not stay locked once the check is
    // done.
    QFile::setPermissions(dir.file("zu"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(FileErrorText, TheSystemsReasonIsSaidInTheProgramLanguage) {
    struct Case {
        int code;
        const char* de;
        const char* en;
    };
    // A full drive is worded differently here than by WriteReason: "There is not enough space on
    // the drive." against "The drive is full."
    const Case cases[] = {
        {EROFS, "Der Datenträger ist schreibgeschützt.", "The drive is read-only."},
        {EACCES, "Sie haben keine Berechtigung, dort zu schreiben.",
         "You have no permission to write there."},
        {ENOSPC, "Auf dem Datenträger ist nicht genug Platz.", "There is not enough space on the drive."},
        {ENOTDIR, "Ein Teil des Pfades ist kein Ordner.", "A part of the path is not a folder."},
    };
    for (const Case& c : cases) {
        // The message comes from strerror, so the test follows the platform's wording instead of
        // fixing it in the table.
        const QString system = QString::fromLocal8Bit(std::strerror(c.code));
        EXPECT_EQ(FileErrorText::SystemReason(system, QStringLiteral("DE")), QString::fromUtf8(c.de))
            << c.code;
        EXPECT_EQ(FileErrorText::SystemReason(system, QStringLiteral("EN")), QString::fromUtf8(c.en))
            << c.code;
    }
    // Unlike NotWritten, OutputNotWritten takes the raw system message and translates it itself.
    EXPECT_EQ(FileErrorText::OutputNotWritten(QStringLiteral("/nur/lesen/Export.pdf"),
                                              QString::fromLocal8Bit(std::strerror(EROFS)),
                                              QStringLiteral("DE")),
              QStringLiteral("Die Datei\r\n/nur/lesen/Export.pdf\r\nkonnte nicht geschrieben werden.\r\n\r\n"
                             "Der Datenträger ist schreibgeschützt."));
    // Qt's own words for a cause, also as a loaded Qt translation gives them.
    EXPECT_EQ(
        FileErrorText::SystemReason(QCoreApplication::translate("QIODevice", "No such file or directory"),
                                    QStringLiteral("EN")),
        QStringLiteral("The folder does not exist."));
    // This message has a path in the middle, so it cannot be recognised by comparing it with one
    // fixed text.
    EXPECT_EQ(FileErrorText::SystemReason(QStringLiteral("Existing file /a/b is not writable"),
                                          QStringLiteral("DE")),
              QStringLiteral("Sie haben keine Berechtigung, dort zu schreiben."));
    // An unknown cause keeps the system's words, marked as such.
    EXPECT_EQ(FileErrorText::SystemReason(QStringLiteral("Wobbly disk"), QStringLiteral("EN")),
              QStringLiteral("System message: Wobbly disk"));
    // Without a message there is nothing to quote, so the general sentence appears instead of an
    // empty "Meldung des Systems: ".
    EXPECT_EQ(FileErrorText::SystemReason(QString(), QStringLiteral("DE")),
              QStringLiteral("Unbekannter Fehler."));
}
