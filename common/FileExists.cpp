/*
 * Tests the trimmed path on disk; a folder fails isFile() and so counts as missing.
 */
#include "common/FileExists.h"

#include "platform/Vb.h"

#include <QFileInfo>

namespace hvx {

bool FileExists(QString& path) {
    path = vb::Trim(path);
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() != 0;
}

} // namespace hvx
