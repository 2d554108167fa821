#include "common/ProgramLink.h"

#include "platform/SpecialFolders.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace hvx::ProgramLink {

QString runtimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && runtime.startsWith('/') && ::lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & 0077) == 0)
        return QFile::decodeName(runtime);
    return vantrelTempFolder();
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
