#pragma once
// Reading a whole file whose size is capped before anything is allocated: a file can state
// any size, and one that grows between the size check and the read is caught too.

#include <QByteArray>
#include <QString>

namespace hvx {

enum class BoundedRead {
    Ok,
    Missing,    // nothing at the path
    NotAFile,   // a folder or another kind of entry
    TooLarge,   // above the cap, found by its size or while reading
    OpenFailed, // exists but cannot be opened (rights)
    ReadFailed, // the read itself failed
};

// Reads the file at `path` into `bytes` when it holds at most `maxSize` bytes. `bytes` is
// left empty unless the outcome is Ok.
BoundedRead readFileBounded(const QString& path, qint64 maxSize, QByteArray* bytes);

} // namespace hvx
