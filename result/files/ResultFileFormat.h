#pragma once
// Result files: the byte layout shared by the writers and the reader.
//
// Version 1.5 (".vtr", ".qpf"):
//
//   "HVX_VERSION_1.5" 0x0A                          16 bytes
//   frame*                                           up to the end of the file
//   frame  := L (4 bytes, unsigned, big-endian) | block (L bytes)
//   block  := "MQ" | n (decimal) | "," | zlib stream of the n-byte record text
//
// Version 1.0 (".vtr", ".kta"): no header; the whole file is one block as above whose
// text is every record line followed by 0x0A, a mark line directly followed by its raw
// parts.
//
// Record text: "|"-separated fields numbered from 1, trailing empty fields not written.
// Fields 2 and 3 tell the kind: "0","0" a list, slot,"0" a register list, slot,k a mark.
// In the field part a line break is "^" (read back as CR LF). A mark's field part is
// followed by 0x0A and then, byte for byte, the fixed record part, the compressed variable
// part and the logo, whose lengths stand in fields 16, 17 and 18.
//
// Texts are Windows-1252, one byte per character. Numbers, flags, amounts and dates are
// always written and read in the German forms, whatever the machine's locale, so a file
// reads the same on every machine.

#include "common/ZlibString.h"
#include "platform/Currency.h"
#include "platform/OleDate.h"
#include "platform/RuntimeError.h"
#include "result/model/clsResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hvx::resultfile {

inline constexpr char kVersionPrefix[] = "HVX_VERSION_"; // 12 bytes
inline constexpr char kHeader15[] = "HVX_VERSION_1.5\n";  // 16 bytes
inline constexpr qsizetype kVersionPrefixSize = 12;
inline constexpr qsizetype kFrameLengthSize = 4;

inline constexpr int kMaxSlot = 500; // clsBestand.MaxBestaende
inline constexpr int kMaxMarks = 32767; // a 16-bit mark count

// 41 up to the checker; a 42nd (below) is written only when not blank, and readers that
// know 41 fields pass over it.
inline constexpr int kListFields15 = 41;
// 14 up to the price; a 15th (the failure of the register's online part) is written only
// when not blank, and readers that know 14 fields pass over it.
inline constexpr int kRegisterFields15 = 15;
inline constexpr int kMarkFields15 = 24;
inline constexpr int kListFields10 = 33;
inline constexpr int kRegisterFields10 = 13;
inline constexpr int kMarkFields10 = 22;

// Mark record fields that locate the raw parts.
inline constexpr int kFieldFixLength = 16;
inline constexpr int kFieldVarLength = 17;
inline constexpr int kFieldImageLength = 18;

// List record field 42, 1.5 only: the orders whose confirmation went unanswered while the
// list took their records (clsResult::UnbestaetigterAuftrag), in their order, joined by "/":
//
//   order := number ";" amount ";" register code
//
// The amount in the form of every amount of the file ("12,5"), the register code a whole
// number from 0 to 500. In the number, each of "%", "/", ";", "|", "^", CR and LF is
// written as "%" and its two hexadecimal digits ("%2F"), so that any number reads back as
// it was.
inline constexpr int kFieldUnbestaetigt = 42;

// Whole files above this size are refused before reading: the reader holds the file in memory.
inline constexpr qsizetype kMaxFileSize = qsizetype(1) << 30;
// Deflate cannot expand by more than about 1032:1, so a block may state no more than this
// many plain bytes per compressed byte; anything above is damage, refused before allocating.
inline constexpr qsizetype kMaxInflateRatio = 1040;
// The longest plain text a block of `compressedSize` bytes may state.
qsizetype maxPlainLength(qsizetype compressedSize);
// A record part decompressed as mq::uncompressOrSame does (the part as it stands when it
// does not decompress), its stated length bounded by maxPlainLength of its size.
QByteArray uncompressPartOrSame(const QByteArray& part);

// ---- record texts -------------------------------------------------------------------

