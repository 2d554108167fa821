// The database server connection against the suite's throwaway cluster: connecting from
// parts, schemas per catalog, day-first dates, bound values, finite waits and cancel.

#include "support/PgTestCluster.h"

#include "platform/Progress.h"
#include "platform/SecretStore.h"
#include "support/TestSupport.h"
#include "platform/ServerDatabase.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace hvx;
using testsupport::pgFreshCatalog;
using testsupport::pgParameters;

// Host, port and database are taken apart from one text. A comma or a colon may introduce the
// port, blanks around the parts are dropped, and brackets keep the colons of an IPv6 address out
// of the port.
TEST(ServerParameters, ServerTextGivesHostPortAndDatabase) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        const char* database;
    } cases[] = {
        {"db.example", "db.example", 5432, ""},
        {"db.example,6543", "db.example", 6543, ""},
        {" db.example : 6543 / research ", "db.example", 6543, "research"},
        {"10.0.0.1:99999", "10.0.0.1", 5432, ""},
        {"[::1]:7000/x", "::1", 7000, "x"},
        {"host:abc", "host", 5432, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = db::ServerParameters::fromServerText(QString::fromUtf8(c.text));
        EXPECT_EQ(p.host, QString::fromUtf8(c.host));
        EXPECT_EQ(p.port, c.port);
        EXPECT_EQ(p.database, QString::fromUtf8(c.database));
    }
}

TEST(ServerConnection, CatalogSelectsItsSchemaAndDatesReadDayFirst) {
    const QString catalog = pgFreshCatalog(QStringLiteral("Index_Test"));
    db::ServerConnection c;
    c.open(pgParameters(catalog.toUpper())); // catalogs are named in any case
    // schema() gives the name as it exists on the server, not the upper-case form asked for.
    EXPECT_EQ(c.schema(), catalog);
    c.execute(QStringLiteral("CREATE TABLE t_Probe (d date, t text)"));
    // The date is bound as text, so the session decides how to read it: the third of April, not
    // the fourth of March. The returned 1 is the number of rows inserted.
    EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO t_Probe VALUES (?, ?)"), {QStringLiteral("03.04.2005"), QStringLiteral("x")}), 1);
    EXPECT_EQ(c.queryValue(QStringLiteral("SELECT d FROM t_Probe")).toDate(), QDate(2005, 4, 3));
    // The full name proves that the table landed in the schema of the catalog. It is written in
    // lower case because the server folds the unquoted t_Probe.
    EXPECT_EQ(c.queryValue(QStringLiteral("SELECT count(*) FROM ") + db::quoteServerIdentifier(catalog) +
                           QStringLiteral(".t_probe")).toInt(),
              1);
}

TEST(ServerConnection, BoundValuesArriveUnchangedAndHarmNothing) {
    db::ServerConnection c;
    c.open(pgParameters(pgFreshCatalog(QStringLiteral("bound"))));
    c.execute(QStringLiteral("CREATE TABLE t (v text, b bytea)"));
    const QString hostile = QStringLiteral("O'Neil & Söhne\r\n'); DROP TABLE t; --\\ \"x\"");
    // The length is given because the first byte is NUL, which would otherwise end the data at
    // once.
    const QByteArray bytes("\x00\x01'\\\xff", 5);
    c.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {hostile, bytes});
    // The same text is bound again as a search value, so it must match in a comparison as well as
    // on the way in. That the table answers at all shows the DROP TABLE inside the text was not
    // run.
    QSqlQuery q = c.query(QStringLiteral("SELECT v, b FROM t WHERE v = ?"), {hostile});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), hostile);
    EXPECT_EQ(q.value(1).toByteArray(), bytes);
}

