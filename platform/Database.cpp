#include "platform/Database.h"

#include "platform/Ansi.h"
#include "platform/JetSql.h"
#include "platform/JetText.h"
#include "platform/ServerDatabase.h"
#include "platform/ServerSql.h"
#include "platform/SpecialFolders.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QFile>
#include <atomic>
#include <mutex>
#include <cstring>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace hvx::db {

namespace {

// SQLite keeps process-wide memory statistics behind one global mutex taken on every
// allocation, which serialises connections that several threads use side by side (the
// similarity search reads its index parts in parallel). Nothing here reads those
// statistics, so they are switched off before the library is first used; once SQLite
// runs the call is refused and changes nothing. Runs during static initialisation,
// while the process has one thread.
const bool g_sqliteStatisticsOff = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();

QString fold(const QString& s) { return hvx::UCase(s); }

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Limits a guarded connection runs with. Register values are short texts (the longest,
// a goods list, holds a few thousand characters); statements the search writes stay far
// below the statement length and nest expressions only as deep as the parser's term cap
// allows; none of them uses more than a few compound parts or an attached database.
constexpr int kMaxValueLength = 1000000;
constexpr int kMaxSqlLength = 1000000;
constexpr int kMaxExpressionDepth = 600;
constexpr int kMaxCompoundSelect = 8;
constexpr int kMaxFunctionArgs = 8;
// Opcodes between two calls of the progress handler: a microsecond or so of plain work,
// and a few rows where each row calls a slow function.
constexpr int kProgressOpcodes = 100;
constexpr auto kPumpInterval = std::chrono::milliseconds(50);
constexpr auto kMemoryCheckInterval = std::chrono::milliseconds(100);

// The resident size of the process in bytes, or -1 when it cannot be read.
// Read before every statement of a guarded search: the file stays open, and each reading
// is one system call from its start (a third of opening, reading and closing it).
qint64 residentBytes() {
    static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) return -1;
    char buffer[128];
    const ssize_t n = ::pread(statm, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return -1;
    buffer[n] = '\0';
    // "size resident shared ...", in pages.
    const char* p = std::strchr(buffer, ' ');
    if (!p) return -1;
    char* end = nullptr;
    const long long pages = std::strtoll(p + 1, &end, 10);
    if (end == p + 1) return -1;
    return qint64(pages) * sysconf(_SC_PAGESIZE);
}

} // namespace

// The guard of one connection as SQLite's callbacks see it. It stays at the same address
// for the life of the connection object; only `guard` changes.
struct GuardState {
    std::shared_ptr<const StatementGuard> guard;
    std::vector<QByteArray> tables;    // UTF-8, for sqlite3_stricmp
    std::vector<QByteArray> functions; // UTF-8
    int internal = 0;                  // > 0 while the connection reads its own catalogue
    std::atomic<int> stopped{0};       // the err number the progress handler stopped with
    std::atomic<bool> denied{false};   // the authorizer refused something of the statement
    std::chrono::steady_clock::time_point lastPump{};
    std::chrono::steady_clock::time_point lastMemoryCheck{};
    qint64 baseResident = -1; // when the statement started

