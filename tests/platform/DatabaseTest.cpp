/*
 * Runs the database layer against a small SQLite file that SetUp() writes anew for each test. The
 * file is filled through a writing connection with native statements; the tests then mostly open
 * it by a Jet connection string, which reads only, and send Jet SQL through execute(). They check
 * that names and text match regardless of case, umlauts included, that failures arrive as
 * RuntimeError with the expected number, and how recordsets behave once their connection is
 * closed. The last tests cover parallel use and a file whose tables change between two
 * connections.
 */
#include "platform/Database.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

using namespace hvx;
using db::Connection;
using db::Recordset;

namespace {

// A small index part: marks with umlauts in text, names and case, a date and flags.
class DatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        path = tmp.file("IDX35I0.HVX");
        Connection w;
        w.openFile(path, Connection::OpenMode::ReadWriteCreate);
        w.beginTransaction();
        for (const char* ddl : {
                 "CREATE TABLE t_Marke (ID TEXT COLLATE JETTEXT, Marke TEXT COLLATE JETTEXT, ADatum TEXT, "
                 "Status INTEGER, Hörmarke INTEGER)",
                 "CREATE TABLE t_Ähnlich (ID TEXT COLLATE JETTEXT, Ähnlich TEXT COLLATE JETTEXT)",
                 "CREATE TABLE t_Länder (ID TEXT COLLATE JETTEXT, LDE INTEGER, LCH INTEGER, LAND INTEGER)",
                 "CREATE INDEX ix_Marke ON t_Marke (Marke)",
                 "INSERT INTO t_Marke VALUES ('1', 'Rotkäppchen', '2005-01-31', 10, 0)",
                 "INSERT INTO t_Marke VALUES ('2', 'ROTKÄPPCHEN <FIG>', '2004-12-01', 60, -1)",
                 "INSERT INTO t_Marke VALUES ('3', 'Blau', '2006-06-06', 10, 0)",
                 "INSERT INTO t_Ähnlich VALUES ('1', 'ROTKAEPPCHEN'), ('3', 'BLAU'), ('3', ''), ('2', NULL)",
                 "INSERT INTO t_Länder VALUES ('1', 1, 0, 0)"})
            w.executeNative(QString::fromUtf8(ddl));
        // Without the commit the connections of the tests would not see the rows. The writer
        // itself ends with this function.
        w.commit();
    }

    QString connectionString(const QString& file) const {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file +
               ";Persist Security Info=False;Jet OLEDB:Database Password=ABCD1234";
    }

    // Reads from the current row to the end; a result without rows gives an empty list.
    QStringList column(Recordset rs, const QString& field) {
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) out << rs.value(field).toString();
        return out;
    }

    testsupport::TempDir tmp;
    QString path;
};

TEST(ConnectionStringParse, FileAndServerForms) {
    const auto file = db::ConnectionString::parse(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/IDX15I3.HVX;Persist Security Info=False;"
        "Jet OLEDB:Database Password=ABCD1234");
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.dataSource, "/x/IDX15I3.HVX");
    EXPECT_EQ(file.password, "ABCD1234");
    const auto server = db::ConnectionString::parse(
        "Provider=SQLOLEDB.1;Integrated Security='SSPI';Initial Catalog=Index_DE;Data Source=srv");
    // The server form is told by its provider. The quotes around SSPI are not part of the value.
    EXPECT_TRUE(server.isServer());
    EXPECT_TRUE(server.integratedSecurity);
    EXPECT_EQ(server.catalog, "Index_DE");
    EXPECT_EQ(server.dataSource, "srv");
    // Keys match in any case, and a semicolon within quotes belongs to the value.
    EXPECT_EQ(db::ConnectionString::parse("data source=\"/a;b/c.hvx\";provider=x").dataSource, "/a;b/c.hvx");
    // A path may hold a semicolon even without quotes: "b/c.hvx" has no equals sign and stays with
    // the path, whereas "Persist Security Info=False" starts a new key.
    EXPECT_EQ(db::ConnectionString::parse("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a;b/c.hvx;Persist Security "
                                          "Info=False;Jet OLEDB:Database Password=X")
                  .dataSource,
              "/a;b/c.hvx");
    EXPECT_EQ(db::ConnectionString::parse("Data Source=/a/c.hvx;").dataSource, "/a/c.hvx");
}

