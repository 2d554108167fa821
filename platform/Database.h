#pragma once
// Access to the data edition's register databases. The original read Jet files through
// OLE DB; ours are SQLite files under the same names, read through Qt Sql (QSQLITE).
// The search library keeps its SQL in the Jet dialect: every statement given to
// Connection::execute() passes through the Jet translator (platform/JetSql.h) and runs
// with Jet's text rules — comparisons, ORDER BY, DISTINCT and LIKE without regard to
// case, umlauts included — on text columns declared "TEXT COLLATE JETTEXT" (see
// kTextCollation; every database the program reads declares its text columns so).
//
// Lifetime and threads: a Connection owns its Qt connection (a unique connection name,
// removed on close) and the record sets it handed out; close() or the destructor closes
// them, after which they read as closed. A connection and its record sets belong to the
// thread that opened the connection; several threads may each use their own.
//
// Errors are raised as hvx::RuntimeError with the numbers the original's data access
// gave (db::err below), because the callers trap them like any other run-time error.

#include "platform/Progress.h"
#include "platform/RuntimeError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class QSqlDatabase;

namespace hvx::db {

namespace err {
// The file cannot be opened, or the engine failed without a closer code (0x80004005).
constexpr int Unspecified = -2147467259;
// The statement cannot be parsed (0x80040E14).
constexpr int SyntaxError = -2147217900;
// A table the statement names does not exist (0x80040E37).
constexpr int NoSuchTable = -2147217865;
// A column the statement names does not exist: "No value given for one or more required
// parameters" (0x80040E10).
constexpr int MissingValue = -2147217904;
// A field was read at the end of a record set.
constexpr int BofOrEof = 3021;
// A field name or index that the record set does not have.
constexpr int ItemNotFound = 3265;
// The record set or connection is not open.
constexpr int ObjectClosed = 3704;
// The connection string names a provider this build cannot serve.
constexpr int ProviderNotFound = 3706;
// The statement reaches something its connection's guard does not allow (a table, a
// function, a write, a pragma): "the provider is not capable of the operation".
constexpr int NotAllowed = 3251;
// The server's login lacks a right the statement needs: on a table, or on the schema of
// the catalog (DB_SEC_E_PERMISSIONDENIED, 0x80040E09). Not the statement's fault: an
// administrator's grant cures it.
constexpr int PermissionDenied = -2147217911;
// The statement was stopped by the cancel request of its guard (Visual Basic's "User
// interrupt occurred").
constexpr int Cancelled = 18;
// The statement outlived its guard's time budget (0x80040E31).
constexpr int Timeout = -2147217871;
// The engine or the program ran out of memory, or a value outgrew the guard's limits.
constexpr int OutOfMemory = 7;
} // namespace err

// What the statements of a guarded connection may touch and how long they may run; the
// search puts one on every connection it opens, because text from outside (a raw SELECT,
// a value) ends up in its statements. SQLite itself enforces it while it prepares and
// steps a statement, so no spelling of a statement gets around it:
//  - an authorizer allows reading only the listed tables (as SQLite compares names, so a
//    look-alike is another table) of the main database, not through views, and calling
//    only the listed functions; every other action is refused (schema tables, ATTACH,
//    PRAGMA, writes, recursive queries, table-valued functions): err::NotAllowed;
//  - defensive mode, and limits on value and statement length, expression depth, compound
//    selects and attached databases; a value over the limit gives err::OutOfMemory;
//  - a progress handler ends a running statement within a fraction of a second once the
//    cancel token or the stop token is set (err::Cancelled), the deadline has passed
//    (err::Timeout), or the process has grown by more than memoryBudget (err::OutOfMemory).
//    While a statement runs, it calls `pump` (on the thread that made the guard only)
//    every 50 ms, so that the window that holds the Cancel button stays alive.
// A guard is shared by the connections of one search, across threads.
struct StatementGuard {
    QStringList tables;    // readable tables
    QStringList functions; // callable functions, lower case
    const CancelToken* cancel = nullptr; // may be null
    std::shared_ptr<const CancelToken> stop; // a second stop request; may be null
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    qint64 memoryBudget = 0; // bytes the process may grow by while a statement runs; 0: none
    std::function<void()> pump;
    std::thread::id owner = std::this_thread::get_id();
};

// The collation that gives text columns Jet's comparison: characters compared after
// upper-casing each one (as hvx::UCase does; ß stays ß), so "rotkäppchen" equals
// "ROTKÄPPCHEN". It exists only on connections opened here.
inline constexpr char kTextCollation[] = "JETTEXT";

// The parts of an OLE DB connection string that the layer reads. Keys are matched
// without regard to case; a value may be enclosed in '"' or "'" to hold ";".
struct ConnectionString {
    QString provider;   // "Provider"
    QString dataSource; // "Data Source": a file path (file mode) or a server (server mode)
    QString catalog;    // "Initial Catalog"
    QString user;       // "User ID"
    QString password;   // "Password" or "Jet OLEDB:Database Password"
    bool integratedSecurity = false; // "Integrated Security" = SSPI

