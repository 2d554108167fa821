#include "platform/ServerDatabase.h"

#include "platform/Progress.h"
#include "platform/SecretStore.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace hvx::db {

namespace {

std::atomic<quint64> g_serverSerial{0};

// libpq prints what the server sends outside a statement (the FATAL of a session the
// server ends, NOTICE and WARNING lines) on the process's standard error unless told
// otherwise, without a word of who wrote it. The statement that runs into a lost session
// fails with that reason anyway, so these messages are dropped.
void dropNotice(void*, const char*) {}

// Qt's driver warns on the process's message handler when it cannot free a statement of
// a lost session, and about its own state, once per call: our callers get every failure
// as an error and name the cause. Those warnings are dropped; every other message goes on
// to the handler installed before (Qt's default one when there was none), and a handler
// the host installs later replaces this filter.
QtMessageHandler g_hostHandler = nullptr;

void withoutDriverWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && isDriverWarning(message)) return;
    if (g_hostHandler) g_hostHandler(type, context, message);
}

void filterDriverWarnings() {
    static std::once_flag once;
    std::call_once(once, [] { g_hostHandler = qInstallMessageHandler(withoutDriverWarnings); });
}

const QString kNotOpen = QStringLiteral("Operation is not allowed when the object is closed.");

// Why the server ended a statement that it reports as cancelled (57014): the deadline,
// the cancel token, or statement_timeout (which also means the budget ran out).
enum class StopCause { None, Deadline, Token };

// SQLSTATE classes mapped to the numbers the callers already know from the file mode.
int numberOf(const QString& state, StopCause cause) {
    if (state == u"42P01") return err::NoSuchTable;
    if (state == u"42703") return err::MissingValue;
    if (state == u"42601") return err::SyntaxError;
    if (state == u"57014") return cause == StopCause::Token ? err::Cancelled : err::Timeout;
    // A write in a read-only transaction: the statement's own fault.
    if (state == u"25006") return err::NotAllowed;
    // insufficient_privilege: the login's, which a grant cures.
    if (state == u"42501") return err::PermissionDenied;
    return err::Unspecified;
}

} // namespace

bool isPermissionDenied(const QSqlError& error) {
    return numberOf(error.nativeErrorCode(), StopCause::None) == err::PermissionDenied;
}

namespace {

// The server's message without its severity prefix, and only its first line: the
// detail lines repeat row values and the text goes into one-line protocols.
QString firstLine(QString text) {
    text = text.trimmed().section(u'\n', 0, 0).trimmed();
    for (const char* prefix : {"ERROR:", "FATAL:"})
        if (text.startsWith(QLatin1String(prefix))) text = text.mid(qstrlen(prefix)).trimmed();
    return text;
}

[[noreturn]] void raise(const QSqlError& e, const QString& context, StopCause cause = StopCause::None) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    throw RuntimeError(numberOf(e.nativeErrorCode(), cause), firstLine(text), context);
}

bool saysNothing(const QSqlError& e) {
    return firstLine(e.databaseText()).isEmpty() && firstLine(e.text()).isEmpty();
}

// libpq's connection behind a Qt connection; null when Qt hands out none.
PGconn* pgHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    // libpq's PGconn is a typedef of struct pg_conn; Qt names the type by either.
    if (h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn* const*>(h.constData());
    return nullptr;
}

// Types of the columns, as PostgreSQL numbers them (pg_type.oid).
enum : unsigned {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kNumeric = 1700, kTimestamp = 1114,
};

QMetaType metaTypeOf(unsigned type) {
    switch (type) {
    case kBool: return QMetaType::fromType<bool>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4: return QMetaType::fromType<int>();
    case kOid: return QMetaType::fromType<uint>();
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::fromType<double>();
    case kTimestamp: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

} // namespace

bool isDriverWarning(const QString& message) {
    for (const char* driver : {"QPSQL", "QSql", "Unable to free statement"})
        if (message.startsWith(QLatin1String(driver))) return true;
    return false;
}

// ---------------------------------------------------------------- parameters

ServerParameters ServerParameters::fromServerText(const QString& server) {
    ServerParameters p;
    QString rest = server.trimmed();
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        p.database = rest.mid(slash + 1).trimmed();
        rest = rest.left(slash).trimmed();
    }
    QString portText;
    if (rest.startsWith(u'[')) { // an IPv6 address in brackets
        const qsizetype close = rest.indexOf(u']');
        if (close > 0) {
            p.host = rest.mid(1, close - 1);
            const QString tail = rest.mid(close + 1).trimmed();
            if (tail.startsWith(u':') || tail.startsWith(u',')) portText = tail.mid(1);
        } else {
            p.host = rest;
        }
    } else {
        qsizetype sep = rest.indexOf(u',');
        if (sep < 0 && rest.count(u':') == 1) sep = rest.indexOf(u':');
        if (sep >= 0) {
            p.host = rest.left(sep).trimmed();
            portText = rest.mid(sep + 1);
        } else {
            p.host = rest;
        }
    }
    bool ok = false;
    const int port = portText.trimmed().toInt(&ok);
    if (ok && port >= 1 && port <= 65535) p.port = port;
    return p;
}

