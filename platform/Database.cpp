#include "platform/Database.h"

#include "platform/Ansi.h"
#include "platform/JetSql.h"
#include "platform/JetText.h"
#include "platform/SpecialFolders.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <optional>
#include <sqlite3.h>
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

// The original's numbers for the engine's failures, so that callers' error boxes and
// ErrorCode values read as before.
[[noreturn]] void raise(const QSqlError& e, const QString& context) {
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    int number = err::Unspecified;
    if (text.startsWith(u"no such table")) number = err::NoSuchTable;
    else if (text.startsWith(u"no such column")) number = err::MissingValue;
    else if (text.contains(u"syntax error") || text.startsWith(u"near ") || text.startsWith(u"incomplete input") ||
             text.startsWith(u"unrecognized token"))
        number = err::SyntaxError;
    throw RuntimeError(number, text, context);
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
    bool eof = true;
    QStringList names;        // as the engine reports them
    QStringList foldedNames;  // for matching
    QStringList sourceTables; // folded table each column comes from (empty for expressions)
    QHash<QString, QString> aliases; // folded alias -> folded table, from the statement

    bool isOpen() const { return query.has_value(); }
    void requireOpen() const {
        if (!query) throw RuntimeError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }
};

// ---------------------------------------------------------------- Connection

struct Connection::Impl {
    QString name;
    QString path;
    bool open = false;
    sqlite3* handle = nullptr;
    int busyMs = 300 * 1000;
    std::vector<std::weak_ptr<Recordset::State>> sets;
    // Folded table and column names -> their spelling, loaded when first needed.
    mutable bool namesLoaded = false;
    mutable QHash<QString, QString> names;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    void loadNames() const {
        if (namesLoaded) return;
        namesLoaded = true;
        QSqlDatabase d = db();
        QStringList tables;
        {
            QSqlQuery q(d);
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view')"));
            while (q.next()) tables << q.value(0).toString();
        }
        for (const QString& t : tables) {
            names.insert(fold(t), t);
            QSqlQuery q(d);
            q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(t)));
            while (q.next()) {
                const QString c = q.value(1).toString();
                names.insert(fold(c), c);
            }
        }
    }

    QString lookup(const QString& identifier) const {
        loadNames();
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
    if (cs.isServer())
        throw RuntimeError(err::ProviderNotFound,
                           QStringLiteral("Provider cannot be found. It may not be properly installed."),
                           QStringLiteral("Connection.Open"));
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
}

bool Connection::isOpen() const { return d && d->open; }

void Connection::close() {
    if (!d || !d->open) return;
    for (auto& weak : d->sets)
        if (auto s = weak.lock()) {
            s->query.reset();
            s->eof = true;
        }
    d->sets.clear();
    {
        QSqlDatabase db = d->db();
        db.close();
    }
    QSqlDatabase::removeDatabase(d->name);
    d->name.clear();
    d->path.clear();
    d->handle = nullptr;
    d->open = false;
    d->namesLoaded = false;
    d->names.clear();
}

void Connection::setConnectionTimeout(int seconds) {
    d->busyMs = std::max(0, std::min(seconds, 24 * 3600)) * 1000;
    if (d->handle) sqlite3_busy_timeout(d->handle, d->busyMs);
}

QString Connection::translate(const QString& jetSql) const {
    if (!isOpen()) return jetsql::translate(jetSql);
    return jetsql::translate(jetSql, [this](const QString& id) { return d->lookup(id); });
}

Recordset Connection::execute(const QString& jetSql) { return executeNative(translate(jetSql)); }

Recordset Connection::executeNative(const QString& sql) {
    if (!isOpen())
        throw RuntimeError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                           QStringLiteral("Connection.Execute"));
    auto state = std::make_shared<Recordset::State>();
    state->query.emplace(d->db());
    QSqlQuery& q = *state->query;
    q.setForwardOnly(true);
    if (!q.exec(sql)) raise(q.lastError(), QStringLiteral("Connection.Execute"));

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
    // One per thread: connections of several threads run statements at once.
    static thread_local const QRegularExpression aliasRe(
        QStringLiteral(R"((?:FROM|JOIN|\()\s*\[?(\w+)\]?\s+AS\s+(\w+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = aliasRe.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        state->aliases.insert(fold(m.captured(2)), fold(m.captured(1)));
    }
    state->eof = !q.next();
    if (state->eof && q.lastError().isValid()) raise(q.lastError(), QStringLiteral("Connection.Execute"));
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
    QSqlQuery q(d->db());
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
    d->eof = !d->query->next();
    if (d->eof && d->query->lastError().isValid()) raise(d->query->lastError(), QStringLiteral("Recordset.MoveNext"));
}

void Recordset::close() {
    if (d) {
        d->query.reset();
        d->eof = true;
    }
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
    return d->query->value(index);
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
