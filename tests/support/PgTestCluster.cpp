/*
 * Reads the test server's address and login from a file of KEY=value lines and hands them out as
 * connection parameters, as text, or by creating a schema. Nothing is cached, so each call reads
 * the file again. Only the file is checked here; a stopped server shows when a connection is
 * opened.
 */
#include "support/PgTestCluster.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>
#include <stdexcept>

namespace testsupport {

namespace {

struct ClusterInfo {
    QString host, user, password, database;
    int port = 0;
};

ClusterInfo readInfo() {
    QString path = qEnvironmentVariable("VANTREL_PGCLUSTER_ENV");
    if (path.isEmpty()) path = QStringLiteral(VANTREL_BINARY_DIR "/pgcluster/cluster.env");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no test cluster (" + path.toStdString() +
                                 "): run the tests through ctest, or start it with tests/support/pgcluster.sh");
    ClusterInfo info;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        // Splitting at the first "=" keeps later ones in the value: "PGPASSWORD=a=b" gives "a=b".
        // A key that never appears leaves its field empty, or the port 0.
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == u"PGHOST") info.host = value;
        else if (key == u"PGPORT") info.port = value.toInt();
        else if (key == u"PGUSER") info.user = value;
        else if (key == u"PGPASSWORD") info.password = value;
        else if (key == u"PGDATABASE") info.database = value;
    }
    return info;
}

} // namespace

hvx::db::ServerParameters pgParameters(const QString& catalog) {
    const ClusterInfo info = readInfo();
    hvx::db::ServerParameters p;
    p.host = info.host;
    p.port = info.port;
    p.user = info.user;
    p.password = info.password;
    p.database = info.database;
    p.catalog = catalog;
    p.connectTimeoutSeconds = 10;
    return p;
}

QString pgServerText() {
    const ClusterInfo info = readInfo();
    return QStringLiteral("%1:%2/%3").arg(info.host).arg(info.port).arg(info.database);
}

QString pgFreshCatalog(const QString& prefix) {
    // Twelve random hex digits keep parallel tests apart; lower case matches how PostgreSQL folds
    // unquoted names.
    const QString name = prefix.toLower() + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
    hvx::db::ServerConnection c;
    // Connects without a catalog, since the schema does not exist yet.
    c.open(pgParameters());
    c.execute(QStringLiteral("CREATE SCHEMA ") + hvx::db::quoteServerIdentifier(name));
    return name;
}

} // namespace testsupport
