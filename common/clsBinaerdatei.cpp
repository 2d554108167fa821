/*
 * Reads fixed-length records and finds keys in them by halving the record range. Both public
 * searches end in one private routine, which looks up the key and, for a count, the next larger
 * key; the distance between the two positions is the number of hits. The record length must be set
 * before opening and the key length before searching. Reads and searches share the current record
 * and its number and overwrite them, while the buffer reads leave both alone.
 */
#include "common/clsBinaerdatei.h"

#include "platform/Ansi.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"

#include <QFile>

namespace hvx {

namespace {
constexpr int kBadRecordNumber = 63;
constexpr qint32 kBlockRecords = 10000;
// No buffer the callers ask for comes near this.
constexpr qint64 kMaxBuffer = qint64(256) * 1024 * 1024;
} // namespace

clsBinaerdatei::clsBinaerdatei() = default;
// Defined here because unique_ptr needs the complete QFile type to delete it, and the header only
// declares that class.
clsBinaerdatei::~clsBinaerdatei() = default;

bool clsBinaerdatei::isOpen() const { return m_file && m_file->isOpen(); }

void clsBinaerdatei::requireOpen() const {
    if (!isOpen()) throw RuntimeError(err::BadFileNameOrNumber);
}

void clsBinaerdatei::FileOpen(const QString& path) {
    if (isOpen() || m_RecordLen <= 0) return;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) return;
    // The division drops an incomplete last record: 1050 bytes at length 100 give 10.
    m_RecordsInFile = qint32(std::min<qint64>(file->size() / m_RecordLen, INT32_MAX));
    m_file = std::move(file);
}

void clsBinaerdatei::FileClose() {
    m_file.reset();
    m_RecordsInFile = 0;
}

void clsBinaerdatei::readAt(qint64 pos, QByteArray& into) {
    if (pos < 0 || pos >= m_file->size() || !m_file->seek(pos)) return;
    const QByteArray data = m_file->read(into.size());
    // A short read replaces only the bytes that arrived, so the caller's filling (blanks or NULs)
    // stays behind them.
    into.replace(0, data.size(), data);
}

void clsBinaerdatei::ReadRecord(qint32 n) {
    requireOpen();
    if (n < 1) throw RuntimeError(kBadRecordNumber, QStringLiteral("Ungültige Datensatznummer"));
    m_Record = QByteArray(m_RecordLen, ' ');
    readAt(qint64(n - 1) * m_RecordLen, m_Record);
    m_ActualRecord = n;
}

void clsBinaerdatei::ReadPrev() {
    requireOpen();
    m_Record = QByteArray(m_RecordLen, ' ');
    if (m_ActualRecord > 1) ReadRecord(m_ActualRecord - 1);
}

void clsBinaerdatei::ReadNext() {
    requireOpen();
    m_Record = QByteArray(m_RecordLen, ' ');
    if (m_ActualRecord < m_RecordsInFile) ReadRecord(m_ActualRecord + 1);
}

QByteArray clsBinaerdatei::keyOf(const QByteArray& record, qint32 length) const {
    if (m_KeyStart < 1 || length <= 0) return {};
    return record.mid(m_KeyStart - 1, length);
}

// Needs records in ascending byte order of the key. Keys A, B, B, C and a search for B probe
// records 3, 2 and 1 and return 2. Each probe moves the current record, so callers must read their
// target again.
qint32 clsBinaerdatei::SeekPosition(const QByteArray& key, qint32 length) {
    qint32 lo = 1, hi = m_RecordsInFile + 1; // answer in [lo, hi]
    while (lo < hi) {
        const qint32 mid = lo + (hi - lo) / 2;
        ReadRecord(mid);
        if (keyOf(m_Record, length) < key) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

QByteArray clsBinaerdatei::FileSeek(const QString& key, bool count) {
    requireOpen();
    return seek(toAnsi(UCase(key)), count);
}

QByteArray clsBinaerdatei::FileSeekBin(const QByteArray& key, bool count) {
    requireOpen();
    return seek(key, count);
}

QByteArray clsBinaerdatei::seek(QByteArray k, bool count) {
    m_RecordNumberFirst = m_RecordNumberLast = m_AnzahlRecords = 0;
    const qint32 n = qint32(std::min<qsizetype>(k.size(), std::max(m_KeyLen, 0)));
    k = k.left(n);
    QByteArray next;
    if (n == 0) {
        // With no key bytes each record's key part is empty and sorts below this one byte, so a
        // count covers the whole file.
        next = QByteArray(1, char(0xFF));
    } else {
        const int last = quint8(k.at(n - 1));
        if (last == 0xFF) throw RuntimeError(err::InvalidProcedureCall);
        // Raising the last byte gives the smallest key of this length behind all hits: for "AB" it
        // is "AC", and keys AA, AB, AB, AC give first 2, last 4, count 2. 0xFF cannot be raised.
        next = k.left(n - 1) + char(last + 1);
    }
    const qint32 p = SeekPosition(k, n);
    if (m_RecordsInFile == 0) {
        m_Record = QByteArray(m_RecordLen, ' ');
        return keyOf(m_Record, m_KeyLen);
    }
    // When all keys are below, p is one past the end and the last record is read instead; its key
    // differs from k, so the counts stay 0.
    ReadRecord(std::min(p, m_RecordsInFile));
    if (count && keyOf(m_Record, n) == k) {
        m_RecordNumberFirst = p;
        m_RecordNumberLast = SeekPosition(next, n);
        m_AnzahlRecords = m_RecordNumberLast - m_RecordNumberFirst;
        // The second search moved the current record; going back to the first hit lets ReadNext
        // continue from there.
        ReadRecord(p);
    }
    return keyOf(m_Record, m_KeyLen);
}

QByteArray clsBinaerdatei::GetBuffer(qint32 von, qint32 anzahl) {
    requireOpen();
    if (von < 1) throw RuntimeError(kBadRecordNumber, QStringLiteral("Ungültige Datensatznummer"));
    if (anzahl <= 0) return {};
    const qint64 bytes = qint64(anzahl) * m_RecordLen;
    if (bytes > kMaxBuffer) throw RuntimeError(err::OutOfMemory);
    QByteArray out(bytes, '\0');
    readAt(qint64(von - 1) * m_RecordLen, out);
    return out;
}

// A part can sit anywhere in the key, so the sort order is no help and the whole file is scanned.
QByteArray clsBinaerdatei::GetBufferBestandteil(const QString& Bestandteil, qint32 von, qint32 bis,
                                                Progress* progress) {
    requireOpen();
    const QByteArray wanted = toAnsi(Bestandteil);
    QByteArray out;
    for (qint32 first = 1; first <= m_RecordsInFile; first += kBlockRecords) {
        const qint32 count = std::min(kBlockRecords, m_RecordsInFile - first + 1);
        const QByteArray block = GetBuffer(first, count);
        for (qint32 r = 0; r < count; ++r) {
            const QByteArray record = block.mid(qsizetype(r) * m_RecordLen, m_RecordLen);
            if (keyOf(record, m_KeyLen).contains(wanted)) {
                if (out.size() + record.size() > kMaxBuffer) throw RuntimeError(err::OutOfMemory);
                out += record;
            }
        }
        // Measured at the block's start: 25000 records from 0 to 100 report 0, 40 and 80.
        if (progress && m_RecordsInFile > 0)
            progress->setValue(int(von + qint64(bis - von) * first / m_RecordsInFile));
    }
    return out;
}

} // namespace hvx