// The field part of a record: fields joined by "|", trailing empty fields dropped, then
// CR LF, lone CR and lone LF each written as "^", in Windows-1252.
QByteArray encodeFieldPart(const QStringList& fields);
// A field part written field by field, without a list of texts in between: the bytes
// encodeFieldPart gives for the fields as the writer forms them (textValue, intValue,
// flagValue). For the many records of a result file.
class FieldPartWriter {
public:
    void text(const QString& value); // textValue(value)
    void number(qint64 value);        // intValue(value)
    void flag(bool value) { number(value ? 1 : 0); }
    // The field part, trailing empty fields dropped.
    QByteArray finish();

private:
    void separate();
    QByteArray m_out;
    qsizetype m_end = 0; // the end of the last field that is not empty
    bool m_first = true;
};

// The fields of a field part: "^" read back as CR LF, split at every "|".
QStringList decodeFieldPart(const QByteArray& fieldPart);
// Field n (from 1) of split fields; empty when missing.
QString field(const QStringList& fields, int n);
// The same without a copy: valid as long as `fields`.
const QString& fieldRef(const QStringList& fields, int n);

// A text value for a field. "|" has no escape in the format, so it is written as the
// look-alike "¦" to keep the field positions intact.
QString textValue(const QString& value);
// A register list's data status: "|" is written as "#" and read back as "|".
QString standValue(const QString& value);
QString standFromFile(const QString& text);

// Field 42 of a list record from the list's orders; blank for none.
QString unbestaetigtValue(const QList<clsResult::UnbestaetigterAuftrag>& orders);
// The orders of field 42; none for a blank field. Throws RuntimeError TypeMismatch (13)
// when any part of it is not of the form above, so that nothing of a damaged field is
// taken.
QList<clsResult::UnbestaetigterAuftrag> readUnbestaetigt(const QString& text);

// ---- value forms (German, fixed) ------------------------------------------------------

QString intValue(qint64 value);
QString flagValue(bool value);
// Decimal comma, no grouping, no trailing zeros: 12.5 -> "12,5", 0 -> "0".
QString currencyValue(Currency value);
// The general date: "dd.MM.yyyy", " HH:mm:ss" when the time is not midnight; day 0 gives
// the time alone ("00:00:00" for the zero date).
QString dateValue(OleDate value);

// Readers. Each throws hvx::RuntimeError as the run time's conversions did:
// TypeMismatch (13) for text that is no value of the kind, Overflow (6) out of range.
qint16 readInt(const QString& text);      // whole number, German form, rounded half to even
qint32 readLong(const QString& text);
qint16 readLeadingInt(const QString& text); // number at the start ("." decimal point), 0 if none
qint32 readLeadingLong(const QString& text);
bool readFlag(const QString& text);        // exactly "1"
Currency readCurrency(const QString& text);
OleDate readDate(const QString& text);
bool isNumeric(const QString& text);
bool isDate(const QString& text);

// ---- compressed blocks and frames ---------------------------------------------------

QByteArray longToBytes(quint32 value);
quint32 bytesToLong(const char* fourBytes);

// A compression that failed; number() is the compression control's LastError.
class CompressFailure : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

// The "MQ" block of a text; throws CompressFailure when compression fails, so that a
// failed block is never written.
QByteArray compressBlock(const QByteArray& plain);
// `storedFrom` to `storedTo`: bytes that are compressed already, put in as they are (see
// mq::Compressor).
QByteArray compressBlock(QByteArrayView plain, mq::Compressor& compressor, qsizetype storedFrom = 0,
                         qsizetype storedTo = 0);
// The plain text of a block, bounded by maxPlainLength(block.size()); throws RuntimeError
// with a description of what is wrong (no marker, damaged data, stated length too large).
QByteArray uncompressBlock(const QByteArray& block);
QByteArray uncompressBlock(QByteArrayView block, mq::Decompressor& decompressor);
// A 1.5 frame: the block's length, big-endian, then the block.
QByteArray frameRecord(const QByteArray& recordText);
QByteArray frameRecord(QByteArrayView recordText, mq::Compressor& compressor, qsizetype storedFrom = 0,
                       qsizetype storedTo = 0);

// The German description of a damaged block's error (the compression control's number).
QString blockErrorDescription(int mqError);

} // namespace hvx::resultfile
