/*
 * Unpacks a zip archive held in memory into one flat folder, and builds such archives with an
 * optional checksum trailer. Unpacking runs in two passes: the first reads the directory and
 * applies the limits, the second writes the files, so a refusal by the limits comes before the
 * first write. CheckNewZipVerification and WithTrailer must agree on the trailer's byte order and
 * on the range the CRC covers.
 */
#include "online/LogoArchive.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <zip.h>
#include <zlib.h>

namespace hvx::LogoArchive {

namespace {

quint32 crcOf(const QByteArray& bytes) {
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Looks at the mark alone; the size test comes first because the indexes count back from the end.
bool hasTrailer(const QByteArray& a) { return a.size() >= 6 && a.at(a.size() - 6) == 'B' && a.at(a.size() - 5) == 'W'; }

} // namespace

int CheckNewZipVerification(const QByteArray& archive) {
    if (!hasTrailer(archive)) return 2;
    // Put together byte by byte, lowest first, so the host's byte order plays no part: 78 56 34 12
    // reads as 0x12345678. Unsigned bytes keep values from 0x80 on from spreading their sign.
    const auto* p = reinterpret_cast<const uchar*>(archive.constData()) + archive.size() - 4;
    const quint32 stated = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    return stated == crcOf(archive.left(archive.size() - 6)) ? 0 : 4;
}

bool ZipUncompress(const QByteArray& archiveIn, const QString& folder, int* count, qint64 maxTotal, int maxFiles) {
    if (count) *count = 0;
    // Only a matching trailer is cut off; otherwise the bytes reach libzip as they came.
    const QByteArray archive = CheckNewZipVerification(archiveIn) == 0 ? archiveIn.left(archiveIn.size() - 6) : archiveIn;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with us: libzip reads it in place, so `archive` has to live until
    // zip_discard.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        // The archive takes over the source only when opening succeeds; after a failure it is
        // still ours to free.
        if (source) zip_source_free(source);
        return false;
    }
    struct Entry {
        // The position in the archive, which differs from the one in `entries` once a folder entry
        // has been skipped.
        zip_uint64_t index;
        QString name;
        zip_uint64_t size;
    };
    // First the whole directory: a refused archive leaves nothing behind.
    QList<Entry> entries;
    bool ok = true;
    qint64 total = 0;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    if (n < 0 || n > kMaxEntries) ok = false;
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            ok = false;
            break;
        }
        const QString full = QString::fromUtf8(st.name);
        if (full.endsWith(u'/')) continue; // a folder entry
        // Both separators are cut: "logos/a\\b.bmp" gives "b.bmp" and "../x.bmp" gives "x.bmp", so
        // the name cannot lead out of `folder`.
        const QString name = full.section(u'/', -1).section(u'\\', -1);
        // The size is compared unsigned before it is added, so a huge stated size can neither turn
        // negative nor overflow `total`.
        if (name.isEmpty() || name == u"." || name == u".." || !(st.valid & ZIP_STAT_SIZE) ||
            entries.size() >= std::min(maxFiles, kMaxEntries) || st.size > zip_uint64_t(maxTotal)) {
            ok = false;
            break;
        }
        total += qint64(st.size);
        if (total > maxTotal) {
            ok = false;
            break;
        }
        entries.append({zip_uint64_t(i), name, st.size});
    }
    if (ok) QDir().mkpath(folder);
    // A failure here stops the loop, but files already written by earlier rounds stay.
    for (qsizetype k = 0; k < entries.size() && ok; ++k) {
        const Entry& e = entries[k];
        QByteArray bytes(qsizetype(e.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, e.index, 0);
        const zip_int64_t read = f ? zip_fread(f, bytes.data(), e.size) : -1;
        if (f) zip_fclose(f);
        // The buffer starts uninitialized, so a short read must fail and not be written.
        if (read != zip_int64_t(e.size) || !writeFileAtomically(QDir(folder).filePath(e.name), bytes)) ok = false;
    }
    zip_discard(zip);
    // After a refusal this is the number of entries accepted up to that point.
    if (count) *count = int(entries.size());
    return ok;
}

QByteArray Write(const QList<std::pair<QString, QByteArray>>& entries, bool trailer) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    int err = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip) return {};
    for (const auto& [name, bytes] : entries) {
        // libzip does not copy the bytes here; it reads them in zip_close, so `entries` must stay
        // unchanged until then.
        zip_source_t* s = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // A successful add takes over the source, a failed one leaves it with us. Of two entries
        // with the same name the later replaces the earlier.
        if (s && zip_file_add(zip, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0) zip_source_free(s);
    }
    // A failed zip_close leaves the archive open, hence the discard.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray archive = f.readAll();
    return trailer ? WithTrailer(archive) : archive;
}

QByteArray WithTrailer(const QByteArray& archive) {
    const quint32 crc = crcOf(archive);
    QByteArray out = archive + "BW";
    // Lowest byte first, as CheckNewZipVerification reads it.
    for (int k = 0; k < 4; ++k) out += char((crc >> (8 * k)) & 0xFF);
    return out;
}

} // namespace hvx::LogoArchive
