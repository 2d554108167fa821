#pragma once

#include <QString>

namespace hvx {

// True when the file named by the trimmed path exists and is not empty (a file of zero
// bytes counts as missing). Leaves the trimmed path in `path`. Never fails.
bool FileExists(QString& path);

} // namespace hvx
