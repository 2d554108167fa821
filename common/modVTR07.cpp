/*
 * Reads owner records by way of an offset table: a record runs from its own entry's position to
 * that of the next owner. Table, open file and file size sit in one shared State. LoadOffsets and
 * OpenOwnerFile fill it, in either order, and both are needed before ReadRecord gives real data;
 * Close empties it. Failures in loading, opening and reading are raised as RuntimeError.
 */
#include "common/modVTR07.h"

#include "common/EditionFiles.h"
#include "platform/BoundedRead.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <limits>
#include <memory>

namespace hvx::modVTR07 {

namespace {

using namespace edition_files;

constexpr int kBadRecordNumber = 63;
// An owner table of 64 million owners; nothing real comes near it.
constexpr qint64 kMaxTable = qint64(512) * 1024 * 1024;

struct State {
    QByteArray table;
    std::unique_ptr<QFile> owners;
    qint64 ownerSize = 0;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void LoadOffsets(const QString& dataFolder) {
    const QString path = editionFilePath(dataFolder, kOwnerOffsetFile);
    QByteArray bytes;
    switch (readFileBounded(path, kMaxTable, &bytes)) {
    case BoundedRead::Ok: break;
    case BoundedRead::TooLarge: throw RuntimeError(err::OutOfMemory, QStringLiteral("Out of memory"), path);
    case BoundedRead::Missing:
    case BoundedRead::NotAFile: throw RuntimeError(err::FileNotFound, QStringLiteral("File not found"), path);
    default: throw RuntimeError(err::PathFileAccessError, QStringLiteral("Path/File access error"), path);
    }
    state().table = std::move(bytes);
}

void OpenOwnerFile(const QString& dataFolder) {
    const QString path = editionFilePath(dataFolder, kOwnerFile);
    if (!QFile::exists(path)) throw RuntimeError(err::FileNotFound, QStringLiteral("File not found"), path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw RuntimeError(err::PathFileAccessError, QStringLiteral("Path/File access error"), path);
    state().ownerSize = file->size();
    // Replacing the pointer closes the file opened before. The checks that throw are done by now,
    // so a failed call leaves the old file in use.
    state().owners = std::move(file);
}

void Close() {
    state().table.clear();
    state().owners.reset();
    state().ownerSize = 0;
}

qint32 GetOffset(qint32 n) {
    const State& s = state();
    if (n < 1) return 0;
    // Entry n must lie wholly in the table. Behind it the end of the file stands in: with 100
    // bytes the answer is 101, so the last record runs through byte 100. The result is capped to
    // fit qint32.
    if (s.table.size() < qint64(n) * kOwnerEntrySize)
        return qint32(std::min<qint64>(s.ownerSize + 1, std::numeric_limits<qint32>::max()));
    const quint32 p = readBigEndian32(s.table.constData() + (qint64(n) - 1) * kOwnerEntrySize);
    if (p >= 0x80000000u) return 0;
    return qint32(p) - 1;
}

QByteArray ReadRecord(qint32 n) {
    State& s = state();
    if (!s.owners) throw RuntimeError(err::BadFileNameOrNumber);
    // Table values 2 and 12 give a = 1 and b = 11, so ten bytes are read from file offset 0. An
    // owner behind the table gets the same value twice and so an empty record, not an error.
    const qint64 a = GetOffset(n), b = GetOffset(n + 1);
    // Both ends inside the file (b may stand just behind its last byte), never backwards.
    if (a < 1 || b < a || b - 1 > s.ownerSize)
        throw RuntimeError(kBadRecordNumber, QStringLiteral("Bad record number"), s.owners->fileName());
    if (!s.owners->seek(a - 1))
        throw RuntimeError(err::PathFileAccessError, QStringLiteral("Path/File access error"), s.owners->fileName());
    const QByteArray bytes = s.owners->read(b - a);
    if (bytes.size() != b - a)
        throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Input past end of file"), s.owners->fileName());
    return bytes;
}

} // namespace hvx::modVTR07