QString schemaOfCatalog(const QString& catalog) { return catalog.trimmed().toLower(); }

QString quoteServerIdentifier(const QString& name) {
    QString q = name;
    q.remove(QChar(0));
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// ---------------------------------------------------------------- rows

QVariant ServerRows::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns) return {};
    const unsigned type = m_types[column];
    const Cell& cell = m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
    if (cell.length < 0) return QVariant(metaTypeOf(type));
    const char* text = m_rows[size_t(row)].constData() + cell.offset;
    const int length = cell.length;
    switch (type) {
    case kBool: return QVariant(text[0] == 't');
    case kInt2:
    case kInt4: return QVariant(QByteArray::fromRawData(text, length).toInt());
    case kInt8: return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case kOid: return QVariant(QByteArray::fromRawData(text, length).toUInt());
    case kFloat4:
    case kFloat8:
    case kNumeric: return QVariant(QByteArray::fromRawData(text, length).toDouble());
    case kTimestamp: return QVariant(QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs));
    case kBytea: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (!bytes) throw RuntimeError(err::OutOfMemory, QStringLiteral("Out of memory"), QStringLiteral("Recordset.Fields"));
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return out;
    }
    default: // dates come as ISO text (DateStyle ISO), as the register files keep them
        return QVariant(QString::fromUtf8(text, length));
    }
}

// ---------------------------------------------------------------- connection

struct ServerConnection::Impl {
    QString name;
    QString schema;
    bool open = false;
    bool inTransaction = false;
    PGconn* conn = nullptr; // Qt's libpq connection, for the statements of select()
    std::atomic<std::chrono::steady_clock::time_point> deadline{std::chrono::steady_clock::time_point::max()};

    // Cancelling: a PGcancel object may be used from any thread while the connection
    // runs a statement on its own thread.
    std::mutex cancelMutex;
    PGcancel* pgCancel = nullptr;

    // The watcher of the cancel token: wakes a few times a second while open.
    const CancelToken* token = nullptr;
    std::thread watcher;
    std::mutex watchMutex;
    std::condition_variable watchWake;
    bool watchStop = false;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    void sendCancel() {
        std::lock_guard lock(cancelMutex);
        if (!pgCancel) return;
        char buffer[256];
        PQcancel(pgCancel, buffer, int(sizeof buffer));
    }

    bool pastDeadline() const { return std::chrono::steady_clock::now() >= deadline.load(); }

    StopCause stopCause() const {
        if (token && token->isCancelled()) return StopCause::Token;
        return pastDeadline() ? StopCause::Deadline : StopCause::None;
    }

    void startWatcher() {
        if ((!token && deadline.load() == std::chrono::steady_clock::time_point::max()) || watcher.joinable()) return;
        watchStop = false;
        watcher = std::thread([this] {
            bool sent = false;
            bool deadlineSent = false;
            std::unique_lock lock(watchMutex);
            while (!watchStop) {
                watchWake.wait_for(lock, std::chrono::milliseconds(50));
                if (watchStop) break;
                const bool cancelled = token && token->isCancelled();
                // The deadline ends the statement that runs then; later ones are refused
                // before they are sent.
                const bool late = !deadlineSent && pastDeadline();
                if ((cancelled && !sent) || late) {
                    lock.unlock();
                    sendCancel();
                    lock.lock();
                }
                sent = cancelled;
                deadlineSent = deadlineSent || late;
            }
        });
    }

    void stopWatcher() {
        {
            std::lock_guard lock(watchMutex);
            watchStop = true;
        }
        watchWake.notify_all();
        if (watcher.joinable()) watcher.join();
    }

    void releaseCancel() {
        std::lock_guard lock(cancelMutex);
        if (pgCancel) PQfreeCancel(pgCancel);
        pgCancel = nullptr;
    }

