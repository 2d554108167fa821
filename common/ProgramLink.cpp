#include "common/ProgramLink.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace hvx::ProgramLink {

namespace {

// True when `path` is a folder of the user's (not a link) that only the user can enter.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return path.startsWith('/') && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

// `path` made or taken as a private folder; empty when it is someone else's or a link.
QString privateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0) return {};
    return path;
}

// Below the user's home, where no other user can make the folder first.
QString homeFolder() {
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const QString base = cache.startsWith('/') ? QFile::decodeName(cache) : QDir::homePath() + QStringLiteral("/.cache");
    if (base.isEmpty() || !QDir().mkpath(base)) return {};
    return privateFolder(base + QStringLiteral("/Vantrel-run"));
}

// The last resort: a fresh folder of this process's own. It keeps sockets and locks safe
// but shares them with no other process.
QString freshFolder() {
    static const QString folder = [] {
        QByteArray pattern = QFile::encodeName(systemTempFolder() + QStringLiteral("/Vantrel-%1-XXXXXX").arg(::getuid()));
        return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
    }();
    return folder;
}

} // namespace

QString runtimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) return QFile::decodeName(runtime);
    // The shared temp folder can be taken first by another user (a folder of theirs under
    // our name): then the home's cache, then a folder of this process alone.
    for (const auto& candidate : {&vantrelTempFolder, &homeFolder, &freshFolder})
        if (const QString folder = candidate(); !folder.isEmpty()) return folder;
    return {};
}

QString socketPath() {
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Vantrel.sock");
}

QString loaderLockPath() {
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/vtrLoad");
}

} // namespace hvx::ProgramLink
