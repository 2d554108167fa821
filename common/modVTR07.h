#pragma once
// The owner offset table VTR07.HVX and the owner file VTR08.HVX of a data edition (layout
// in common/EditionFiles.h). The table is held in memory and the owner file kept open for
// reading between OpenOwnerFile and Close; clsInhaber reads its records through here.
// One state for the program, used on the user-interface thread only.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace hvx::modVTR07 {

// Reads VTR07.HVX of `dataFolder` whole. A missing file raises RuntimeError(FileNotFound);
// a table too large to be an owner table raises RuntimeError(OutOfMemory). The old table
// stays on failure.
void LoadOffsets(const QString& dataFolder);
// Opens VTR08.HVX of `dataFolder` for reading and takes its size; RuntimeError(FileNotFound)
// when missing.
void OpenOwnerFile(const QString& dataFolder);
// Drops the table and closes the owner file.
void Close();

// The read position (counted from 1) of owner n's record: the table's position value minus
// 1; the owner file's size plus 1 for an owner behind the table (so the last owner's record
// runs to the end of the file); 0 for n below 1 or a position value of 2^31 or more.
qint32 GetOffset(qint32 n);

// The bytes of owner n's record, bounded by the owner file: positions outside the file or
// running backwards raise RuntimeError(BadRecordNumber); no open owner file raises
// RuntimeError(BadFileNameOrNumber).
QByteArray ReadRecord(qint32 n);

} // namespace hvx::modVTR07
