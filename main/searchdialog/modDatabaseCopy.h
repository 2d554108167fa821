#pragma once
// Local copies of the registers' position databases. The data edition often lies on an
// optical or network drive, and the position database is read once per hit; a copy in the
// per-user temp folder on a local disk makes the hit assembly fast. A copy is reused in
// later runs while it still matches its source in length and modification time.
//
// The cache keeps a list of the files it made (CacheListFileName in the cache folder);
// the clean-up deletes only those, so it never touches a file it did not write, even when
// the cache folder happens to be the data folder.

#include <QString>
#include <QtGlobal>
#include <functional>

namespace hvx::modDatabaseCopy {

// The list of the cache's own files, one name a line, inside the cache folder.
extern const QString CacheListFileName;

// The cache folder of the program's run (a per-user 0700 temp folder); "" when none can
// be made safe. Tests point it elsewhere with setCacheFolder.
QString CacheFolder();
// Overrides the cache folder; an empty text returns to the per-user temp folder.
void setCacheFolder(const QString& folder);

// The path of the file to use for `Datei` of the data edition in `Indexpfad`: a copy in
// the cache folder when the cache lies on another local device than the edition and has
// room for the file plus `ReserveMB` MiB, else the source path. Never raises and never
// reports; whatever fails, the result is the source path unless a complete copy was made
// or reused. A copy is written under a temporary name and renamed only when complete.
QString LocalDatabaseFile(const QString& Indexpfad, const QString& Datei, qint32 ReserveMB);

// Free bytes on the device that holds `path`; 0 when it cannot be asked.
qint64 DiskFree(const QString& path);

// What the cache asks of the file system; tests replace it to stand for other devices,
// removable media and full disks. Members left empty use the real file system.
struct CacheEnvironment {
    std::function<bool(const QString& folder)> isLocalFixed;
    std::function<bool(const QString& a, const QString& b)> sameDevice;
    std::function<qint64(const QString& folder)> diskFree;
};
// Installs `environment` (a default-constructed one restores the real file system).
void setCacheEnvironment(CacheEnvironment environment);

// Deletes every file of the cache's list in `folder` (the old cache folder after the
// user moved it), and the list itself. Files the cache did not make stay.
void CleanUp(const QString& folder);

} // namespace hvx::modDatabaseCopy
