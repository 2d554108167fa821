#include "result/db/ResultTables.h"

#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "platform/ServerDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace hvx::ResultTables {

namespace {

// The key of an order's lock: a 64-bit hash of its number computed by the server, so
// every writer derives the same key. Two orders that share a hash merely wait for each
// other.
const QString kKey = QStringLiteral("hashtextextended(?, 0)");

// A null text would be bound as NULL, and the lock functions answer NULL to it.
QString key(const QString& auftragsNr) { return auftragsNr.isNull() ? QStringLiteral("") : auftragsNr; }

} // namespace

QString ddl() {
    QFile file(QStringLiteral(":/vantrel/sql/ResultTables.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(err::FileNotFound, QStringLiteral("The definition of the result tables is missing."));
    return QString::fromUtf8(file.readAll());
}

QStringList statements() {
    QStringList out;
    QString current;
    for (const QString& line : ddl().split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--"))) continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

void create(db::ServerConnection& connection) {
    connection.beginTransaction();
    try {
        for (const QString& statement : statements()) connection.execute(statement);
        connection.commit();
    } catch (...) {
        if (connection.inTransaction()) connection.rollback();
        throw;
    }
}

QString orderNumberRefusal(const QString& auftragsNr) {
    if (!auftragsNr.isValidUtf16())
        return QStringLiteral("The order number holds a character that cannot be stored (a lone surrogate).");
    if (auftragsNr.contains(QChar(0)))
        return QStringLiteral("The order number holds a character that cannot be stored (NUL).");
    return {};
}

bool lockOrder(db::ServerConnection& connection, const QString& auftragsNr, int waitSeconds,
               const CancelToken* cancel) {
    // Polled rather than waited for on the server, so that a cancel request or the
    // deadline ends the wait without cancelling a statement.
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(0, waitSeconds)));
    const QString sql = QStringLiteral("SELECT pg_try_advisory_lock(") + kKey + u')';
    for (;;) {
        if (connection.queryValue(sql, {key(auftragsNr)}).toBool()) return true;
        if (deadline.hasExpired() || (cancel && cancel->isCancelled())) return false;
        QThread::msleep(100);
    }
}

void unlockOrder(db::ServerConnection& connection, const QString& auftragsNr) {
    connection.queryValue(QStringLiteral("SELECT pg_advisory_unlock(") + kKey + u')', {key(auftragsNr)});
}

} // namespace hvx::ResultTables
