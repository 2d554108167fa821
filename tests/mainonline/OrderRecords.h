#pragma once
// What vtr-liveserver's record file says a watch's orders delivered, and how the batch window
// counts records, for the tests that check the texts naming a run's orders.

#include "LiveServer.h"
#include "LiveServerSetup.h"

#include <QString>
#include <QStringList>

namespace orderrecords {

// The marks the server delivered under order `nr` for register `iso`, sorted: each DELIVERY
// line of `recordFile` beside the request of the same place. The record file must hold every
// request `server` received, from its first on.
inline QStringList delivered(const hvx::LiveServer& server, const QString& recordFile, const QString& nr,
                             const QString& iso) {
    const QList<QHash<QString, QString>> fields = livetest::recordedFields(recordFile);
    QStringList out;
    for (qsizetype i = 0; i < server.requests().size() && i < fields.size(); ++i)
        if (fields.at(i).value("STEP") == u"DELIVERY" && fields.at(i).value("N") == nr &&
            server.requests().at(i).value("B") == iso)
            out += fields.at(i).value("IDS").split(u',', Qt::SkipEmptyParts);
    out.sort();
    return out;
}

// "1 Datensatz", "3 Datensätze"; "1 record", "3 records" in English.
inline QString records(qsizetype n, bool de) {
    if (n == 1) return de ? QStringLiteral("1 Datensatz") : QStringLiteral("1 record");
    return QStringLiteral("%1 %2").arg(n).arg(de ? QStringLiteral("Datensätze") : QStringLiteral("records"));
}

} // namespace orderrecords
