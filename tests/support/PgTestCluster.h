#pragma once
// The throwaway PostgreSQL cluster of the test suite. ctest starts it once for the whole
// run (fixture "pgcluster", tests/support/pgcluster.sh) and stops it afterwards; test
// executables that use it are registered with vantrel_test(... FIXTURES pgcluster).
// Each test works in a schema of its own, so tests may run in parallel.
//
// Outside ctest, start it by hand:
//   tests/support/pgcluster.sh start <build>/pgcluster   (and "stop" afterwards)

#include "platform/ServerDatabase.h"

#include <QString>

namespace testsupport {

// How to reach the cluster; raises std::runtime_error when it is not running (a test
// that needs it fails: it is never skipped).
hvx::db::ServerParameters pgParameters(const QString& catalog = {});
// The server text a host would pass: "127.0.0.1:port/database".
QString pgServerText();
// A new, empty schema with a unique name starting with `prefix`; returns its name, to be
// used as the catalog.
QString pgFreshCatalog(const QString& prefix);

} // namespace testsupport
