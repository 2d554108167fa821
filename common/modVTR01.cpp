/*
 * Loads the record offset table as raw bytes and notes the size of the record file, both kept in
 * file-level variables that the two query functions read. Before the first successful load both
 * answer 0.
 */
#include "common/modVTR01.h"

#include "common/EditionFiles.h"
#include "platform/BoundedRead.h"
#include "platform/RuntimeError.h"

#include <QFileInfo>

namespace hvx::modVTR01 {

namespace {

using namespace edition_files;

QByteArray g_table;
qint64 g_end = 0;

} // namespace

void LoadOffsets(const QString& dataFolder) {
    const QString path = editionFilePath(dataFolder, kRecordOffsetFile);
    const QFileInfo records(editionFilePath(dataFolder, kRecordFile));
    if (!QFileInfo(path).isFile() || !records.isFile())
        throw RuntimeError(err::FileNotFound, QStringLiteral("File not found"), path);
    QByteArray bytes;
    // The limit leaves room for an incomplete entry behind the last permitted one; EntryCount's
    // integer division drops it, so 10 bytes count as 2 entries.
    switch (readFileBounded(path, qint64(kMaxEntries) * kRecordOffsetEntrySize + kRecordOffsetEntrySize - 1, &bytes)) {
    case BoundedRead::Ok: break;
    case BoundedRead::TooLarge: throw RuntimeError(err::SubscriptOutOfRange);
    case BoundedRead::Missing:
    case BoundedRead::NotAFile: throw RuntimeError(err::FileNotFound, QStringLiteral("File not found"), path);
    default: throw RuntimeError(err::PathFileAccessError, QStringLiteral("Path/File access error"), path);
    }
    // Both values are set after the last throw, so they belong to the same load.
    g_table = std::move(bytes);
    g_end = records.size() + 1;
}

qint32 EntryCount() { return qint32(g_table.size() / kRecordOffsetEntrySize); }

qint64 EndPosition() { return g_end; }

} // namespace hvx::modVTR01
