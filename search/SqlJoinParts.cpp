#include "search/SqlJoinParts.h"

#include "common/modUmwandlung.h"
#include "platform/Vb.h"
#include "search/SqlText.h"

#include <QRegularExpression>
#include <algorithm>

namespace hvx::sqljoin {

QString Family::alias(int n) const { return letter + modUmwandlung::ZeroPad(n, 2); }

namespace {

// The plain tables a joined statement names, with the flag that joins each.
struct PlainTable {
    bool Joined::*on;
    const char* name; // UTF-8
};
constexpr PlainTable kPlainTables[] = {{&Joined::marke, "t_Marke"},         {&Joined::klassen, "t_Klassen"},
                                       {&Joined::laender, "t_Länder"},      {&Joined::inhaber, "t_Inhaber"},
                                       {&Joined::vertreter, "t_Vertreter"}, {&Joined::waren, "t_Waren"}};

} // namespace

QString Joined::tableOf(const QString& name) const {
    const Family* families[] = {&W, &A, &F, &I, &V, &B, &E};
    for (const Family* f : families)
        if (name.size() == 3 && name.at(0) == f->letter && name.at(1).isDigit() && name.at(2).isDigit())
            return QString::fromUtf8(f->table);
    return name;
}

void Joined::wrote(const QString& condition, bool orRun) {
    if (condition.isEmpty()) return;
    // A quoted value names no table, whatever it spells. The alias of a word list's
    // sub-select (WX01, IX01) is no table of the FROM clause: the sub-select is a test on
    // the ID of the alias it is made on, which the condition names.
    static const QRegularExpression literals(QStringLiteral("'(?:[^']|'')*'"));
    static const QRegularExpression names(
        QStringLiteral("(?<![\\w])([WAFIVBE][0-9][0-9]|t_Marke|t_Klassen|t_Länder|t_Inhaber|t_Vertreter|t_Waren)\\."),
        QRegularExpression::UseUnicodePropertiesOption);
    QString text = condition;
    text.replace(literals, QStringLiteral("''"));
    QSet<QString> named;
    for (auto it = names.globalMatch(text); it.hasNext();) named.insert(tableOf(it.next().captured(1)));
    // A term joined by OR to the one before holds where either does: only the tables both
    // name must have a row.
    if (orRun && !m_runs.isEmpty()) {
        m_runs.last().intersect(named);
        m_orRun = true;
    } else {
        m_runs << named;
    }
}

void Joined::wroteAlternatives(const QStringList& alternatives, bool orRun) {
    for (qsizetype k = 0; k < alternatives.size(); ++k) wrote(alternatives[k], orRun || k > 0);
}

QString Joined::wholeName(const QString& table, const QString& condition) {
    const int first = m_firstNameRun.value(table, run);
    m_firstNameRun.insert(table, first);
    if (first == run) return condition;
    // The outer ID is the joined row's; inside, the table's name is the sub-select's own.
    return u'(' + table + QStringLiteral(".ID IN (select ID from ") + table + QStringLiteral(" where ") + condition +
           QStringLiteral("))");
}

bool Joined::keepMarksWithoutRows() {
    // Terms joined by AND alone keep their statement: each names the tables it asks for,
    // or (a country list of unknown codes) holds for all marks or none of them anyway.
    if (!m_orRun) return false;
    QSet<QString> needed{QStringLiteral("t_Marke")};
    for (const QSet<QString>& run : std::as_const(m_runs)) needed.unite(run);
    const Family* families[] = {&W, &A, &F, &I, &V, &B, &E};
    QSet<QString> joined;
    for (const Family* f : families)
        if (f->on && f->counter > 0) joined.insert(QString::fromUtf8(f->table));
    for (const PlainTable& t : kPlainTables)
        if (this->*(t.on)) joined.insert(QString::fromUtf8(t.name));
    m_mayLack = joined.subtract(needed);
    if (m_mayLack.isEmpty()) return false;
    if (m_mayLack.contains(tableOf(root))) root = QStringLiteral("t_Marke");
    return true;
}

QString headOnRoot(const QString& head, const QString& was, const QString& now) {
    if (was == now) return head;
    QString out = head;
    const QString id = was + QStringLiteral(".ID");
    if (const qsizetype at = out.indexOf(id); at >= 0) out.replace(at, id.size(), now + QStringLiteral(".ID"));
    return out;
}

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

