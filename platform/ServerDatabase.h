#pragma once
// The database server. The original reached its SQL Server catalogs through OLE DB; ours
// is PostgreSQL through Qt Sql (QPSQL). One PostgreSQL database holds what were several
// catalogs, each catalog a schema of the same name in lower case ("Index_DE" →
// "index_de"), because PostgreSQL folds unquoted names to lower case and our statements
// name tables without quotes.
//
// Every session reads dates day first (DateStyle DMY), as the original's servers did for
// the "dd.mm.yyyy" texts the Parts send. Values always travel as bound parameters; the
// statement text never carries data. The connection is made from its parts, never from a
// pasted connection string, and the password is neither logged nor kept in any error text.
//
// Waits are finite: the connect has a time-out, every lock wait a limit (lock_timeout),
// and a running statement can be cancelled from any thread (cancel(), or the cancel
// token the connection watches). Statements of a writing session have no time-out: a
// long export is never cut off by the connection.
//
// A search session (ServerParameters::searchSession) reads the registers for a search
// whose terms come from outside. The server itself holds it to that, whatever the login
// may do: every transaction is read-only, string literals follow the standard (a
// backslash is an ordinary character, so doubling quotes is all a literal needs), the
// search path holds the register's schema and nothing anyone could plant a look-alike
// in, each statement ends after the search's budget (statement_timeout), an idle open
// transaction after a minute, and a statement whose client has gone ends within a second
// (client_connection_check_interval). Its statements go through select(): the extended
// query protocol, which carries exactly one statement. The real barrier is the login of
// its own that can only read the register tables (see grantSearchLogin in the edition
// loader); the session settings hold even for a superuser configured by mistake.
//
// The host's standard error stays the host's: what the server sends beside a statement's
// result (a NOTICE, a WARNING, the FATAL of a session it ends) is dropped instead of being
// printed by libpq, and the first open puts a filter in front of the process's Qt message
// handler that drops Qt's database driver warnings ("QPSQL…", "QSql…", "Unable to free
// statement"), passing every other message on to the handler installed before. Every
// failure reaches the caller as an error with its reason.
//
// Lifetime and threads: a ServerConnection owns its Qt connection (a unique connection
// name, removed on close) and belongs to the thread that opened it; only cancel() may be
// called from other threads. Errors are raised as hvx::RuntimeError with the numbers of
// platform/Database.h (db::err).

#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace hvx {
class CancelToken;
}

namespace hvx::db {

// A warning of Qt's database driver (see above): a host that installs its own message
// handler drops these too.
bool isDriverWarning(const QString& message);

// Whether an error of Qt's driver, from a statement run on a server connection's Qt
// connection, says that the login lacks a right (SQLSTATE 42501, err::PermissionDenied).
bool isPermissionDenied(const QSqlError& error);

struct ServerParameters {
    QString host;          // name or address of the server
    int port = 5432;
    QString database;      // the PostgreSQL database; empty: PostgreSQL's default (the user's name)
    QString catalog;       // the original's catalog: selects the schema; empty: the server's default path
    QString user;
    QString password;      // never logged; empty: the secret of passwordKey, if any
    QString passwordKey;   // the key of the password in the secret store (platform/SecretStore.h)
    int connectTimeoutSeconds = 15; // 1 or more; the connect gives up after this
    int lockTimeoutSeconds = 60;    // the longest a statement waits for a lock
    bool searchSession = false;     // a read-only, bounded search session (above)
    // A search session's statement_timeout; at least 1 ms. The search passes what is left
    // of its budget.
    qint64 statementTimeoutMs = 300 * 1000;

    // The parts of a server text as the original's hosts passed it: "host", "host,port"
    // (SQL Server's form) or "host:port", optionally followed by "/database". Blanks
    // around parts are dropped; a port that is no number 1-65535 leaves the default.
    static ServerParameters fromServerText(const QString& server);
};

// A privilege a statement needs on a table ("SELECT", "INSERT", "UPDATE"); an empty
// table stands for every table of the schema.
struct TableRight {
    QString table; // as the server names it, in lower case
    QString privilege;
};

// The schema that holds a catalog: its name in lower case.
QString schemaOfCatalog(const QString& catalog);
// An identifier in double quotes, inner quotes doubled: safe for any name.
QString quoteServerIdentifier(const QString& name);

// The rows of one statement run through ServerConnection::select(), copied out in full
// (at most kMaxBytes of values). Values come as Qt's driver gives them: integers,
// doubles, bools, dates as ISO text, bytes for bytea, text otherwise; SQL NULL as a null
// QVariant of the column's type.
class ServerRows {
public:
    static constexpr qint64 kMaxBytes = qint64(256) << 20;

