/*
 * Serialises access to a file through a QLockFile next to it.
 */
#include "platform/FileLock.h"

#include <QLockFile>

namespace hvx {

std::unique_ptr<QLockFile> lockBeside(const QString& path, QString* error, int waitMs) {
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(10000);
    // False on time-out and also when the lock file cannot be created; the error text does not
    // tell them apart.
    if (!lock->tryLock(waitMs)) {
        if (error) *error = QStringLiteral("cannot lock %1").arg(path);
        return nullptr;
    }
    return lock;
}

} // namespace hvx
