/*
 * Copies an edition's SQLite index files into PostgreSQL, one schema per register, and grants a
 * search login SELECT on them. loadEdition() handles each register in a transaction of its own: it
 * rebuilds the schema, then for the tables of each file takes a column plan, creates the table if
 * it is new and copies the rows, and at the end adds columns, indexes and statistics.
 * grantSearchLogin() works on the schemas it finds; since a reload drops a schema together with
 * its grants, it has to run after loading.
 */
#include "tools/serverindex/ServerIndexLoader.h"

#include "platform/Database.h"
#include "platform/RuntimeError.h"
#include "platform/ServerDatabase.h"
#include "tools/editionmaker/EditionSchema.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace serverindex {

namespace {

using hvx::db::quoteServerIdentifier;

// The country flags that the server mode counts per country; a synthetic edition leaves
// some of them out.
const QStringList& countedCountryFlags() {
    static const QStringList flags{"LDE", "LDD", "LDT", "LDL", "LEM", "LCH", "LBX", "LBG", "LDK", "LEE",
                                   "LFR", "LGB", "LLT", "LRO", "LSK", "LSI", "LCZ", "LHU", "LCY", "LUS"};
    return flags;
}

// Parameters per INSERT: well below the protocol's limit of 65535.
constexpr int kMaxParameters = 20000;

// One column of a source table. A plan keeps the file's own column order, since copyRows() pairs
// plan entries with row values by index.
struct ColumnPlan {
    QString name;    // lower case
    QString type;    // server type
    bool date = false;
};

QString serverType(edition::ColumnType t) {
    switch (t) {
    case edition::ColumnType::Text: return QStringLiteral("citext");
    case edition::ColumnType::Number: return QStringLiteral("integer");
    case edition::ColumnType::Flag: return QStringLiteral("smallint");
    case edition::ColumnType::Date: return QStringLiteral("date");
    }
    return QStringLiteral("citext");
}

// Column types the edition maker declares, by lower-case table and column name.
const QHash<QString, edition::ColumnType>& knownTypes() {
    static const QHash<QString, edition::ColumnType> types = [] {
        QHash<QString, edition::ColumnType> h;
        for (auto layout : {edition::Layout::Standard, edition::Layout::WordTable})
            for (const edition::Table& t : edition::indexPartTables(layout))
                for (const edition::Column& c : t.columns) h.insert(t.name.toLower() + u'.' + c.name.toLower(), c.type);
        return h;
    }();
    return types;
}

// The edition maker's types win. The type declared in the file counts just for columns not known
// there: one containing INT gives integer, anything else citext. A column therefore becomes a date
// only through knownTypes().
QList<ColumnPlan> planOf(hvx::db::Connection& file, const QString& table) {
    QList<ColumnPlan> plan;
    hvx::db::Recordset info = file.executeNative(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    for (; !info.eof(); info.moveNext()) {
        const QString name = info.value(1).toString();
        const QString declared = info.value(2).toString().toUpper();
        ColumnPlan c;
        c.name = name.toLower();
        const auto known = knownTypes().find(table.toLower() + u'.' + c.name);
        if (known != knownTypes().end()) c.type = serverType(*known);
        else c.type = declared.contains(QLatin1String("INT")) ? QStringLiteral("integer") : QStringLiteral("citext");
        c.date = c.type == u"date";
        plan << c;
    }
    return plan;
}

QVariant serverValue(const ColumnPlan& c, const QVariant& v) {
    if (v.isNull()) return c.date ? QVariant(QMetaType::fromType<QDate>()) : QVariant();
    // Cuts off a time part: 1998-03-05 00:00:00 is read as 1998-03-05.
    if (c.date) return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v;
}

// The table name carries no schema, so the table lands in the one the caller put first in
// search_path.
void createTable(hvx::db::ServerConnection& server, const QString& table, const QList<ColumnPlan>& plan) {
    QStringList cols;
    for (const ColumnPlan& c : plan) cols << quoteServerIdentifier(c.name) + u' ' + c.type;
    server.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteServerIdentifier(table.toLower()), cols.join(u", ")));
}

