#include "search/SqlJoinParts.h"

#include "common/modUmwandlung.h"
#include "platform/Vb.h"
#include "search/SqlText.h"

#include <algorithm>

namespace hvx::sqljoin {

QString Family::alias(int n) const { return letter + modUmwandlung::ZeroPad(n, 2); }

QString Joined::from() {
    Family* families[] = {&W, &A, &F, &I, &V, &B, &E};
    if (root == QLatin1String("t_Marke")) marke = true;
    int n = int(marke) + int(klassen) + int(laender) + int(inhaber) + int(vertreter) + int(waren);
    for (const Family* f : families)
        if (f->on) n += f->counter;

    QString text = QString(std::max(0, n - 2), u'(');
    const Family* rootFamily = nullptr;
    for (const Family* f : families)
        if (root == f->alias(1)) rootFamily = f;
    text += rootFamily ? QString::fromUtf8(rootFamily->table) + QStringLiteral(" as ") + root : root;

    QString prev = root;
    for (const Family* f : families) {
        if (!f->on) continue;
        for (int k = f == rootFamily ? 2 : 1; k <= f->counter; ++k) {
            const QString a = f->alias(k);
            text += QStringLiteral(" INNER JOIN ") + QString::fromUtf8(f->table) + QStringLiteral(" as ") + a +
                    QStringLiteral(" ON ") + prev + QStringLiteral(".ID = ") + a + QStringLiteral(".ID)");
            prev = a;
        }
    }
    const std::pair<bool, const char*> tables[] = {{marke, "t_Marke"},       {klassen, "t_Klassen"},
                                                   {laender, "t_Länder"},    {inhaber, "t_Inhaber"},
                                                   {vertreter, "t_Vertreter"}, {waren, "t_Waren"}};
    for (const auto& [on, name] : tables) {
        const QString table = QString::fromUtf8(name);
        if (!on || root == table) continue;
        text += QStringLiteral(" INNER JOIN ") + table + QStringLiteral(" ON ") + prev + QStringLiteral(".ID = ") + table +
                QStringLiteral(".ID)");
        prev = table;
    }
    if (n > 1) text.chop(1);
    return text;
}

Connective connective(const QString& c, const QString& next, bool last) {
    Connective k;
    if (!last && c == QLatin1String("AND") && next == QLatin1String("OR")) k.open = QStringLiteral("(");
    if (c == QLatin1String("OR") && (last || next == QLatin1String("AND"))) k.close = QStringLiteral(")");
    k.prefix = u' ' + c + u' ' + k.open;
    return k;
}

QString flatList(const QStringList& list, Family& f, const QString& column, const QString& eq) {
    QString l;
    QString a = f.next();
    for (int k = 0; k < list.size(); ++k) {
        const QString& w = list[k];
        const QString test = sqltext::hasWildcard(w)
                                 ? u'.' + column + QStringLiteral(" LIKE '") + sqltext::likePattern(w) + u'\''
                                 : u'.' + column + eq + sqltext::literal(w) + u'\'';
        if (k == 0) l += a + test;
        else if (k == 1) l += QStringLiteral(" OR (") + a + test;
        else {
            a = f.next();
            l += QStringLiteral(" AND ") + a + test;
        }
    }
    if (list.size() > 2) l += u')';
    return u'(' + l + u')';
}

QString whereClause(QString where) {
    if (where.startsWith(QLatin1String(" AND"))) where = vb::Trim(where.mid(4));
    if (where.startsWith(QLatin1String(" OR"))) where = vb::Trim(where.mid(3));
    // The original ended the statement with " WHERE " here.
    if (where.isEmpty()) where = QStringLiteral("(0=0)");
    return where;
}

void dropStrayClose(QString& sql) {
    const qsizetype firstClose = sql.indexOf(u')'), firstOpen = sql.indexOf(u'(');
    if (firstClose >= 0 && (firstOpen < 0 || firstClose < firstOpen)) sql.remove(firstClose, 1);
}

QString limitedForNet(const QString& sql) {
    if (!sql.contains(QStringLiteral(".Ähnlich")) && !sql.contains(QLatin1String("W01.")) &&
        !sql.contains(QLatin1String("t_Wort")))
        return QStringLiteral("SELECT top 5000 t_Marke.ID from t_Marke where ID in (") + sql + u')';
    return QStringLiteral("SELECT TOP 5000 ") + sql.mid(7);
}

QString markCapForNet(const QString& head, const QString& body, const QString& order, qint32 cap) {
    const QString statement = head + body + order;
    const QString limit = QStringLiteral("SELECT TOP ") + QString::number(cap + 1) + u' ';
    // The columns of the head; the first is <root>.ID, a second the hit word.
    const QString select = QStringLiteral("SELECT "), from = QStringLiteral(" FROM ");
    const QStringList columns = head.mid(select.size(), head.size() - select.size() - from.size()).split(QStringLiteral(", "));
    const QString id = columns.value(0);
    // Wrapped, the statement answers with t_Marke's select list: only a statement whose
    // root is t_Marke loses nothing by it. Any other root keeps its own select list
    // outermost, where the hit word of an owner term is added before the statement runs.
    if (id == QLatin1String("t_Marke.ID") && !statement.contains(QStringLiteral(".Ähnlich")) &&
        !statement.contains(QLatin1String("W01.")) && !statement.contains(QLatin1String("t_Wort")))
        return limit + QStringLiteral("t_Marke.ID from t_Marke where ID in (") + statement +
               QStringLiteral(") Order By t_Marke.ID");

    // The FROM list holds names and aliases only: its first " WHERE " is the statement's.
    const qsizetype at = body.indexOf(QStringLiteral(" WHERE "));
    if (at < 0) return limitedForNet(statement);
    const QString tables = body.left(at), conditions = body.mid(at + 7);
    QString sorted = QStringLiteral(" Order By ") + id;
    if (!order.isEmpty()) sorted += QStringLiteral(", ") + order.mid(QStringLiteral(" Order By ").size());
    if (columns.size() > 1) sorted += QStringLiteral(", ") + columns.at(1);
    return head + tables + QStringLiteral(" WHERE (") + conditions + QStringLiteral(") AND ") + id + QStringLiteral(" IN (") +
           limit + id + from + tables + QStringLiteral(" WHERE ") + conditions + QStringLiteral(" GROUP BY ") + id +
           QStringLiteral(" Order By ") + id + u')' + sorted;
}

} // namespace hvx::sqljoin
