/*
 * Describes the register databases as data and turns that description into SQL. indexPartTables()
 * lists the tables of a layout, and createStatement(), insertStatement() and indexStatements()
 * build their text from the same Table, so tables, inserts and indexes agree on names and column
 * order. The writers call createDatabaseFile() first, create the tables, fill them, and build the
 * indexes last. The registers and country lists are function-local statics, so pointers and
 * references into them stay valid.
 */
#include "tools/editionmaker/EditionSchema.h"

#include "platform/Database.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <stdexcept>

namespace edition {

namespace {

// The names are decoded as UTF-8, so the literals themselves must be UTF-8 for "Geändert" or
// "Ähnlich" to reach the database unbroken.
Column text(const char* n) { return {QString::fromUtf8(n), ColumnType::Text}; }
Column number(const char* n) { return {QString::fromUtf8(n), ColumnType::Number}; }
Column flag(const char* n) { return {QString::fromUtf8(n), ColumnType::Flag}; }
Column date(const char* n) { return {QString::fromUtf8(n), ColumnType::Date}; }

// JETTEXT is not built into SQLite: a connection must have it registered before it can index or
// compare these columns. Numbers and flags share INTEGER, so only the values written tell them
// apart.
QString sqlType(ColumnType t) {
    switch (t) {
    case ColumnType::Text: return QStringLiteral("TEXT COLLATE JETTEXT");
    case ColumnType::Date: return QStringLiteral("TEXT");
    case ColumnType::Number:
    case ColumnType::Flag: return QStringLiteral("INTEGER");
    }
    return {};
}

QString quoted(const QString& name) { return u'"' + name + u'"'; }

} // namespace

const QList<RegisterInfo>& registers() {
    static const QList<RegisterInfo> list{{15, "DE", Layout::Standard, "DE"},
                                          {35, "IR", Layout::Standard, ""},
                                          {45, "EU", Layout::Standard, ""},
                                          {55, "CH", Layout::WordTable, "CH"},
                                          {65, "AT", Layout::Standard, "AT"}};
    return list;
}

// Gives nullptr for a code outside the list, for example 25, so callers must test the result.
const RegisterInfo* findRegister(int code) {
    for (const auto& r : registers())
        if (r.code == code) return &r;
    return nullptr;
}

const QStringList& countryCodes() {
    // DT, DL and DD are the German designations the logo counts add up besides DE.
    static const QStringList codes{"DE", "DT", "DL", "DD", "AT", "CH", "FR", "IT", "ES", "BX", "PL", "CZ",
                                   "HU", "DK", "SE", "PT", "GB", "NO", "TR", "RU", "CN", "JP", "US", "LI"};
    return codes;
}

// DT, DL and DD are not members, so a mark protected only under DD gets LDD = -1 but LEWR = 0.
const QStringList& groupCountries() {
    static const QStringList eu{"DE", "AT", "FR", "IT", "ES", "BX", "PL", "CZ", "HU", "DK", "SE", "PT"};
    return eu;
}

QString indexPartFileName(int code, int part) { return QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part); }

