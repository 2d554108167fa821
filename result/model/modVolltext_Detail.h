#pragma once
// Cutting helpers shared by the full-text record readers (modVolltext, clsMarken). Not
// part of the library's interface.
//
// They follow the Basic run time the record format was written against: splitting a
// zero-length text gives no fields at all (not one empty field), and reading a byte that
// is not there is an error, which the trapping procedures turn into an empty value.

#include "platform/RuntimeError.h"
#include "result/model/VolltextLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstring>

namespace hvx::modVolltext::detail {

// Text split at `sep`; the zero-length text gives an empty list.
inline QStringList splitVb(const QString& text, QChar sep) {
    if (text.isEmpty()) return {};
    return text.split(sep);
}

// The sections of a variable part: cut at TAB when it holds one, else at "º".
inline QStringList sections(const QString& text) {
    return splitVb(text, text.contains(layout::kSectionTab) ? layout::kSectionTab : layout::kSectionOrdinal);
}

// Section `n` of `text`; false when the record does not reach it.
// The same piece sections(text) would give, found without cutting the whole record: a
// field read runs for every mark shown, loaded or exported.
inline bool section(const QString& text, int n, QString* out) {
    if (n < 0 || text.isEmpty()) return false;
    const QChar sep = text.contains(layout::kSectionTab) ? layout::kSectionTab : layout::kSectionOrdinal;
    qsizetype start = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype at = text.indexOf(sep, start);
        if (at < 0) return false;
        start = at + 1;
    }
    qsizetype end = text.indexOf(sep, start);
    if (end < 0) end = text.size();
    *out = text.mid(start, end - start);
    return true;
}

// section() over a variable part given as its Windows-1252 bytes: the bytes of the piece
// section(fromAnsi(text), n) gives, without converting the record (the separators are
// single bytes in the code page).
inline bool sectionAnsi(QByteArrayView text, int n, QByteArrayView* out) {
    if (n < 0 || text.isEmpty()) return false;
    const char* data = text.data();
    const size_t size = size_t(text.size());
    const char sep = std::memchr(data, '\t', size) ? '\t' : char(layout::kSectionOrdinal.unicode());
    size_t start = 0;
    for (int k = 0; k < n; ++k) {
        const void* at = std::memchr(data + start, sep, size - start);
        if (!at) return false;
        start = size_t(static_cast<const char*>(at) - data) + 1;
    }
    const void* at = std::memchr(data + start, sep, size - start);
    const size_t end = at ? size_t(static_cast<const char*>(at) - data) : size;
    *out = text.sliced(qsizetype(start), qsizetype(end - start));
    return true;
}

// Element `i` (from 0) of a split section; throws like an array subscript out of range.
inline const QString& element(const QStringList& fields, qint64 i) {
    if (i < 0 || i >= fields.size()) throw RuntimeError(err::SubscriptOutOfRange);
    return fields.at(qsizetype(i));
}

inline QString lineBreaks(QString value) {
    return value.replace(layout::kLineBreak, QStringLiteral("\r\n"));
}

// The byte at position `pos1` (from 1); a missing byte is an error, as reading the
// character code of nothing was.
inline int byteAt(const QByteArray& bytes, qint64 pos1) {
    if (pos1 < 1 || pos1 > bytes.size()) throw RuntimeError(err::InvalidProcedureCall);
    return static_cast<unsigned char>(bytes.at(qsizetype(pos1 - 1)));
}

// Basic's Mid on bytes: up to `len` bytes from `pos1`, never past the end.
inline QByteArray midBytes(const QByteArray& bytes, qint64 pos1, qint64 len) {
    if (pos1 < 1 || pos1 > bytes.size() || len <= 0) return {};
    return bytes.mid(qsizetype(pos1 - 1), qsizetype(len));
}

// A field read as a 16-bit count: the digits at its front (after blanks, with a decimal
// fraction after "."), rounded half to even; 0 without digits; throws on overflow.
qint16 readCount(const QString& field);

// Dates that are no date at all.
constexpr const char* kNullDate = "30.12.1899";

} // namespace hvx::modVolltext::detail
