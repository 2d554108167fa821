/*
 * Pins the provider strings built for file and server databases by comparing them whole, so key
 * order and punctuation count. A shared fixture supplies the settings, and each test changes them
 * before its calls; gtest builds a new fixture per test, so nothing carries over. The last test
 * closes the loop by opening a real file through such a string.
 */
#include "search/ConnectionString.h"

#include "platform/Database.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

const QString kJet = "Provider=Microsoft.Jet.OLEDB.4.0;";
const QString kTail = "Persist Security Info=False;Jet OLEDB:Database Password=HVXD2007";

class ConnectionStringTest : public testing::Test {
protected:
    // The settings hold addresses of the four maps, so entries a test adds later are seen without
    // assigning them again.
    ConnectionStringTest() {
        settings.Indexpath = "/edition/";
        settings.Database = &database;
        settings.DBServer = &server;
        settings.DBUser = &user;
        settings.DBPassword = &password;
    }
    ConnectionSettings::PerBestand database, server, user, password;
    ConnectionSettings settings;
};

// With both flags false the path argument has no effect: the folder, register 15 and part 3 join
// to /edition/IDX15I3.HVX.
TEST_F(ConnectionStringTest, FileModeIndexParts) {
    EXPECT_EQ(ConnectionString(settings, "15", 3, false, "/ignored", false),
              kJet + "Data Source=/edition/IDX15I3.HVX;" + kTail);
    EXPECT_EQ(ConnectionString(settings, "15", 10, false, "", false),
              kJet + "Data Source=/edition/IDX15I10.HVX;" + kTail);
    EXPECT_EQ(ConnectionString(settings, "16", 0, false, "", false),
              kJet + "Data Source=/edition/IDX16I0.HVX;" + kTail);
}

TEST_F(ConnectionStringTest, FileModePositionAndWordDatabasesUseThePathGiven) {
    const QString expected = kJet + "Data Source=/cache/IDX35P.HVX;" + kTail;
    EXPECT_EQ(ConnectionString(settings, "15", 7, true, "/cache/IDX35P.HVX", false), expected);
    EXPECT_EQ(ConnectionString(settings, "15", 7, true, "/cache/IDX35P.HVX", true), expected);
    // The last flag alone is enough for the given path to win; register 99 leaves no trace in the
    // result.
    EXPECT_EQ(ConnectionString(settings, "99", 0, false, "/cache/IDX35P.HVX", true), expected);
}

TEST_F(ConnectionStringTest, ServerModeLogins) {
    settings.ServerDB = true;
    DatabaseDefaults d;
    d.InHouseServer = "inhouse";
    d.InHouseUser = "hvx";
    d.InHousePassword = "pw";
    password[45] = "ignored";
    // A password entry alone does not displace the in-house login, and the file path and flags
    // drop out in server mode.
    EXPECT_EQ(ConnectionString(settings, "45", 4, true, "/x", true, d),
              "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=hvx;Password=pw;Initial Catalog=Index_EU;"
              "Data Source=inhouse");
    user[15] = "me";
    password[15] = "";
    server[15] = "db1";
    database[15] = "Marken";
    EXPECT_EQ(ConnectionString(settings, "15", 0, false, "", false, d),
              "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=me;Password=;Initial Catalog=Marken;"
              "Data Source=db1");
    settings.WindowsLogin = true;
    EXPECT_EQ(ConnectionString(settings, "15", 0, false, "", false, d),
              "Provider=SQLOLEDB.1;Integrated Security='SSPI';Initial Catalog=Marken;Data Source=db1");
    EXPECT_EQ(ConnectionString(settings, "35", 0, false, "", false, d),
              "Provider=SQLOLEDB.1;Integrated Security='SSPI';Initial Catalog=Index_IR;Data Source=inhouse");
    settings.WindowsLogin = false;
    // Register 16 has no entries and gets no in-house fallback, unlike 35: the keys stay, with
    // empty values.
    EXPECT_EQ(ConnectionString(settings, "16", 0, false, "", false, d),
              "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=;Password=;Initial Catalog=;Data Source=");
}

TEST(RegisterDatabaseFiles, NamesAndParts) {
    EXPECT_EQ(IndexDatabaseFileName("65", 9), "IDX65I9.HVX");
    EXPECT_EQ(PositionDatabaseFileName("15"), "IDX15P.HVX");
    EXPECT_EQ(WordDatabaseFileName("55"), "IDX55W.HVX");
    // The part here is the number's last digit; a trailing letter or an empty number gives 0.
    EXPECT_EQ(IndexTeilOf("3012347"), 7);
    EXPECT_EQ(IndexTeilOf("EM00012A"), 0);
    EXPECT_EQ(IndexTeilOf(""), 0);
    // The parentheses keep gtest's function-like TEST macro from expanding, so the function is
    // called.
    const QString t = (hvx::TEST)(1, "x", QVariant());
    EXPECT_TRUE(t.isEmpty());
}

TEST_F(ConnectionStringTest, TheLayerOpensWhatTheFileModeTextNames) {
    testsupport::TempDir dir;
    {
        // This scope ends the writing connection before the file is opened again below.
        db::Connection w;
        w.openFile(dir.file("IDX55I2.HVX"), db::Connection::OpenMode::ReadWriteCreate);
        w.executeNative("CREATE TABLE t_Marke (ID TEXT COLLATE JETTEXT)");
        w.executeNative("INSERT INTO t_Marke VALUES ('12')");
    }
    // The slash is needed because the file name is appended directly.
    settings.Indexpath = dir.path() + "/";
    db::Connection c;
    c.open(ConnectionString(settings, "55", 2, false, "", false));
    db::Recordset rs = c.execute("select top 1 * from t_Marke");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value("ID").toString(), "12");
}

} // namespace
