#pragma once
// The server-mode suites share one copy of the sample edition on the test cluster. Each test
// runs in a process of its own under ctest and the suites run side by side: whichever comes
// first loads a set of registers, the others find it, and one advisory lock keeps two from
// loading at once.

#include "platform/ServerDatabase.h"
#include "support/PgTestCluster.h"
#include "tests/support/SampleEdition.h"
#include "tools/serverindex/ServerIndexLoader.h"

#include <QList>
#include <QString>
#include <functional>

namespace sharededition {

// Loads `registers` of the sample edition unless the table public.<loaded> says they are
// there. Call it under the lock (underLock).
inline void loadOnce(hvx::db::ServerConnection& c, const QString& loaded, const QList<int>& registers) {
    if (!c.queryValue(QStringLiteral("SELECT to_regclass('public.%1') IS NULL").arg(loaded)).toBool()) return;
    serverindex::loadEdition(c, testsupport::sampleEdition(), registers);
    c.execute(QStringLiteral("CREATE TABLE public.%1 (x integer)").arg(loaded));
}

// Registers 15 and 35, which every server-mode suite reads, then `more` (a suite's own
// registers, tables and logins), all under the lock; the lock is given back however it ends.
inline void underLock(const std::function<void(hvx::db::ServerConnection&)>& more = {}) {
    hvx::db::ServerConnection c;
    c.open(testsupport::pgParameters());
    c.queryValue(QStringLiteral("SELECT pg_advisory_lock(360360)"));
    try {
        loadOnce(c, QStringLiteral("servermode_edition_loaded"), {15, 35});
        if (more) more(c);
    } catch (...) {
        c.queryValue(QStringLiteral("SELECT pg_advisory_unlock(360360)"));
        throw;
    }
    c.queryValue(QStringLiteral("SELECT pg_advisory_unlock(360360)"));
}

} // namespace sharededition