    // Once libpq finds the connection gone, Qt's driver marks itself closed and refuses
    // every later call without a reason (an empty error). A failure must never read as
    // success or as nothing: the reason is then the connection's own last message.
    [[noreturn]] void fail(const QSqlError& e, const QString& context, StopCause cause = StopCause::None) {
        if (!saysNothing(e)) raise(e, context, cause);
        QString why;
        if (PGconn* c = pgHandle(db())) why = firstLine(QString::fromUtf8(PQerrorMessage(c)));
        if (why.isEmpty()) why = QStringLiteral("The connection to the server was lost.");
        throw RuntimeError(err::ObjectClosed, why, context);
    }

    QSqlQuery run(const QString& sql, const QVariantList& values, const QString& context) {
        if (!open) throw RuntimeError(err::ObjectClosed, kNotOpen, context);
        QSqlQuery q(db());
        q.setForwardOnly(true);
        bool ok;
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else {
            if (!q.prepare(sql)) fail(q.lastError(), context, stopCause());
            for (const QVariant& v : values) q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) fail(q.lastError(), context, stopCause());
        return q;
    }

    // Session settings of a search session (see the header). Values go in bound; the
    // names are ours.
    void applySearchSession(const ServerParameters& p, const QString& context) {
        const qint64 statementMs = std::clamp<qint64>(p.statementTimeoutMs, 1, qint64(24) * 3600 * 1000);
        run(QStringLiteral("SELECT set_config('default_transaction_read_only', 'on', false), "
                           "set_config('standard_conforming_strings', 'on', false), "
                           "set_config('statement_timeout', ?, false), "
                           "set_config('idle_in_transaction_session_timeout', ?, false), "
                           "set_config('client_connection_check_interval', ?, false)"),
            {QString::number(statementMs), QString::number(kIdleInTransactionMs),
             QString::number(kClientCheckIntervalMs)},
            context);
        // The schema that holds the case-insensitive text type of the register columns
        // (the citext extension) must stay on the path for its operators to apply; nothing
        // else does. pg_catalog is searched first; temporary tables come last, so that
        // none shadows a register table.
        QSqlQuery where = run(QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = "
                                             "e.extnamespace WHERE e.extname = 'citext'"),
                              {}, context);
        QStringList path{QStringLiteral("pg_catalog")};
        if (!schema.isEmpty()) path << quoteServerIdentifier(schema);
        if (where.next()) {
            const QString types = where.value(0).toString();
            if (types != schema && types != u"pg_catalog") path << quoteServerIdentifier(types);
        }
        path << QStringLiteral("pg_temp");
        run(QStringLiteral("SET search_path TO ") + path.join(QStringLiteral(", ")), {}, context);
    }

    // Longest a search session may sit in an open transaction, and how often the server
    // looks whether the client of a running statement is still there.
    static constexpr int kIdleInTransactionMs = 60 * 1000;
    static constexpr int kClientCheckIntervalMs = 1000;
    // How long a statement that is to end may go on sending before its connection is cut.
    static constexpr std::chrono::milliseconds kCancelGrace{500};
};

ServerConnection::ServerConnection() : d(std::make_unique<Impl>()) {}

ServerConnection::~ServerConnection() { close(); }

