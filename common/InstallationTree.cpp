/*
 * Recognises a self-updating installation by walking up from the bin folder, then builds the other
 * paths from the root and version found. locate fills its result only after the last test has
 * passed, so an invalid tree has an empty root and version. The write and key checks read the disk
 * anew on every call.
 */
#include "common/InstallationTree.h"

#include "common/UpdatePackage.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace hvx {

InstallationTree InstallationTree::locate(const QString& programFolder) {
    InstallationTree t;
    // Resolving links first lets a start through <root>/current/bin be seen as
    // <root>/versions/<version>/bin; a folder that does not exist gives an empty path.
    const QString bin = QFileInfo(programFolder).canonicalFilePath();
    if (bin.isEmpty() || QFileInfo(bin).fileName() != u"bin") return t;
    const QString versionPath = QFileInfo(bin).absolutePath();
    const QString versionsPath = QFileInfo(versionPath).absolutePath();
    const QString version = QFileInfo(versionPath).fileName();
    int v[3];
    if (!update::parseVersion(version, v) || QFileInfo(versionsPath).fileName() != u"versions") return t;
    const QString root = QFileInfo(versionsPath).absolutePath();
    // Only the version that "current" names may be changed from: an older one started by
    // hand would otherwise switch back over a newer one.
    const QFileInfo current(root + QStringLiteral("/current"));
    if (!current.isSymLink() || current.canonicalFilePath() != versionPath) return t;
    t.m_valid = true;
    t.m_root = root;
    t.m_version = version;
    return t;
}

QString InstallationTree::versionFolder(const QString& version) const {
    // Needs a valid tree: with an empty root the result would begin at "/versions".
    return m_root + QStringLiteral("/versions/") + version;
}
QString InstallationTree::versionFolder() const { return versionFolder(m_version); }
QString InstallationTree::programFolder() const { return versionFolder() + QStringLiteral("/bin"); }
QString InstallationTree::dataFolder() const { return versionFolder() + QStringLiteral("/share/vantrel"); }
QString InstallationTree::currentLink() const { return m_root + QStringLiteral("/current"); }

QByteArray InstallationTree::publicKey() const {
    if (!m_valid) return {};
    return update::readBase64File(dataFolder() + u'/' + update::kPublicKeyName, 32);
}

bool InstallationTree::writable() const {
    return m_valid && IsFolderWritable(m_root) && IsFolderWritable(m_root + QStringLiteral("/versions"));
}

bool IsFolderWritable(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // Qt replaces the XXXXXX with unique characters. A folder that lets files be created but not
    // deleted fails as well, since remove() gives the answer.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vtrXXXXXX.tmp")));
    if (!probe.open()) return false;
    probe.close();
    return probe.remove();
}

QString updateStagingFolder() {
    const QString temp = vantrelTempFolder();
    // An empty temp folder must stay empty here, or the result would be "/update" at the top of
    // the file system.
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/update");
}

} // namespace hvx
