#pragma once
// Signed program update archives: the files, their manifest and its signature in a zip
// archive, optionally with the verification trailer the client checks first.

#include "common/UpdatePackage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace hvx::update {

// The archive of an update to `version` holding `files` (place, path), signed with
// `secretKey`; empty with `error` set on failure.
QByteArray makeArchive(const QString& version, const QList<std::pair<Place, QString>>& files,
                       const QByteArray& secretKey, bool trailer, QString* error = nullptr);

// Writes a new key pair: the secret key file (0600) and the public key file.
bool writeKeyPair(const QString& secretFile, const QString& publicFile, QString* error = nullptr);

} // namespace hvx::update

namespace hvx::update {

// One entry of a hand-made archive; `link` makes it a symbolic link to `bytes`.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool link = false;
};
// A zip archive of `entries` as given (names unchecked), with the trailer when asked.
QByteArray zipEntries(const QList<ZipEntry>& entries, bool trailer);

} // namespace hvx::update