// The column order is the order in which IndexPartWriter::add() lists its values; a column added
// or moved here needs the same change there.
QList<Table> indexPartTables(Layout layout) {
    QList<Table> t;
    t.append({"t_Marke",
              {text("ID"), text("Marke"), text("MarkePA"), text("Markenart"), text("RegNr"), text("Aktenzeichen"),
               text("Bestand"), text("IntKl"), number("Status"), date("ADatum"), date("EDatum"), date("VDatum"),
               date("Stand"), date("Geändert"), text("VJahr"), text("VHeft"), text("VSeite"), flag("DreiD"),
               flag("Durchgesetzt"), flag("Farbig"), flag("Hörmarke")},
              {"ID", "Marke", "RegNr", "Aktenzeichen", "ADatum"}});
    if (layout == Layout::Standard) {
        t.append({"t_Identisch", {text("ID"), text("Identisch"), text("Reverse")}, {"ID", "Identisch", "Reverse"}});
        t.append({"t_Ähnlich", {text("ID"), text("Ähnlich")}, {"ID"}});
    }
    t.append({"t_Wort",
              {text("ID"), text("Identisch"), text("Ähnlich"), flag("Ähnlich_Bit"), text("Übersetzung"),
               text("Synonym")},
              {"ID", "Identisch"}});
    t.append({"t_WortFarben", {text("ID"), text("Farbe")}, {"ID", "Farbe"}});
    t.append({"t_WortInhaber", {text("ID"), text("Inhaber")}, {"ID", "Inhaber"}});
    t.append({"t_WortVertreter", {text("ID"), text("Vertreter")}, {"ID", "Vertreter"}});
    t.append({"t_WortWaren", {number("Lfd"), text("Ware")}, {"Lfd", "Ware"}});
    t.append({"t_WortWaren_Id", {text("ID"), number("LfdWaren")}, {"ID", "LfdWaren"}});
    t.append({"t_Waren", {text("ID"), text("Waren")}, {"ID"}});
    t.append({"t_Inhaber", {text("ID"), text("Name"), text("Strasse"), text("Postleitzahl"), text("Ort")},
              {"ID", "Name"}});
    t.append({"t_Vertreter", {text("ID"), text("Name")}, {"ID", "Name"}});
    Table klassen{"t_Klassen", {text("ID")}, {"ID"}};
    // Gives K01 to K45. The pointer from qPrintable lives only until the end of the statement,
    // which is enough because flag() copies the text.
    for (int k = 1; k <= 45; ++k) klassen.columns.append(flag(qPrintable(QStringLiteral("K%1").arg(k, 2, 10, QChar(u'0')))));
    t.append(klassen);
    Table laender{"t_Länder", {text("ID")}, {"ID"}};
    for (const QString& c : countryCodes()) laender.columns.append({u'L' + c, ColumnType::Flag});
    // Must stay the last column: both writers append the group's flag after the loop over
    // countryCodes().
    laender.columns.append({kCountryGroupColumn, ColumnType::Flag});
    t.append(laender);
    t.append({"t_Bild", {text("ID"), number("Hauptgruppe"), number("Mittelgruppe"), number("Untergruppe")}, {"ID"}});
    t.append({"t_WienKl", {text("ID"), text("Hauptgruppe"), text("Mittelgruppe"), text("Untergruppe")}, {"ID"}});
    t.append({"t_Vantrel", {text("ID"), number("Status"), text("Ausgabe")}, {"ID"}});
    return t;
}

// The result refers into the caller's list and dies with it. A name the layout lacks, such as
// t_Identisch in the word-table layout, throws.
const Table& table(const QList<Table>& tables, const QString& name) {
    for (const Table& t : tables)
        if (t.name == name) return t;
    throw std::out_of_range("no such table in the layout");
}

void createDatabaseFile(hvx::db::Connection& db, const QString& path, int cacheKiB) {
    QFile::remove(path);
    db.openFile(path, hvx::db::Connection::OpenMode::ReadWriteCreate);
    // Without a journal nothing can be rolled back, so a run that breaks off leaves a file that
    // has to be made anew.
    for (const char* pragma : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF", "PRAGMA locking_mode=EXCLUSIVE"})
        db.executeNative(QString::fromLatin1(pragma));
    // A negative cache_size counts KiB, a positive one pages: 32000 becomes -32000, about 32 MB.
    if (cacheKiB > 0) db.executeNative(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKiB));
}

QString createStatement(const Table& t) {
    QStringList cols;
    for (const Column& c : t.columns) cols << quoted(c.name) + u' ' + sqlType(c.type);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), cols.join(QStringLiteral(", ")));
}

// No column names are given, so values must come complete and in column order: t_Waren yields
// INSERT INTO "t_Waren" VALUES (?,?).
QString insertStatement(const Table& t) {
    QStringList marks;
    for (int i = 0; i < t.columns.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(t.name), marks.join(u','));
}

// Index names share one namespace per SQLite database and many tables index ID, so the table name
// is part of each: ix_t_Marke_ID, ix_t_Wort_ID.
QStringList indexStatements(const Table& t) {
    QStringList out;
    for (const QString& c : t.indexedColumns)
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(quoted(QStringLiteral("ix_%1_%2").arg(t.name, c)), quoted(t.name), quoted(c));
    return out;
}

void failFileAccess(const QString& what, const QString& detail) {
    throw hvx::RuntimeError(hvx::err::PathFileAccessError, what + QStringLiteral(": ") + detail);
}

} // namespace edition
