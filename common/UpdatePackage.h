#pragma once
// Program updates as the vendor signs them. An update is a folder of plain files with a
// manifest and a detached Ed25519 signature of the manifest's bytes; the client unpacks a
// downloaded archive into such a folder (the staged update) and the loader installs from
// it. Both check the same things, so neither trusts what the other left behind.
//
// Manifest layout (UTF-8, LF or CR LF line ends, every line required in this order):
//
//   VANTREL-UPDATE 1
//   VERSION <major>.<minor>.<revision>
//   FILE <place> <size> <sha256 hex> <name>        (one line per file, at least one)
//
// <place> is "program" (beside the executables), "data" (the program's data folder) or
// "fonts" (the user's font folder). <name> is a flat file name: no folder separators, not
// "." or "..", no control characters; every name occurs once.
//
// The signature file holds the 64 signature bytes in base64; key files hold the 32-byte
// public key or the 64-byte secret key in base64 on their first line (a "#" line before
// it is a comment).

#include <QByteArray>
#include <QList>
#include <QString>

namespace hvx::update {

inline const QString kManifestName = QStringLiteral("update.manifest");
inline const QString kSignatureName = QStringLiteral("update.sig");
// The trusted public key, in the program's data folder of an installation.
inline const QString kPublicKeyName = QStringLiteral("update-key.pub");

enum class Place { Program, Data, Fonts };

struct FileEntry {
    Place place = Place::Program;
    qint64 size = 0;
    QByteArray sha256; // 32 raw bytes
    QString name;
};

struct Manifest {
    QString version;
    QList<FileEntry> files;
};

// Why an update is refused. Numbers and texts are what the user sees ("<n> - <text>").
enum class Fault {
    None = 0,
    NoKey = 901,         // the installation has no trusted key: updates are off
    NoManifest = 902,    // the folder or archive carries no manifest
    NoSignature = 903,
    BadSignature = 904,  // signed by another key, or the manifest was changed
    BadManifest = 905,   // the manifest cannot be read, or names a file that is not flat
    MissingFile = 906,
    HashMismatch = 907,  // a file differs from what was signed
    NotNewer = 908,      // not newer than the installed version
    BadArchive = 909,    // the download is no readable archive
    UnsafeEntry = 910,   // an absolute name, "..", a link or a name given twice in the archive
    TooLarge = 911,
    WrongReply = 912,    // the server's reply does not answer this request
    WriteFailed = 913,
    BadChecksum = 914,   // the archive's verification trailer does not match
    ShortDownload = 915, // fewer bytes arrived than an archive can have
    ProgramCheck = 916,  // the updated program does not answer for its version in time
};

// "<number> - <description>" in German ("DE") or English (anything else).
QString faultText(Fault fault, const QString& language);

QByteArray formatManifest(const Manifest& manifest);
// False with `error` for anything but the layout above.
bool parseManifest(const QByteArray& text, Manifest& manifest, QString* error = nullptr);

bool isFlatName(const QString& name);
QString placeName(Place place);

// major.minor.revision of decimal numbers; false otherwise.
bool parseVersion(const QString& text, int out[3]);
// <0, 0, >0 as `a` is older, equal or newer than `b`; unreadable versions are oldest.
int compareVersions(const QString& a, const QString& b);

// Key pairs, signing and checking (libsodium). Keys are the raw bytes.
bool makeKeyPair(QByteArray& publicKey, QByteArray& secretKey);
QByteArray sign(const QByteArray& message, const QByteArray& secretKey);
bool verify(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);
QByteArray sha256(const QByteArray& bytes);
// SHA-256 of a file read in pieces; empty when it cannot be read.
QByteArray sha256OfFile(const QString& path);

// A key or signature file: the base64 of its first non-comment line; empty when missing
// or unreadable. `expectedSize` rejects keys of another length.
QByteArray readBase64File(const QString& path, qsizetype expectedSize);
QByteArray base64Line(const QByteArray& raw, const QString& comment = QString());

// Checks the update folder `folder`: signature of its manifest with `publicKey`, every
// listed file present with its size and hash, and its version newer than `installed`.
// On None `manifest` holds what was signed.
Fault checkFolder(const QString& folder, const QByteArray& publicKey, const QString& installed, Manifest& manifest);

// Makes the signed files of an update for `files` (place, source path) into `folder`:
// copies them under their base names and writes manifest and signature. For the signing
// tool and tests.
bool writeFolder(const QString& folder, const QString& version, const QList<std::pair<Place, QString>>& files,
                 const QByteArray& secretKey, QString* error = nullptr);

} // namespace hvx::update