void ServerConnection::open(const ServerParameters& p) {
    close();
    const QString context = QStringLiteral("Connection.Open");
    filterDriverWarnings();
    d->name = QStringLiteral("hvxserver-%1").arg(g_serverSerial.fetch_add(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->name);
        if (!db.isValid()) {
            failure = QStringLiteral("Provider cannot be found. It may not be properly installed.");
        } else {
            db.setHostName(p.host);
            if (p.port > 0) db.setPort(p.port);
            db.setDatabaseName(p.database);
            db.setUserName(p.user);
            QString password = p.password;
            if (password.isEmpty() && !p.passwordKey.isEmpty())
                password = SecretStore::read(p.passwordKey).value_or(QString());
            db.setPassword(password);
            password.fill(u' ');
            // Only a number goes into the option text, which Qt hands to libpq unquoted.
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(std::clamp(p.connectTimeoutSeconds, 1, 3600)));
            if (!db.open()) {
                // libpq's message names host and port, never the password.
                failure = db.lastError().databaseText().trimmed();
                if (failure.isEmpty()) failure = db.lastError().text().trimmed();
                if (failure.isEmpty()) failure = QStringLiteral("The connection to the server failed.");
            }
            db.setPassword(QString()); // no copy kept once connected
        }
        if (failure.isEmpty()) {
            if (PGconn* conn = pgHandle(db)) {
                PQsetNoticeProcessor(conn, dropNotice, nullptr);
                d->conn = conn;
                std::lock_guard lock(d->cancelMutex);
                d->pgCancel = PQgetCancel(conn);
            }
        }
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(d->name);
        d->name.clear();
        throw RuntimeError(err::Unspecified, failure, context);
    }
    d->open = true;
    try {
        execute(QStringLiteral("SET DateStyle TO ISO, DMY"));
        queryValue(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"),
            {QString::number(std::clamp(p.lockTimeoutSeconds, 1, 24 * 3600) * 1000)});
        const QString schema = schemaOfCatalog(p.catalog);
        if (!schema.isEmpty()) {
            const QVariant usable =
                queryValue(QStringLiteral("SELECT has_schema_privilege(oid, 'USAGE') FROM pg_namespace WHERE nspname = ?"),
                           {schema});
            if (usable.isNull())
                throw RuntimeError(err::Unspecified,
                                   QStringLiteral("Cannot open database \"%1\" requested by the login.").arg(p.catalog),
                                   context);
            // The server would leave a schema the login may not use off the search path
            // without a word, and every table in it would read as missing.
            if (!usable.toBool())
                throw RuntimeError(err::PermissionDenied, QStringLiteral("permission denied for schema %1").arg(schema),
                                   context);
            // Identifiers cannot be bound; the schema name goes in quoted.
            // "public" after it: where extensions such as citext keep their types and operators.
            if (!p.searchSession)
                execute(QStringLiteral("SET search_path TO ") + quoteServerIdentifier(schema) + QStringLiteral(", public"));
        }
        d->schema = schema;
        if (p.searchSession) {
            if (!d->conn)
                throw RuntimeError(err::ProviderNotFound,
                                   QStringLiteral("The server driver hands out no connection for single statements."),
                                   context);
            d->applySearchSession(p, context);
        }
    } catch (...) {
        close();
        throw;
    }
    d->startWatcher();
}

bool ServerConnection::isOpen() const { return d->open; }

void ServerConnection::close() {
    d->stopWatcher();
    d->releaseCancel();
    if (d->name.isEmpty()) return;
    {
        QSqlDatabase db = d->db();
        db.close(); // an open transaction is rolled back by the server
    }
    QSqlDatabase::removeDatabase(d->name);
    d->name.clear();
    d->conn = nullptr;
    d->schema.clear();
    d->open = false;
    d->inTransaction = false;
}

void ServerConnection::setCancelToken(const CancelToken* token) {
    d->stopWatcher();
    d->token = token;
    if (d->open) d->startWatcher();
}

void ServerConnection::cancel() { d->sendCancel(); }

void ServerConnection::setDeadline(std::chrono::steady_clock::time_point deadline) {
    d->stopWatcher();
    d->deadline = deadline;
    if (d->open) d->startWatcher();
}

