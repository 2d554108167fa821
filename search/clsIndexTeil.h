#pragma once
// A run of fixed-length index records held in one byte buffer and filtered in place.
// Record i (from 0) occupies bytes RecLen·i … RecLen·i + RecLen − 1; the positions of its
// class set (6 bytes, clsKlassen::Binary), entry number (4 bytes, big-endian) and text are
// 1-based inside the record.
//
// BufferOut and ReverseTreffer write records of 36 bytes:
//   offset 0  length 25  the text, padded with blanks or cut
//   offset 25 length 1   NUL
//   offset 26 length 6   the class set
//   offset 32 length 4   the entry number
//
// The filters and the 36-byte writers need RecLen above 0 and raise
// RuntimeError(DivisionByZero) otherwise. Reading outside the buffer gives fewer bytes,
// never bytes from elsewhere.

#include <QByteArray>
#include <QString>

namespace hvx {

class EventPump;

class clsIndexTeil {
public:
    static constexpr int kOutRecordLength = 36;
    static constexpr int kOutTextLength = 25;

    qint16 RecLen() const { return m_RecLen; }
    void setRecLen(qint16 v) { m_RecLen = v; }
    qint16 PosKlassen() const { return m_PosKlassen; }
    void setPosKlassen(qint16 v) { m_PosKlassen = v; }
    qint16 PosHvxNr() const { return m_PosHvxNr; }
    void setPosHvxNr(qint16 v) { m_PosHvxNr = v; }
    qint16 PosText() const { return m_PosText; }
    void setPosText(qint16 v) { m_PosText = v; }
    qint16 LenText() const { return m_LenText; }
    void setLenText(qint16 v) { m_LenText = v; }
    const QByteArray& Buffer() const { return m_Buffer; }
    void setBuffer(const QByteArray& v) { m_Buffer = v; }

    QByteArray Record(qint32 i) const;
    QByteArray KlassenBin(qint32 i) const;
    QByteArray HvxNrBin(qint32 i) const;
    QByteArray Text(qint32 i) const;
    // Whole records in the buffer; 0 while RecLen is 0 or less.
    qint32 Count() const;

    // Keeps the records sharing a class with the 6-byte set; a record without classes is
    // always kept, and a search set without classes keeps everything.
    void FilterKlassenBin(const QByteArray& SuchKlassenBin);
    // The same for a class list text ("1-3, 9").
    void FilterKlassen(const QString& SuchKlassen);
    // Keeps the records whose first 25 text bytes contain Bestandteil (upper-cased both).
    void FilterBestandteil(const QString& Bestandteil);
    // Keeps the first record of each entry number (its low three bytes); numbers above
    // 2000000 are always kept.
    void FilterDoppelteHVXNr();
    bool IsHvxNr(const QByteArray& nr) const;
    QByteArray BufferOut() const;
    // Replaces the buffer by 36-byte records with the text reversed; RecLen and the
    // positions stay as they were.
    void ReverseTreffer();

    // Lets the caller's window live while the filters run (null: nothing).
    void setEventPump(EventPump* pump) { m_pump = pump; }

    // The first n bytes of the trimmed text in reverse order, padded with blanks or cut
    // to `length`.
    static QByteArray ReverseText(const QByteArray& text, qint32 length);

private:
    void requireRecLen() const;
    void pump() const;
    QByteArray outRecord(qint32 i, const QByteArray& text) const;

    QByteArray m_Buffer;
    qint16 m_RecLen = 0;
    qint16 m_PosKlassen = 0;
    qint16 m_PosHvxNr = 0;
    qint16 m_PosText = 0;
    qint16 m_LenText = 0;
    EventPump* m_pump = nullptr;
};

} // namespace hvx