// Appends rows to a table that may already hold those of an earlier file. The INSERT names its
// columns, so their order may differ between files, but each column has to exist in the table made
// from the first file's plan.
void copyRows(hvx::db::ServerConnection& server, hvx::db::Connection& file, const QString& table,
              const QList<ColumnPlan>& plan) {
    QStringList names;
    for (const ColumnPlan& c : plan) names << quoteServerIdentifier(c.name);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoteServerIdentifier(table.toLower()),
                                                                         names.join(u", "));
    const QString one = u'(' + QStringList(plan.size(), QStringLiteral("?")).join(u',') + u')';
    // Seven columns give 20000 / 7 = 2857 rows per statement, or 19999 parameters. The inner max
    // avoids a division by zero, the outer one keeps at least one row per batch.
    const int perBatch = std::max(1, kMaxParameters / int(std::max<qsizetype>(1, plan.size())));
    QVariantList values;
    int rows = 0;
    auto flush = [&] {
        if (rows == 0) return;
        server.execute(head + QStringList(rows, one).join(u','), values);
        values.clear();
        rows = 0;
    };
    hvx::db::Recordset rs = file.executeNative(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    for (; !rs.eof(); rs.moveNext()) {
        for (int i = 0; i < plan.size(); ++i) values << serverValue(plan[i], rs.value(i));
        if (++rows == perBatch) flush();
    }
    flush();
}

} // namespace

QString catalogOf(int code) {
    const edition::RegisterInfo* r = edition::findRegister(code);
    return r ? QStringLiteral("Index_") + r->prefix : QString();
}

// An empty list means all registers. An exception ends the run at that register, while those
// committed before it stay loaded.
void loadEdition(hvx::db::ServerConnection& server, const QString& folder, const QList<int>& wanted) {
    QList<int> codes = wanted;
    if (codes.isEmpty())
        for (const auto& r : edition::registers()) codes << r.code;
    const QDir dir(folder);
    server.execute(QStringLiteral("SET client_min_messages TO warning")); // no notice per dropped table
    server.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    for (int code : codes) {
        const QString catalog = catalogOf(code);
        if (catalog.isEmpty())
            throw hvx::RuntimeError(hvx::db::err::Unspecified, QStringLiteral("No register %1.").arg(code));
        const QString schema = quoteServerIdentifier(hvx::db::schemaOfCatalog(catalog));
        server.beginTransaction();
        try {
            server.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
            server.execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
            // SET LOCAL ends with the transaction, so the path does not carry over to the next
            // register. public stays in it so that the citext type is found if the extension lives
            // there.
            server.execute(QStringLiteral("SET LOCAL search_path TO %1, public").arg(schema));
            QStringList files;
            for (int part = 0; part <= 9; ++part) files << edition::indexPartFileName(code, part);
            // Read after the parts, so that fromParts is complete when the tables of these two
            // files are compared with it.
            files << QStringLiteral("IDX%1P.HVX").arg(code) << QStringLiteral("IDX%1W.HVX").arg(code);
            QSet<QString> created;
            QSet<QString> fromParts; // tables of the index parts; the position file's copies are left out
            for (const QString& name : files) {
                const QString path = dir.filePath(name);
                if (!QFileInfo::exists(path)) continue;
                const bool part = name.contains(u'I') && !name.endsWith(QLatin1String("P.HVX")) &&
                                  !name.endsWith(QLatin1String("W.HVX"));
                hvx::db::Connection file;
                file.openFile(path);
                for (const QString& table : file.tableNames()) {
                    const QString key = table.toLower();
                    // A table found in several parts is created once and filled from each. In the
                    // other two files a table that a part has supplied is passed over, as its rows
                    // would be added a second time.
                    if (!part && fromParts.contains(key)) continue;
                    const QList<ColumnPlan> plan = planOf(file, table);
                    if (!created.contains(key)) {
                        createTable(server, table, plan);
                        created.insert(key);
                    }
                    if (part) fromParts.insert(key);
                    copyRows(server, file, table, plan);
                }
            }
            // Runs after the copying, so the default 0 fills the rows already there; flag columns
            // the edition brought keep their values.
            if (created.contains(QStringLiteral("t_länder"))) {
                const QString laender = quoteServerIdentifier(QStringLiteral("t_länder"));
                for (const QString& flag : countedCountryFlags())
                    server.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 smallint NOT NULL DEFAULT 0")
                                       .arg(laender, quoteServerIdentifier(flag.toLower())));
            }
            // The short rows read the reference number of t_Marke, which an edition may not carry.
            if (created.contains(QStringLiteral("t_marke")))
                server.execute(QStringLiteral("ALTER TABLE t_marke ADD COLUMN IF NOT EXISTS refnr citext"));
            for (const QString& t : {QStringLiteral("t_marke"), QStringLiteral("t_position"), QStringLiteral("t_länder"),
                                     QStringLiteral("t_identisch"), QStringLiteral("t_wort"), QStringLiteral("t_klassen")})
                if (created.contains(t))
                    server.execute(QStringLiteral("CREATE INDEX ON %1 (id)").arg(quoteServerIdentifier(t)));
            // Gives the query planner statistics for the new tables. Naming no table, it covers
            // the whole database as far as the login may analyze it.
            server.execute(QStringLiteral("ANALYZE"));
            server.commit();
        } catch (...) {
            // PostgreSQL undoes DDL too, so the rollback brings back the register's former schema
            // with its tables and grants.
            if (server.inTransaction()) server.rollback();
            throw;
        }
    }
}