    void set(std::shared_ptr<const StatementGuard> g) {
        guard = std::move(g);
        tables.clear();
        functions.clear();
        if (!guard) return;
        for (const QString& t : guard->tables) tables.push_back(t.toUtf8());
        for (const QString& f : guard->functions) functions.push_back(f.toUtf8());
    }
    void statementStarts() {
        stopped.store(0, std::memory_order_relaxed);
        denied.store(false, std::memory_order_relaxed);
        baseResident = guard && guard->memoryBudget > 0 ? residentBytes() : -1;
        lastMemoryCheck = std::chrono::steady_clock::now();
    }
};

namespace {

bool listed(const std::vector<QByteArray>& names, const char* name) {
    if (!name) return false;
    for (const QByteArray& n : names)
        if (sqlite3_stricmp(n.constData(), name) == 0) return true;
    return false;
}

int allowed(GuardState* g, int action, const char* a, const char* b, const char* database, const char* view) {
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        // Through a view or a trigger, or from another schema than the file's own: never.
        // (A read of no column, as count(*) makes, names no schema; nothing can be
        // attached or created, so its table is the file's own.)
        if (view || (database && std::strcmp(database, "main") != 0)) return SQLITE_DENY;
        return listed(g->tables, a) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return listed(g->functions, b) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

int authorize(void* context, int action, const char* a, const char* b, const char* database, const char* view) {
    auto* g = static_cast<GuardState*>(context);
    if (g->internal > 0 || !g->guard) return SQLITE_OK;
    const int answer = allowed(g, action, a, b, database, view);
    // Some refusals surface as another error (a table-valued function reports that its
    // constructor failed); the statement's error is the refusal all the same.
    if (answer != SQLITE_OK) g->denied.store(true, std::memory_order_relaxed);
    return answer;
}

int progress(void* context) {
    auto* g = static_cast<GuardState*>(context);
    const StatementGuard* guard = g->guard.get();
    if (!guard || g->internal > 0) return 0;
    auto stop = [g](int number) {
        g->stopped.store(number, std::memory_order_relaxed);
        return 1;
    };
    if ((guard->cancel && guard->cancel->isCancelled()) || (guard->stop && guard->stop->isCancelled()))
        return stop(err::Cancelled);
    const auto now = std::chrono::steady_clock::now();
    if (now >= guard->deadline) return stop(err::Timeout);
    if (guard->memoryBudget > 0 && g->baseResident >= 0 && now - g->lastMemoryCheck >= kMemoryCheckInterval) {
        g->lastMemoryCheck = now;
        const qint64 resident = residentBytes();
        if (resident >= 0 && resident - g->baseResident > guard->memoryBudget) return stop(err::OutOfMemory);
    }
    if (guard->pump && guard->owner == std::this_thread::get_id() && now - g->lastPump >= kPumpInterval) {
        g->lastPump = now;
        try {
            guard->pump();
        } catch (...) {
            // The window's step must not unwind through SQLite; the statement goes on.
        }
        if (guard->cancel && guard->cancel->isCancelled()) return stop(err::Cancelled);
    }
    return 0;
}

// Keeps the guard away from the connection's reads of its own catalogue.
struct Internal {
    explicit Internal(GuardState& g) : g(g) { ++g.internal; }
    ~Internal() { --g.internal; }
    GuardState& g;
};

// The original's numbers for the engine's failures, so that callers' error boxes and
// ErrorCode values read as before; the guard's refusals and stops get numbers of their own.
[[noreturn]] void raise(const QSqlError& e, const QString& context, const GuardState* guard = nullptr) {
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const int code = e.nativeErrorCode().toInt() & 0xff;
    int number = err::Unspecified;
    if (code == SQLITE_AUTH || text.startsWith(u"not authorized") ||
        (guard && guard->denied.load(std::memory_order_relaxed))) {
        throw RuntimeError(err::NotAllowed,
                           QStringLiteral("Object or provider is not capable of performing requested operation."),
                           context);
    } else if (code == SQLITE_INTERRUPT || text == u"interrupted") {
        const int why = guard ? guard->stopped.load(std::memory_order_relaxed) : 0;
        if (why == err::Timeout) throw RuntimeError(err::Timeout, QStringLiteral("Query timeout expired"), context);
        if (why == err::OutOfMemory) throw RuntimeError(err::OutOfMemory, QStringLiteral("Out of memory"), context);
        throw RuntimeError(err::Cancelled, QStringLiteral("User interrupt occurred"), context);
    } else if (code == SQLITE_NOMEM || code == SQLITE_TOOBIG || text.startsWith(u"out of memory") ||
               text.startsWith(u"string or blob too big")) {
        throw RuntimeError(err::OutOfMemory, QStringLiteral("Out of memory"), context);
    }
    if (text.startsWith(u"no such table")) number = err::NoSuchTable;
    else if (text.startsWith(u"no such column")) number = err::MissingValue;
    else if (text.contains(u"syntax error") || text.startsWith(u"near ") || text.startsWith(u"incomplete input") ||
             text.startsWith(u"unrecognized token"))
        number = err::SyntaxError;
    throw RuntimeError(number, text, context);
}

// Folded alias -> folded table of the "FROM t AS a" and "JOIN t AS a" of a statement.
QHash<QString, QString> aliasesOf(const QString& sql) {
    // One per thread: connections of several threads run statements at once.
    static thread_local const QRegularExpression aliasRe(
        QStringLiteral(R"((?:FROM|JOIN|\()\s*\[?(\w+)\]?\s+AS\s+(\w+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, QString> aliases;
    for (auto it = aliasRe.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        aliases.insert(fold(m.captured(2)), fold(m.captured(1)));
    }
    return aliases;
}

[[noreturn]] void raiseOutOfMemory(const QString& context) {
    throw RuntimeError(err::OutOfMemory, QStringLiteral("Out of memory"), context);
}

std::atomic<quint64> g_connectionSerial{0};

} // namespace

// ---------------------------------------------------------------- ConnectionString

ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString cs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0) break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && text[j] == u' ') ++j;
        QString value;
        if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
            const QChar quote = text[j];
            qsizetype k = j + 1;
            while (k < n) {
                if (text[k] == quote) {
                    if (k + 1 < n && text[k + 1] == quote) {
                        value += quote;
                        k += 2;
                        continue;
                    }
                    break;
                }
                value += text[k++];
            }
            j = k + 1;
            const qsizetype semi = text.indexOf(u';', j);
            i = semi < 0 ? n : semi + 1;
        } else {
            // A ";" inside an unquoted value (a folder named "a;b") belongs to the value when
            // what follows it is no "key=" pair.
            qsizetype end = text.indexOf(u';', j);
            while (end >= 0) {
                const qsizetype nextSemi = text.indexOf(u';', end + 1);
                const qsizetype nextEq = text.indexOf(u'=', end + 1);
                if (nextEq >= 0 && (nextSemi < 0 || nextEq < nextSemi)) break;
                if (nextSemi < 0 && text.mid(end + 1).trimmed().isEmpty()) break;
                end = nextSemi;
            }
            if (end < 0) end = n;
            value = text.mid(j, end - j).trimmed();
            i = end >= n ? n : end + 1;
        }
        if (key == u"provider") cs.provider = value;
        else if (key == u"data source") cs.dataSource = value;
        else if (key == u"initial catalog") cs.catalog = value;
        else if (key == u"user id") cs.user = value;
        else if (key == u"password" || key == u"jet oledb:database password") cs.password = value;
        else if (key == u"integrated security") cs.integratedSecurity = value.compare(u"SSPI", Qt::CaseInsensitive) == 0;
    }
    return cs;
}

