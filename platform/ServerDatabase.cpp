#include "platform/ServerDatabase.h"

#include "platform/Progress.h"
#include "platform/SecretStore.h"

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
#include <thread>

namespace hvx::db {

namespace {

std::atomic<quint64> g_serverSerial{0};

const QString kNotOpen = QStringLiteral("Operation is not allowed when the object is closed.");

// SQLSTATE classes mapped to the numbers the callers already know from the file mode.
[[noreturn]] void raise(const QSqlError& e, const QString& context) {
    const QString state = e.nativeErrorCode();
    // The server's message without its severity prefix, and only its first line: the
    // detail lines repeat row values and the text goes into one-line protocols.
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    text = text.section(u'\n', 0, 0).trimmed();
    for (const char* prefix : {"ERROR:", "FATAL:"})
        if (text.startsWith(QLatin1String(prefix))) text = text.mid(qstrlen(prefix)).trimmed();
    int number = err::Unspecified;
    if (state == u"42P01") number = err::NoSuchTable;
    else if (state == u"42703") number = err::MissingValue;
    else if (state == u"42601") number = err::SyntaxError;
    throw RuntimeError(number, text, context);
}

} // namespace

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

// ---------------------------------------------------------------- connection

struct ServerConnection::Impl {
    QString name;
    QString schema;
    bool open = false;
    bool inTransaction = false;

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

    void startWatcher() {
        if (!token || watcher.joinable()) return;
        watchStop = false;
        watcher = std::thread([this] {
            bool sent = false;
            std::unique_lock lock(watchMutex);
            while (!watchStop) {
                watchWake.wait_for(lock, std::chrono::milliseconds(50));
                if (watchStop) break;
                const bool cancelled = token && token->isCancelled();
                if (cancelled && !sent) {
                    lock.unlock();
                    sendCancel();
                    lock.lock();
                }
                sent = cancelled;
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

    QSqlQuery run(const QString& sql, const QVariantList& values, const QString& context) {
        if (!open) throw RuntimeError(err::ObjectClosed, kNotOpen, context);
        QSqlQuery q(db());
        q.setForwardOnly(true);
        bool ok;
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else {
            if (!q.prepare(sql)) raise(q.lastError(), context);
            for (const QVariant& v : values) q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) raise(q.lastError(), context);
        return q;
    }
};

ServerConnection::ServerConnection() : d(std::make_unique<Impl>()) {}

ServerConnection::~ServerConnection() { close(); }

void ServerConnection::open(const ServerParameters& p) {
    close();
    const QString context = QStringLiteral("Connection.Open");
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
            const QVariant h = db.driver()->handle();
            // libpq's PGconn is a typedef of struct pg_conn; Qt names the type by either.
            if (h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0)) {
                PGconn* conn = *static_cast<PGconn* const*>(h.constData());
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
            if (queryValue(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {schema}).isNull())
                throw RuntimeError(err::Unspecified,
                                   QStringLiteral("Cannot open database \"%1\" requested by the login.").arg(p.catalog),
                                   context);
            // Identifiers cannot be bound; the schema name goes in quoted.
            // "public" after it: where extensions such as citext keep their types and operators.
            execute(QStringLiteral("SET search_path TO ") + quoteServerIdentifier(schema) + QStringLiteral(", public"));
        }
        d->schema = schema;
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

int ServerConnection::execute(const QString& sql, const QVariantList& values) {
    QSqlQuery q = d->run(sql, values, QStringLiteral("Connection.Execute"));
    return std::max(0, q.numRowsAffected());
}

QVariant ServerConnection::queryValue(const QString& sql, const QVariantList& values) {
    QSqlQuery q = d->run(sql, values, QStringLiteral("Connection.Execute"));
    if (!q.next()) {
        if (q.lastError().isValid()) raise(q.lastError(), QStringLiteral("Recordset.MoveNext"));
        return {};
    }
    return q.value(0);
}

QSqlQuery ServerConnection::query(const QString& sql, const QVariantList& values) {
    return d->run(sql, values, QStringLiteral("Connection.Execute"));
}

void ServerConnection::beginTransaction() {
    if (!d->open) throw RuntimeError(err::ObjectClosed, kNotOpen, QStringLiteral("Connection.BeginTrans"));
    QSqlDatabase db = d->db();
    if (!db.transaction()) raise(db.lastError(), QStringLiteral("Connection.BeginTrans"));
    d->inTransaction = true;
}

void ServerConnection::commit() {
    if (!d->open) throw RuntimeError(err::ObjectClosed, kNotOpen, QStringLiteral("Connection.CommitTrans"));
    QSqlDatabase db = d->db();
    d->inTransaction = false;
    if (!db.commit()) raise(db.lastError(), QStringLiteral("Connection.CommitTrans"));
}

void ServerConnection::rollback() {
    if (!d->open) throw RuntimeError(err::ObjectClosed, kNotOpen, QStringLiteral("Connection.RollbackTrans"));
    QSqlDatabase db = d->db();
    d->inTransaction = false;
    if (!db.rollback()) raise(db.lastError(), QStringLiteral("Connection.RollbackTrans"));
}

bool ServerConnection::inTransaction() const { return d->inTransaction; }

QString ServerConnection::schema() const { return d->schema; }

QSqlDatabase ServerConnection::database() const { return d->open ? d->db() : QSqlDatabase(); }

} // namespace hvx::db