std::shared_ptr<ServerRows> ServerConnection::select(const QString& sql) {
    const QString context = QStringLiteral("Connection.Execute");
    if (!d->open || !d->conn) throw RuntimeError(err::ObjectClosed, kNotOpen, context);
    if (d->token && d->token->isCancelled())
        throw RuntimeError(err::Cancelled, QStringLiteral("User interrupt occurred"), context);
    if (d->pastDeadline()) throw RuntimeError(err::Timeout, QStringLiteral("Query timeout expired"), context);
    // A query of Qt's may still be reading its rows one by one; its reading ends here, as
    // it would with Qt's next statement on this connection.
    if (PQtransactionStatus(d->conn) == PQTRANS_ACTIVE)
        while (PGresult* pending = PQgetResult(d->conn)) PQclear(pending);
    const QByteArray text = sql.toUtf8();
    // No parameters, but the extended protocol all the same: its Parse message takes one
    // statement, so a text that hides a second one is refused by the server. Rows come
    // one by one, so that a result too large to keep is stopped before it is all here.
    if (!PQsendQueryParams(d->conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        throw RuntimeError(err::Unspecified, firstLine(QString::fromUtf8(PQerrorMessage(d->conn))), context);
    PQsetSingleRowMode(d->conn);
    auto rows = std::make_shared<ServerRows>();
    bool described = false, tooLarge = false, command = false, abandoned = false;
    // Once the statement is to end (cancel token, deadline, too many rows), the server
    // gets a cancel request and a short grace; a server that keeps sending (a cancel
    // waits while it writes a row) loses the connection, which ends its statement too.
    std::chrono::steady_clock::time_point graceEnd = std::chrono::steady_clock::time_point::max();
    const auto stopping = [&] {
        if (graceEnd != std::chrono::steady_clock::time_point::max()) return;
        if (!tooLarge && d->stopCause() == StopCause::None) return;
        d->sendCancel();
        graceEnd = std::chrono::steady_clock::now() + Impl::kCancelGrace;
    };
    // Waits for the next result while watching the clock; false when the grace ran out.
    const auto waitForResult = [&] {
        for (;;) {
            stopping();
            if (std::chrono::steady_clock::now() >= graceEnd) return false;
            if (!PQisBusy(d->conn)) return true;
            pollfd p{PQsocket(d->conn), POLLIN, 0};
            ::poll(&p, 1, 50);
            if (!PQconsumeInput(d->conn)) return true; // PQgetResult reports the failure
        }
    };
    QString stateText, why;
    const auto describe = [&](const PGresult* r) {
        if (described) return;
        described = true;
        rows->m_columns = PQnfields(r);
        for (int i = 0; i < rows->m_columns; ++i) {
            rows->m_names << QString::fromUtf8(PQfname(r, i));
            rows->m_types << unsigned(PQftype(r, i));
        }
    };
    for (;;) {
        if (!waitForResult()) {
            ::shutdown(PQsocket(d->conn), SHUT_RDWR);
            abandoned = true;
            break;
        }
        PGresult* r = PQgetResult(d->conn);
        if (!r) break;
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE: {
            describe(r);
            // Rows that come after the statement was told to end are not kept.
            if (tooLarge || graceEnd != std::chrono::steady_clock::time_point::max()) break;
            qint64 bytes = 0;
            for (int i = 0; i < rows->m_columns; ++i) bytes += PQgetlength(r, 0, i) + 1;
            if (rows->m_bytes + bytes > ServerRows::kMaxBytes) {
                tooLarge = true;
                rows->m_rows.clear();
                rows->m_cells.clear();
                break;
            }
            QByteArray row;
            row.reserve(qsizetype(bytes));
            for (int i = 0; i < rows->m_columns; ++i) {
                if (PQgetisnull(r, 0, i)) {
                    rows->m_cells.push_back({0, -1});
                    continue;
                }
                const int length = PQgetlength(r, 0, i);
                rows->m_cells.push_back({row.size(), length});
                row.append(PQgetvalue(r, 0, i), length);
                row.append('\0');
            }
            rows->m_bytes += bytes;
            rows->m_rows.push_back(std::move(row));
            break;
        }
        case PGRES_TUPLES_OK:
            describe(r);
            break;
        case PGRES_COMMAND_OK:
            command = true;
            break;
        default:
            if (why.isEmpty()) {
                const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                const char* message = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
                stateText = QString::fromLatin1(state ? state : "");
                why = firstLine(QString::fromUtf8(message ? message : PQerrorMessage(d->conn)));
                if (why.isEmpty()) why = QStringLiteral("The server failed the statement.");
            }
        }
        PQclear(r);
    }
    // A server that is writing a row waits for the client and takes no cancel and no
    // statement_timeout meanwhile, however long the client takes to read; a socket that is
    // only shut down leaves it waiting for a window that never opens. Closed with unread
    // rows, the connection is reset, and the server's write fails and ends the statement
    // at once, whatever the speed of this side.
    if (abandoned) close();
    if (tooLarge) throw RuntimeError(err::OutOfMemory, QStringLiteral("Out of memory"), context);
    if (abandoned && why.isEmpty()) {
        const StopCause cause = d->stopCause();
        if (cause == StopCause::Token) throw RuntimeError(err::Cancelled, QStringLiteral("User interrupt occurred"), context);
        throw RuntimeError(err::Timeout, QStringLiteral("Query timeout expired"), context);
    }
    if (why.isEmpty()) {
        if (command && !described) return nullptr;
        return rows;
    }
    const int number = numberOf(stateText, d->stopCause());
    if (number == err::Timeout) why = QStringLiteral("Query timeout expired");
    else if (number == err::Cancelled) why = QStringLiteral("User interrupt occurred");
    throw RuntimeError(number, why, context);
}

int ServerConnection::execute(const QString& sql, const QVariantList& values) {
    QSqlQuery q = d->run(sql, values, QStringLiteral("Connection.Execute"));
    return std::max(0, q.numRowsAffected());
}

QVariant ServerConnection::queryValue(const QString& sql, const QVariantList& values) {
    QSqlQuery q = d->run(sql, values, QStringLiteral("Connection.Execute"));
    if (!q.next()) {
        if (q.lastError().isValid()) d->fail(q.lastError(), QStringLiteral("Recordset.MoveNext"));
        return {};
    }
    return q.value(0);
}

QSqlQuery ServerConnection::query(const QString& sql, const QVariantList& values) {
    return d->run(sql, values, QStringLiteral("Connection.Execute"));
}

namespace {

// Texts as one bound PostgreSQL array value ("{\"a\",\"b\"}"): each element quoted,
// its backslashes and quotes escaped.
QString arrayValue(const QStringList& texts) {
    QStringList quoted;
    for (QString t : texts) {
        t.replace(u'\\', QStringLiteral("\\\\"));
        t.replace(u'"', QStringLiteral("\\\""));
        quoted << u'"' + t + u'"';
    }
    return u'{' + quoted.join(u',') + u'}';
}

} // namespace

QStringList ServerConnection::missingGrants(const QString& schema, const QList<TableRight>& rights) {
    QStringList tables, privileges;
    for (const TableRight& r : rights) {
        tables << r.table;
        privileges << r.privilege;
    }
    // has_*_privilege ask for the session's login (current_user), roles it inherits
    // included; format() quotes the names as the GRANT needs them.
    QSqlQuery q = d->run(
        QStringLiteral(
            "SELECT format('GRANT USAGE ON SCHEMA %I TO %I', n.nspname, current_user), '' FROM pg_namespace n "
            "WHERE n.nspname = ? AND NOT has_schema_privilege(n.oid, 'USAGE') "
            "UNION ALL "
            "SELECT format('GRANT %s ON %I.%I TO %I', string_agg(DISTINCT w.p, ', ' ORDER BY w.p), n.nspname, c.relname, current_user), "
            "c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "CROSS JOIN unnest(?::text[], ?::text[]) AS w(t, p) "
            "WHERE n.nspname = ? AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND (w.t = '' OR c.relname = w.t) "
            "AND NOT has_table_privilege(c.oid, w.p) GROUP BY n.nspname, c.relname ORDER BY 2"),
        {schema, arrayValue(tables), arrayValue(privileges), schema}, QStringLiteral("Connection.Execute"));
    QStringList grants;
    qsizetype tableGrants = 0;
    while (q.next()) {
        grants << q.value(0).toString();
        if (!q.value(1).toString().isEmpty()) ++tableGrants;
    }
    // A privilege that every table of the schema lacks reads as the one grant for all of
    // them (a login given no right in it yet).
    if (rights.size() == 1 && rights.first().table.isEmpty() && tableGrants > 1 &&
        tableGrants == queryValue(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                                 "c.relnamespace WHERE n.nspname = ? AND c.relkind IN ('r', 'p', 'v', "
                                                 "'m', 'f')"),
                                  {schema})
                           .toLongLong()) {
        grants.resize(grants.size() - tableGrants);
        grants << queryValue(QStringLiteral("SELECT format('GRANT %s ON ALL TABLES IN SCHEMA %I TO %I', ?::text, ?::text, current_user)"),
                             {rights.first().privilege, schema})
                      .toString();
    }
    return grants;
}