bool ConnectionString::isFile() const {
    return provider.startsWith(u"Microsoft.Jet.OLEDB", Qt::CaseInsensitive);
}

bool ConnectionString::isServer() const { return provider.startsWith(u"SQLOLEDB", Qt::CaseInsensitive); }

// ---------------------------------------------------------------- Recordset state

struct Recordset::State {
    std::optional<QSqlQuery> query;
    // Server mode: the rows of one statement, read in full, and the current one.
    std::shared_ptr<ServerRows> rows;
    int row = 0;
    bool eof = true;
    QStringList names;        // as the engine reports them
    QStringList foldedNames;  // for matching
    QStringList sourceTables; // folded table each column comes from (empty for expressions)
    QHash<QString, QString> aliases; // folded alias -> folded table, from the statement
    std::shared_ptr<GuardState> guard; // of the connection, for the numbers of its stops

    bool isOpen() const { return query.has_value() || rows; }
    void reset() {
        query.reset();
        rows.reset();
        eof = true;
    }
    void requireOpen() const {
        if (!isOpen()) throw RuntimeError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }
};

// ---------------------------------------------------------------- Connection

struct Connection::Impl {
    QString name;
    QString path;
    // Server mode: the register's catalog on the database server; `name` stays empty.
    std::unique_ptr<ServerConnection> server;
    bool open = false;
    sqlite3* handle = nullptr;
    int busyMs = 300 * 1000;
    std::shared_ptr<GuardState> guard = std::make_shared<GuardState>();
    std::vector<std::weak_ptr<Recordset::State>> sets;
    // Folded table and column names -> their spelling, loaded when first needed.
    mutable bool namesLoaded = false;
    mutable QHash<QString, QString> names;
    mutable QSet<QString> exactNames;
    // A file opened read-only: its path, size and time, under which its names are kept
    // for the next connection to the same file (the search opens each index part many
    // times, and reading the names costs more than most of its statements).
    QString schemaStamp;

