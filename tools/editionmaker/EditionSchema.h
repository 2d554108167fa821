#pragma once
// The tables of a register's index parts (IDXbbIk.HVX) as the edition maker writes them
// and the search engine reads them. Shared by the writer and the tests, so that both name
// the same tables and columns.
//
// Storage conventions of every register database (SQLite):
//   text   TEXT COLLATE JETTEXT (compares without regard to case, umlauts included)
//   number INTEGER
//   flag   INTEGER, -1 for yes and 0 for no, as Jet stored Yes/No (readers test "<> 0")
//   date   TEXT "yyyy-mm-dd" (the Jet translator writes date literals that way), or NULL
//
// Layouts. Standard: t_Identisch and t_Ähnlich hold the words; t_Wort is written as well,
// so that the field-wise statements run on every register. Word-table (older): no
// t_Identisch and no t_Ähnlich; the search finds this out by their absence.

#include <QList>
#include <QString>
#include <QStringList>

namespace hvx::db {
class Connection;
}

namespace edition {

enum class ColumnType { Text, Number, Flag, Date };

struct Column {
    QString name;
    ColumnType type;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList indexedColumns; // one index each, made after the rows are in

    int columnCount() const { return int(columns.size()); }
};

enum class Layout { Standard, WordTable };

// The register codes of an edition with their id prefix, register text, layout and the
// country a national register's marks are protected in ("" for the international and the
// Community register).
struct RegisterInfo {
    int code;
    QString prefix; // first two characters of every id
    Layout layout;
    QString country;
    QString bb() const { return QString::number(code); }
};
const QList<RegisterInfo>& registers();
const RegisterInfo* findRegister(int code);

// Country columns of t_Länder: "L" + code. kCountryGroupColumn is a longer "L…" column for
// a group of countries, which the country dictionary must leave out.
const QStringList& countryCodes();
inline const QString kCountryGroupColumn = QStringLiteral("LEWR");
// Members of that group among countryCodes().
const QStringList& groupCountries();

// The edition identifier in t_Vantrel.Ausgabe and the date of the edition's state.
inline const QString kAusgabe = QStringLiteral("2026-12");
inline constexpr int kStandYear = 2026, kStandMonth = 11, kStandDay = 30;

// "IDX" bb "I" k ".HVX", the name the search engine opens index part k of register bb by.
QString indexPartFileName(int code, int part);

// Every table of an index part of that layout, in the order they are written.
QList<Table> indexPartTables(Layout layout);
const Table& table(const QList<Table>& tables, const QString& name);

// Opens a new, empty database file at path (an old file there is removed) for one pass
// of writing: written once and then only read, so no journal, no waiting for the disk and
// no other reader meanwhile; cacheKiB > 0 sets the page cache to that many KiB.
void createDatabaseFile(hvx::db::Connection& db, const QString& path, int cacheKiB = 0);

QString createStatement(const Table& t);
QString insertStatement(const Table& t); // positional "?" for every column
QStringList indexStatements(const Table& t);

// A file of the edition could not be written: the maker stops with what and why.
[[noreturn]] void failFileAccess(const QString& what, const QString& detail);

} // namespace edition
