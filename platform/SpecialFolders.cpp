#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace hvx {

QString appDataFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config"));
}

QString documentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QString programFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString systemTempFolder() { return QDir::cleanPath(QDir::tempPath()); }

QString vantrelTempFolder() {
    const QString path = systemTempFolder() + QStringLiteral("/Vantrel-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    // lstat: a symbolic link planted by someone else must not redirect our files.
    if (::lstat(native.constData(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return {};
    return path;
}

QString uniqueTempFile(const QString& suffix) {
    const QString folder = vantrelTempFolder();
    if (folder.isEmpty()) return {};
    QTemporaryFile file(folder + QStringLiteral("/vtXXXXXX") + suffix);
    file.setAutoRemove(false);
    if (!file.open()) return {};
    return file.fileName();
}

QString findFileNoCase(const QString& folder, const QString& name) {
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(entry);
    return exact;
}

namespace {

// The temporary file of writeFileAtomically, unbuffered. A write the system takes only in
// part (a disk that fills up, a size limit) comes back short and without a reason, and Qt's
// buffered file then reports "Unknown error". Writing the rest once more makes the system
// refuse it with its reason ("No space left on device"), which the caller's message names.
class SaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char* data, qint64 len) override {
        qint64 done = 0;
        while (done < len) {
            const qint64 n = QSaveFile::writeData(data + done, len - done);
            if (n <= 0) return -1; // the whole file is given up: no partial count
            done += n;
        }
        return done;
    }
};

} // namespace

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error) *error = file.errorString();
        return false;
    }
    bool ok = false;
    try {
        ok = write(file);
    } catch (...) {
        file.cancelWriting();
        throw; // QSaveFile's destructor removes the temporary file
    }
    // Flush before commit: QSaveFile::commit() of Qt 6.4 reports success when its own final
    // flush fails (disk full, file size limit), and would rename a cut-off file into place.
    if (ok && (!file.flush() || file.error() != QFileDevice::NoError)) {
        if (error) *error = file.errorString();
        ok = false;
    }
    if (!ok) {
        // A writer that gave up on a refused write: the system's reason, not a cancel.
        if (error && error->isEmpty() && file.error() != QFileDevice::NoError) *error = file.errorString();
        file.cancelWriting();
        if (error && error->isEmpty()) *error = QStringLiteral("write cancelled");
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    return writeFileAtomically(
        path, [&](QIODevice& dev) { return dev.write(bytes) == bytes.size(); }, error);
}

QString fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QString::number(st.st_dev) + u':' + QString::number(st.st_ino) + u':' + QString::number(st.st_size) +
           u':' + QString::number(st.st_mtim.tv_sec) + u'.' + QString::number(st.st_mtim.tv_nsec);
}

} // namespace hvx