    struct SchemaNames {
        QHash<QString, QString> names;
        QSet<QString> exactNames;
    };
    static constexpr qsizetype kSchemaCacheEntries = 256;
    static std::mutex& schemaCacheMutex() {
        static std::mutex m;
        return m;
    }
    static QHash<QString, SchemaNames>& schemaCache() {
        static QHash<QString, SchemaNames> c;
        return c;
    }

    QSqlDatabase db() const { return server ? server->database() : QSqlDatabase::database(name, false); }

    void loadNames() const {
        if (namesLoaded) return;
        namesLoaded = true;
        if (!server && !schemaStamp.isEmpty()) {
            std::lock_guard<std::mutex> lock(schemaCacheMutex());
            auto it = schemaCache().constFind(schemaStamp);
            if (it != schemaCache().constEnd()) {
                names = it->names;
                exactNames = it->exactNames;
                return;
            }
        }
        Internal unguarded(*guard);
        QSqlDatabase d = db();
        QStringList tables;
        if (server) { // the server's names are lower case; tables are looked up by name only
            QSqlQuery q(d);
            q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"));
            while (q.next()) {
                names.insert(fold(q.value(0).toString()), q.value(0).toString());
                exactNames.insert(q.value(0).toString());
            }
            return;
        }
        {
            QSqlQuery q(d);
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view')"));
            while (q.next()) tables << q.value(0).toString();
        }
        for (const QString& t : tables) {
            names.insert(fold(t), t);
            exactNames.insert(t);
            QSqlQuery q(d);
            q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(t)));
            while (q.next()) {
                const QString c = q.value(1).toString();
                names.insert(fold(c), c);
                exactNames.insert(c);
            }
        }
        if (!schemaStamp.isEmpty()) {
            std::lock_guard<std::mutex> lock(schemaCacheMutex());
            if (schemaCache().size() >= kSchemaCacheEntries) schemaCache().clear();
            schemaCache().insert(schemaStamp, SchemaNames{names, exactNames});
        }
    }

    // Installs the guard's callbacks, limits and defensive mode on the open handle.
    void applyGuard() {
        if (!handle || !guard->guard) return;
        sqlite3_set_authorizer(handle, authorize, guard.get());
        sqlite3_progress_handler(handle, kProgressOpcodes, progress, guard.get());
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kMaxValueLength);
        sqlite3_limit(handle, SQLITE_LIMIT_SQL_LENGTH, kMaxSqlLength);
        sqlite3_limit(handle, SQLITE_LIMIT_EXPR_DEPTH, kMaxExpressionDepth);
        sqlite3_limit(handle, SQLITE_LIMIT_COMPOUND_SELECT, kMaxCompoundSelect);
        sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(handle, SQLITE_LIMIT_FUNCTION_ARG, kMaxFunctionArgs);
        sqlite3_limit(handle, SQLITE_LIMIT_TRIGGER_DEPTH, 0);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    }

    QString lookup(const QString& identifier) const {
        loadNames();
        // A name spelled as the database spells it stays, even when another name of the
        // database folds to the same text ("t_Länder" beside a planted "T_LÄNDER").
        if (exactNames.contains(identifier)) return identifier;
        return names.value(fold(identifier));
    }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}
Connection::~Connection() {
    if (d) close();
}
Connection::Connection(Connection&& o) noexcept : d(std::exchange(o.d, std::make_unique<Impl>())) {}
Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        close();
        d.swap(o.d);
    }
    return *this;
}

