#pragma once
// Unique temporary files for the program's own use.

#include <QString>

namespace hvx::modSystemFolder {

// A new, empty file in `folder` (the system temp folder when empty) whose name starts with
// the first three characters of `prefix` and ends in ".TMP"; the file is created
// exclusively (0600), so the name stays the caller's. An empty text when it cannot be made.
QString GetTempFileName(const QString& prefix, const QString& folder);

} // namespace hvx::modSystemFolder
