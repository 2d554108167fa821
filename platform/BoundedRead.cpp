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
    // Room for what the file holds now, not for the cap: a small file read under a large
    // cap must not take (and keep) the cap's worth of memory. Reading goes on in pieces up
    // to one byte beyond the cap, as the file may have grown since the size check.
    QByteArray read;
    read.reserve(qsizetype(info.size()));
    constexpr qint64 kPiece = 64 * 1024;
    char piece[kPiece];
    for (;;) {
        const qint64 left = maxSize - qint64(read.size()); // never negative here
        const qint64 n = file.read(piece, left < kPiece ? left + 1 : kPiece);
        if (n < 0) return BoundedRead::ReadFailed;
        if (n == 0) break;
        read.append(piece, qsizetype(n));
        if (read.size() > maxSize) return BoundedRead::TooLarge;
    }
    if (file.error() != QFileDevice::NoError) return BoundedRead::ReadFailed;
    if (read.capacity() > read.size() + read.size() / 8 + 64) read.squeeze();
    *bytes = std::move(read);
    return BoundedRead::Ok;
}

} // namespace hvx
