#pragma once
// Logo archives of the paid logo orders: a zip archive that may end in a 6-byte
// verification trailer, "BW" followed by the CRC-32 (zlib's, start 0) of every byte before
// it, little-endian. Read and written in memory; nothing is left on disk but the logos.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace hvx::LogoArchive {

// 0 trailer present and matching, 2 no trailer (or fewer than 6 bytes), 4 CRC differs.
int CheckNewZipVerification(const QByteArray& archive);

// At most this many entries (files and folders) in any archive, whatever was ordered.
constexpr int kMaxEntries = 10000;

// Unpacks every file entry into `folder`, each under its base name (folders of the
// archive dropped), overwriting files of the same name, each written atomically. The
// whole archive is checked before anything is written: entries whose name is blank, "."
// or "..", more than `maxFiles` file entries (the number of logos ordered) or more than
// kMaxEntries entries, and more than `maxTotal` unpacked bytes refuse it all. False when
// the archive is refused or cannot be read, or an entry cannot be written; `count` gets
// the number of files in the archive.
bool ZipUncompress(const QByteArray& archive, const QString& folder, int* count = nullptr,
                   qint64 maxTotal = qint64(64) * 1024 * 1024, int maxFiles = kMaxEntries);

// `archive` followed by its verification trailer.
QByteArray WithTrailer(const QByteArray& archive);

// An archive of (name, bytes) entries, with the trailer when `trailer` is set.
QByteArray Write(const QList<std::pair<QString, QByteArray>>& entries, bool trailer);

} // namespace hvx::LogoArchive
