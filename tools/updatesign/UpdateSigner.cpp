/*
 * Builds update archives and key pairs on disk with the help of temporary folders. Signed archives
 * come from a folder that writeFolder fills, whose files are then read back and packed; hand-made
 * ones are written entry by entry through libzip, without manifest or signature. Both paths return
 * the finished bytes, and an empty array is their sign of failure. Key pairs go straight to the
 * two named files.
 */
#include "UpdateSigner.h"

#include "online/LogoArchive.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>

namespace hvx::update {

QByteArray makeArchive(const QString& version, const QList<std::pair<Place, QString>>& files,
                       const QByteArray& secretKey, bool trailer, QString* error) {
    QTemporaryDir dir;
    if (!dir.isValid() || !writeFolder(dir.path(), version, files, secretKey, error)) return {};
    QList<std::pair<QString, QByteArray>> entries;
    // Sorting by name makes the entry order depend on the file names alone, not on how the folder
    // happens to list them.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("cannot read %1").arg(name);
            return {};
        }
        entries.append({name, f.readAll()});
    }
    QByteArray archive = LogoArchive::Write(entries, trailer);
    if (archive.isEmpty() && error) *error = QStringLiteral("cannot write the archive");
    return archive;
}

QByteArray zipEntries(const QList<ZipEntry>& entries, bool trailer) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    int err = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip) return {};
    for (const ZipEntry& e : entries) {
        // libzip keeps only a pointer to the bytes (last argument 0) and reads them in zip_close,
        // so `entries` must stay unchanged until then.
        zip_source_t* s = zip_source_buffer(zip, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t index = s ? zip_file_add(zip, e.name.toUtf8().constData(), s, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A successful add hands the source to the archive; after a failed one it still
            // belongs to this code.
            if (s) zip_source_free(s);
            continue;
        }
        // Zip keeps Unix modes in the upper 16 bits of the attributes: a plain file's 0100644
        // (0x81A4) becomes 0x81A40000.
        const zip_uint32_t mode = (e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644));
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    // The file is written only here; a failed close leaves the handle open, hence the discard.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray archive = f.readAll();
    return trailer ? LogoArchive::WithTrailer(archive) : archive;
}

bool writeKeyPair(const QString& secretFile, const QString& publicFile, QString* error) {
    QByteArray pub, sec;
    if (!makeKeyPair(pub, sec)) {
        if (error) *error = QStringLiteral("no key pair could be made");
        return false;
    }
    // The secret key goes first, so when it cannot be written no public key without its
    // counterpart is left behind.
    if (!writeFileAtomically(secretFile, base64Line(sec, QStringLiteral("Vantrel update signing key: keep secret")),
                             error))
        return false;
    QFile::setPermissions(secretFile, QFile::ReadOwner | QFile::WriteOwner);
    return writeFileAtomically(publicFile, base64Line(pub, QStringLiteral("Vantrel update key")), error);
}

} // namespace hvx::update
