/*
 * Checks the protocol that clsSearch writes, the naming of its run log and its list of country
 * columns. The log tests set folder and switch first, call public functions, then read the month's
 * file back and compare its lines. A changed environment variable keeps the default folder inside
 * a temporary one. The country tests build a small database, point the search at it and load the
 * list through clsSearchProbe.
 */
#include "clsSearchProbe.h"

#include "platform/Ansi.h"
#include "platform/Database.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchProbe;

namespace {

// Keeps the protocol's default folder inside a temporary folder.
class clsSearchLog : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so the old value is saved for TearDown. The
    // searches are built in the test bodies and thus after the change.
    void SetUp() override {
        m_savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedXdg); }

    static QString monthFile() {
        return QStringLiteral("Protokoll Search ") + QDate::currentDate().toString("yyyy-MM") + ".txt";
    }
    QString defaultFolder() const { return config.path() + "/h.v.x. - lumitor/Vantrel"; }
    // The protocol's lines, read through the ANSI code page.
    static QStringList lines(const QString& path) {
        QStringList out = hvx::fromAnsi(testsupport::readAll(path)).split("\r\n");
        // Each line ends in CR LF, so the split leaves an empty piece behind the last one;
        // removing it makes size() the number of lines written.
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }

    testsupport::TempDir config;
    testsupport::TempDir logs;

private:
    QByteArray m_savedXdg;
};

} // namespace

TEST_F(clsSearchLog, NothingWithoutLogOrServer) {
    clsSearch s;
    s.setLogPfad(logs.path());
    s.FileSet("15");
    EXPECT_TRUE(QDir(logs.path()).isEmpty());
    EXPECT_FALSE(QDir(defaultFolder()).exists());
}

TEST_F(clsSearchLog, ProtocolLines) {
    clsSearch s;
    s.setLogPfad(logs.path());
    s.setLog(true);
    // FileSet clears the selection first and logs that too, so five calls give six lines. Setting
    // the folder and switching the log on write none.
    s.FileSet("1535");
    s.setFile(45, true);
    s.setMaxTreffer(500);
    s.setAehnlichBit(false);
    s.Init();

    const QString path = logs.file(monthFile());
    const QByteArray raw = testsupport::readAll(path);
    EXPECT_TRUE(raw.contains("wurde ausgef\xFChrt.\r\n")); // Windows-1252 on disk
    const QStringList l = lines(path);
    ASSERT_EQ(l.size(), 6);
    const QString pid = QString::number(clsSearchProbe::pid(s)).rightJustified(10, ' ');
    const QRegularExpression head(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d \d+\.\d+\.\d+ (.{10}) (.*)$)");
    QStringList texts;
    for (const QString& line : l) {
        const auto m = head.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        texts << m.captured(2);
    }
    EXPECT_EQ(texts, (QStringList{"FILECLEAR wurde ausgeführt.", "FILESET(1535) wurde ausgeführt.",
                                  "FILE(45) wurde auf True gesetzt.", "MAXTREFFER wurde auf 500 gesetzt.",
                                  "ÄHNLICHBIT wurde auf False gesetzt.",
                                  "INIT wurde ausgeführt. PID=" + QString::number(clsSearchProbe::pid(s)), }));
    // The line of Init carries the new instance number, right-aligned in ten characters.
    EXPECT_TRUE(l.last().contains(" " + clsSearch::Version() + " " + pid + " INIT")) << l.last().toStdString();
}

TEST_F(clsSearchLog, ServerModeWritesWithoutLogAndMarkerSwitchesOff) {
    clsSearch s;
    s.setServerDB(true);
    s.setLogPfad(logs.path() + "/"); // already ends with a separator
    EXPECT_EQ(s.LogPfad(), logs.path() + "/");
    s.FileClear();
    EXPECT_EQ(lines(logs.file(monthFile())).size(), 1);

    // The marker counts even with blanks around it. Afterwards neither the earlier folder nor the
    // default one gets a line, so the count stays 1.
    s.setLogPfad(" <#> ");
    s.FileClear();
    EXPECT_EQ(lines(logs.file(monthFile())).size(), 1);
    EXPECT_FALSE(QDir(defaultFolder()).exists());
}

