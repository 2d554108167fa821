#include "loader/UpdateInstall.h"

#include "common/InstallationTree.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace hvx {

namespace {

using update::Fault;

// Copies the folder `from` into the existing folder `to`: folders, files with their
// permissions, and links as links.
bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            // A link keeps its own text (a relative one stays relative).
            char buffer[4096];
            const ssize_t n = ::readlink(QFile::encodeName(info.filePath()).constData(), buffer, sizeof buffer);
            if (n < 0 || n == ssize_t(sizeof buffer) ||
                ::symlink(QByteArray(buffer, n).constData(), QFile::encodeName(target).constData()) != 0)
                return false;
        } else if (info.isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (!QFile::copy(info.filePath(), target)) {
            return false;
        }
    }
    return true;
}

bool placeFile(const QString& source, const QString& target, QFile::Permissions permissions) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
    if (!writeFileAtomically(target, in.readAll())) return false;
    return QFile::setPermissions(target, permissions);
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
    const QFileInfo sourceInfo(source);
    if (!tree.isValid() || source.isEmpty() || sourceInfo.isSymLink() || !sourceInfo.isDir() ||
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

    // The new version folder is made under a name no start looks at, then renamed.
    const QString versions = tree.root() + QStringLiteral("/versions");
    QTemporaryDir staging(versions + QStringLiteral("/.staging-XXXXXX"));
    auto fail = [&](Fault f) {
        out.fault = f;
        return out;
    };
    if (!staging.isValid() || !copyTree(tree.versionFolder(), staging.path())) return fail(Fault::WriteFailed);
    QList<const update::FileEntry*> fonts;
    for (const update::FileEntry& e : manifest.files) {
        const QString from = source + u'/' + e.name;
        QString target;
        switch (e.place) {
        case update::Place::Program: target = staging.path() + QStringLiteral("/bin/") + e.name; break;
        case update::Place::Data: target = staging.path() + QStringLiteral("/share/vantrel/") + e.name; break;
        case update::Place::Fonts: fonts.append(&e); continue;
        }
        status(tree.versionFolder(manifest.version) + target.mid(staging.path().size()) + QStringLiteral("..."));
        // The file is checked again as it is read: the folder is the user's, not ours.
        if (!placeFile(from, target, e.place == update::Place::Program ? kProgram : kData) ||
            update::sha256OfFile(target) != e.sha256)
            return fail(Fault::WriteFailed);
    }
    const QString program = staging.path() + QStringLiteral("/bin/Vantrel");
    if (!ports.programVersion || ports.programVersion(program).trimmed().isEmpty()) return fail(Fault::ProgramCheck);

    const QString final = tree.versionFolder(manifest.version);
    if (QFileInfo::exists(final) && !QDir(final).removeRecursively()) return fail(Fault::WriteFailed);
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

    // Fonts are the user's, outside the tree; a font that cannot be placed costs the
    // program nothing but that font.
    if (!fonts.isEmpty() && !fontsFolder.isEmpty()) {
        for (const update::FileEntry* e : fonts) {
            const QString target = fontsFolder + u'/' + e->name;
            status(target + QStringLiteral("..."));
            placeFile(source + u'/' + e->name, target, kData);
        }
        if (ports.refreshFonts) ports.refreshFonts(fontsFolder);
    }
    out.discarded = QDir(source).removeRecursively();
    return out;
}

} // namespace hvx
