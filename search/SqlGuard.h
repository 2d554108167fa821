#pragma once
// The check of a statement that reaches the search from outside as text (a group of an
// expression that begins with "select "): batch files, result files and server orders
// can carry one, so it runs only when it is a single read-only SELECT over the tables of
// a register's index database. Connections are read-only as well; this check keeps such
// a statement from reaching other tables, the engine's own tables and functions, or a
// second statement.

#include "platform/Database.h"

#include <QString>
#include <chrono>
#include <memory>

namespace hvx::sqlguard {

// The tables a search reads: those of an index part (both layouts), of the word database
// and of the position database, spelled as the edition writes them.
const QStringList& registerTables();
// The functions a search statement may call: what the statement builders and the Jet
// translator write, and the plain text and aggregate functions a raw SELECT may use.
const QStringList& registerFunctions();

// The guard (see db::StatementGuard) of every connection a search opens: the tables and
// functions above, the search's cancel token, a deadline (none when `budget` is zero or
// less), the memory budget, and the pump that keeps the window alive.
std::shared_ptr<db::StatementGuard> registerGuard(const CancelToken* cancel, std::chrono::milliseconds budget,
                                                  std::function<void()> pump);

// How much the process may grow while one statement of a search runs.
constexpr qint64 kMemoryBudget = qint64(1) << 30;

// Empty when the statement may run; otherwise why it may not, for the error description:
// English for `sprache` "EN", else German. This is the friendly first answer; what a
// statement can reach is decided by the guard of the connection it runs on (registerGuard).
QString checkRegisterSelect(const QString& sql, const QString& sprache = QStringLiteral("DE"));

// Why a raw SELECT is refused on a database server, where none runs; in `sprache` as above.
inline QString serverSelectRefused(const QString& sprache) {
    return sprache == QLatin1String("EN")
               ? QStringLiteral("Own SELECT queries are not allowed on the database server.")
               : QStringLiteral("Auf dem Datenbankserver sind eigene SELECT-Abfragen nicht erlaubt.");
}

} // namespace hvx::sqlguard
