/*
 * Builds and checks signed update folders. writeFolder() copies the files, records their sizes and
 * hashes in a manifest, and signs the manifest's exact bytes; checkFolder() goes the other way,
 * verifying those bytes before parsing them and only then comparing the listed files and the
 * version. The signature covers the manifest alone, and the files are tied to it through their
 * SHA-256 hashes. formatManifest() and parseManifest() must therefore agree on the layout, as
 * base64Line() and readBase64File() must for keys and signatures.
 */
#include "common/UpdatePackage.h"

#include "platform/SpecialFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sodium.h>

namespace hvx::update {

namespace {

const QByteArray kMagic = "VANTREL-UPDATE 1";

// sodium_init() gives 0 at first, 1 when already initialised and a negative value on failure. The
// result is kept for the whole process, so after one failure makeKeyPair(), sign() and verify()
// refuse every call.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

struct FaultTexts {
    Fault fault;
    const char* de;
    const char* en;
};

// Holds one row for each fault except None. A new fault needs a row here, or faultText() returns
// an empty string for it.
const FaultTexts kTexts[] = {
    {Fault::NoKey, "Diese Installation hat keinen Schlüssel für Programmupdates.",
     "This installation has no key for program updates."},
    {Fault::NoManifest, "Das Programmupdate enthält kein Inhaltsverzeichnis.", "The program update has no manifest."},
    {Fault::NoSignature, "Das Programmupdate ist nicht signiert.", "The program update is not signed."},
    {Fault::BadSignature, "Die Signatur des Programmupdates ist ungültig.", "The program update's signature is not valid."},
    {Fault::BadManifest, "Das Inhaltsverzeichnis des Programmupdates ist fehlerhaft.",
     "The program update's manifest is damaged."},
    {Fault::MissingFile, "Eine Datei des Programmupdates fehlt.", "A file of the program update is missing."},
    {Fault::HashMismatch, "Eine Datei des Programmupdates wurde verändert.", "A file of the program update was changed."},
    {Fault::NotNewer, "Das Programmupdate ist nicht neuer als die installierte Version.",
     "The program update is not newer than the installed version."},
    {Fault::BadArchive, "Das Archiv des Programmupdates ist fehlerhaft.", "The program update's archive is damaged."},
    {Fault::UnsafeEntry, "Das Archiv des Programmupdates enthält unzulässige Einträge.",
     "The program update's archive holds entries that are not allowed."},
    {Fault::TooLarge, "Das Programmupdate ist zu groß.", "The program update is too large."},
    {Fault::WrongReply, "Die Antwort des Servers gehört nicht zu dieser Anfrage.",
     "The server's reply does not belong to this request."},
    {Fault::BadChecksum, "Die Prüfsumme des Programmupdates stimmt nicht.", "The program update's check sum does not match."},
    {Fault::ShortDownload, "Das Programmupdate wurde nicht vollständig übertragen.",
     "The program update did not arrive whole."},
    {Fault::ProgramCheck, "Das aktualisierte Programm lässt sich nicht starten.", "The updated program does not start."},
    {Fault::WriteFailed, "Das Programmupdate konnte nicht geschrieben werden.", "The program update could not be written."},
};

} // namespace

// The number is the enum's value, so NoKey in "EN" begins "901 - This installation". Renumbering
// the enum changes what users see.
QString faultText(Fault fault, const QString& language) {
    for (const FaultTexts& t : kTexts)
        if (t.fault == fault)
            return QString::number(int(fault)) + QStringLiteral(" - ") +
                   QString::fromUtf8(language == QLatin1String("DE") ? t.de : t.en);
    return QString();
}

// These words are written into manifests, and parseManifest() compares against its own literals,
// so both places have to change together.
QString placeName(Place place) {
    switch (place) {
    case Place::Program: return QStringLiteral("program");
    case Place::Data: return QStringLiteral("data");
    case Place::Fonts: return QStringLiteral("fonts");
    }
    return {};
}

// Both kinds of slash are refused on every platform. Refusing control characters also keeps out a
// line feed, which would break a manifest's FILE line in two.
bool isFlatName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

// Fills `out` part by part, so after a false return it may be partly written. split() keeps empty
// parts: "1..2" has three and fails on the empty one.
bool parseVersion(const QString& text, int out[3]) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QString& p = parts[i];
        // Six digits at most keep each number at 999999 or below, well inside an int.
        if (p.isEmpty() || p.size() > 6) return false;
        for (QChar c : p)
            if (!c.isDigit() || c.unicode() > 0x7f) return false;
        out[i] = p.toInt(&ok);
        if (!ok) return false;
    }
    return true;
}

