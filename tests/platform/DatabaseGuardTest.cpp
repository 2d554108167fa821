// The statement guard of a connection: what a statement may read and call, and how a
// running statement is stopped (cancel, deadline) or refused (values over the limits),
// always as an error number, never a crash or a statement that runs on.

#include "platform/Database.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace hvx;
using db::Connection;
using db::StatementGuard;

namespace {

class DatabaseGuardTest : public testing::Test {
protected:
    void SetUp() override {
        path = tmp.file("IDX15I0.HVX");
        Connection w;
        w.openFile(path, Connection::OpenMode::ReadWriteCreate);
        w.beginTransaction();
        for (const char* ddl :
             {"CREATE TABLE t_Marke (ID TEXT COLLATE JETTEXT, Marke TEXT COLLATE JETTEXT)",
              "CREATE TABLE geheim (ID TEXT, Marke TEXT)",
              "CREATE TABLE \"t_Маrke\" (ID TEXT, Marke TEXT)", // Cyrillic М and а
              "CREATE VIEW v_Marke AS SELECT ID FROM t_Marke", "INSERT INTO geheim VALUES ('X1', 'GEHEIM')",
              "INSERT INTO \"t_Маrke\" VALUES ('X2', 'GEHEIM')"})
            w.executeNative(QString::fromUtf8(ddl));
        for (int i = 0; i < 200; ++i)
            w.executeNative(QStringLiteral("INSERT INTO t_Marke VALUES ('DE%1', 'MARKE %1')").arg(i));
        w.commit();
        guard->tables = {QStringLiteral("t_Marke")};
        guard->functions = {QStringLiteral("like"), QStringLiteral("count"), QStringLiteral("length"),
                            QStringLiteral("randomblob"), QStringLiteral("zeroblob")};
        guard->cancel = &cancel;
    }

    // The error number a statement ends with on a guarded connection (0: it ran through).
    int run(const QString& sql, qint64* ms = nullptr) {
        Connection c;
        c.setGuard(guard);
        c.openFile(path);
        QElapsedTimer t;
        t.start();
        int number = 0;
        try {
            for (db::Recordset rs = c.executeNative(sql); !rs.eof(); rs.moveNext())
                (void)rs.value(0);
        } catch (const RuntimeError& e) {
            number = e.number();
        }
        if (ms) *ms = t.elapsed();
        return number;
    }

    testsupport::TempDir tmp;
    QString path;
    CancelToken cancel;
    std::shared_ptr<StatementGuard> guard = std::make_shared<StatementGuard>();
};

// Five copies of 200 rows: 3.2e11 combinations, far beyond any test's time.
const QString kCrossJoin =
    QStringLiteral("SELECT count(*) FROM t_Marke a, t_Marke b, t_Marke c, t_Marke d, t_Marke e "
                   "WHERE a.Marke || b.Marke = c.Marke");

TEST_F(DatabaseGuardTest, ReadsOnlyTheListedTablesAndCallsOnlyTheListedFunctions) {
    EXPECT_EQ(run(QStringLiteral("SELECT count(*), length(Marke) FROM t_Marke WHERE Marke LIKE 'M%'")), 0);
    EXPECT_EQ(run(QStringLiteral("SELECT ID FROM T_MARKE")), 0); // the same table to SQLite
    for (const char* sql :
         {"SELECT * FROM geheim", "SELECT name FROM sqlite_master", "SELECT * FROM main.geheim",
          "SELECT * FROM \"t_Маrke\"", "SELECT * FROM v_Marke", "SELECT ID FROM t_Marke WHERE ID IN geheim",
          "SELECT upper(Marke) FROM t_Marke", "SELECT `upper`(Marke) FROM t_Marke",
          "SELECT * FROM pragma_table_info('geheim')", "SELECT value FROM json_each('[1]')",
          "PRAGMA table_info(geheim)", "ATTACH ':memory:' AS x",
          "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
          "SELECT n FROM r",
          "SELECT ID FROM t_Marke WHERE ID = (SELECT ID FROM geheim)", "DELETE FROM t_Marke",
          "CREATE TEMP TABLE x (a)"})
        EXPECT_EQ(run(QString::fromUtf8(sql)), db::err::NotAllowed) << sql;
}

TEST_F(DatabaseGuardTest, ValuesOverTheLimitEndAsOutOfMemory) {
    for (const char* sql :
         {"SELECT length(randomblob(999999999)) FROM t_Marke", "SELECT zeroblob(999999999) FROM t_Marke"})
        EXPECT_EQ(run(QString::fromUtf8(sql)), db::err::OutOfMemory) << sql;
}

TEST_F(DatabaseGuardTest, CancelStopsARunningStatement) {
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.requestCancel();
    });
    qint64 ms = 0;
    EXPECT_EQ(run(kCrossJoin, &ms), db::err::Cancelled);
    canceller.join();
    EXPECT_LT(ms, 5000); // a fraction of a second on an idle machine
}

TEST_F(DatabaseGuardTest, DeadlineStopsARunningStatement) {
    guard->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    qint64 ms = 0;
    EXPECT_EQ(run(kCrossJoin, &ms), db::err::Timeout);
    EXPECT_LT(ms, 5000); // a fraction of a second on an idle machine
}

TEST_F(DatabaseGuardTest, PumpRunsWhileAStatementRunsAndItsCancelStopsIt) {
    int pumps = 0;
    guard->pump = [&] {
        if (++pumps == 3) cancel.requestCancel();
    };
    EXPECT_EQ(run(kCrossJoin), db::err::Cancelled);
    EXPECT_EQ(pumps, 3);
}

TEST_F(DatabaseGuardTest, WithoutAGuardTheCatalogueStaysReadable) {
    Connection c;
    c.setGuard(guard);
    c.openFile(path);
    // The connection's own look-ups are not statements of its user.
    EXPECT_TRUE(c.hasTable(QStringLiteral("geheim")));
    c.setGuard(nullptr);
    EXPECT_FALSE(c.execute(QStringLiteral("SELECT * FROM geheim")).eof());
}

} // namespace