    int rowCount() const { return int(m_rows.size()); }
    const QStringList& columnNames() const { return m_names; }
    // Null when row or column is out of range.
    QVariant value(int row, int column) const;

private:
    friend class ServerConnection;
    struct Cell {
        qint64 offset; // into the row's bytes, where the value stands NUL-terminated
        int length;    // -1: SQL NULL
    };
    QStringList m_names;
    QList<unsigned> m_types; // PostgreSQL's type numbers
    qsizetype m_columns = 0;
    qint64 m_bytes = 0;              // of all rows
    std::vector<QByteArray> m_rows;  // the values of each row, one after the other
    std::vector<Cell> m_cells;       // row by row
};

class ServerConnection {
public:
    ServerConnection();
    ~ServerConnection(); // closes
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Connects and prepares the session: date order day first, the catalog's schema first
    // on the search path. A catalog whose schema does not exist is an error
    // (err::Unspecified, "Cannot open database ..."), as SQL Server refused a missing
    // catalog; one the login may not use (no USAGE on the schema) is
    // err::PermissionDenied, as SQL Server refused a login without access to the catalog.
    // An open connection is closed first. Raises RuntimeError on any failure.
    void open(const ServerParameters& parameters);
    bool isOpen() const;
    void close();

    // The token whose cancel request aborts the running statement (the statement then
    // fails with an error). May be null; must outlive the connection or be reset first.
    void setCancelToken(const CancelToken* token);
    // Aborts the statement running now, if any. Callable from any thread.
    void cancel();
    // The end of the search's budget: the watcher aborts the statement running then, and
    // select() refuses to start one after it (err::Timeout). max(): none.
    void setDeadline(std::chrono::steady_clock::time_point deadline);

    // Runs exactly one statement through the extended query protocol (a text that holds
    // a second statement is refused by the server) and reads its rows. Null for a
    // statement that gives no rows. A statement ended by the deadline or statement_timeout
    // raises err::Timeout, by the cancel token err::Cancelled, one the session may not run
    // (a write) err::NotAllowed, one the login lacks a right for err::PermissionDenied
    // (as every statement of this connection does), rows beyond ServerRows::kMaxBytes
    // err::OutOfMemory (the statement is cancelled on the server). A statement told to
    // end that still sends after a short grace costs the connection: it is closed (and
    // the server's statement ends with it), so later calls raise err::ObjectClosed.
    std::shared_ptr<ServerRows> select(const QString& sql);

    // Runs one statement with `values` bound in order to its "?" placeholders. Returns the
    // number of rows changed (0 for statements that change none). Raises RuntimeError.
    int execute(const QString& sql, const QVariantList& values = {});
    // The first column of the first row of a query; a null QVariant when there is no row.
    QVariant queryValue(const QString& sql, const QVariantList& values = {});
    // A forward-only query for reading several rows; positioned before the first row.
    // Do not keep it past close().
    QSqlQuery query(const QString& sql, const QVariantList& values = {});

    // The statements that would give this connection's login the rights it lacks in
    // `schema`: USAGE on the schema, then per table (in name order) the privileges of
    // `rights` it lacks there, one GRANT per table; a single right for every table that no
    // table of the schema grants is one GRANT … ON ALL TABLES IN SCHEMA. Tables the schema
    // does not hold are passed over; nothing when the login lacks nothing (or the schema
    // does not exist).
    // Names are quoted by the server as a GRANT needs them. Raises RuntimeError.
    QStringList missingGrants(const QString& schema, const QList<TableRight>& rights);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // The schema the catalog selected; empty without catalog.
    QString schema() const;
    // The Qt connection, for layers that run their own queries on it (the register
    // databases' record sets, platform/Database.h). Invalid when closed; do not keep it.
    QSqlDatabase database() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace hvx::db