TEST_F(DatabaseTest, OpensByConnectionStringFindingTheFileInAnyCase) {
    Connection c;
    c.open(connectionString(tmp.file("idx35i0.hvx")));
    ASSERT_TRUE(c.isOpen());
    // The path reported is the name as it stands on disk, not the lower-case one asked for.
    EXPECT_EQ(c.filePath(), path);
}

TEST_F(DatabaseTest, TextComparesWithoutRegardToCaseAsJetDid) {
    Connection c;
    c.open(connectionString(path));
    // SQLite's own NOCASE folds only ASCII letters; here ä must equal Ä as well, or row 2 would be
    // lost.
    EXPECT_EQ(column(c.execute("SELECT ID FROM t_Marke WHERE Marke = 'rotkäppchen' OR Marke = "
                               "'rotkäppchen <FIG>' ORDER BY ID"),
                     "ID"),
              QStringList({"1", "2"}));
    EXPECT_EQ(column(c.execute("SELECT ID FROM t_Marke WHERE Marke LIKE '%KÄPP%' ORDER BY ID"), "id"),
              QStringList({"1", "2"}));
    // The pattern fits rows 1 and 2, but row 2 has status 60 and drops out.
    EXPECT_EQ(column(c.execute("SELECT DISTINCT Marke FROM t_Marke WHERE Marke LIKE 'rot%' AND Status < 50"),
                     "Marke"),
              QStringList({"Rotkäppchen"}));
}

TEST_F(DatabaseTest, RunsJetDialectWithUmlautNamesInAnyCase) {
    Connection c;
    c.open(connectionString(path));
    // The filter removes the empty text and the NULL. Of the two left, BLAU with 4 letters sorts
    // before ROTKAEPPCHEN with 12, so TOP 1 gives ID 3.
    Recordset rs = c.execute("SELECT TOP 1 A01.ID, A01.ähnlich FROM t_ähnlich as A01 WHERE (A01.Ähnlich IS NOT NULL "
                             "AND A01.Ähnlich <> '') Order By Len(A01.Ähnlich)");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value("A01.ID").toString(), "3");
    EXPECT_EQ(rs.value("ÄHNLICH").toString(), "BLAU");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // The date literal has the month first and must match the stored 2005-01-31. Row 1 falls on
    // that very day and counts because of >=, row 3 is later, and row 2 is from 2004.
    EXPECT_EQ(column(c.execute("SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>=#01/31/2005#) AND "
                               "(t_Marke.HÖRMARKE = 0) ORDER BY t_Marke.ID"),
                     "t_Marke.ID"),
              QStringList({"1", "3"}));
}

TEST_F(DatabaseTest, QualifiedFieldNamesPickTheirTable) {
    Connection c;
    c.open(connectionString(path));
    Recordset rs = c.execute("SELECT * FROM t_Marke INNER JOIN t_Ähnlich AS A01 ON t_Marke.ID = A01.ID "
                             "WHERE t_Marke.ID = '1'");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value("A01.Ähnlich").toString(), "ROTKAEPPCHEN");
    EXPECT_EQ(rs.value("t_Marke.Marke").toString(), "Rotkäppchen");
    // t_Marke fills columns 0 to 4, so the joined table starts at 5. Its ID is found by the
    // table's real name as well as by the alias; a bare ID takes the first match, and an unknown
    // name gives -1.
    EXPECT_EQ(rs.fieldIndex("t_Ähnlich.ID"), 5);
    EXPECT_EQ(rs.fieldIndex("A01.ID"), 5);
    EXPECT_EQ(rs.fieldIndex("ID"), 0);
    EXPECT_EQ(rs.fieldIndex("Nope"), -1);
}