// Runs three failures on one connection object: a wrong password, a missing catalog and a missing
// table. After a failed open the object is closed and can be opened again.
TEST(ServerConnection, FailuresRaiseWithoutThePassword) {
    auto p = pgParameters();
    p.password = QStringLiteral("Wr0ng-S3cret");
    db::ServerConnection c;
    try {
        c.open(p);
        FAIL() << "opened with a wrong password";
    } catch (const RuntimeError& e) {
        EXPECT_FALSE(e.description().contains(p.password)) << e.description().toStdString();
        EXPECT_FALSE(c.isOpen());
    }

    try {
        c.open(pgParameters(QStringLiteral("no_such_catalog")));
        FAIL() << "opened a missing catalog";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Cannot open database \"no_such_catalog\""))) << e.description().toStdString();
        EXPECT_FALSE(c.isOpen());
    }

    c.open(pgParameters());
    try {
        c.execute(QStringLiteral("SELECT * FROM t_Missing"));
        FAIL();
    } catch (const RuntimeError& e) {
        // The server's error arrives translated into a number of the program, so callers needn't
        // read the message.
        EXPECT_EQ(e.number(), db::err::NoSuchTable);
    }
}

// A right the login lacks is told apart from a statement the session refuses: a table it
// may not read and a catalog whose schema it may not use are err::PermissionDenied (the
// catalog already when it connects), a write in a read-only session stays
// err::NotAllowed; and the connection names the grants that would cure it.
TEST(ServerConnection, AMissingRightIsToldApartAndNamesItsGrants) {
    const QString catalog = pgFreshCatalog(QStringLiteral("rights"));
    // Roles belong to the whole cluster and not to a schema, so the name is built from the fresh
    // catalog to avoid a clash with other tests.
    const QString login = catalog + QStringLiteral("_login");
    db::ServerConnection admin;
    admin.open(pgParameters(catalog));
    admin.execute(QStringLiteral("CREATE TABLE t_open (x integer)"));
    admin.execute(QStringLiteral("CREATE TABLE t_shut (x integer)"));
    admin.execute(QStringLiteral("CREATE TABLE \"t_länder\" (x integer)"));
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pw'").arg(login));
    admin.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(catalog, login));
    admin.execute(QStringLiteral("GRANT SELECT ON %1.t_open TO %2").arg(catalog, login));
    // Parameters for the restricted login. With search set the session is read-only, which the
    // refused INSERT below relies on.
    const auto as = [&](bool search) {
        auto p = pgParameters(catalog);
        p.user = login;
        p.password = QStringLiteral("pw");
        p.searchSession = search;
        return p;
    };
    // Turns a call into its error number, with 0 for success, so one line can check one case.
    const auto number = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    db::ServerConnection c;
    c.open(as(true));
    EXPECT_EQ(number([&] { c.select(QStringLiteral("SELECT * FROM t_open")); }), 0);
    EXPECT_EQ(number([&] { c.select(QStringLiteral("SELECT * FROM t_shut")); }), db::err::PermissionDenied);
    // The login has no INSERT right either, but in a read-only session the refusal of the write is
    // what gets reported.
    EXPECT_EQ(number([&] { c.select(QStringLiteral("INSERT INTO t_open VALUES (1)")); }), db::err::NotAllowed);
    const QString s = catalog;
    const QString l = login;
    // An empty table name stands for the tables of the schema. t_open is left out because its
    // right is already held, and the name with the umlaut comes back quoted.
    EXPECT_EQ(c.missingGrants(s, {{QString(), QStringLiteral("SELECT")}}).join(u'\n').toStdString(),
              QStringLiteral("GRANT SELECT ON %1.\"t_länder\" TO %2\nGRANT SELECT ON %1.t_shut TO %2").arg(s, l).toStdString());
    // Missing rights on one table are joined into one statement. SELECT is already held and t_gone
    // doesn't exist, so neither yields a grant.
    EXPECT_EQ(c.missingGrants(s, {{QStringLiteral("t_open"), QStringLiteral("INSERT")},
                                  {QStringLiteral("t_open"), QStringLiteral("SELECT")},
                                  {QStringLiteral("t_open"), QStringLiteral("UPDATE")},
                                  {QStringLiteral("t_gone"), QStringLiteral("SELECT")}})
                  .join(u'\n')
                  .toStdString(),
              QStringLiteral("GRANT INSERT, UPDATE ON %1.t_open TO %2").arg(s, l).toStdString());
    c.close();

    admin.execute(QStringLiteral("REVOKE SELECT ON %1.t_open FROM %2").arg(s, l));
    admin.execute(QStringLiteral("REVOKE USAGE ON SCHEMA %1 FROM %2").arg(s, l));
    for (const bool search : {false, true}) {
        EXPECT_EQ(number([&] { c.open(as(search)); }), db::err::PermissionDenied) << search;
        EXPECT_FALSE(c.isOpen());
    }
    // Without a catalog the login can still connect, which is how the missing grants can be asked
    // for after the catalog itself was refused.
    auto anyCatalog = as(false);
    anyCatalog.catalog.clear();
    c.open(anyCatalog);
    // Without USAGE on the schema the answer is a general grant on its tables and not one line per
    // table, with the right to the schema first.
    EXPECT_EQ(c.missingGrants(s, {{QString(), QStringLiteral("SELECT")}}).join(u'\n').toStdString(),
              QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2\nGRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2")
                  .arg(s, l)
                  .toStdString());
    c.close();
    // The server refuses to drop a role that still holds rights or owns objects, so those have to
    // go first.
    admin.execute(QStringLiteral("DROP OWNED BY ") + l);
    admin.execute(QStringLiteral("DROP ROLE ") + l);
}

