#include "loader/UpdateInstall.h"

#include "common/InstallationTree.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace hvx {

namespace {

using update::Fault;

using FolderModes = QList<std::pair<QString, QFile::Permissions>>;

// Copies the version in use into the existing, empty folder `to` as plain files and
// folders; files get the mode of their original at once, folders (in `modes`) only once
// everything is written into them. A symbolic link is never copied as a link:
// the update's files would then be written through it into whatever it names (a shared
// file, a file outside the installation). A link to a file becomes a copy of that file; a
// link to a folder, a link that leads nowhere, or anything but files and folders makes
// the copy fail, and the update is refused with the version in use as it was.
bool copyTree(const QString& from, const QString& to, FolderModes& modes) {
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            const QFileInfo resolved(info.canonicalFilePath());
            if (info.canonicalFilePath().isEmpty() || !resolved.isFile() || !QFile::copy(resolved.filePath(), target) ||
                !QFile::setPermissions(target, resolved.permissions()))
                return false;
        } else if (info.isDir()) {
            if (!QDir().mkpath(target)) return false;
            modes.append({target, info.permissions()});
        } else if (!info.isFile() || !QFile::copy(info.filePath(), target) ||
                   !QFile::setPermissions(target, info.permissions())) {
            return false;
        }
    }
    return true;
}

// The bytes of the update's file `name` when they are the bytes the manifest signed;
// empty otherwise. The file is read once, and only what was checked is ever written: a
// file swapped in the update folder during the install changes nothing.
bool readSigned(const QString& source, const update::FileEntry& e, QByteArray& bytes) {
    QFile in(source + u'/' + e.name);
    if (!in.open(QIODevice::ReadOnly)) return false;
    bytes = in.read(e.size + 1);
    return bytes.size() == e.size && update::sha256(bytes) == e.sha256;
}

// The name placeFile's temporary files take: the prefix and QTemporaryFile's six letters.
const QString kPlacingPrefix = QStringLiteral(".vtr-update-");
bool isPlacingName(const QString& name) {
    if (name.size() != kPlacingPrefix.size() + 6 || !name.startsWith(kPlacingPrefix)) return false;
    for (qsizetype i = kPlacingPrefix.size(); i < name.size(); ++i)
        if (!(name[i].unicode() < 128 && name[i].isLetterOrNumber())) return false;
    return true;
}

enum class Placed { Yes, NotWritten, Changed };

// Writes `bytes` as the plain file `target`: a new file in the target's folder renamed
// over it, so that a link found at `target` is replaced, never written through. The
// written file is read back and must hash as signed; one that does not is removed.
Placed placeFile(const QByteArray& bytes, const QByteArray& sha256, const QString& target,
                 QFile::Permissions permissions) {
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) return Placed::NotWritten;
    QTemporaryFile file(folder + u'/' + kPlacingPrefix + QStringLiteral("XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0 ||
        !file.setPermissions(permissions))
        return Placed::NotWritten;
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return Placed::NotWritten;
    file.setAutoRemove(false);
    if (update::sha256OfFile(target) == sha256) return Placed::Yes;
    QFile::remove(target);
    return Placed::Changed;
}

