/*
 * Serves in-house SELECTs over one server connection: open() chooses the catalog, then select()
 * translates a statement, binds its values and copies the rows out. Both turn a RuntimeError into
 * their return value, with its text in `error` if the caller passed one.
 */
#include "common/ServerInHouseDatabase.h"

#include "platform/RuntimeError.h"
#include "platform/ServerSql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace hvx {

ServerInHouseDatabase::ServerInHouseDatabase(db::ServerParameters server) : m_server(std::move(server)) {}

bool ServerInHouseDatabase::open(const QString& catalog, QString* error) {
    // The catalog goes into a copy, so m_server stays as configured.
    db::ServerParameters p = m_server;
    p.catalog = catalog;
    try {
        m_connection.open(p);
        return true;
    } catch (const RuntimeError& e) {
        if (error) *error = e.description();
        return false;
    }
}

bool ServerInHouseDatabase::isOpen() const { return m_connection.isOpen(); }

std::optional<QList<QVariantMap>> ServerInHouseDatabase::select(const QString& sql, const QVariantList& params,
                                                                QString* error) {
    try {
        QSqlQuery q = m_connection.query(serversql::translate(sql), params);
        QList<QVariantMap> rows;
        while (q.next()) {
            const QSqlRecord r = q.record();
            QVariantMap row;
            // Fields are keyed by name: of two columns named alike, the later one's value remains.
            for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i), r.value(i));
            rows << row;
        }
        // An empty list means no rows matched; nullopt is kept for failure.
        return rows;
    } catch (const RuntimeError& e) {
        if (error) *error = e.description();
        return std::nullopt;
    }
}

InHouseDatabaseFactory installServerInHouseDatabase(const db::ServerParameters& server) {
    return setInHouseDatabaseFactory([server] { return std::make_unique<ServerInHouseDatabase>(server); });
}

} // namespace hvx
