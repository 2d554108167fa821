/*
 * Stateless helpers that sort register codes and adjust or test SQL and hit texts by plain text
 * search, without parsing, so they depend on the exact spelling of the statements.
 */
#include "search/SearchRun.h"

namespace hvx::searchrun {

bool isMainRegister(int code) { return code == 15 || code == 35 || code == 45 || code == 55 || code == 65; }

QString registerIso(qint64 code) {
    switch (code) {
    case 15: return QStringLiteral("DE");
    case 35: return QStringLiteral("IR");
    case 45: return QStringLiteral("EU");
    case 55: return QStringLiteral("CH");
    case 65: return QStringLiteral("AT");
    default: return {};
    }
}

QString withoutCountryConditions(QString sql) {
    static const QString marker = QStringLiteral("AND [ID] IN (SELECT [ID] FROM t_Länder WHERE (t_Länder.L");
    static const QString end = QStringLiteral("<>0))");
    for (qsizetype a = sql.indexOf(marker); a >= 0; a = sql.indexOf(marker)) {
        const qsizetype e = sql.indexOf(end, a);
        // The same unclosed marker would be found again on the next pass, so without this exit the
        // loop would never end.
        if (e < 0) break;
        sql.remove(a, e + end.size() - a);
    }
    return sql;
}

QString hitText(QString text) {
    text.replace(u'|', u' ').replace(u'\t', u' ');
    return text;
}

bool readsWordRows(const QString& sql) {
    const qsizetype from = sql.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    if (from < 0) return false;
    QStringView tables = QStringView(sql).mid(from + 6);
    while (tables.startsWith(u'(')) tables = tables.mid(1);
    // The blank keeps out longer table names that begin alike: " FROM (t_Wort INNER JOIN" gives
    // true, a statement ending in " FROM t_Wort" false.
    return tables.startsWith(u"t_Wort ");
}

} // namespace hvx::searchrun
