#pragma once
// A copy of a data edition's register databases on the database server, as the server
// mode of the search reads them: one catalog per register ("Index_DE", "Index_IR", …; a
// schema of the same name in lower case) holding the tables of all ten index parts, the
// position database and the word database under their names in lower case.
//
// Column types follow the server's conventions: texts as citext (compared without regard
// to case, as the files' collation does), yes/no flags as smallint, numbers as integer,
// dates as date. The country flags that the server mode's counts read and a synthetic
// edition does not carry (LEM, LBG, …) are added as columns holding 0, and so is the
// reference number of t_Marke (RefNr) that the short rows read, as NULL.

#include <QList>
#include <QString>

namespace hvx::db {
class ServerConnection;
}

namespace serverindex {

// "Index_" + the register's id prefix ("Index_DE" for 15); empty for an unknown code.
QString catalogOf(int code);

// Copies the registers (codes 15, 35, 45, 55, 65; empty: all five) of the edition in
// `folder` into their catalogs on `connection`'s database, replacing catalogs of those
// names. Raises hvx::RuntimeError when a file cannot be read or the server refuses.
void loadEdition(hvx::db::ServerConnection& connection, const QString& folder, const QList<int>& registers = {});

// Creates the login the searches use (or resets an existing one of that name), which can
// only read: no superuser, database, role or replication rights, no inherited roles;
// transactions read-only and statements limited to 300 seconds by default for every
// session of it; USAGE on the registers' schemas (codes as for loadEdition) and SELECT on
// their tables, nothing else granted; and no login but the functions' owner may create
// large objects in the database (PUBLIC loses EXECUTE on lo_creat, lo_create,
// lo_from_bytea and lo_import), which read-only transactions allow. Run it after every
// load: a load replaces the schemas and with them the grants. `password` must not be empty. The names and the
// password reach the statements quoted by the server itself (format %I / %L).
void grantSearchLogin(hvx::db::ServerConnection& connection, const QString& login, const QString& password,
                      const QList<int>& registers = {});

} // namespace serverindex