void Connection::open(const QString& connectionString) {
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.isServer()) {
        openServer(cs);
        return;
    }
    if (!cs.isFile())
        throw RuntimeError(err::ProviderNotFound,
                           QStringLiteral("Provider cannot be found. It may not be properly installed."),
                           QStringLiteral("Connection.Open"));
    // Editions come from case-insensitive media: find the file name in any case.
    QString path = cs.dataSource;
    const QFileInfo info(path);
    if (!info.exists() && !info.fileName().isEmpty()) path = findFileNoCase(info.path(), info.fileName());
    openFile(path, OpenMode::ReadOnly);
}

void Connection::openServer(const ConnectionString& cs) {
    close();
    ServerParameters p = ServerParameters::fromServerText(cs.dataSource);
    p.catalog = cs.catalog;
    p.user = cs.user;
    p.password = cs.password;
    p.connectTimeoutSeconds = std::max(1, d->busyMs / 1000);
    // The registers are read for a search: a read-only session whose statements end with
    // the search's budget (300 seconds without one, the original's command time-out).
    p.searchSession = true;
    const StatementGuard* guard = d->guard->guard.get();
    const auto deadline = guard ? guard->deadline : std::chrono::steady_clock::time_point::max();
    if (deadline != std::chrono::steady_clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw RuntimeError(err::Timeout, QStringLiteral("Query timeout expired"), QStringLiteral("Connection.Open"));
        p.statementTimeoutMs = left.count();
    }
    auto server = std::make_unique<ServerConnection>();
    server->open(p); // raises with the server's message, which never holds the password
    if (guard && guard->cancel) server->setCancelToken(guard->cancel);
    server->setDeadline(deadline);
    d->server = std::move(server);
    d->path.clear();
    d->open = true;
    d->namesLoaded = false;
    d->names.clear();
    d->exactNames.clear();
}

bool Connection::isServer() const { return d && d->server != nullptr; }

void Connection::openFile(const QString& path, OpenMode mode) {
    close();
    const QFileInfo info(path);
    if (mode == OpenMode::ReadOnly && !info.isFile())
        throw RuntimeError(err::Unspecified, QStringLiteral("Could not find file '%1'.").arg(path),
                           QStringLiteral("Connection.Open"));

    d->name = QStringLiteral("hvxdb-%1").arg(g_connectionSerial.fetch_add(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->name);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(d->busyMs);
        if (mode == OpenMode::ReadOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        bool ok = db.open();
        QString why = ok ? QString() : db.lastError().text();
        if (ok) {
            const QVariant h = db.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                d->handle = *static_cast<sqlite3* const*>(h.constData());
            ok = installJetText(d->handle);
            if (!ok) why = QStringLiteral("The text comparison functions could not be installed.");
        }
        if (ok) {
            // SQLite reads the header lazily: make a foreign file fail here, as Jet did.
            Internal unguarded(*d->guard);
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                ok = false;
                why = QStringLiteral("Unrecognized database format '%1'.").arg(path);
            }
        }
        if (!ok) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(d->name);
            d->name.clear();
            d->handle = nullptr;
            throw RuntimeError(err::Unspecified, why, QStringLiteral("Connection.Open"));
        }
    }
    d->path = path;
    d->open = true;
    d->namesLoaded = false;
    d->names.clear();
    d->exactNames.clear();
    if (mode == OpenMode::ReadOnly) {
        const QString stamp = fileStamp(path);
        if (!stamp.isEmpty()) d->schemaStamp = info.absoluteFilePath() + QChar(0x1f) + stamp;
    }
    d->applyGuard();
}

void Connection::setGuard(std::shared_ptr<const StatementGuard> guard) {
    d->guard->set(std::move(guard));
    if (!d->handle) return;
    if (d->guard->guard) {
        d->applyGuard();
    } else {
        sqlite3_set_authorizer(d->handle, nullptr, nullptr);
        sqlite3_progress_handler(d->handle, 0, nullptr, nullptr);
    }
}

bool Connection::isOpen() const { return d && d->open; }

void Connection::close() {
    if (!d || !d->open) return;
    for (auto& weak : d->sets)
        if (auto s = weak.lock()) s->reset();
    d->sets.clear();
    if (d->server) {
        d->server->setCancelToken(nullptr);
        d->server.reset();
    } else {
        {
            QSqlDatabase db = d->db();
            db.close();
        }
        QSqlDatabase::removeDatabase(d->name);
    }
    d->name.clear();
    d->path.clear();
    d->handle = nullptr;
    d->open = false;
    d->namesLoaded = false;
    d->names.clear();
    d->exactNames.clear();
    d->schemaStamp.clear();
}

