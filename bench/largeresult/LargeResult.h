#pragma once
// The large result the result benchmarks share: the hit lists of eight similarity searches
// on the large edition, records and all, as a user's watch result holds them. Made once
// through the program's own search and fill, then kept as a result file beside the edition.

#include "bench/support/Figures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hvx {
class clsResult;
}

namespace largeresult {

// Stops the program with the texts of every box the library would have shown.
[[noreturn]] void fail(const char* what);

// The result file of the searches for `words` in register 15 of `edition` (one list per
// word), made when missing. Prints what it made.
QString resultFile(const QString& edition, const QStringList& words);

// A hash of everything a result file carries: every list's values and every mark's fields
// and record parts, in list, register and mark order.
QByteArray contentHash(hvx::clsResult& result);

// Marks of all lists.
qint64 markCount(hvx::clsResult& result);

// The process's resident and peak memory in MiB.
double residentMiB();
double peakMiB();

// The median of runs, in ms.
using benchfigures::median;

} // namespace largeresult
