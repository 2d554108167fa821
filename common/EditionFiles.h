#pragma once
// Names and binary layouts of the data edition's own files, shared by their readers and by
// the edition maker, which writes them. Numbers are unsigned big-endian; a stored position
// value p addresses the byte at offset p - 2 (the byte counted p - 1 from 1).
//
// Logo store (logo folder). Index VTR09.HVX (common store) or VTRbb09.HVX (register bb's
// own store): 10-byte entries without header, entry n at offset (n - 1) * 10:
//
//   position value p (4) | length (4) | logo file number (2)
//
// Ten zero bytes: the mark has no logo. Logo data files LGOnn.HVX (common store, each logo
// a compressed "MQ" text) or LGObbnn.HVX (raw bytes), nn the file number's last two digits.
// A mark names its logo by a 4-character key: register code (0 for the common store), then
// the entry number, 24-bit big-endian.
//
// Owner files (data folder). VTR07.HVX: 8-byte entries, entry n = owner n; bytes 1-4 the
// position value of the owner's record in VTR08.HVX, bytes 5-8 unused. VTR08.HVX: the
// owner records back to back, each a compressed text "name|town|postcode|street"; the last
// one ends at the end of the file. VTR01.HVX: 4-byte entries, one per record of VTR02.HVX.
//
// Image-class counts (data folder). VTR20bb.HVX: 14-byte records sorted by their first three
// bytes, main group, division and section of a Vienna class as byte values; one record per
// class of a mark. Bytes 4-14 are not read.
//
// Compressed single texts: VTR16.HVX (edition), VTR22.HVX (country groups), VTR23.HVX and
// VTR28.HVX (image and Vienna classification).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace hvx::edition_files {

inline constexpr qint64 kLogoEntrySize = 10;
inline constexpr qint64 kOwnerEntrySize = 8;
inline constexpr qint64 kRecordOffsetEntrySize = 4;
inline constexpr qint32 kImageCountRecordLen = 14;
inline constexpr qint32 kImageCountKeyLen = 3;

inline const QString kEditionFile = QStringLiteral("VTR16.HVX");
inline const QString kRegisterFile = QStringLiteral("VTR00.HVX");
inline const QString kOwnerOffsetFile = QStringLiteral("VTR07.HVX");
inline const QString kOwnerFile = QStringLiteral("VTR08.HVX");
inline const QString kRecordOffsetFile = QStringLiteral("VTR01.HVX");
inline const QString kRecordFile = QStringLiteral("VTR02.HVX");
inline const QString kCountryGroupFile = QStringLiteral("VTR22.HVX");
inline const QString kImageClassFile = QStringLiteral("VTR23.HVX");
inline const QString kViennaClassFile = QStringLiteral("VTR28.HVX");

// The file `name` in `folder` (with or without a final separator), found without regard to
// case as on the case-insensitive media editions come from.
QString editionFilePath(const QString& folder, const QString& name);

// "VTR09.HVX" for register code 0, else "VTR" + two digits + "09.HVX".
QString logoIndexName(int registerCode);
// "LGO" [+ two-digit register code unless 0] + the file number's last two digits + ".HVX".
QString logoDataName(int registerCode, int fileNumber);
// "VTR20" + two-digit register code + ".HVX".
QString imageCountName(int registerCode);

struct LogoEntry {
    quint32 position = 0; // p: the logo starts at byte offset p - 2
    quint32 length = 0;
    quint16 fileNumber = 0;

    bool isEmpty() const { return position == 0 && length == 0 && fileNumber == 0; }
    QByteArray encode() const;
    // `bytes` must hold kLogoEntrySize bytes; shorter input reads as zeros behind its end.
    static LogoEntry decode(const QByteArray& bytes);
};

// The 4-character key of a mark's logo (one character per byte).
QString logoKey(int registerCode, quint32 entry);

quint32 readBigEndian32(const char* p);
quint16 readBigEndian16(const char* p);
void appendBigEndian32(QByteArray& out, quint32 v);
void appendBigEndian16(QByteArray& out, quint16 v);

// The longest plain text a compressed text of `compressedSize` bytes can honestly state:
// zlib expands at most about 1032 to 1. Readers pass it to mq::uncompress so that a lying
// length field allocates nothing beyond what the data can hold.
qsizetype plainLimit(qsizetype compressedSize);

} // namespace hvx::edition_files