void Connection::setConnectionTimeout(int seconds) {
    d->busyMs = std::max(0, std::min(seconds, 24 * 3600)) * 1000;
    if (d->handle) sqlite3_busy_timeout(d->handle, d->busyMs);
}

QString Connection::translate(const QString& jetSql) const {
    if (isServer()) return serversql::translate(jetSql);
    if (!isOpen()) return jetsql::translate(jetSql);
    return jetsql::translate(jetSql, [this](const QString& id) { return d->lookup(id); });
}

Recordset Connection::execute(const QString& jetSql) { return executeNative(translate(jetSql)); }

Recordset Connection::executeNative(const QString& sql) {
    if (!isOpen())
        throw RuntimeError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                           QStringLiteral("Connection.Execute"));
    if (d->server) return executeServer(sql);
    auto state = std::make_shared<Recordset::State>();
    state->guard = d->guard;
    state->query.emplace(d->db());
    QSqlQuery& q = *state->query;
    q.setForwardOnly(true);
    d->guard->statementStarts();
    bool ran = false;
    try {
        ran = q.exec(sql);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(QStringLiteral("Connection.Execute"));
    }
    if (!ran) raise(q.lastError(), QStringLiteral("Connection.Execute"), d->guard.get());

    Recordset rs;
    if (!q.isSelect()) return rs; // a closed record set
    const QSqlRecord rec = q.record();
    sqlite3_stmt* stmt = nullptr;
    if (const QSqlResult* r = q.result()) {
        const QVariant h = r->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    }
    for (int i = 0; i < rec.count(); ++i) {
        state->names << rec.fieldName(i);
        state->foldedNames << fold(rec.fieldName(i));
        const char* table = stmt ? sqlite3_column_table_name(stmt, i) : nullptr;
        state->sourceTables << (table ? fold(QString::fromUtf8(table)) : QString());
    }
    state->aliases = aliasesOf(sql);
    try {
        state->eof = !q.next();
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(QStringLiteral("Connection.Execute"));
    }
    if (state->eof && q.lastError().isValid())
        raise(q.lastError(), QStringLiteral("Connection.Execute"), d->guard.get());
    d->sets.erase(std::remove_if(d->sets.begin(), d->sets.end(), [](const auto& w) { return w.expired(); }),
                  d->sets.end());
    d->sets.push_back(state);
    rs.d = std::move(state);
    return rs;
}

Recordset Connection::executeServer(const QString& sql) {
    auto state = std::make_shared<Recordset::State>();
    state->guard = d->guard;
    state->rows = d->server->select(sql);
    Recordset rs;
    if (!state->rows) return rs; // a statement without rows: a closed record set
    for (const QString& name : state->rows->columnNames()) {
        state->names << name;
        state->foldedNames << fold(name);
        state->sourceTables << QString(); // the server names no source table
    }
    state->aliases = aliasesOf(sql);
    state->eof = state->rows->rowCount() == 0;
    d->sets.erase(std::remove_if(d->sets.begin(), d->sets.end(), [](const auto& w) { return w.expired(); }),
                  d->sets.end());
    d->sets.push_back(state);
    rs.d = std::move(state);
    return rs;
}

Recordset Connection::openTable(const QString& table) {
    if (!isOpen())
        throw RuntimeError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                           QStringLiteral("Connection.OpenTable"));
    const QString real = d->lookup(table);
    if (real.isEmpty() || !hasTable(real))
        throw RuntimeError(err::NoSuchTable, QStringLiteral("no such table: %1").arg(table),
                           QStringLiteral("Connection.OpenTable"));
    return executeNative(QStringLiteral("SELECT * FROM ") + quoteIdentifier(real));
}


