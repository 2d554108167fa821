#include "platform/BoundedRead.h"

#include <QFile>
#include <QFileInfo>

namespace hvx {

BoundedRead readFileBounded(const QString& path, qint64 maxSize, QByteArray* bytes) {
    bytes->clear();
    const QFileInfo info(path);
    if (!info.exists()) return BoundedRead::Missing;
    if (!info.isFile()) return BoundedRead::NotAFile;
    if (info.size() > maxSize) return BoundedRead::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return BoundedRead::OpenFailed;
    // One byte more than allowed: the file may have grown since the size check.
    QByteArray read = file.read(maxSize + 1);
    if (read.size() > maxSize) return BoundedRead::TooLarge;
    if (file.error() != QFileDevice::NoError) return BoundedRead::ReadFailed;
    *bytes = std::move(read);
    return BoundedRead::Ok;
}

} // namespace hvx