// Can be repeated: an existing role is kept and gets the new password. No transaction is opened
// here, and the register codes are checked only in the loop at the end, after the role has been
// changed.
void grantSearchLogin(hvx::db::ServerConnection& server, const QString& login, const QString& password,
                      const QList<int>& wanted) {
    if (login.trimmed().isEmpty() || password.isEmpty())
        throw hvx::RuntimeError(hvx::db::err::Unspecified, QStringLiteral("The search login needs a name and a password."));
    QList<int> codes = wanted;
    if (codes.isEmpty())
        for (const auto& r : edition::registers()) codes << r.code;
    // Utility statements take no bound values: the server quotes the name and the
    // password into the text itself, which then runs as it came back.
    const auto run = [&](const char* pattern, const QVariantList& values) {
        server.execute(server.queryValue(QStringLiteral("SELECT format(?::text") +
                                             QStringLiteral(", ?::text").repeated(values.size()) + u')',
                                         QVariantList{QString::fromLatin1(pattern)} + values)
                           .toString());
    };
    const QString name = login.trimmed();
    const bool exists = !server.queryValue(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {name}).isNull();
    if (!exists) run("CREATE ROLE %I", {name});
    // The attributes are spelled out so that a role that existed before with wider ones loses
    // them.
    run("ALTER ROLE %I LOGIN PASSWORD %L NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS",
        {name, password});
    run("ALTER ROLE %I SET default_transaction_read_only = on", {name});
    // A read-only transaction still creates large objects, and every login may by
    // default: in the registers' database none but their owner may.
    for (const char* function : {"lo_creat(integer)", "lo_create(oid)", "lo_from_bytea(oid, bytea)", "lo_import(text)",
                                 "lo_import(text, oid)"})
        server.execute(QStringLiteral("REVOKE EXECUTE ON FUNCTION pg_catalog.%1 FROM PUBLIC").arg(QLatin1String(function)));
    run("ALTER ROLE %I SET statement_timeout = '300s'", {name});
    for (int code : codes) {
        const QString catalog = catalogOf(code);
        if (catalog.isEmpty())
            throw hvx::RuntimeError(hvx::db::err::Unspecified, QStringLiteral("No register %1.").arg(code));
        const QString schema = hvx::db::schemaOfCatalog(catalog);
        if (server.queryValue(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {schema}).isNull())
            continue; // a register this server does not hold
        // SELECT on a table is of no use without USAGE on its schema, so both are granted. The
        // second grant covers the tables that exist at this moment, not ones created later.
        run("GRANT USAGE ON SCHEMA %I TO %I", {schema, name});
        run("GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %I", {schema, name});
    }
}

} // namespace serverindex
