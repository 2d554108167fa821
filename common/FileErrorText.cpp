#include "common/FileErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace hvx::FileErrorText {
namespace {

bool english(const QString& sprache) {
    return sprache == QLatin1String("EN");
}

QString pick(const QString& sprache, const char16_t* de, const char16_t* en) {
    return QString::fromUtf16(english(sprache) ? en : de);
}

// Below this much free space a failed write is put down to a full drive.
constexpr qint64 kFullDrive = 64 * 1024;

struct Cause {
    int code;
    const char16_t* de;
    const char16_t* en;
};

// The causes a user can do something about; matched against the system's own text for
// each code, so that any locale of the C library is understood.
const Cause kCauses[] = {
    {EROFS, u"Der Datenträger ist schreibgeschützt.", u"The drive is read-only."},
    {EACCES, u"Sie haben keine Berechtigung, dort zu schreiben.", u"You have no permission to write there."},
    {EPERM, u"Sie haben keine Berechtigung, dort zu schreiben.", u"You have no permission to write there."},
    {ENOENT, u"Der Ordner existiert nicht.", u"The folder does not exist."},
    {ENOTDIR, u"Ein Teil des Pfades ist kein Ordner.", u"A part of the path is not a folder."},
    {EISDIR, u"Unter diesem Namen besteht ein Ordner.", u"A folder of this name exists."},
    {ENOSPC, u"Auf dem Datenträger ist nicht genug Platz.", u"There is not enough space on the drive."},
    {EDQUOT, u"Ihr Speicherkontingent ist erschöpft.", u"Your disk quota is used up."},
    {EFBIG, u"Die Datei ist zu groß für den Datenträger.", u"The file is too large for the drive."},
    {ENAMETOOLONG, u"Der Dateiname ist zu lang.", u"The file name is too long."},
    {EIO, u"Der Datenträger meldet einen Schreibfehler.", u"The drive reports a write error."},
};

// Qt's file classes say some causes in their own words, translated when a Qt translation
// is loaded.
struct QtCause {
    const char* text;
    int code;
};
const QtCause kQtCauses[] = {
    {"Permission denied", EACCES}, {"No such file or directory", ENOENT}, {"No space left on device", ENOSPC},
    {"is not writable", EACCES},   {"refers to a directory", EISDIR},
};

// The cause the system's message names, as an errno code; 0 when none is known.
int systemCause(const QString& systemText) {
    const QString text = systemText.trimmed();
    if (text.isEmpty()) return 0;
    for (const Cause& c : kCauses)
        if (text.contains(QString::fromLocal8Bit(std::strerror(c.code)), Qt::CaseInsensitive)) return c.code;
    for (const QtCause& q : kQtCauses)
        if (text.contains(QCoreApplication::translate("QIODevice", q.text), Qt::CaseInsensitive) ||
            text.contains(QLatin1String(q.text), Qt::CaseInsensitive))
            return q.code;
    return 0;
}

} // namespace

QString NotWritten(const QString& file, const QString& reason, const QString& sprache) {
    return pick(sprache, u"Die Datei\r\n%1\r\nkonnte nicht gespeichert werden.\r\n\r\n%2",
                u"The file\r\n%1\r\ncould not be saved.\r\n\r\n%2")
        .arg(QDir::toNativeSeparators(file), reason);
}

QString WriteReason(const QString& file, const QString& systemText, const QString& sprache) {
    // The system's message says what happened; the look at the disk only makes a cause more
    // precise (which folder), so it gives way where the system names a different cause.
    const int said = systemCause(systemText);
    const auto agrees = [said](std::initializer_list<int> codes) {
        return said == 0 || std::find(codes.begin(), codes.end(), said) != codes.end();
    };
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        if (agrees({ENOENT, ENOTDIR}))
            return pick(sprache, u"Der Ordner %1 existiert nicht.", u"The folder %1 does not exist.")
                .arg(QDir::toNativeSeparators(folder));
        return SystemReason(systemText, sprache);
    }
    const QStorageInfo drive(folder);
    if (drive.isValid() && drive.isReadOnly() && agrees({EROFS}))
        return pick(sprache, u"Der Datenträger ist schreibgeschützt.", u"The drive is read-only.");
    if (target.exists() && !target.isWritable() && agrees({EACCES, EPERM}))
        return pick(sprache, u"Die Datei ist schreibgeschützt.", u"The file is write-protected.");
    if (!folderInfo.isWritable() && agrees({EACCES, EPERM}))
        return pick(sprache, u"Sie haben keine Schreibrechte im Ordner %1.",
                    u"You have no permission to write to the folder %1.")
            .arg(QDir::toNativeSeparators(folder));
    // A drive that filled up during the write has room again once the cut-off file is gone:
    // then only the system's message tells.
    if ((drive.isValid() && drive.bytesAvailable() >= 0 && drive.bytesAvailable() < kFullDrive &&
         agrees({ENOSPC, EDQUOT})) ||
        said == ENOSPC)
        return pick(sprache, u"Der Datenträger ist voll.", u"The drive is full.");
    return SystemReason(systemText, sprache);
}

QString SystemReason(const QString& systemText, const QString& sprache) {
    const QString text = systemText.trimmed();
    if (text.isEmpty()) return pick(sprache, u"Unbekannter Fehler.", u"Unknown error.");
    if (const int code = systemCause(text))
        for (const Cause& c : kCauses)
            if (c.code == code) return pick(sprache, c.de, c.en);
    return pick(sprache, u"Meldung des Systems: %1", u"System message: %1").arg(text);
}

QString OutputNotWritten(const QString& file, const QString& systemText, const QString& sprache) {
    return pick(sprache, u"Die Datei\r\n%1\r\nkonnte nicht geschrieben werden.\r\n\r\n%2",
                u"The file\r\n%1\r\ncould not be written.\r\n\r\n%2")
        .arg(QDir::toNativeSeparators(file), WriteReason(file, systemText, sprache));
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

QString SaveTitle(const QString& sprache) {
    return pick(sprache, u"Datei speichern", u"Save file");
}

} // namespace hvx::FileErrorText
