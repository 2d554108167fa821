/*
 * Runs SELECTs with bound values on a connection and reads the rows by column name. A caller
 * writes the condition with orList, passes select one value for each placeholder, and moves the
 * returned query to a row before it calls field. Failures reach the caller as RuntimeError with a
 * db::err code.
 */
#include "search/BoundQuery.h"

#include "platform/Database.h"
#include "platform/RuntimeError.h"
#include "platform/ServerDatabase.h"
#include "platform/ServerSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

namespace hvx::boundquery {

QSqlQuery select(db::Connection& connection, const QString& sql, const QVariantList& values) {
    if (!connection.isOpen())
        throw RuntimeError(db::err::ObjectClosed, QStringLiteral("Die Verbindung ist nicht geöffnet."));
    QSqlQuery query(connection.database());
    // Must be set before exec. The caller can then only step ahead through the rows, so the driver
    // need not keep those already passed.
    query.setForwardOnly(true);
    // On a database server the text takes the server's spelling of names ([id], t_Länder).
    if (!query.prepare(connection.isServer() ? serversql::translate(sql) : sql)) throw RuntimeError(db::err::SyntaxError, query.lastError().text());
    // Positions count from 0: values[0] fills the first "?".
    for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(int(i), values[i]);
    if (!query.exec()) {
        // A right the server's login lacks is the login's to be given, not the statement's fault.
        const QSqlError e = query.lastError();
        throw RuntimeError(connection.isServer() && db::isPermissionDenied(e) ? db::err::PermissionDenied
                                                                               : db::err::Unspecified,
                           e.text());
    }
    return query;
}

QString orList(const QString& column, qsizetype count) {
    // With count 0 the result is an empty text, so a caller that puts it after WHERE needs at
    // least one value.
    QStringList parts;
    parts.reserve(count);
    for (qsizetype i = 0; i < count; ++i) parts << column + QStringLiteral("=?");
    return parts.join(QStringLiteral(" OR "));
}

QVariant field(const QSqlQuery& query, const QString& name) {
    const int i = query.record().indexOf(name);
    if (i < 0) throw RuntimeError(db::err::ItemNotFound, QStringLiteral("Feld nicht gefunden: ") + name);
    return query.value(i);
}

} // namespace hvx::boundquery
