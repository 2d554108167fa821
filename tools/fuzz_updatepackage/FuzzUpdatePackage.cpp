// libFuzzer entry for what a program update brings from outside: any bytes as a manifest,
// as a downloaded archive (its verification trailer checked, then unpacked into a fresh
// folder of its own and the folder checked as the loader checks it) and as a key or
// signature file. Seeds are updates made by the signing tool's writer when a run starts,
// signed with the key the checks of that run trust.
#include "common/UpdatePackage.h"
#include "online/LogoArchive.h"
#include "online/UpdateArchive.h"
#include "tools/fuzz_support/FuzzSupport.h"
#include "tools/updatesign/UpdateSigner.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray g_publicKey;
QTemporaryDir* g_work = nullptr;
constexpr qint64 kMaxUnpacked = 4 * 1024 * 1024;

void writeSeeds(const QString& corpus, const QByteArray& secretKey) {
    using hvx::update::Place;
    const QString a = g_work->filePath(QStringLiteral("Vantrel")), b = g_work->filePath(QStringLiteral("liesmich.rtf")),
                  c = g_work->filePath(QStringLiteral("Font.ttf"));
    fuzzsupport::writeFile(a, QByteArray("\x7f" "ELF program", 12));
    fuzzsupport::writeFile(b, "{\\rtf1 Lies mich}");
    fuzzsupport::writeFile(c, QByteArray(300, 'f'));
    const QList<std::pair<Place, QString>> files{{Place::Program, a}, {Place::Data, b}, {Place::Fonts, c}};
    for (const bool trailer : {false, true})
        fuzzsupport::writeSeed(corpus, trailer ? QStringLiteral("archive-trailer") : QStringLiteral("archive"),
                               hvx::update::makeArchive(QStringLiteral("9.8.7"), files, secretKey, trailer));
    hvx::update::Manifest manifest;
    manifest.version = QStringLiteral("9.8.7");
    manifest.files = {{Place::Program, 12, hvx::update::sha256("x"), QStringLiteral("Vantrel")},
                      {Place::Fonts, 300, hvx::update::sha256("y"), QStringLiteral("Font.ttf")}};
    fuzzsupport::writeSeed(corpus, QStringLiteral("manifest"), hvx::update::formatManifest(manifest));
    fuzzsupport::writeSeed(corpus, QStringLiteral("key"), hvx::update::base64Line(g_publicKey, QStringLiteral("key")));
    for (const QString& name : {a, b, c}) QFile::remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    hvx::setErrorPrompt(std::make_shared<fuzzsupport::QuietPrompt>());
    g_work = new QTemporaryDir; // lives as long as the process
    QByteArray secretKey;
    if (!hvx::update::makeKeyPair(g_publicKey, secretKey)) __builtin_trap();
    writeSeeds(fuzzsupport::corpusFolder(*argc, *argv), secretKey);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    hvx::update::Manifest manifest;
    QString error;
    if (hvx::update::parseManifest(bytes, manifest, &error)) (void)hvx::update::formatManifest(manifest);

    QByteArray archive = bytes;
    if (hvx::LogoArchive::CheckNewZipVerification(bytes) == 0) archive.chop(6);
    {
        QTemporaryDir staging(g_work->filePath(QStringLiteral("update-XXXXXX")));
        if (staging.isValid() &&
            hvx::UpdateArchive::Unpack(archive, staging.path(), kMaxUnpacked) == hvx::update::Fault::None) {
            hvx::update::Manifest signedManifest;
            (void)hvx::update::checkFolder(staging.path(), g_publicKey, QStringLiteral("1.0.0"), signedManifest);
        }
    }

    const QString keyFile = g_work->filePath(QStringLiteral("key"));
    if (fuzzsupport::writeFile(keyFile, bytes)) {
        (void)hvx::update::readBase64File(keyFile, 32);
        (void)hvx::update::readBase64File(keyFile, 64);
    }
    int version[3];
    (void)hvx::update::parseVersion(QString::fromUtf8(bytes), version);
    return 0;
}
