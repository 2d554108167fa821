// The country codes for which the international register keeps a designation column
// (t_Länder: one column "L" + code per country). Loaded once per object; the SQL builder
// asks it when it writes a country term.

#include "search/clsSearch.h"

#include "platform/Database.h"

namespace hvx {

bool clsSearch::LandExists(const QString& Land) const { return m_LaenderDictionary.contains(Land); }

void clsSearch::LoadLaender() {
    // Set first: a failed load is not retried for the life of the object.
    if (m_LaenderGeladen) return;
    m_LaenderGeladen = true;
    m_LaenderDictionary.clear();
    // Every step passes over its errors: a database that cannot be opened leaves the
    // dictionary as far as it was filled.
    try {
        db::Connection connection;
        guard(connection);
        connection.setConnectionTimeout(300);
        connection.open(ConnectionString(QStringLiteral("35"), 0, false, QString(), false));
        // Only the column names count: one row at most is fetched (a server hands over all
        // rows of a statement, and the table has one per mark).
        db::Recordset table = connection.execute(QStringLiteral("SELECT TOP 1 * FROM t_Länder"));
        // The database server gives its names in lower case ("lde"): the codes are upper case.
        const bool server = connection.isServer();
        for (int i = 0; i < table.fieldCount(); ++i) {
            const QString name = server ? table.fieldName(i).toUpper() : table.fieldName(i);
            if (name.size() == 3 && name.at(0) == u'L') m_LaenderDictionary.insert(name.mid(1));
        }
    } catch (...) {
    }
}

} // namespace hvx
