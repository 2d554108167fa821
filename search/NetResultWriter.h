#pragma once
// The server mode's result writer: the hits of one register of one order list, read
// from the register's index databases in batches of 200 and stored in the result tables,
// with their counts per country and a summary row per register code, all in one
// transaction per register on the result connection.
//
// Failures. Every step runs under the writer's error handler: the error goes into the
// search object's ErrorCode / ErrorDescription and four protocol lines (the last
// statement with its values written in, the result connection without password), and the
// writer goes on with the next step. Each row is inserted under a savepoint of its own, so
// that a failing row loses only itself and the transaction stays usable. At the eleventh
// failure the writer gives up and rolls its register back; the run goes on with the next
// register, whose transaction is its own. A right that a login lacks (on a result table
// or a register table) fails every row alike: the writer gives up at its first failure.
//
// Values reach the statements as bound parameters only (order number, ids, hit codes);
// numbers go in as decimal texts with a point, dates as dd.mm.yyyy (the session reads
// dates day first).

#include "platform/ServerDatabase.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QSqlRecord;

namespace hvx {

class clsSearch;
class RuntimeError;
namespace db {
class Connection;
class ServerConnection;
}
namespace ResultRows {
struct Row;
}

class NetResultWriter {
public:
    static constexpr int kBatchSize = 200;
    static constexpr int kMaxErrors = 10;

    // `connectionText` describes the result connection in the error lines; it must not
    // hold the password.
    NetResultWriter(clsSearch& search, db::ServerConnection& result, const QString& connectionText);
    ~NetResultWriter();
    NetResultWriter(const NetResultWriter&) = delete;
    NetResultWriter& operator=(const NetResultWriter&) = delete;

    // Stores the hit list of register Bestand as list ldx of the search object's running
    // order. A register outside 15, 16, 35, 36, 45, 46, 55, 56, 65, 66 does nothing.
    void FillResultBestandNet(qint16 ldx, qint32 Bestand, bool bNurListe);

    // Failures handled in the last call (0 after a clean run).
    int errorCount() const { return m_errors; }
    // True when the last call gave up and rolled its register back.
    bool gaveUp() const { return m_gaveUp; }
    // True when the last call's transaction was committed: its register is stored.
    bool committed() const { return m_committed; }
    // The description of the last call's first failure (empty after a clean run).
    const QString& firstError() const { return m_firstError; }
    // The description of the missing right the last call gave up at (empty when none).
    const QString& missingRight() const { return m_missingRight; }

    // The privileges on the result tables that the run of a save in this mode needs of
    // the result login (the highest list number is read from t_Result before any writer).
    static QList<db::TableRight> resultRights(bool bNurListe, bool countOnly);

private:
    struct Counters;
    struct Mark;

    template <class F>
    void step(F&& f);
    void fail(int number, const QString& description);

    void openConnections(qint32 main);
    void readShortCountries();
    void runBatches();
    void processPart(int teil, const QStringList& ids);
    void countPart(db::Connection& data, const QStringList& ids);
    void processMark(db::Connection& data, const QSqlRecord& record);
    void shortRow(db::Connection& data, const Mark& m, const QSqlRecord& record);
    void prepareRecord(Mark& m, const QSqlRecord& record);
    void fullRow(const Mark& m, const QSqlRecord& record);
    void ownerRows(const Mark& m);
    void historyRows(const Mark& m);
    void storeImage(const Mark& m);
    void summaryRows();
    void finish();
    void insert(const ResultRows::Row& row);
    // Runs one statement under its own savepoint, so a failed row leaves the rows before
    // it in the transaction; the statement's error is rethrown.
    void executeRow(const QString& sql, const QVariantList& values);

    clsSearch& s;
    db::ServerConnection& m_result;
    QString m_connectionText;

    qint16 m_ldx = 0;
    qint32 m_Bestand = 0;
    bool m_NurListe = false;
    int m_errors = 0;
    bool m_gaveUp = false;
    bool m_committed = false;
    QString m_firstError;
    QString m_missingRight;
    QString m_lastStatement;
    QStringList m_shortCountries;
    std::unique_ptr<db::Connection> m_position;
    std::vector<std::unique_ptr<db::Connection>> m_data;
    std::unique_ptr<Counters> m_counters;
    QHash<QString, QString> m_hitText; // of the batch, first entry of an id wins
    QHash<QString, QString> m_hitCode;
};

} // namespace hvx