// What an install that was killed left behind: its staging folders (a whole copy of a
// version each), the link it was about to rename over "current", and a font it was
// writing (a hidden file in the user's font folder, outside the tree). Only one loader
// installs at a time, so none of them belongs to a running install. In the font folder,
// which is the user's, only plain files of placeFile's name are removed: a link or a
// folder of that name is left, and nothing is followed.
void removeLeftovers(const InstallationTree& tree, const QString& fontsFolder) {
    const QString versions = tree.root() + QStringLiteral("/versions");
    const auto filters = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(versions).entryList({QStringLiteral(".staging-*")}, filters)) {
        const QString path = versions + u'/' + name;
        if (QFileInfo(path).isSymLink() || !QFileInfo(path).isDir()) QFile::remove(path);
        else QDir(path).removeRecursively();
    }
    for (const QString& name : QDir(tree.root()).entryList({QStringLiteral(".current-*")}, filters))
        if (QFileInfo(tree.root() + u'/' + name).isSymLink()) QFile::remove(tree.root() + u'/' + name);
    if (fontsFolder.isEmpty()) return;
    for (const QString& name :
         QDir(fontsFolder).entryList({kPlacingPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = fontsFolder + u'/' + name;
        struct stat st;
        if (isPlacingName(name) && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            QFile::remove(path);
    }
}

const QFile::Permissions kProgram = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions kData = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

} // namespace

InstallOutcome installUpdate(const InstallationTree& tree, const QString& source, const QString& fontsFolder,
                             const InstallPorts& ports) {
    InstallOutcome out;
    auto status = [&](const QString& text) {
        if (ports.status) ports.status(text);
        if (ports.pump) ports.pump();
    };
    if (!tree.isValid()) return out;
    removeLeftovers(tree, fontsFolder);
    const QFileInfo sourceInfo(source);
    if ( source.isEmpty() || sourceInfo.isSymLink() || !sourceInfo.isDir() ||
        QDir(source).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return out;
    const QByteArray key = tree.publicKey();
    if (key.isEmpty()) return out; // this installation takes no updates

    update::Manifest manifest;
    out.fault = update::checkFolder(source, key, tree.version(), manifest);
    if (out.fault != Fault::None) {
        // It will not verify at a later start either.
        out.discarded = QDir(source).removeRecursively();
        return out;
    }

    // The new version folder is made under a name no start looks at, then renamed; it
    // gets the mode of the version in use.
    const QString versions = tree.root() + QStringLiteral("/versions");
    QTemporaryDir staging(versions + QStringLiteral("/.staging-XXXXXX"));
    auto fail = [&](Fault f) {
        out.fault = f;
        return out;
    };
    FolderModes modes{{staging.path(), QFileInfo(tree.versionFolder()).permissions()}};
    if (!staging.isValid() || !copyTree(tree.versionFolder(), staging.path(), modes)) return fail(Fault::WriteFailed);
    QList<const update::FileEntry*> fonts;
    for (const update::FileEntry& e : manifest.files) {
        QString target;
        switch (e.place) {
        case update::Place::Program: target = staging.path() + QStringLiteral("/bin/") + e.name; break;
        case update::Place::Data: target = staging.path() + QStringLiteral("/share/vantrel/") + e.name; break;
        case update::Place::Fonts: fonts.append(&e); continue;
        }
        status(tree.versionFolder(manifest.version) + target.mid(staging.path().size()) + QStringLiteral("..."));
        // The file is checked again as it is read: the folder is the user's, not ours.
        QByteArray bytes;
        if (!readSigned(source, e, bytes) ||
            placeFile(bytes, e.sha256, target, e.place == update::Place::Program ? kProgram : kData) != Placed::Yes)
            return fail(Fault::WriteFailed);
    }
    const QString program = staging.path() + QStringLiteral("/bin/Vantrel");
    if (!ports.programVersion || ports.programVersion(program).trimmed().isEmpty()) return fail(Fault::ProgramCheck);

    // Fonts are the user's, outside the tree, and are placed before the switch so that one
    // that was changed stops the update as any other file does. A font folder that cannot
    // be written costs the program nothing but the fonts.
    bool fontsPlaced = false;
    if (!fontsFolder.isEmpty()) {
        for (const update::FileEntry* e : fonts) {
            const QString target = fontsFolder + u'/' + e->name;
            status(target + QStringLiteral("..."));
            QByteArray bytes;
            if (!readSigned(source, *e, bytes)) return fail(Fault::WriteFailed);
            const Placed placed = placeFile(bytes, e->sha256, target, kData);
            if (placed == Placed::Changed) return fail(Fault::WriteFailed);
            fontsPlaced = fontsPlaced || placed == Placed::Yes;
        }
    }

    for (const auto& [folder, mode] : modes)
        if (!QFile::setPermissions(folder, mode)) return fail(Fault::WriteFailed);
    const QString final = tree.versionFolder(manifest.version);
    // A link in the way is removed itself; what it names is never emptied.
    if (QFileInfo(final).isSymLink() ? !QFile::remove(final)
                                     : QFileInfo::exists(final) && !QDir(final).removeRecursively())
        return fail(Fault::WriteFailed);
    if (!QDir().rename(staging.path(), final)) return fail(Fault::WriteFailed);
    staging.setAutoRemove(false);
    // The switch: a new link renamed over "current" in one step.
    const QString link = tree.root() + QStringLiteral("/.current-") + manifest.version;
    QFile::remove(link);
    if (::symlink(QFile::encodeName(QStringLiteral("versions/") + manifest.version).constData(),
                  QFile::encodeName(link).constData()) != 0 ||
        std::rename(QFile::encodeName(link).constData(), QFile::encodeName(tree.currentLink()).constData()) != 0) {
        QFile::remove(link);
        QDir(final).removeRecursively();
        return fail(Fault::WriteFailed);
    }
    out.installed = true;
    out.version = manifest.version;
    if (fontsPlaced && ports.refreshFonts) ports.refreshFonts(fontsFolder);
    out.discarded = QDir(source).removeRecursively();
    return out;
}

} // namespace hvx