    // With tables joined LEFT, the ID of a table before may be missing: every join is
    // made on the root's, which every row has.
    const bool outer = !m_mayLack.isEmpty();
    const auto join = [&](const QString& table) {
        return outer && m_mayLack.contains(table) ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ");
    };
    QString prev = root;
    for (const Family* f : families) {
        if (!f->on) continue;
        const QString table = QString::fromUtf8(f->table);
        for (int k = f == rootFamily ? 2 : 1; k <= f->counter; ++k) {
            const QString a = f->alias(k);
            text += join(table) + table + QStringLiteral(" as ") + a + QStringLiteral(" ON ") + prev +
                    QStringLiteral(".ID = ") + a + QStringLiteral(".ID)");
            if (!outer) prev = a;
        }
    }
    for (const PlainTable& t : kPlainTables) {
        const QString table = QString::fromUtf8(t.name);
        if (!(this->*(t.on)) || root == table) continue;
        text += join(table) + table + QStringLiteral(" ON ") + prev + QStringLiteral(".ID = ") + table +
                QStringLiteral(".ID)");
        if (!outer) prev = table;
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

QString wordListOnRows(const QStringList& list, const QString& alias, const Family& f, int& subSelects,
                       const RowTest& test) {
    QString l;
    for (int k = 0; k < list.size(); ++k) {
        if (k == 0) l += test(alias, list[k]);
        else if (k == 1) l += QStringLiteral(" OR (") + test(alias, list[k]);
        else {
            const QString x = f.letter + QStringLiteral("X%1").arg(++subSelects, 2, 10, QChar(u'0'));
            l += QStringLiteral(" AND (") + alias + QStringLiteral(".ID in (select ") + x + QStringLiteral(".ID from ") +
                 QString::fromUtf8(f.table) + QStringLiteral(" as ") + x + QStringLiteral(" where ") + test(x, list[k]) +
                 QStringLiteral("))");
        }
    }
    if (list.size() > 2) l += u')';
    return u'(' + l + u')';
}

QString flatList(const QStringList& list, Family& f, const QString& column, const QString& eq, int& subSelects) {
    return wordListOnRows(list, f.next(), f, subSelects, [&](const QString& a, const QString& w) {
        return sqltext::hasWildcard(w) ? a + u'.' + column + QStringLiteral(" LIKE '") + sqltext::likePattern(w) + u'\''
                                       : a + u'.' + column + eq + sqltext::literal(w) + u'\'';
    });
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

QString markCapForNet(const QString& head, const QString& body, const QString& order, qint32 cap, const QString& ids) {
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
        return limit + QStringLiteral("t_Marke.ID from t_Marke where ID in (") + statement + u')' +
               (ids.isEmpty() ? QString() : QStringLiteral(" AND t_Marke.ID") + ids) + QStringLiteral(" Order By t_Marke.ID");

    // The FROM list holds names and aliases only: its first " WHERE " is the statement's.
    const qsizetype at = body.indexOf(QStringLiteral(" WHERE "));
    if (at < 0) return limitedForNet(statement);
    const QString tables = body.left(at), conditions = body.mid(at + 7);
    QString sorted = QStringLiteral(" Order By ") + id;
    if (!order.isEmpty()) sorted += QStringLiteral(", ") + order.mid(QStringLiteral(" Order By ").size());
    if (columns.size() > 1) sorted += QStringLiteral(", ") + columns.at(1);
    const QString pageConditions = ids.isEmpty() ? conditions : u'(' + conditions + QStringLiteral(") AND ") + id + ids;
    return head + tables + QStringLiteral(" WHERE (") + conditions + QStringLiteral(") AND ") + id + QStringLiteral(" IN (") +
           limit + id + from + tables + QStringLiteral(" WHERE ") + pageConditions + QStringLiteral(" GROUP BY ") + id +
           QStringLiteral(" Order By ") + id + u')' + sorted;
}

} // namespace hvx::sqljoin
