/*
 * Decides for one database file whether its original or a local copy gets used, and makes,
 * refreshes or deletes such copies. LocalDatabaseFile runs its tests from folder names through
 * devices to free space, and each failed test falls back to the source path. Copies are entered in
 * a list file that CleanUp later works through. The folder override and the environment hooks are
 * process-wide state, so setting them affects every later call.
 */
#include "main/searchdialog/modDatabaseCopy.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringList>

namespace hvx::modDatabaseCopy {

const QString CacheListFileName = QStringLiteral("VantrelCache.lst");

namespace {

QString& folderOverride() {
    static QString folder;
    return folder;
}

CacheEnvironment& environment() {
    static CacheEnvironment env;
    return env;
}

QString withSlash(QString folder) {
    folder = folder.trimmed();
    // Blank input stays empty instead of becoming "/", so callers can test the result for "no
    // folder".
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    return folder;
}

// A device fit for a cache: mounted, writable and local. Network file systems count as
// remote whatever their mount point says.
bool isLocalFixed(const QStorageInfo& storage) {
    if (!storage.isValid() || !storage.isReady() || storage.isReadOnly()) return false;
    static const QStringList remote{"nfs", "nfs4", "cifs", "smb", "smb3", "smbfs", "sshfs", "fuse.sshfs",
                                    "afs", "9p", "davfs", "fuse.davfs2", "ncpfs", "iso9660", "udf"};
    return !remote.contains(QString::fromLatin1(storage.fileSystemType()).toLower());
}

QStringList readList(const QString& folder) {
    QFile f(folder + CacheListFileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList names;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        // CleanUp appends these names to its folder and deletes the result, so an entry with a
        // slash could reach outside it. Trimming also takes off the "\r" of a list with Windows
        // line ends.
        if (!name.isEmpty() && !name.contains(u'/') && !names.contains(name)) names << name;
    }
    return names;
}

void addToList(const QString& folder, const QString& name) {
    QStringList names = readList(folder);
    if (names.contains(name)) return;
    names << name;
    writeFileAtomically(folder + CacheListFileName, (names.join(u'\n') + u'\n').toUtf8());
}

// Copies `source` to `target` through a temporary file in the target's folder and gives
// the copy the source's modification time, so a later run can tell it is the same file.
bool copyWhole(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        // An empty read alone is not a failure; only together with an error state does it end the
        // copy. Returning before commit() discards the temporary file and leaves the target as it
        // was.
        if (buffer.isEmpty() && in.error() != QFile::NoError) return false;
        if (out.write(buffer) != buffer.size()) return false;
    }
    if (in.error() != QFile::NoError || !out.commit()) return false;
    QFile copy(target);
    // The time is set after the commit, on the finished file. A copy that cannot be stamped is
    // deleted, because the reuse test in LocalDatabaseFile would not recognise it.
    if (!copy.open(QIODevice::ReadWrite) ||
        !copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime)) {
        copy.close();
        QFile::remove(target);
        return false;
    }
    return true;
}

} // namespace

QString CacheFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return vantrelTempFolder();
}

void setCacheFolder(const QString& folder) { folderOverride() = folder; }

void setCacheEnvironment(CacheEnvironment env) { environment() = std::move(env); }

qint64 DiskFree(const QString& path) {
    QStorageInfo storage(path);
    // With 0 the room test in LocalDatabaseFile fails, so an unknown device gets no copy.
    if (!storage.isValid() || !storage.isReady()) return 0;
    const qint64 free = storage.bytesFree();
    return free > 0 ? free : 0;
}

QString LocalDatabaseFile(const QString& Indexpfad, const QString& Datei, qint32 ReserveMB) {
    const QString folder = withSlash(Indexpfad);
    const QString name = Datei.trimmed();
    const QString source = findFileNoCase(QDir::cleanPath(folder), name);
    const QString cache = withSlash(CacheFolder());
    // A name with a folder part would leave the cache folder.
    if (cache.isEmpty() || name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".." ||
        name == u'.' || name == CacheListFileName)
        return source;

    const CacheEnvironment& env = environment();
    if (!(env.isLocalFixed ? env.isLocalFixed(cache) : isLocalFixed(QStorageInfo(cache)))) return source;
    // canonicalPath resolves links and "..", so two spellings of one folder are recognised and the
    // source is never taken for its own stale copy.
    if (QDir(folder).canonicalPath() == QDir(cache).canonicalPath()) return source;
    if (env.sameDevice) {
        if (env.sameDevice(folder, cache)) return source;
    } else {
        const QStorageInfo editionStorage(folder);
        if (editionStorage.isValid() && editionStorage.device() == QStorageInfo(cache).device()) return source;
    }

    const QString copy = cache + name;
    const QFileInfo src(source);
    const QFileInfo dst(copy);
    if (src.isFile() && dst.isFile() && src.size() == dst.size() && src.lastModified() == dst.lastModified())
        return copy;

    // exists() follows links and is false for a dangling one, hence the extra isSymLink test.
    // Removing the stale copy before measuring lets its space count as free.
    if (dst.exists() || dst.isSymLink()) {
        QFile::remove(copy);
        if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) return source;
    }
    if (!src.isFile()) return source;
    const qint64 free = env.diskFree ? env.diskFree(cache) : DiskFree(cache);
    // A 300 MiB file with ReserveMB 200 needs more than 500 MiB free; exactly 500 is refused. The
    // qint64 cast keeps a reserve of 2048 or more from overflowing 32 bits.
    if (free <= src.size() + qint64(ReserveMB) * 1024 * 1024) return source;
    // Listed before copying, so a run that ends midway leaves no finished copy that the list
    // lacks; a listed name without a file does no harm in CleanUp.
    addToList(cache, name);
    if (!copyWhole(source, copy)) {
        QFile::remove(copy);
        return source;
    }
    return copy;
}

void CleanUp(const QString& folder) {
    const QString dir = withSlash(folder);
    if (dir.isEmpty()) return;
    for (const QString& name : readList(dir)) QFile::remove(dir + name);
    // The list goes last, so a clean-up broken off midway can be repeated from it.
    QFile::remove(dir + CacheListFileName);
}

} // namespace hvx::modDatabaseCopy
