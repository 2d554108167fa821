#pragma once
// The connection string of every register database the search library opens, and the
// file names of the data edition's register databases. A register lives either in the
// edition's database files (IDXbbIk.HVX, IDXbbP.HVX, IDXbbW.HVX in Indexpath) or, with
// ServerDB, in one catalog per register on a database server; the string hides which.

#include <QString>
#include <QVariant>
#include <array>

namespace hvx {

// Values the original compiled into the library; here settings with the same role.
// The edition's database password is not needed by our SQLite files but still written
// into the string, so that the text stays what callers and logs expect.
struct DatabaseDefaults {
    // The data edition's database password: four upper-case letters and four digits.
    QString DatabasePassword = QStringLiteral("HVXD2007");
    // The maker's in-house database server and its built-in login, used in server mode
    // for a register without a server or login of its own.
    QString InHouseServer = QStringLiteral("hvx-sql");
    QString InHouseUser = QStringLiteral("hvxsearch");
    QString InHousePassword = QStringLiteral("hvxsearch");
};

// The search object's state that the connection string reads, at the moment of the call.
// The per-register arrays are indexed by register code (0..100); null means all blank.
struct ConnectionSettings {
    using PerBestand = std::array<QString, 101>;
    bool ServerDB = false;
    bool WindowsLogin = false;
    QString Indexpath; // ends with the folder separator
    const PerBestand* Database = nullptr;
    const PerBestand* DBServer = nullptr;
    const PerBestand* DBUser = nullptr;
    const PerBestand* DBPassword = nullptr;
};

// Bestand: the register code as two-digit text, used unchanged (a register's second kind,
// 16, is not mapped to 15). Teil: the index part. PositionDB / WortDB ask for the position
// or word database, whose full path is Datei (the position flag wins when both are set).
// Never fails: a string that names nothing fails when the caller opens it.
QString ConnectionString(const ConnectionSettings& settings, const QString& Bestand, qint16 Teil, bool PositionDB,
                         const QString& Datei, bool WortDB, const DatabaseDefaults& defaults = {});

// "IDX" bb "I" k ".HVX", k in decimal without leading zeros.
QString IndexDatabaseFileName(const QString& Bestand, int Teil);
// "IDX" bb "P.HVX" and "IDX" bb "W.HVX".
QString PositionDatabaseFileName(const QString& Bestand);
QString WordDatabaseFileName(const QString& Bestand);
// The index part a mark lies in: the last digit of its id; a last character that is no
// digit (or no id) counts as 0.
int IndexTeilOf(const QString& id);

// The public read-only property TEST: a text of length 0 whatever the arguments. The name
// stands in brackets so that a test framework's TEST macro does not swallow it; call it
// as (hvx::TEST)(a, b, c) where such a macro is defined.
QString(TEST)(const QVariant& a, const QVariant& b, const QVariant& c);

} // namespace hvx
