/*
 * Creates a uniquely named empty file and hands back only its path.
 */
#include "common/modSystemFolder.h"

#include "platform/SpecialFolders.h"

#include <QTemporaryFile>

namespace hvx::modSystemFolder {

QString GetTempFileName(const QString& prefix, const QString& folder) {
    QString dir = folder.isEmpty() ? systemTempFolder() : folder;
    if (!dir.endsWith(u'/')) dir += u'/';
    QTemporaryFile file(dir + prefix.left(3) + QStringLiteral("XXXXXX.TMP"));
    // Without this the destructor would delete the file when the function returns.
    file.setAutoRemove(false);
    if (!file.open()) return {};
    return file.fileName();
}

} // namespace hvx::modSystemFolder
