// Hit counts: per register from the hit lists, per procedure status and per logo from
// the register databases; RefreshResults turns an id list into a register's hit list.

#include "search/clsSearch.h"

#include "platform/Database.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "search/BoundQuery.h"
#include "search/ConnectionString.h"

#include <vector>

namespace hvx {

namespace {

// Upper limit of hit positions in one batch. With 450 hits the loops run three batches: 1 to 200,
// 201 to 400 and 401 to 450.
constexpr int kIdsPerCountStatement = 200;

// The first column of the first row, 0 without a row or for Null.
qint64 firstNumber(QSqlQuery& q) {
    if (!q.next()) return 0;
    const QVariant v = q.value(0);
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

qint32 clsSearch::Count() {
    qint32 sum = 0;
    for (int i = 0; i <= kMaxBestand; ++i) sum += Ergebnis(i).Count();
    return sum;
}

qint32 clsSearch::CountBestand(qint32 Bestand) { return Ergebnis(checkedBestand(Bestand)).Count(); }

// The status indexes each register's row of counters and passes the same check as a register
// number. The counters are filled on the first call and reused while m_StatusGezaehlt stays set.
qint32 clsSearch::CountStatus(qint16 Status) {
    const int s = checkedBestand(Status);
    if (!m_StatusGezaehlt) FillCountStatus();
    qint32 sum = 0;
    for (int i = 0; i <= kMaxBestand; ++i) sum += m_StatusAnzahl[size_t(i)][size_t(s)];
    return sum;
}

qint32 clsSearch::CountLogo() {
    if (!m_LogosGezaehlt) FillCountLogos();
    qint32 sum = 0;
    for (qint32 n : m_LogoAnzahl) sum += n;
    return sum;
}

// Starts no count itself, unlike CountLogo: it adds up what the last FillCountLogos left, so
// CountLogo or RefreshResults has to run first. The same holds for CountLogoCH and the three
// per-register getters below.
qint32 clsSearch::CountLogoDE() {
    qint32 sum = 0;
    for (qint32 n : m_LogoAnzahlDE) sum += n;
    return sum;
}

qint32 clsSearch::CountLogoCH() {
    qint32 sum = 0;
    for (qint32 n : m_LogoAnzahlCH) sum += n;
    return sum;
}

qint32 clsSearch::CountLogoBestand(qint32 Bestand) { return m_LogoAnzahl[size_t(checkedBestand(Bestand))]; }
qint32 clsSearch::CountLogoBestandDE(qint32 Bestand) { return m_LogoAnzahlDE[size_t(checkedBestand(Bestand))]; }
qint32 clsSearch::CountLogoBestandCH(qint32 Bestand) { return m_LogoAnzahlCH[size_t(checkedBestand(Bestand))]; }

void clsSearch::FillCountStatus() {
    for (int i = 0; i <= kMaxBestand; ++i) {
        m_StatusAnzahl[size_t(i)].fill(0);
        if (m_File[i]) FillCountStatusBestand(i);
    }
    m_StatusGezaehlt = true;
}

void clsSearch::FillCountStatusBestand(qint32 Bestand) {
    // The edition's database files carry no status counts; only server catalogs answer.
    if (!m_ServerDB) return;
    const QString procedure = QStringLiteral("FillCountStatusBestand");
    const qint32 main = MainBestand(Bestand);
    db::Connection connection;
    guard(connection);
    if (!Trap(procedure, [&] {
            // Thrown inside the step so that a slot without a main register goes through Trap like
            // a failed open; FillCountLogosBestand returns quietly in the same case.
            if (main == 0) throw RuntimeError(db::err::Unspecified, QStringLiteral("Kein Register ") + QString::number(Bestand));
            connection.open(ConnectionString(QString::number(main), 0, false, QString(), false));
        }))
        return;
    clsCollection& hits = Ergebnis(Bestand);
    for (qint32 first = 1; first <= hits.Count(); first += kIdsPerCountStatement) {
        QVariantList ids;
        // A hit entry starts with the id, up to the first bar, so 4711||10 yields 4711. Positions
        // count from 1, and the second condition ends the last batch at the end of the list.
        for (qint32 p = first; p < first + kIdsPerCountStatement && p <= hits.Count(); ++p) ids << hits.Item(p).section(u'|', 0, 0);
        if (ids.isEmpty()) continue;
        if (!Trap(procedure, [&] {
                QSqlQuery q = boundquery::select(connection,
                                                 QStringLiteral("SELECT COUNT(ID), Status FROM t_Marke WHERE (") +
                                                     boundquery::orList(QStringLiteral("[ID]"), ids.size()) +
                                                     QStringLiteral(") GROUP BY Status"),
                                                 ids);
                while (q.next()) {
                    const QVariant status = q.value(1);
                    if (status.isNull()) throw RuntimeError(94); // invalid use of Null
                    const int s = checkedBestand(vb::CInt(status.toDouble()));
                    // Added, not assigned, because the same status can come back in a later batch:
                    // 3 marks in the first and 2 in the second make 5.
                    m_StatusAnzahl[size_t(checkedBestand(Bestand))][size_t(s)] += q.value(0).toInt();
                }
            }))
            return;
    }
}

void clsSearch::FillCountLogos() {
    for (int i = 0; i <= kMaxBestand; ++i) {
        m_LogoAnzahl[size_t(i)] = m_LogoAnzahlDE[size_t(i)] = m_LogoAnzahlCH[size_t(i)] = 0;
        if (m_File[i]) FillCountLogosBestand(i);
    }
    m_LogosGezaehlt = true;
}

void clsSearch::FillCountLogosBestand(qint32 Bestand) {
    const QString procedure = QStringLiteral("FillCountLogosBestand");
    const size_t b = size_t(checkedBestand(Bestand));
    // Zeroed before the first return, so a register without a main register, with a failed open or
    // with a stopped statement shows 0 rather than older counts.
    m_LogoAnzahl[b] = m_LogoAnzahlDE[b] = m_LogoAnzahlCH[b] = 0;
    const qint32 main = MainBestand(Bestand);
    if (main == 0) return;
    const bool international = main == 35;

    db::Connection connection;
    guard(connection);
    if (!Trap(procedure, [&] {
            connection.open(m_ServerDB ? ConnectionString(QString::number(main), 0, true, QString(), false)
                                       : ConnectionString(QString::number(main), 0, true, PositionDatabasePath(main), false));
        }))
        return;

    static const QString logoSql =
        QStringLiteral("SELECT COUNT(ID) FROM t_Position WHERE [LogoDatei] IS NOT NULL AND (");
    // At least one of the four flags has to be nonzero. The inner join also needs a t_Länder row
    // with the same ID, so a logo without one is missing from this count but not from logoSql's.
    static const QString deSql = QStringLiteral(
        "SELECT COUNT(*) FROM t_Position INNER JOIN t_Länder ON t_Position.ID=t_Länder.ID WHERE [LogoDatei] IS NOT "
        "NULL AND ([LDE]<>0 OR [LDT]<>0 OR [LDL]<>0 OR [LDD]<>0) AND (");
    static const QString chSql = QStringLiteral(
        "SELECT COUNT(*) FROM t_Position INNER JOIN t_Länder ON t_Position.ID=t_Länder.ID WHERE [LogoDatei] IS NOT "
        "NULL AND ([LCH]<>0) AND (");

    qint64 logos = 0, de = 0, ch = 0;
    clsCollection& hits = Ergebnis(Bestand);
    for (qint32 first = 1; first <= hits.Count(); first += kIdsPerCountStatement) {
        // One id list per index part, 0 to m_MaxIndexTeil, rebuilt for each batch. On a server
        // every id lands in list 0; otherwise a batch with ids of parts 0 and 2 runs two rounds of
        // statements, and an id beyond the last part is not counted.
        std::vector<QVariantList> ids(size_t(m_MaxIndexTeil) + 1);
        for (qint32 p = first; p < first + kIdsPerCountStatement && p <= hits.Count(); ++p) {
            const QString id = hits.Item(p).section(u'|', 0, 0);
            const int k = m_ServerDB ? 0 : IndexTeilOf(id);
            if (k < int(ids.size())) ids[size_t(k)] << id;
        }
        for (const QVariantList& part : ids) {
            if (part.isEmpty()) continue;
            struct Statement {
                const QString& head;
                const QString column;
                qint64* sum;
            };
            std::vector<Statement> statements{{logoSql, QStringLiteral("[ID]"), &logos}};
            if (international) {
                // Both joined tables have an ID column, so the name must be qualified here, unlike
                // in logoSql.
                statements.push_back({deSql, QStringLiteral("t_Position.ID"), &de});
                statements.push_back({chSql, QStringLiteral("t_Position.ID"), &ch});
            }
            for (const Statement& s : statements)
                if (!Trap(procedure, [&] {
                        QSqlQuery q = boundquery::select(
                            connection, s.head + boundquery::orList(s.column, part.size()) + u')', part);
                        *s.sum += firstNumber(q);
                    }))
                    return; // counts not yet stored stay 0
        }
    }
    // Stored only after the last batch, so a register does not show a partial sum when a statement
    // in between is given up.
    m_LogoAnzahl[b] = qint32(logos);
    m_LogoAnzahlDE[b] = qint32(de);
    m_LogoAnzahlCH[b] = qint32(ch);
}

void clsSearch::RefreshResults(const QString& Suchstring, qint16 Bestand, const QString& DBServer,
                               const QString& Database, const QString& User, const QString& Password) {
    m_ErrorCode = 0;
    m_ErrorText.clear();
    const int b = checkedBestand(Bestand);
    CreateResult();
    if (m_result) m_result->setRecherchetyp(1, hvx_recherche_Identisch);
    FileClear();
    m_File[b] = true;
    m_FileNet[b] = true;
    m_DBServer[b] = DBServer;
    m_Database[b] = Database;
    m_DBUser[b] = User;
    m_DBPassword[b] = Password;
    // FillCountLogos reads the register selection and the server flag, so both have to be set
    // before it runs.
    setServerDB(true);

    clsCollection& hits = Ergebnis(b);
    hits.Clear();
    QString ids = Suchstring;
    // The list 12, 15,,18 becomes 12,15,,18; the empty piece is skipped, leaving the entries
    // 12||10, 15||10 and 18||10, whose first field the count functions read back as the id.
    ids.remove(u' ');
    // The ids are kept as list keys only; every statement binds them.
    for (const QString& id : ids.split(u',', Qt::SkipEmptyParts)) hits.Add(id + QStringLiteral("||10"), id);
    // Called directly rather than through CountLogo, which would skip the count if m_LogosGezaehlt
    // were still set from an earlier list.
    FillCountLogos();
}

} // namespace hvx
