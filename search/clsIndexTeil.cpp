/*
 * Reads and filters fixed-length records that lie end to end in one byte buffer. Record cuts one
 * out by its index, and the field readers take their bytes from that copy at the configured
 * positions. Each filter gathers the kept records in a second buffer and assigns it only after its
 * loop, so indexes and Count stay valid meanwhile. Record length and positions have to be set
 * first.
 */
#include "search/clsIndexTeil.h"

#include "common/clsKlassen.h"
#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <vector>

namespace hvx {

namespace {

// Bytes `pos` (1-based) … pos + len − 1 of a record, clipped to the record.
QByteArray part(const QByteArray& record, int pos, int len) {
    // A negative length would make mid return everything up to the end of the record.
    if (pos < 1 || len <= 0) return {};
    return record.mid(pos - 1, len);
}

// Entry numbers up to this are remembered by FilterDoppelteHVXNr.
constexpr qint32 kMaxRemembered = 2000000;

} // namespace

// Without a record length Count() is 0, so a filter would silently empty the buffer; the error
// stops it before that.
void clsIndexTeil::requireRecLen() const {
    if (m_RecLen <= 0) throw RuntimeError(err::DivisionByZero);
}

void clsIndexTeil::pump() const {
    if (m_pump) m_pump->pump();
}

QByteArray clsIndexTeil::Record(qint32 i) const {
    if (i < 0 || m_RecLen <= 0) return {};
    return m_Buffer.mid(qsizetype(m_RecLen) * i, m_RecLen);
}

QByteArray clsIndexTeil::KlassenBin(qint32 i) const { return part(Record(i), m_PosKlassen, 6); }
QByteArray clsIndexTeil::HvxNrBin(qint32 i) const { return part(Record(i), m_PosHvxNr, 4); }
QByteArray clsIndexTeil::Text(qint32 i) const { return part(Record(i), m_PosText, m_LenText); }

qint32 clsIndexTeil::Count() const { return m_RecLen <= 0 ? 0 : qint32(m_Buffer.size() / m_RecLen); }

void clsIndexTeil::FilterKlassenBin(const QByteArray& SuchKlassenBin) {
    requireRecLen();
    const QByteArray none(6, '\0');
    if (SuchKlassenBin == none) return;
    QByteArray kept;
    for (qint32 i = 0; i < Count(); ++i) {
        const QByteArray k = KlassenBin(i);
        // One shared bit is enough: class byte 0x04 against search byte 0x06 gives 0x04 and keeps
        // the record, 0x08 gives 0 and does not.
        bool keep = k == none;
        for (int b = 0; !keep && b < 6 && b < k.size() && b < SuchKlassenBin.size(); ++b)
            keep = (quint8(k.at(b)) & quint8(SuchKlassenBin.at(b))) != 0;
        if (keep) kept += Record(i);
        pump();
    }
    m_Buffer = kept;
}

void clsIndexTeil::FilterKlassen(const QString& SuchKlassen) {
    clsKlassen k;
    k.setKlassentext(SuchKlassen);
    FilterKlassenBin(latin1Bytes(k.Binary()));
}

void clsIndexTeil::FilterBestandteil(const QString& Bestandteil) {
    requireRecLen();
    const QString wanted = UCase(Bestandteil);
    QByteArray kept;
    for (qint32 i = 0; i < Count(); ++i) {
        // An empty Bestandteil is contained in any text, so it keeps all records.
        if (UCase(fromAnsi(part(Record(i), m_PosText, kOutTextLength))).contains(wanted)) kept += Record(i);
        pump();
    }
    m_Buffer = kept;
}

void clsIndexTeil::FilterDoppelteHVXNr() {
    // Returns quietly without a record length, where the other filters raise an error.
    if (m_Buffer.isEmpty() || m_RecLen <= 0) return;
    std::vector<bool> seen(size_t(kMaxRemembered) + 1, false);
    QByteArray kept;
    for (qint32 i = 0; i < Count(); ++i) {
        // The zero bytes in front make sure that three bytes exist even for a cut field. The bytes
        // 00 01 02 03 give 0x010203, which is 66051.
        const QByteArray low = (QByteArray(3, '\0') + HvxNrBin(i).right(3)).right(3);
        const qint32 n = qint32((quint8(low.at(0)) << 16) | (quint8(low.at(1)) << 8) | quint8(low.at(2)));
        if (n > kMaxRemembered) {
            kept += Record(i);
        } else if (!seen[size_t(n)]) {
            seen[size_t(n)] = true;
            kept += Record(i);
        }
        pump();
    }
    m_Buffer = kept;
}

// Compares raw bytes, so nr has to be in the stored four-byte form.
bool clsIndexTeil::IsHvxNr(const QByteArray& nr) const {
    requireRecLen();
    for (qint32 i = 0; i < Count(); ++i)
        if (HvxNrBin(i) == nr) return true;
    return false;
}

// Padding first and cutting afterwards gives each field its exact width whatever the source holds:
// 25 + 1 + 6 + 4 = 36 bytes.
QByteArray clsIndexTeil::outRecord(qint32 i, const QByteArray& text) const {
    QByteArray r = (text + QByteArray(kOutTextLength, ' ')).left(kOutTextLength);
    r += '\0';
    r += (KlassenBin(i) + QByteArray(6, '\0')).left(6);
    r += (HvxNrBin(i) + QByteArray(4, '\0')).left(4);
    return r;
}

QByteArray clsIndexTeil::BufferOut() const {
    requireRecLen();
    QByteArray out;
    for (qint32 i = 0; i < Count(); ++i) out += outRecord(i, Text(i));
    return out;
}

void clsIndexTeil::ReverseTreffer() {
    requireRecLen();
    QByteArray out;
    for (qint32 i = 0; i < Count(); ++i) out += outRecord(i, ReverseText(Text(i), kOutTextLength));
    // To read the new records, the caller sets RecLen 36, PosText 1, LenText 25, PosKlassen 27 and
    // PosHvxNr 33.
    m_Buffer = out;
}

QByteArray clsIndexTeil::ReverseText(const QByteArray& text, qint32 length) {
    // Only the length of the trimmed text counts: its first n bytes are reversed.
    qsizetype a = 0, e = text.size();
    while (a < e && text.at(a) == ' ') ++a;
    while (e > a && text.at(e - 1) == ' ') --e;
    // "ABC  " has n = 3 and becomes "CBA", padded again to the wanted length.
    const qsizetype n = e - a;
    QByteArray r = text.left(n);
    std::reverse(r.begin(), r.end());
    if (length < 0) length = 0;
    return (r + QByteArray(length, ' ')).left(length);
}

} // namespace hvx