TEST_F(clsSearchLog, DefaultFolderIsTheUsersDataFolder) {
    clsSearch s;
    // With no folder set, the line goes to the default folder, which does not exist yet in the
    // fresh temporary one and is made on the way.
    s.setLog(true);
    clsSearchProbe::printLog(s, "Hallo");
    const QStringList l = lines(defaultFolder() + "/" + monthFile());
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].endsWith(" Hallo"));
    // An unwritable folder loses the line and does not disturb the caller.
    s.setLogPfad(logs.path() + "/missing/folder");
    EXPECT_NO_THROW(s.FileClear());
}

TEST_F(clsSearchLog, RunLogNameIsKeptOnceSet) {
    clsSearch s;
    s.setLog(true);
    const QString first = s.LogFile();
    EXPECT_TRUE(first.startsWith(defaultFolder() + "/Log Search ")) << first.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(Log Search \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.log$)").match(first).hasMatch());
    // Switching the log on makes a name with the time in it; an existing name is kept, so
    // switching off and on does not start a second file.
    s.setLog(false);
    s.setLog(true);
    EXPECT_EQ(s.LogFile(), first);

    clsSearch t;
    t.setLogFile("/var/tmp/mine.log");
    t.setLog(true);
    EXPECT_EQ(t.LogFile(), "/var/tmp/mine.log");
}

TEST(clsSearchVersion, ThreeNumbers) {
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+$)").match(clsSearch::Version()).hasMatch());
}

TEST(clsSearchLaender, CountryColumnsOfTheInternationalRegister) {
    testsupport::TempDir dir;
    {
        hvx::db::Connection c;
        c.openFile(dir.file("IDX35I0.HVX"), hvx::db::Connection::OpenMode::ReadWriteCreate);
        // A country column is a capital L followed by two capitals: LDE and LCH count, while LAND
        // is too long, Lx too short, lfr in small letters, and ID has no L. That leaves two.
        c.executeNative("CREATE TABLE \"t_Länder\" (ID TEXT, LDE INTEGER, LCH INTEGER, LAND INTEGER, Lx INTEGER, lfr INTEGER)");
        c.close();
    }
    clsSearch s;
    s.setIndexpath(dir.path());
    EXPECT_FALSE(clsSearchProbe::landExists(s, "DE"));
    clsSearchProbe::loadLaender(s);
    EXPECT_EQ(clsSearchProbe::laenderCount(s), 2);
    EXPECT_TRUE(clsSearchProbe::landExists(s, "DE"));
    EXPECT_TRUE(clsSearchProbe::landExists(s, "CH"));
    EXPECT_FALSE(clsSearchProbe::landExists(s, "de"));
    EXPECT_FALSE(clsSearchProbe::landExists(s, "AN"));
    // Loaded once: a later change of folder does not reload.
    s.setIndexpath("/nowhere");
    clsSearchProbe::loadLaender(s);
    EXPECT_EQ(clsSearchProbe::laenderCount(s), 2);
    s.Init(); // Init keeps the dictionary as well
    EXPECT_TRUE(clsSearchProbe::landExists(s, "CH"));
}

TEST(clsSearchLaender, FailedLoadIsNotRetried) {
    testsupport::TempDir dir;
    clsSearch s;
    s.setIndexpath(dir.path());
    clsSearchProbe::loadLaender(s); // no database: empty, no error
    EXPECT_EQ(clsSearchProbe::laenderCount(s), 0);
    EXPECT_EQ(s.ErrorCode(), 0);
    {
        hvx::db::Connection c;
        c.openFile(dir.file("IDX35I0.HVX"), hvx::db::Connection::OpenMode::ReadWriteCreate);
        c.executeNative("CREATE TABLE \"t_Länder\" (LDE INTEGER)");
    }
    // The first attempt counts even though it found nothing: the database made since then has the
    // column LDE, yet the list stays empty.
    clsSearchProbe::loadLaender(s);
    EXPECT_EQ(clsSearchProbe::laenderCount(s), 0);
}
