#pragma once
// Folders the original took from the shell, and the file-system habits every save uses.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace hvx {

// Application data: $XDG_CONFIG_HOME, or ~/.config when unset or not absolute.
QString appDataFolder();
// The user's documents folder ($XDG_DOCUMENTS_DIR as QStandardPaths knows it, else $HOME).
QString documentsFolder();
// The folder of the running program.
QString programFolder();
// The system temp folder ($TMPDIR or /tmp), without trailing slash.
QString systemTempFolder();

// The per-user "Vantrel" temp folder: <system temp>/Vantrel-<uid>, created 0700.
// Returns an empty string when it cannot be made safe: it exists but is not a folder,
// belongs to someone else, or is a symbolic link.
QString vantrelTempFolder();
// A new, unique file name in the Vantrel temp folder with the given suffix (".jpg");
// the file is created empty (0600) so no other process can take the name. Empty on failure.
QString uniqueTempFile(const QString& suffix);

// The name of `name` inside `folder` as it exists on disk, matched without regard to case
// (data editions come from case-insensitive media). Returns folder + "/" + the found name,
// or folder + "/" + name when nothing matches.
QString findFileNoCase(const QString& folder, const QString& name);

// What tells that a file was replaced or written since it was last seen: its device,
// inode, size and modification time (to the nanosecond) as text; empty when the file
// cannot be read. One stat call, no time-zone conversion: the search asks it of every
// part before each statement.
QString fileStamp(const QString& path);

// Writes a file through a temporary file in the target's folder that is renamed over the
// target only when `write` returned true and everything reached the disk. On any failure
// the old file is untouched and no temporary file is left. `error` gets a message.
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                         QString* error = nullptr);
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace hvx
