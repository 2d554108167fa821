/*
 * Builds the edition's file names and converts its binary fields to and from bytes. LogoEntry's
 * encode and decode go through the same big-endian helpers, so a written entry reads back with
 * equal fields. Nothing here opens a file; callers pass in bytes and take back names, keys or
 * numbers.
 */
#include "common/EditionFiles.h"

#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/SpecialFolders.h"

namespace hvx::edition_files {

QString editionFilePath(const QString& folder, const QString& name) {
    QString f = folder.trimmed();
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\'))) f.chop(1);
    return findFileNoCase(f, name);
}

QString logoIndexName(int registerCode) {
    if (registerCode == 0) return QStringLiteral("VTR09.HVX");
    return QStringLiteral("VTR") + modUmwandlung::ZeroPad(registerCode, 2) + QStringLiteral("09.HVX");
}

QString logoDataName(int registerCode, int fileNumber) {
    const QString bb = registerCode == 0 ? QString() : modUmwandlung::ZeroPad(registerCode, 2);
    return QStringLiteral("LGO") + bb + modUmwandlung::ZeroPad(fileNumber, 2) + QStringLiteral(".HVX");
}

QString imageCountName(int registerCode) {
    // Register 0 gets no short form here, unlike in the two logo names: its digits stay in the
    // name.
    return QStringLiteral("VTR20") + modUmwandlung::ZeroPad(registerCode, 2) + QStringLiteral(".HVX");
}

quint32 readBigEndian32(const char* p) {
    // Plain char may be signed; without the unsigned view a byte from 0x80 up would sign-extend
    // and spoil the higher bits.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

quint16 readBigEndian16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16((u[0] << 8) | u[1]);
}

void appendBigEndian32(QByteArray& out, quint32 v) {
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void appendBigEndian16(QByteArray& out, quint16 v) { out.append(char(v >> 8)).append(char(v)); }

QByteArray LogoEntry::encode() const {
    QByteArray out;
    appendBigEndian32(out, position);
    appendBigEndian32(out, length);
    appendBigEndian16(out, fileNumber);
    return out;
}

LogoEntry LogoEntry::decode(const QByteArray& bytes) {
    QByteArray b = bytes.left(kLogoEntrySize);
    // Padding keeps the fixed offsets 0, 4 and 8 readable; empty input decodes to an entry for
    // which isEmpty holds.
    b.append(QByteArray(kLogoEntrySize - b.size(), '\0'));
    return {readBigEndian32(b.constData()), readBigEndian32(b.constData() + 4), readBigEndian16(b.constData() + 8)};
}

QString logoKey(int registerCode, quint32 entry) {
    QByteArray b;
    b.append(char(registerCode));
    // Three bytes carry the entry, so it must stay below 2^24: 0x010203 gives 1, 2, 3.
    b.append(char(entry >> 16)).append(char(entry >> 8)).append(char(entry));
    return fromAnsi(b);
}

qsizetype plainLimit(qsizetype compressedSize) { return compressedSize * 1032 + 64; }

} // namespace hvx::edition_files