void ServerConnection::beginTransaction() {
    if (!d->open) throw RuntimeError(err::ObjectClosed, kNotOpen, QStringLiteral("Connection.BeginTrans"));
    QSqlDatabase db = d->db();
    if (!db.transaction()) d->fail(db.lastError(), QStringLiteral("Connection.BeginTrans"));
    d->inTransaction = true;
}

void ServerConnection::commit() {
    if (!d->open) throw RuntimeError(err::ObjectClosed, kNotOpen, QStringLiteral("Connection.CommitTrans"));
    QSqlDatabase db = d->db();
    d->inTransaction = false;
    if (!db.commit()) d->fail(db.lastError(), QStringLiteral("Connection.CommitTrans"));
}

void ServerConnection::rollback() {
    if (!d->open) throw RuntimeError(err::ObjectClosed, kNotOpen, QStringLiteral("Connection.RollbackTrans"));
    QSqlDatabase db = d->db();
    d->inTransaction = false;
    if (!db.rollback()) d->fail(db.lastError(), QStringLiteral("Connection.RollbackTrans"));
}

bool ServerConnection::inTransaction() const { return d->inTransaction; }

QString ServerConnection::schema() const { return d->schema; }

QSqlDatabase ServerConnection::database() const { return d->open ? d->db() : QSqlDatabase(); }

} // namespace hvx::db
