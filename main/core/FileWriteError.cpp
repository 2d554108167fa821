/*
 * Turns the error text of a failed write into a German or English message that names the file and
 * the cause. Only text comes in, not an error code, so Schreibfehlergrund compares it first with
 * the C library's wording for each code in kGruende, then with Qt's phrases in kQtGruende, and
 * otherwise passes the text on under a heading. Any sprache other than "EN" gives German.
 */
#include "main/core/FileWriteError.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>

namespace hvx {

namespace {

struct Grund {
    int code;
    const char* de;
    const char* en;
};

// The causes a user can do something about; matched against the system's own text for
// each code, so that any locale of the C library is understood.
const Grund kGruende[] = {
    {EROFS, "Der Datenträger ist schreibgeschützt.", "The drive is read-only."},
    {EACCES, "Sie haben keine Berechtigung, dort zu schreiben.", "You have no permission to write there."},
    {EPERM, "Sie haben keine Berechtigung, dort zu schreiben.", "You have no permission to write there."},
    {ENOENT, "Der Ordner existiert nicht.", "The folder does not exist."},
    {ENOTDIR, "Ein Teil des Pfades ist kein Ordner.", "A part of the path is not a folder."},
    {EISDIR, "Unter diesem Namen besteht ein Ordner.", "A folder of this name exists."},
    {ENOSPC, "Auf dem Datenträger ist nicht genug Platz.", "There is not enough space on the drive."},
    {EDQUOT, "Ihr Speicherkontingent ist erschöpft.", "Your disk quota is used up."},
    {EFBIG, "Die Datei ist zu groß für den Datenträger.", "The file is too large for the drive."},
    {ENAMETOOLONG, "Der Dateiname ist zu lang.", "The file name is too long."},
    {EIO, "Der Datenträger meldet einen Schreibfehler.", "The drive reports a write error."},
};

// Qt's file classes say some causes in their own words, translated when a Qt
// translation is loaded.
struct QtGrund {
    // Serves both as the text to search for and as the key for looking up Qt's translation, so it
    // must match Qt's English wording.
    const char* text;
    // Needs an entry in kGruende; without one programmText returns an empty string and the message
    // ends without a cause.
    int code;
};
const QtGrund kQtGruende[] = {
    {"Permission denied", EACCES},        {"No such file or directory", ENOENT},
    {"No space left on device", ENOSPC},  {"is not writable", EACCES},
    {"refers to a directory", EISDIR},
};

QString programmText(int code, bool en) {
    for (const Grund& g : kGruende)
        if (g.code == code) return QString::fromUtf8(en ? g.en : g.de);
    return {};
}

} // namespace

QString Schreibfehlergrund(const QString& systemText, const QString& sprache) {
    const bool en = sprache == u"EN";
    const QString text = systemText.trimmed();
    for (const Grund& g : kGruende) {
        // strerror answers in the C library's current locale, hence the conversion from the local
        // 8-bit encoding.
        const QString system = QString::fromLocal8Bit(std::strerror(g.code));
        // A substring is enough, so words around the cause do no harm: "x: Permission denied"
        // still finds EACCES. The first entry that matches wins.
        if (!text.isEmpty() && text.contains(system, Qt::CaseInsensitive))
            return QString::fromUtf8(en ? g.en : g.de);
    }
    for (const QtGrund& q : kQtGruende) {
        // translate returns the English phrase itself when no translation is loaded. Both forms
        // are tried because the text may be English even while a translation is loaded.
        const QString uebersetzt = QCoreApplication::translate("QIODevice", q.text);
        if (!text.isEmpty() && (text.contains(uebersetzt, Qt::CaseInsensitive) ||
                                text.contains(QLatin1String(q.text), Qt::CaseInsensitive)))
            return programmText(q.code, en);
    }
    if (text.isEmpty())
        return en ? QStringLiteral("The reason is not known.") : QStringLiteral("Der Grund ist nicht bekannt.");
    // An unrecognised cause is shown in the system's own words, whatever language they are in,
    // rather than being lost.
    return (en ? QStringLiteral("System message: ") : QStringLiteral("Systemmeldung: ")) + text;
}

QString DateiNichtGeschrieben(const QString& datei, const QString& systemText, const QString& sprache) {
    const bool en = sprache == u"EN";
    const QString name = QDir::toNativeSeparators(datei);
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls a file name such as "100%2.txt" would have its own "%2" replaced by the reason.
    return (en ? QStringLiteral("The file\r\n%1\r\ncould not be written.\r\n\r\n%2")
               : QStringLiteral("Die Datei\r\n%1\r\nkonnte nicht geschrieben werden.\r\n\r\n%2"))
        .arg(name, Schreibfehlergrund(systemText, sprache));
}

} // namespace hvx