// A server that takes the connection and never answers: the connect gives up.
TEST(ServerConnection, ConnectGivesUpAfterItsTimeOut) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The port stays 0, so the system picks a free one; getsockname() below reads back which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The system completes connections to a listening socket by itself. Since accept() is not
    // called, the client is connected but waits in vain for the first answer.
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    db::ServerParameters p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = ntohs(addr.sin_port);
    p.user = QStringLiteral("nobody");
    p.connectTimeoutSeconds = 2;
    QElapsedTimer timer;
    timer.start();
    db::ServerConnection c;
    EXPECT_THROW(c.open(p), RuntimeError);
    // Far above the two seconds asked for, so a slow machine passes, yet finite, so a connect that
    // ignored its limit would show.
    EXPECT_LT(timer.elapsed(), 20000);
    ::close(fd);
}

TEST(ServerConnection, CancelTokenAbortsARunningStatement) {
    CancelToken token;
    db::ServerConnection c;
    c.open(pgParameters());
    c.setCancelToken(&token);
    std::thread canceller([&] {
        // The delay lets the statement reach the server first, so the cancel meets a running one
        // and not one yet to start.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        token.requestCancel();
    });
    QElapsedTimer timer;
    timer.start();
    // Without the cancel this would run for 60 seconds; the limit of 30 below tells the two apart.
    EXPECT_THROW(c.execute(QStringLiteral("SELECT pg_sleep(60)")), RuntimeError);
    canceller.join();
    EXPECT_LT(timer.elapsed(), 30000);
    // The token is detached and reset so that the request already made doesn't abort the next
    // statement.
    c.setCancelToken(nullptr);
    token.reset();
    EXPECT_EQ(c.queryValue(QStringLiteral("SELECT 1")).toInt(), 1); // the session goes on
}

TEST(ServerConnection, PasswordComesFromTheSecretStoreByKey) {
    testsupport::TempDir dir;
    SecretStore::useFileOnly(dir.file(QStringLiteral("secrets")));
    auto p = pgParameters();
    ASSERT_TRUE(SecretStore::write(QStringLiteral("server/test"), p.password));
    // With the password emptied, the key is the one way left to reach it.
    p.password.clear();
    p.passwordKey = QStringLiteral("server/test");
    db::ServerConnection c;
    c.open(p);
    EXPECT_EQ(c.queryValue(QStringLiteral("SELECT 1")).toInt(), 1);

    p.passwordKey = QStringLiteral("server/missing");
    // A key without an entry makes the open fail, even though the same object had connected just
    // before.
    EXPECT_THROW(c.open(p), RuntimeError);
}
