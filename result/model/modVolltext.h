#pragma once
// Decoding of a mark's full-text record (layout in result/model/VolltextLayout.h): single
// fields of the fixed and variable part, owners, representatives and procedure history,
// and the expansion of the coded notes inside history texts.
//
// Contracts shared by every procedure here:
// - The variable part is passed uncompressed, as text (one character per Windows-1252
//   byte); the QByteArray overloads take the bytes and convert them. The fixed part is
//   always the raw bytes.
// - Nothing is parsed ahead or cached: every call cuts the record again.
// - FeldWert, GetTextUnicode and the owner, representative and history procedures never
//   throw. A short, damaged or missing part gives the zero-length text (0 for counts);
//   nothing is ever read outside the record.
// - Values handed out have every "^" turned into CR LF.
// - The lower-level helpers (FormatDatum, BytesToLong, IsBitSet, SetKlassenByte…) throw
//   hvx::RuntimeError as the procedures they stand for raised run-time errors; FeldWert
//   relies on that to leave a field empty.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx::modVolltext {

// ---- Fields of the record -------------------------------------------------------------

// The value of record field `FieldId`: 1-33 section 0 of the variable part (with the
// Unicode texts taking precedence where the record has them), 101-130 the fixed part; 25,
// 30 and 31 come from the fixed part when the variable part has no text. Unknown numbers,
// absent fields and damaged input give the zero-length text.
QString FeldWert(const QString& StringVar, const QByteArray& StringFix, qint32 FieldId);
QString FeldWert(const QByteArray& StringVar, const QByteArray& StringFix, qint32 FieldId);

// A variable part cut once into its sections and the fields of section 0, for a reader
// that takes several fields of one record (an export row): FeldWert on it gives what
// FeldWert gives on `text`, without cutting the record again for every field.
struct CutRecord {
    explicit CutRecord(const QString& StringVar);
    QString text;
    QStringList sections;
    QStringList mainFields;
};
QString FeldWert(const CutRecord& StringVar, const QByteArray& StringFix, qint32 FieldId);

// Unicode text `Nr` (1 mark text, 2 hvxMarke text, 3 goods and services, 4 description,
// 5 colours) of section 5, decoded; zero-length when absent or unreadable.
QString GetTextUnicode(const QString& Text, qint32 Nr);

// A 4-byte date as "dd.mm.yyyy"; zero-length for no bytes, four zero bytes or 30.12.1899.
// Throws like FormatDatum.
QString GetDatum(const QByteArray& Text);
// The same without the "no date" checks. Throws RuntimeError when a byte is missing or
// the year is 32768 or more. Day and month are not checked against a calendar.
QString FormatDatum(const QByteArray& Text);
// Big-endian 32-bit number of up to 4 bytes; a shorter `Text` is first left-filled with
// zero bytes (in the caller's variable). Throws Overflow when the first byte is 128 or more.
qint32 BytesToLong(QByteArray& Text);
// Bit `Nr` (0-63) of an 8-byte flag field; false for an empty field or a number outside
// 0-63. Throws when the byte holding the bit is missing.
bool IsBitSet(qint16 Nr, const QByteArray& Text);
// "1" or "0" for flag `Nr`. Throws like IsBitSet.
QString GetFlag(const QByteArray& Text, qint16 Nr);
// The country list of a 16-byte designation set: each country once, in code-unit order,
// joined by ", ". Never throws; a damaged set gives the zero-length text.
QString GetLaender(const QByteArray& Text);

// The class working set used while the class list is built. It belongs to the calling
// thread; SetKlassenBits refills it, KlassenText reads it.
void SetKlassenBits(const QByteArray& Text);
// Sets flags `Start` .. `Start` + 7 from the bits 0x80 .. 0x01 of `Char`; flags above 45
// are left alone.
void SetKlassenByte(char Char, qint16 Start);
// The working set as a class list ("1-3, 5, 10"), headed by the lead class and ";" when
// `Leitklasse` is 1-45 ("9; 1-3, 5, 10"). Clears the lead class's flag.
QString KlassenText(const QString& Trenner, qint16 Leitklasse);

// ---- Owners, representatives and history -------------------------------------------------

// Number of owners: the Unicode owners' count when above 0, else section 3's count.
qint16 AnzInhaber(const QString& Text);
// Owner `Nr` (from 1): `Teil` below 1 the address block (name, street, postcode and town),
// 1 name, 2 town, 3 postcode, 4 street, 5 country. Reads the Unicode owners whenever the
// record has any; plain owners resolve back references and the "Z: " and "V:^" markers.
QString GetInhaber(const QString& Text, qint16 Nr, qint32 Teil);
// The same on a record cut once (CutRecord), for a reader of several owner fields.
qint16 AnzInhaber(const CutRecord& Text);
QString GetInhaber(const CutRecord& Text, qint16 Nr, qint32 Teil);
// GetInhaber(fromAnsi(Text), 1, 1) read straight from a variable part's Windows-1252
// bytes, for the owner name of every mark a result file loads. False, with nothing read,
// where only the text path can tell (Unicode owners, a count with a fraction).
bool GetErsterInhaberAnsi(QByteArrayView Text, QString* name);
qint16 AnzInhaberUnicode(const QString& Text);
QString GetInhaberUnicode(const QString& Text, qint16 Nr, qint32 Teil);
// Number of fields of section 4 (0 when it has no text or is absent).
qint16 AnzVertreter(const QString& Text);
// Field `Nr` (from 1) of section 4.
QString GetVertreter(const QString& Text, qint16 Nr);
qint16 AnzVertreterUnicode(const QString& Text);
// Unicode representative `Nr`: `Teil` below 1 the address block, 1 name, 2 town,
// 3 postcode, 4 street, 5 the uninterpreted fifth field.
QString GetVertreterUnicode(const QString& Text, qint16 Nr, qint32 Teil);
// Number of history entries (section 1).
qint16 AnzHistorien(const QString& Text);
// Part `Teil` of history entry `Nr`: 1 record type, 2 heading, 3 date, 4 issue, 5 page,
// 6 text. Gazette section headings inside the value start a new paragraph.
QString GetHistorie(const QString& Text, qint16 Nr, qint32 Teil);

// ---- Coded notes -------------------------------------------------------------------------

enum class CodeTableKind { International, Community, German };

struct CodeEntry {
    QString code;
    QString text;
    // False where the code's text is not known to this build: such an entry keeps its
    // place and count, but its markers are left in the note as they stand.
    bool known = true;
};

// Replaces every «code« by " (text)" and »code» by the text, code by code in table order.
// "DE"/"DD" select the German table, "EU" the Community table, anything else (compared
// exactly) the international table. Markers of codes the table lacks stay as they are.
QString ExpandCodes(QString Text, const QString& Register);
// Clears and refills all three tables from the built-in data.
void FillCodeTables();
// The entries of one table in expansion order; empty until the first expansion or fill.
QList<CodeEntry> CodeTable(CodeTableKind kind);

} // namespace hvx::modVolltext
