/*
 * Turns a mark's logo key into the logo's bytes in two lookups: the key selects an index file and
 * an entry in it, and that entry gives the data file, position and length to read. Both offsets
 * are compared with the file's size before the seek. Failures go through report, which shows a
 * message box, and end in empty bytes, so the result alone does not tell them from a mark without
 * a logo.
 */
#include "common/modImage.h"

#include "common/EditionFiles.h"
#include "common/ZlibString.h"
#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"

#include <QFile>

namespace hvx::modImage {

namespace {

using namespace edition_files;

constexpr int kBadRecordNumber = 63;

void report(int number, const QString& description) {
    const QString text = QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\n") +
                         QStringLiteral("Modul:         modImage.GetImage\r\n") +
                         QStringLiteral("Fehler:        ") + QString::number(number) + QStringLiteral("\r\n") +
                         QStringLiteral("Beschreibung:  ") + description;
    errorPrompt().ask(QStringLiteral("Vantrel"), text, PromptButtons::OK, PromptIcon::Critical);
}

// Opens `path` for reading; reports and answers false when that fails.
bool openFile(QFile& file, const QString& path) {
    if (!QFile::exists(path)) {
        report(err::FileNotFound, QStringLiteral("File not found: ") + path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report(err::PathFileAccessError, QStringLiteral("Path/File access error: ") + path);
        return false;
    }
    return true;
}

} // namespace

QByteArray GetImage(const QString& satzNrBin, const QString& folder) {
    if (satzNrBin.isEmpty()) return {};
    const int registerCode = quint8(toAnsiChar(satzNrBin.at(0)));
    // The NUL in front makes a four-byte big-endian number of the key's second to fourth
    // characters: codes 0, 1, 2 give entry 258. BytesToLong may rewrite its argument, hence the
    // local variable.
    QString number = QChar(0) + satzNrBin.mid(1, 3);
    const qint64 n = modUmwandlung::BytesToLong(number); // first byte 0: never overflows
    if (n < 1) return {};

    QFile index(editionFilePath(folder, logoIndexName(registerCode)));
    if (!openFile(index, index.fileName())) return {};
    const qint64 at = (n - 1) * kLogoEntrySize;
    QByteArray raw;
    if (at < index.size()) {
        if (!index.seek(at)) {
            report(err::PathFileAccessError, QStringLiteral("Path/File access error: ") + index.fileName());
            return {};
        }
        raw = index.read(kLogoEntrySize);
    }
    index.close();
    const LogoEntry entry = LogoEntry::decode(raw); // behind the end: zeros, as a blank entry
    if (entry.isEmpty() || entry.length == 0) return {};

    QFile data(editionFilePath(folder, logoDataName(registerCode, entry.fileNumber)));
    if (!openFile(data, data.fileName())) return {};
    // Position 2 is the first byte of the data file, so 0 and 1 give a negative start and are
    // refused. In a file of 10 bytes, position 2 with length 10 just fits; position 3 does not.
    const qint64 start = qint64(entry.position) - 2;
    if (start < 0 || start + qint64(entry.length) > data.size()) {
        report(kBadRecordNumber, QStringLiteral("Bad record number: logo entry %1 lies outside %2")
                                     .arg(n)
                                     .arg(data.fileName()));
        return {};
    }
    QByteArray bytes;
    // A failed seek leaves bytes empty; the length is not 0 here, so the size check below catches
    // that as well as a short read.
    if (data.seek(start)) bytes = data.read(entry.length);
    if (bytes.size() != qsizetype(entry.length)) {
        report(err::InputPastEndOfFile, QStringLiteral("Input past end of file: ") + data.fileName());
        return {};
    }
    if (registerCode != 0) return bytes;
    QByteArray plain;
    if (const int rc = mq::uncompress(bytes, plain, plainLimit(bytes.size())); rc != mq::Ok) {
        report(rc, QStringLiteral("Logo entry %1 cannot be decompressed").arg(n));
        return {};
    }
    return plain;
}

} // namespace hvx::modImage
