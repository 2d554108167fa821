#pragma once
// The record offset table VTR01.HVX of a data edition: 4-byte entries, one per record of
// VTR02.HVX. Loaded into memory with the position behind the last entry; nothing in the
// program decodes the entries.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace hvx::modVTR01 {

inline constexpr qint32 kMaxEntries = 1999999;

// Reads VTR01.HVX of `dataFolder` and takes the size of VTR02.HVX. A missing file raises
// RuntimeError(FileNotFound); more than kMaxEntries entries raise
// RuntimeError(SubscriptOutOfRange) before anything is read. The old table stays on failure.
void LoadOffsets(const QString& dataFolder);

qint32 EntryCount();
// The position value behind the last entry: the size of VTR02.HVX plus 1.
qint64 EndPosition();

} // namespace hvx::modVTR01