    static ConnectionString parse(const QString& text);
    // The Jet provider ("Microsoft.Jet.OLEDB.4.0"): a database file.
    bool isFile() const;
    // The SQL Server provider ("SQLOLEDB…"): a catalog on a server.
    bool isServer() const;
};

class Recordset;

class Connection {
public:
    enum class OpenMode {
        ReadOnly,      // how the program opens every register database
        ReadWriteCreate // for the edition maker and tests that build databases
    };

    Connection();
    ~Connection(); // closes
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens what a connection string names, read-only. File mode: the "Data Source"
    // path, its file name matched without regard to case (hvx::findFileNoCase); a missing
    // file is an error (err::Unspecified), never created. The edition's password is not
    // needed by SQLite and ignored. Server mode (the SQL Server provider): the catalog on
    // the database server that "Data Source" names (platform/ServerDatabase.h; the
    // connection time-out applies to the connect), its statements translated by
    // platform/ServerSql.h, in a read-only search session of one statement per call
    // (platform/ServerDatabase.h); the guard's cancel request and deadline reach a running
    // statement (the deadline also as the session's statement_timeout), its table and
    // function lists are the login's rights there. An open connection is closed first.
    void open(const QString& connectionString);
    // True while a server catalog is open.
    bool isServer() const;
    // Opens a database file directly (no case-insensitive lookup).
    void openFile(const QString& path, OpenMode mode = OpenMode::ReadOnly);
    bool isOpen() const;
    // Closes the record sets handed out, then the connection. Harmless when not open.
    void close();

    // The connection time-out of the original becomes SQLite's busy time-out (how long a
    // statement waits for a file another process writes). Default 300 seconds.
    void setConnectionTimeout(int seconds);

    // Runs a statement in the Jet dialect: translated, then executed. A SELECT gives a
    // record set positioned on its first row (eof() when there is none); other statements
    // give a closed record set. Raises RuntimeError on any failure.
    Recordset execute(const QString& jetSql);
    // Runs a statement in SQLite's own dialect, untranslated (writers and tests).
    Recordset executeNative(const QString& sql);
    // All columns of a table, opened by its name (found without regard to case, umlauts
    // included): "open a table directly". Raises err::NoSuchTable when it is missing.
    Recordset openTable(const QString& table);

    // Names of the tables of the database; whether one exists (without regard to case).
    QStringList tableNames() const;
    bool hasTable(const QString& table) const;
    // The statement as it would run: the Jet translation with this database's identifiers.
    QString translate(const QString& jetSql) const;

    // Puts the guard on the connection (see StatementGuard) for every statement prepared
    // from now on, and on connections opened later by this object; null takes it off
    // (limits and defensive mode stay). The connection's own look-ups (table and column
    // names) are not subject to it.
    void setGuard(std::shared_ptr<const StatementGuard> guard);

    // Transactions for writers (the edition maker): plain SQLite transactions.
    void beginTransaction();
    void commit();
    void rollback();

    // The Qt connection, for writers that bind values to prepared statements. Do not keep
    // copies or queries of it past close(): the Qt connection is removed there.
    QSqlDatabase database() const;

    // The file that is open; empty when closed.
    QString filePath() const;

private:
    void openServer(const ConnectionString& cs);
    Recordset executeServer(const QString& sql);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A forward-only, read-only record set. Movable, not copyable. Field names are matched
// without regard to case (umlauts included); a qualified name "W01.ID" or "t_Marke.ID"
// matches a column of that name, else the column named after the point (when several
// share that name, the one from the named table, else the first).
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;
    // True past the last row, for an empty set, and when closed.
    bool eof() const;
    // Steps to the next row; at the end eof() turns true. Raises err::BofOrEof when it
    // already is, and RuntimeError when the engine fails while stepping.
    void moveNext();
    void close();

    int fieldCount() const;
    // The column's name as the engine reports it ("ID" for "W01.ID").
    QString fieldName(int index) const;
    // Index of a field by name (see above), or -1.
    int fieldIndex(const QString& name) const;

    // The value of the current row: text as QString, numbers as qint64 or double, NULL as
    // a null QVariant; dates are ISO text "yyyy-mm-dd". Raises err::BofOrEof at the end,
    // err::ItemNotFound for an unknown field, err::ObjectClosed when closed.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QVariant operator[](const QString& name) const { return value(name); }

private:
    friend class Connection;
    struct State;
    std::shared_ptr<State> d;
};

} // namespace hvx::db