QStringList Connection::tableNames() const {
    QStringList out;
    if (!isOpen()) return out;
    Internal unguarded(*d->guard);
    QSqlQuery q(d->db());
    if (d->server)
        q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND table_type = 'BASE TABLE' ORDER BY table_name"));
    else
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

bool Connection::hasTable(const QString& table) const {
    const QString f = fold(table);
    for (const QString& t : tableNames())
        if (fold(t) == f) return true;
    return false;
}

void Connection::beginTransaction() {
    QSqlDatabase db = d->db();
    if (!db.transaction()) raise(db.lastError(), QStringLiteral("Connection.BeginTrans"));
}

void Connection::commit() {
    QSqlDatabase db = d->db();
    if (!db.commit()) raise(db.lastError(), QStringLiteral("Connection.CommitTrans"));
}

void Connection::rollback() {
    QSqlDatabase db = d->db();
    if (!db.rollback()) raise(db.lastError(), QStringLiteral("Connection.RollbackTrans"));
}

QSqlDatabase Connection::database() const { return isOpen() ? d->db() : QSqlDatabase(); }

QString Connection::filePath() const { return isOpen() ? d->path : QString(); }

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

bool Recordset::isOpen() const { return d && d->isOpen(); }
bool Recordset::eof() const { return !d || d->eof; }

void Recordset::moveNext() {
    if (!d) throw RuntimeError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    d->requireOpen();
    if (d->eof)
        throw RuntimeError(err::BofOrEof, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                         "deleted. Requested operation requires a current record."));
    // Between rows as well as inside the engine: a row can take long to make.
    if (d->guard && d->guard->guard && progress(d->guard.get()) != 0) {
        d->eof = true;
        raise(QSqlError(QString(), QStringLiteral("interrupted"), QSqlError::StatementError,
                        QString::number(SQLITE_INTERRUPT)),
              QStringLiteral("Recordset.MoveNext"), d->guard.get());
    }
    if (d->rows) {
        d->eof = ++d->row >= d->rows->rowCount();
        return;
    }
    try {
        d->eof = !d->query->next();
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(QStringLiteral("Recordset.MoveNext"));
    }
    if (d->eof && d->query->lastError().isValid())
        raise(d->query->lastError(), QStringLiteral("Recordset.MoveNext"), d->guard.get());
}

void Recordset::close() {
    if (d) d->reset();
}

int Recordset::fieldCount() const { return isOpen() ? int(d->names.size()) : 0; }

QString Recordset::fieldName(int index) const {
    if (!isOpen() || index < 0 || index >= d->names.size()) return {};
    return d->names[index];
}

int Recordset::fieldIndex(const QString& name) const {
    if (!isOpen()) return -1;
    const QString f = fold(name.trimmed());
    if (const qsizetype exact = d->foldedNames.indexOf(f); exact >= 0) return int(exact);
    const qsizetype dot = f.lastIndexOf(u'.');
    if (dot < 0) return -1;
    const QString column = f.mid(dot + 1);
    QString table = f.left(dot);
    if (table.startsWith(u'[') && table.endsWith(u']')) table = table.mid(1, table.size() - 2);
    table = d->aliases.value(table, table);
    int first = -1;
    for (int i = 0; i < d->foldedNames.size(); ++i) {
        if (d->foldedNames[i] != column) continue;
        if (d->sourceTables[i] == table) return i;
        if (first < 0) first = i;
    }
    return first;
}

QVariant Recordset::value(int index) const {
    if (!d) throw RuntimeError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    d->requireOpen();
    if (index < 0 || index >= d->names.size())
        throw RuntimeError(err::ItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                          "name or ordinal."));
    if (d->eof)
        throw RuntimeError(err::BofOrEof, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                         "deleted. Requested operation requires a current record."));
    try {
        QVariant v = d->rows ? d->rows->value(d->row, index) : d->query->value(index);
        // The server hands dates as dates; the files keep them as ISO text, which callers read.
        if (v.typeId() == QMetaType::QDate && !v.isNull()) return v.toDate().toString(Qt::ISODate);
        return v;
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(QStringLiteral("Recordset.Fields"));
    }
}

QVariant Recordset::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0 && isOpen())
        throw RuntimeError(err::ItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                          "name or ordinal."));
    return value(i);
}

} // namespace hvx::db
