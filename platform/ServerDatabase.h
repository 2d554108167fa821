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
// token the connection watches). Statements themselves have no time-out: a long export
// is never cut off by the connection.
//
// Lifetime and threads: a ServerConnection owns its Qt connection (a unique connection
// name, removed on close) and belongs to the thread that opened it; only cancel() may be
// called from other threads. Errors are raised as hvx::RuntimeError with the numbers of
// platform/Database.h (db::err).

#include "platform/Database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QSqlDatabase;
class QSqlQuery;

namespace hvx {
class CancelToken;
}

namespace hvx::db {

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

    // The parts of a server text as the original's hosts passed it: "host", "host,port"
    // (SQL Server's form) or "host:port", optionally followed by "/database". Blanks
    // around parts are dropped; a port that is no number 1-65535 leaves the default.
    static ServerParameters fromServerText(const QString& server);
};

// The schema that holds a catalog: its name in lower case.
QString schemaOfCatalog(const QString& catalog);
// An identifier in double quotes, inner quotes doubled: safe for any name.
QString quoteServerIdentifier(const QString& name);

class ServerConnection {
public:
    ServerConnection();
    ~ServerConnection(); // closes
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Connects and prepares the session: date order day first, the catalog's schema first
    // on the search path. A catalog whose schema does not exist is an error
    // (err::Unspecified, "Cannot open database ..."), as SQL Server refused a missing
    // catalog. An open connection is closed first. Raises RuntimeError on any failure.
    void open(const ServerParameters& parameters);
    bool isOpen() const;
    void close();

    // The token whose cancel request aborts the running statement (the statement then
    // fails with an error). May be null; must outlive the connection or be reset first.
    void setCancelToken(const CancelToken* token);
    // Aborts the statement running now, if any. Callable from any thread.
    void cancel();

    // Runs one statement with `values` bound in order to its "?" placeholders. Returns the
    // number of rows changed (0 for statements that change none). Raises RuntimeError.
    int execute(const QString& sql, const QVariantList& values = {});
    // The first column of the first row of a query; a null QVariant when there is no row.
    QVariant queryValue(const QString& sql, const QVariantList& values = {});
    // A forward-only query for reading several rows; positioned before the first row.
    // Do not keep it past close().
    QSqlQuery query(const QString& sql, const QVariantList& values = {});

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