// Compares numbers, not text: "1.10.0" is newer than "1.9.0" because 10 > 9.
int compareVersions(const QString& a, const QString& b) {
    int va[3], vb[3];
    const bool okA = parseVersion(a, va), okB = parseVersion(b, vb);
    // With one side unreadable the difference is -1 or 1 in favour of the readable one; two
    // unreadable versions give 0 and count as equal.
    if (!okA || !okB) return int(okA) - int(okB);
    for (int i = 0; i < 3; ++i)
        if (va[i] != vb[i]) return va[i] < vb[i] ? -1 : 1;
    return 0;
}

QByteArray formatManifest(const Manifest& m) {
    QByteArray out = kMagic + "\nVERSION " + m.version.toUtf8() + '\n';
    for (const FileEntry& f : m.files)
        out += "FILE " + placeName(f.place).toUtf8() + ' ' + QByteArray::number(f.size) + ' ' + f.sha256.toHex() + ' ' +
               f.name.toUtf8() + '\n';
    return out;
}

// `m` is cleared only once the first two lines look right, and a later failure leaves it partly
// filled, so callers may use it only after true.
bool parseManifest(const QByteArray& text, Manifest& m, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QList<QByteArray> lines = text.split('\n');
    // The final line feed leaves one empty piece after split(). Only that one is dropped; a
    // further blank line fails below as not readable.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    // Three lines are the least possible: the magic, the version and one file.
    if (lines.size() < 3 || lines[0] != kMagic) return fail(QStringLiteral("not a manifest"));
    if (!lines[1].startsWith("VERSION ")) return fail(QStringLiteral("no version"));
    m = Manifest();
    m.version = QString::fromUtf8(lines[1].mid(8));
    int v[3];
    if (!parseVersion(m.version, v)) return fail(QStringLiteral("version not readable"));
    QSet<QString> names;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        // FILE <place> <size> <hash> <name>; the name may hold blanks.
        const QList<QByteArray> head = l.split(' ');
        // A name with blanks yields more than five pieces, so this is only a lower bound.
        if (head.size() < 5 || head[0] != "FILE") return fail(QStringLiteral("line %1 not readable").arg(i + 1));
        FileEntry f;
        if (head[1] == "program") f.place = Place::Program;
        else if (head[1] == "data") f.place = Place::Data;
        else if (head[1] == "fonts") f.place = Place::Fonts;
        else return fail(QStringLiteral("line %1: unknown place").arg(i + 1));
        bool ok = false;
        f.size = head[2].toLongLong(&ok);
        if (!ok || f.size < 0) return fail(QStringLiteral("line %1: size").arg(i + 1));
        f.sha256 = QByteArray::fromHex(head[3]);
        // fromHex() skips characters that are not hex digits, so the text's length is tested as
        // well: 64 digits with two stray characters between them would still decode to 32 bytes.
        if (f.sha256.size() != 32 || head[3].size() != 64) return fail(QStringLiteral("line %1: hash").arg(i + 1));
        // The 4 counts the single blanks before the name. For "FILE data 12 <64 digits> a b.txt"
        // this gives 4 + 4 + 2 + 64 + 4 = 78, where "a b.txt" starts.
        const qsizetype nameAt = head[0].size() + head[1].size() + head[2].size() + head[3].size() + 4;
        f.name = QString::fromUtf8(l.mid(nameAt));
        // Names must differ across places too, because the folder holds program, data and font
        // files side by side.
        if (!isFlatName(f.name) || names.contains(f.name))
            return fail(QStringLiteral("line %1: file name not allowed").arg(i + 1));
        names.insert(f.name);
        m.files.append(f);
    }
    return true;
}

bool makeKeyPair(QByteArray& publicKey, QByteArray& secretKey) {
    if (!sodiumReady()) return false;
    // libsodium writes through bare pointers, so both buffers need their full size beforehand.
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                               reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

// Returns an empty array on any failure, which writeFolder() takes as a key that cannot sign.
QByteArray sign(const QByteArray& message, const QByteArray& secretKey) {
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData())) != 0)
        return {};
    return signature;
}

