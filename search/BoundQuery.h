#pragma once
// Statements whose values come from callers (mark ids of hit lists, of RefreshResults and
// of GetVolltextString) run with those values bound to "?" placeholders, never written
// into the text. They bypass the Jet translator, so their text is plain SQLite; the
// register databases' text columns still compare through the connection's Jet collation.
// On a server catalog the text passes the server translator (platform/ServerSql.h).

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace hvx::db {
class Connection;
}

namespace hvx::boundquery {

// Prepares and runs a SELECT on an open connection with `values` bound in order; the
// query stands before its first row. Raises RuntimeError(db::err::…) when the connection
// is not open or the engine refuses the statement.
QSqlQuery select(db::Connection& connection, const QString& sql, const QVariantList& values);

// "?" placeholders joined by " OR " after `column` + "=": "[id]=? OR [id]=?".
QString orList(const QString& column, qsizetype count);

// The value of column `name` of the current row (found without regard to case); raises
// RuntimeError(db::err::ItemNotFound) when the row has no such column.
QVariant field(const QSqlQuery& query, const QString& name);

} // namespace hvx::boundquery
