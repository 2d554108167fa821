#pragma once
// Fixed-length records read from a file that is sorted ascending by a key inside each
// record, with a binary search for a key and the count of the records that hold it.
// Records are numbered from 1; KeyStart is 1-based inside a record.
//
// Nothing is created or written: a path that names no file leaves the object closed,
// and the reading members raise RuntimeError(BadFileNameOrNumber) while it is closed.
// Record numbers outside the file read blanks (ReadRecord below 1 raises
// RuntimeError(63, bad record number)); a stated count is bounded by the file before
// anything is allocated.

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

namespace hvx {

class Progress;

class clsBinaerdatei {
public:
    clsBinaerdatei();
    ~clsBinaerdatei();
    clsBinaerdatei(const clsBinaerdatei&) = delete;
    clsBinaerdatei& operator=(const clsBinaerdatei&) = delete;

    // Opens the file for reading; does nothing while a file is open or while RecordLen is
    // 0 or less. RecordsInFile becomes the number of whole records.
    void FileOpen(const QString& path);
    void FileClose();
    bool isOpen() const;

    void ReadRecord(qint32 n);
    // The record before / after the current one; at either end Record is blanks and
    // ActualRecord stays.
    void ReadPrev();
    void ReadNext();
    // The key part (KeyLen bytes from KeyStart) of the first record whose key is not below
    // `key` (upper-cased, cut to KeyLen). With `count`, when that record holds the key:
    // RecordNumberFirst, RecordNumberLast (first record behind the key) and AnzahlRecords.
    QByteArray FileSeek(const QString& key, bool count = false);
    // FileSeek over the key's bytes as given: no upper-casing (keys of class numbers).
    QByteArray FileSeekBin(const QByteArray& key, bool count = false);
    // `anzahl` records from record `von` as one buffer (NUL bytes where the file ends).
    QByteArray GetBuffer(qint32 von, qint32 anzahl);
    // Every record whose key part contains `Bestandteil` (exact bytes), in file order,
    // read in blocks of 10000 records; Progress (optional) moves from von towards bis.
    QByteArray GetBufferBestandteil(const QString& Bestandteil, qint32 von, qint32 bis, Progress* progress = nullptr);

    qint32 RecordLen() const { return m_RecordLen; }
    void setRecordLen(qint32 v) { m_RecordLen = v; }
    qint32 RecordsInFile() const { return m_RecordsInFile; }
    qint32 ActualRecord() const { return m_ActualRecord; }
    void setActualRecord(qint32 v) { m_ActualRecord = v; }
    const QByteArray& Record() const { return m_Record; }
    qint32 KeyStart() const { return m_KeyStart; }
    void setKeyStart(qint32 v) { m_KeyStart = v; }
    qint32 KeyLen() const { return m_KeyLen; }
    void setKeyLen(qint32 v) { m_KeyLen = v; }
    qint32 RecordNumberFirst() const { return m_RecordNumberFirst; }
    qint32 RecordNumberLast() const { return m_RecordNumberLast; }
    qint32 AnzahlRecords() const { return m_AnzahlRecords; }

private:
    void requireOpen() const;
    // Reads `len` bytes at byte offset `pos` over `into` (bytes past the end stay).
    void readAt(qint64 pos, QByteArray& into);
    QByteArray keyOf(const QByteArray& record, qint32 length) const;
    // First record whose key part (length bytes) is not below the key; RecordsInFile + 1
    // when all are below.
    qint32 SeekPosition(const QByteArray& key, qint32 length);
    QByteArray seek(QByteArray key, bool count);

    std::unique_ptr<QFile> m_file;
    qint32 m_RecordLen = 0;
    qint32 m_RecordsInFile = 0;
    qint32 m_ActualRecord = 0;
    qint32 m_KeyStart = 1;
    qint32 m_KeyLen = 0;
    QByteArray m_Record;
    qint32 m_RecordNumberFirst = 0;
    qint32 m_RecordNumberLast = 0;
    qint32 m_AnzahlRecords = 0;
};

} // namespace hvx