// The lengths are tested first because the library call takes no sizes for signature and key. The
// empty array of a failed readBase64File() thus ends as false here.
bool verify(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey) {
    if (!sodiumReady() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

QByteArray sha256OfFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads from the device up to its end. The empty result of a failure never equals a 32-byte
    // hash, so checkFolder() reports HashMismatch.
    if (!hash.addData(&f)) return {};
    return hash.result();
}

QByteArray readBase64File(const QString& path, qsizetype expectedSize) {
    QFile f(path);
    // Key and signature files are one short line, so anything above 4096 bytes is refused before
    // it is read.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4096) return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.isEmpty() || l.startsWith('#')) continue;
        // By default Qt skips invalid base64 characters; this option makes them an error. The
        // first line with content decides: if it is bad, later lines are not tried.
        const auto decoded = QByteArray::fromBase64Encoding(l, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != expectedSize) return {};
        return decoded.decoded;
    }
    return {};
}

QByteArray base64Line(const QByteArray& raw, const QString& comment) {
    QByteArray out;
    if (!comment.isEmpty()) out += "# " + comment.toUtf8() + '\n';
    return out + raw.toBase64() + '\n';
}

// The order of checks decides which fault is reported, and the manifest's content is used only
// after its signature has held. `manifest` may also be filled when a fault is returned, so only
// None makes it usable.
Fault checkFolder(const QString& folder, const QByteArray& publicKey, const QString& installed, Manifest& manifest) {
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) return Fault::NoKey;
    const QDir dir(folder);
    QFile mf(dir.filePath(kManifestName));
    if (!mf.open(QIODevice::ReadOnly)) return Fault::NoManifest;
    if (mf.size() > 1024 * 1024) return Fault::BadManifest;
    // Read once, so that the bytes verified are the very bytes parsed.
    const QByteArray text = mf.readAll();
    // Tells a missing signature file from an unreadable one, which gives an empty signature and so
    // BadSignature.
    if (!QFileInfo(dir.filePath(kSignatureName)).isFile()) return Fault::NoSignature;
    const QByteArray signature = readBase64File(dir.filePath(kSignatureName), crypto_sign_BYTES);
    if (!verify(text, signature, publicKey)) return Fault::BadSignature;
    if (!parseManifest(text, manifest)) return Fault::BadManifest;
    for (const FileEntry& f : manifest.files) {
        const QFileInfo info(dir.filePath(f.name));
        // A link in the update folder could point anywhere: only plain files count.
        if (info.isSymLink() || !info.isFile()) return Fault::MissingFile;
        // The size is compared first, so a file of the wrong length is not read for hashing.
        if (info.size() != f.size || sha256OfFile(info.filePath()) != f.sha256) return Fault::HashMismatch;
    }
    // The same version is refused as well. An unreadable `installed` counts as oldest, so any
    // version that parsed passes.
    if (compareVersions(manifest.version, installed) <= 0) return Fault::NotNewer;
    return Fault::None;
}

// Stops at the first failure and leaves the files copied so far in the folder.
bool writeFolder(const QString& folder, const QString& version, const QList<std::pair<Place, QString>>& files,
                 const QByteArray& secretKey, QString* error) {
    Manifest m;
    m.version = version;
    QDir().mkpath(folder);
    for (const auto& [place, source] : files) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("cannot read %1").arg(source);
            return false;
        }
        // Size, hash and copy all come from this one read, so they agree even if the source
        // changes meanwhile.
        const QByteArray bytes = in.readAll();
        FileEntry f;
        f.place = place;
        f.size = bytes.size();
        f.sha256 = sha256(bytes);
        f.name = QFileInfo(source).fileName();
        if (!writeFileAtomically(QDir(folder).filePath(f.name), bytes, error)) return false;
        m.files.append(f);
    }
    const QByteArray text = formatManifest(m);
    const QByteArray signature = sign(text, secretKey);
    if (signature.isEmpty()) {
        if (error) *error = QStringLiteral("the secret key cannot sign");
        return false;
    }
    // The signature is written last, and only if its manifest was written.
    return writeFileAtomically(QDir(folder).filePath(kManifestName), text, error) &&
           writeFileAtomically(QDir(folder).filePath(kSignatureName), base64Line(signature), error);
}

} // namespace hvx::update
