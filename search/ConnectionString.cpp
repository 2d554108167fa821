/*
 * Builds the text that opens a register's database, and the file names of the file edition. With
 * ServerDB the register code picks a row of a fixed table, and catalog, server and login come from
 * the per-register settings or, where those are blank, from defaults. Otherwise the text names a
 * Jet file: Datei as given, or Indexpath joined with the name from IndexDatabaseFileName.
 */
#include "search/ConnectionString.h"

#include <QVariant>

namespace hvx {

namespace {

// Returns a reference, so the blank result has to be a static that outlives the call. The index is
// not checked: code must lie within 0 to 100.
const QString& at(const ConnectionSettings::PerBestand* values, int code) {
    static const QString none;
    return values ? (*values)[code] : none;
}

} // namespace

QString ConnectionString(const ConnectionSettings& s, const QString& Bestand, qint16 Teil, bool PositionDB,
                         const QString& Datei, bool WortDB, const DatabaseDefaults& defaults) {
    if (s.ServerDB) {
        QString catalog, server, user, password;
        static const struct {
            const char* text;
            int code;
            const char* catalog;
        } registers[] = {{"15", 15, "Index_DE"}, {"35", 35, "Index_IR"}, {"45", 45, "Index_EU"},
                         {"55", 55, "Index_CH"}, {"65", 65, "Index_AT"}};
        for (const auto& r : registers) {
            // A code without a row in the table, such as "16", leaves catalog, server and login
            // empty; the string is still returned.
            if (Bestand != QLatin1String(r.text)) continue;
            const int c = r.code;
            catalog = at(s.Database, c).isEmpty() ? QString::fromLatin1(r.catalog) : at(s.Database, c);
            server = at(s.DBServer, c).isEmpty() ? defaults.InHouseServer : at(s.DBServer, c);
            // User and password are taken as a pair, decided by the user alone: a password set
            // without a user is ignored.
            if (!at(s.DBUser, c).isEmpty()) {
                user = at(s.DBUser, c);
                password = at(s.DBPassword, c);
            } else {
                user = defaults.InHouseUser;
                password = defaults.InHousePassword;
            }
        }
        // With the Windows login the text carries no user or password; the pair chosen above goes
        // unused.
        if (s.WindowsLogin)
            return QStringLiteral("Provider=SQLOLEDB.1;") + QStringLiteral("Integrated Security='SSPI';") +
                   QStringLiteral("Initial Catalog=") + catalog + u';' + QStringLiteral("Data Source=") + server;
        return QStringLiteral("Provider=SQLOLEDB.1;") + QStringLiteral("Persist Security Info=False;") +
               QStringLiteral("User ID=") + user + u';' + QStringLiteral("Password=") + password + u';' +
               QStringLiteral("Initial Catalog=") + catalog + u';' + QStringLiteral("Data Source=") + server;
    }
    const QString tail = QStringLiteral("Persist Security Info=False;") +
                         QStringLiteral("Jet OLEDB:Database Password=") + defaults.DatabasePassword;
    // Bestand, Teil and Indexpath play no part here.
    if (PositionDB || WortDB)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + Datei + u';' +
               tail;
    // Bestand "15" with Teil 3 gives Indexpath followed by IDX15I3.HVX.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + s.Indexpath +
           IndexDatabaseFileName(Bestand, Teil) + u';' + tail;
}

QString IndexDatabaseFileName(const QString& Bestand, int Teil) {
    return QStringLiteral("IDX") + Bestand + u'I' + QString::number(Teil) + QStringLiteral(".HVX");
}

QString PositionDatabaseFileName(const QString& Bestand) { return QStringLiteral("IDX") + Bestand + QStringLiteral("P.HVX"); }

QString WordDatabaseFileName(const QString& Bestand) { return QStringLiteral("IDX") + Bestand + QStringLiteral("W.HVX"); }

int IndexTeilOf(const QString& id) {
    // Must come first, since back() needs at least one character.
    if (id.isEmpty()) return 0;
    const QChar last = id.back();
    // The distance from '0' is the digit's value: an id ending in "7" gives 7.
    return (last >= u'0' && last <= u'9') ? last.unicode() - u'0' : 0;
}

QString(TEST)(const QVariant&, const QVariant&, const QVariant&) { return QString(""); }

} // namespace hvx