TEST_F(DatabaseTest, OpenTableGivesColumnsOfAnEmptyResult) {
    Connection c;
    c.open(connectionString(path));
    Recordset rs = c.openTable("T_LÄNDER");
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i) names << rs.fieldName(i);
    EXPECT_EQ(names, QStringList({"ID", "LDE", "LCH", "LAND"}));
    // The columns must be known even when no row comes back.
    Recordset none = c.execute("SELECT * FROM t_Länder WHERE 0<>0");
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.fieldCount(), 4);
    EXPECT_TRUE(c.hasTable("t_länder"));
    EXPECT_FALSE(c.hasTable("t_Identisch"));
}

struct FailureCase {
    const char* sql;
    int number;
};

// Lets GoogleTest print the statement of a case instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.sql; }

// The base fixture knows nothing of parameters, so the interface is mixed in here.
class DatabaseFailure : public DatabaseTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(DatabaseFailure, RaisesTheOriginalNumbers) {
    Connection c;
    c.open(connectionString(path));
    try {
        // The error has to come from execute() itself, before any row is read.
        c.execute(GetParam().sql);
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), GetParam().number) << e.description().toStdString();
    }
}

// An unknown column reports a missing value, as Jet takes a name it does not know for a parameter.
// The insert fails because the connection string opens the file for reading only.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseFailure,
                         testing::Values(FailureCase{"select top 1 * from t_identisch", db::err::NoSuchTable},
                                         FailureCase{"select Nope from t_Marke", db::err::MissingValue},
                                         FailureCase{"select ID from t_Marke WHERE ", db::err::SyntaxError},
                                         FailureCase{"insert into t_Marke (ID) values ('9')", db::err::Unspecified}));

TEST_F(DatabaseTest, OpenFailures) {
    Connection c;
    // Gives 0 if the open succeeds, so an open that should have failed shows up as a wrong number.
    // Each attempt uses the same connection object.
    auto numberOf = [&](const QString& cs) {
        try {
            c.open(cs);
        } catch (const RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(numberOf(connectionString(tmp.file("IDX35I9.HVX"))), db::err::Unspecified);
    EXPECT_FALSE(QFile::exists(tmp.file("IDX35I9.HVX"))) << "a read-only open must not create the file";
    // The content is no SQLite database, and that must be noticed on opening, not at the first
    // statement.
    testsupport::writeAll(tmp.file("junk.hvx"), QByteArray(4096, 'x'));
    EXPECT_EQ(numberOf(connectionString(tmp.file("junk.hvx"))), db::err::Unspecified);
    // A server catalog opens on the database server; one that cannot be reached fails there.
    EXPECT_EQ(numberOf("Provider=SQLOLEDB.1;Initial Catalog=Index_DE;Data Source=127.0.0.1:1"), db::err::Unspecified);
    EXPECT_EQ(numberOf("Provider=Other;Data Source=x"), db::err::ProviderNotFound);
    EXPECT_FALSE(c.isOpen());
}

TEST_F(DatabaseTest, FieldAccessOutsideARowRaises) {
    Connection c;
    c.open(connectionString(path));
    Recordset rs = c.execute("SELECT ID FROM t_Marke WHERE ID = '1'");
    // The table has this column, but the result does not.
    EXPECT_THROW(rs.value("Marke"), RuntimeError);
    // Only one row matches, so this step leads to the end; reading a value there and moving on
    // must both raise.
    rs.moveNext();
    ASSERT_TRUE(rs.eof());
    try {
        rs.value(0);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), db::err::BofOrEof);
    }
    EXPECT_THROW(rs.moveNext(), RuntimeError);
}

