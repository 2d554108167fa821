/*
 * Unpacks an archive held in memory in two passes. The first checks the name, type and stated size
 * of the entries and collects those to write; the second reads each one whole, compares it with
 * its stated size and writes it under its flat name. The first fault ends the work and is the
 * result, so a refusal in the first pass leaves the folder untouched, while one in the second may
 * leave earlier files behind.
 */
#include "online/UpdateArchive.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QSet>

#include <sys/stat.h>
#include <zip.h>

namespace hvx::UpdateArchive {

namespace {

using update::Fault;

// The entry's name once its folders are dropped, or empty when the name is not allowed.
QString flatName(const QString& full) {
    if (full.startsWith(u'/') || full.startsWith(u'\\') || (full.size() > 1 && full.at(1) == u':')) return {};
    // Backslashes count as separators too, so ".." is found in either notation. "bin/app.dat"
    // comes out as "app.dat".
    const QStringList parts = QString(full).replace(u'\\', u'/').split(u'/');
    for (const QString& p : parts)
        if (p == u"..") return {};
    const QString name = parts.last();
    return update::isFlatName(name) ? name : QString();
}

bool isLink(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as a link, so the entry is refused.
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return true;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 gives octal 120777, a
    // symbolic link. Devices and pipes are caught as well, while a mode without a type passes.
    const mode_t mode = mode_t(attributes >> 16);
    return (mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode);
}

} // namespace

Fault Unpack(const QByteArray& archive, const QString& folder, qint64 maxTotal) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: the source only points into archive, which must stay
    // unchanged until zip_discard.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        // Only a successful open takes over the source; after a failed one it must be freed here.
        if (source) zip_source_free(source);
        return Fault::BadArchive;
    }
    struct Entry {
        zip_uint64_t index;
        QString name;
        zip_uint64_t size;
    };
    QList<Entry> entries;
    QSet<QString> names;
    qint64 total = 0;
    Fault fault = Fault::None;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    // Every entry is judged before the first byte is written.
    for (zip_int64_t i = 0; i < n && fault == Fault::None; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            fault = Fault::BadArchive;
            break;
        }
        const QString full = QString::fromUtf8(st.name);
        if (isLink(zip, zip_uint64_t(i))) {
            fault = Fault::UnsafeEntry;
            break;
        }
        if (full.endsWith(u'/')) { // a folder entry: nothing to write, but no way out either
            if (flatName(full.chopped(1)).isEmpty()) fault = Fault::UnsafeEntry;
            continue;
        }
        const QString name = flatName(full);
        // Dropping folders can make names collide: "a/x.txt" and "b/x.txt" both become "x.txt",
        // and the second would overwrite the first.
        if (name.isEmpty() || names.contains(name)) {
            fault = Fault::UnsafeEntry;
            break;
        }
        names.insert(name);
        // Each size is cut to maxTotal + 1, which still exceeds the limit but keeps a huge stated
        // size from overflowing the sum. With a limit of 100, sizes 60 and 50 give 110 and
        // TooLarge.
        total += qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(maxTotal) + 1));
        if (total > maxTotal) {
            fault = Fault::TooLarge;
            break;
        }
        entries.append({zip_uint64_t(i), name, st.size});
    }
    for (const Entry& e : entries) {
        if (fault != Fault::None) break;
        // The allocation relies on the first pass, which has held the sum of all sizes to
        // maxTotal.
        QByteArray bytes(qsizetype(e.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, e.index, 0);
        const zip_int64_t read = f ? zip_fread(f, bytes.data(), e.size) : -1;
        // A stated size that the data does not fill, or data beyond it, is a damaged archive.
        char extra = 0;
        // One more byte is requested after a full read: 0 means the data ends where stated, 1
        // means there is more, and -1 is an error met only at the end.
        const zip_int64_t beyond = f && read == zip_int64_t(e.size) ? zip_fread(f, &extra, 1) : 0;
        if (f) zip_fclose(f);
        if (read != zip_int64_t(e.size) || beyond != 0) fault = Fault::BadArchive;
        else if (!writeFileAtomically(QDir(folder).filePath(e.name), bytes)) fault = Fault::WriteFailed;
    }
    // Closes without writing anything back and frees the source along with the archive.
    zip_discard(zip);
    return fault;
}

} // namespace hvx::UpdateArchive
