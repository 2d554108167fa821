#pragma once
// The result tables of a database server catalog: their definition, shipped once as data
// (result/db/ResultTables.sql, compiled in as a resource), and the lock that serialises
// writers of one order. The export and the search library's server mode write the same
// tables; the program itself creates none of them (a catalog is set up beforehand, by an
// administrator or by tests, with create()).

#include <QString>
#include <QStringList>

namespace hvx {
class CancelToken;
namespace db {
class ServerConnection;
}
} // namespace hvx

namespace hvx::ResultTables {

// The definition text as shipped.
QString ddl();
// Its statements in order, each without the closing ";", comments dropped.
QStringList statements();
// Creates the six tables in the connection's schema, in one transaction. Raises
// RuntimeError (nothing created) when any of them exists already or the server refuses.
void create(db::ServerConnection& connection);

// Why an order number cannot key rows of the result tables, or an empty text when it can.
// The server keeps text as UTF-8 without NUL: a lone surrogate would arrive as "?" and
// a NUL would end the text, so two different order numbers could share their rows.
QString orderNumberRefusal(const QString& auftragsNr);

// Takes the session's lock for one order number, so that two writers of the same order
// never take the same list number. Waits while another session holds it, at most
// `waitSeconds` and only until `cancel` is requested; returns whether it was taken.
// The lock lasts until unlockOrder() or the end of the session. Raises RuntimeError when
// the server fails.
bool lockOrder(db::ServerConnection& connection, const QString& auftragsNr, int waitSeconds,
               const CancelToken* cancel = nullptr);
void unlockOrder(db::ServerConnection& connection, const QString& auftragsNr);

} // namespace hvx::ResultTables
