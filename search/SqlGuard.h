#pragma once
// The check of a statement that reaches the search from outside as text (a group of an
// expression that begins with "select "): batch files, result files and server orders
// can carry one, so it runs only when it is a single read-only SELECT over the tables of
// a register's index database. Connections are read-only as well; this check keeps such
// a statement from reaching other tables, the engine's own tables and functions, or a
// second statement.

#include <QString>

namespace hvx::sqlguard {

// Empty when the statement may run; otherwise why it may not (a German text for the
// error description).
QString checkRegisterSelect(const QString& sql);

} // namespace hvx::sqlguard