TEST_F(DatabaseTest, CloseEndsItsRecordsetsAndFreesTheName) {
    // Declared outside the block so that it outlives its connection.
    Recordset rs;
    {
        Connection c;
        c.open(connectionString(path));
        rs = c.execute("SELECT ID FROM t_Marke");
        ASSERT_FALSE(rs.eof());
        c.close();
        EXPECT_FALSE(rs.isOpen());
        EXPECT_TRUE(rs.eof());
        // Opening again does not revive the old recordset, which is still closed after the block.
        c.open(connectionString(path)); // reopening works on the same object
        EXPECT_EQ(column(c.execute("SELECT count(*) AS n FROM t_Marke"), "n"), QStringList({"3"}));
    }
    EXPECT_FALSE(rs.isOpen());
    try {
        rs.value(0);
        FAIL();
    } catch (const RuntimeError& e) {
        // A closed recordset has an error number of its own, distinct from the one for reading
        // past the end.
        EXPECT_EQ(e.number(), db::err::ObjectClosed);
    }
}

TEST_F(DatabaseTest, DamagedTextNeverBreaksTheTextRules) {
    Connection c;
    c.open(connectionString(path));
    // The first four byte strings are not valid UTF-8: a lone lead byte, a byte that never occurs
    // followed by A, and characters of three and four bytes cut short. Comparison and LIKE must
    // still end with an answer; "_" takes the stray FF as one character. The last one is a whole Ä
    // and equals ä.
    Recordset rs = c.execute("SELECT CAST(x'C3' AS TEXT) LIKE '%', CAST(x'FF41' AS TEXT) LIKE '_A', "
                             "CAST(x'E282' AS TEXT) = 'x' COLLATE JETTEXT, CAST(x'F09F98' AS TEXT) LIKE '%[' , "
                             "'ä' = CAST(x'C384' AS TEXT) COLLATE JETTEXT");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value(0).toInt(), 1);
    EXPECT_EQ(rs.value(1).toInt(), 1);
    EXPECT_EQ(rs.value(2).toInt(), 0);
    EXPECT_EQ(rs.value(3).toInt(), 0);
    EXPECT_EQ(rs.value(4).toInt(), 1);
}

TEST_F(DatabaseTest, ThreadsSearchInParallelOnTheirOwnConnections) {
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each pass opens a connection of its own, so none is shared between threads; only the
            // counter is, and it is atomic.
            for (int i = 0; i < 20; ++i) {
                Connection c;
                c.open(connectionString(path));
                Recordset rs = c.execute("SELECT ID FROM t_Marke WHERE Marke LIKE 'ROTK%'");
                for (; !rs.eof(); rs.moveNext()) found.fetch_add(1);
            }
        });
    // Joining comes before the count is read and before the locals that the threads refer to go
    // away.
    for (auto& t : threads) t.join();
    // Two marks start with ROTK in any case, so 4 threads with 20 passes each find 160 rows.
    EXPECT_EQ(found.load(), 4 * 20 * 2);
}

// The names of a file opened for reading are kept for the next connection to it; a file
// changed since has other names to offer.
TEST_F(DatabaseTest, NamesOfAChangedFileAreReadAgain) {
    {
        // The first reader makes the file's names known and is gone before the writer adds a
        // table.
        Connection r;
        r.open(connectionString(path));
        EXPECT_FALSE(r.execute("SELECT * FROM t_ähnlich").eof());
    }
    {
        Connection w;
        w.openFile(path, Connection::OpenMode::ReadWriteCreate);
        w.executeNative("CREATE TABLE \"t_Übung\" (ID TEXT)");
        w.executeNative("INSERT INTO \"t_Übung\" VALUES ('1')");
    }
    Connection r;
    r.open(connectionString(path));
    // SQLite does not fold Ü to ü in names, so this lower-case name is found only if the new table
    // is among the names read for this connection.
    EXPECT_FALSE(r.execute("SELECT * FROM t_übung").eof());
}

} // namespace
