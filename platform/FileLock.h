#pragma once
// The lock that serialises a read-change-write of one file among processes (several
// running instances share the settings, format and registry files).

#include <QString>
#include <memory>

class QLockFile;

namespace hvx {

// Takes "<path>.lock" beside the file, waiting up to `waitMs` for another holder; a
// lock left behind by a holder that died counts as stale after ten. The lock is held
// until the returned object dies. Null, with `error` set, when it cannot be had; the
// folder of `path` must exist.
std::unique_ptr<QLockFile> lockBeside(const QString& path, QString* error = nullptr, int waitMs = 5000);

} // namespace hvx
