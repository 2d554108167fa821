#include "common/FileErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace hvx::FileErrorText {
namespace {

bool english(const QString& sprache) { return sprache == QLatin1String("EN"); }

QString pick(const QString& sprache, const char16_t* de, const char16_t* en) {
    return QString::fromUtf16(english(sprache) ? en : de);
}

// Below this much free space a failed write is put down to a full drive.
constexpr qint64 kFullDrive = 64 * 1024;

} // namespace

QString NotWritten(const QString& file, const QString& reason, const QString& sprache) {
    return pick(sprache, u"Die Datei\r\n%1\r\nkonnte nicht gespeichert werden.\r\n\r\n%2",
                u"The file\r\n%1\r\ncould not be saved.\r\n\r\n%2")
        .arg(QDir::toNativeSeparators(file), reason);
}

QString WriteReason(const QString& file, const QString& systemText, const QString& sprache) {
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return pick(sprache, u"Der Ordner %1 existiert nicht.", u"The folder %1 does not exist.")
            .arg(QDir::toNativeSeparators(folder));
    const QStorageInfo drive(folder);
    if (drive.isValid() && drive.isReadOnly())
        return pick(sprache, u"Der Datenträger ist schreibgeschützt.", u"The drive is read-only.");
    if (target.exists() && !target.isWritable())
        return pick(sprache, u"Die Datei ist schreibgeschützt.", u"The file is write-protected.");
    if (!folderInfo.isWritable())
        return pick(sprache, u"Sie haben keine Schreibrechte im Ordner %1.",
                    u"You have no permission to write to the folder %1.")
            .arg(QDir::toNativeSeparators(folder));
    if (drive.isValid() && drive.bytesAvailable() >= 0 && drive.bytesAvailable() < kFullDrive)
        return pick(sprache, u"Der Datenträger ist voll.", u"The drive is full.");
    if (systemText.isEmpty()) return pick(sprache, u"Unbekannter Fehler.", u"Unknown error.");
    return pick(sprache, u"Meldung des Systems: %1", u"System message: %1").arg(systemText);
}

QString CompressReason(int number, const QString& sprache) {
    return pick(sprache, u"Die Daten konnten nicht komprimiert werden (Fehler %1).",
                u"The data could not be compressed (error %1).")
        .arg(number);
}

QString NotFound(const QString& file, const QString& sprache) {
    return pick(sprache, u"Die Datei\r\n%1\r\nexistiert nicht und wurde nicht geöffnet.",
                u"The file\r\n%1\r\ndoes not exist and was not opened.")
        .arg(QDir::toNativeSeparators(file));
}

QString SaveTitle(const QString& sprache) { return pick(sprache, u"Datei speichern", u"Save file"); }

} // namespace hvx::FileErrorText
