#pragma once
// An installation that can update itself: one folder per version below a root the user
// can write, and a link "current" that names the version in use. Switching versions is
// one rename of a new link over "current", so a start sees either the old or the new
// version whole, never a mix.
//
//   <root>/current                 -> versions/<version>   (relative symbolic link)
//   <root>/versions/<version>/bin/  vtrLoad, Vantrel
//   <root>/versions/<version>/share/vantrel/  program data, the trusted key update-key.pub
//
// Any other layout (a build tree, a packaged install below /usr) is never changed: it has
// no root of this shape, and its owner updates it.

#include <QByteArray>
#include <QString>

namespace hvx {

class InstallationTree {
public:
    // The tree whose version in use holds `programFolder` (its "bin" folder); invalid when
    // the folder is not the "bin" of a version that "current" names.
    static InstallationTree locate(const QString& programFolder);

    bool isValid() const { return m_valid; }
    QString root() const { return m_root; }
    QString version() const { return m_version; }
    QString versionFolder() const;             // <root>/versions/<version>
    QString programFolder() const;             // its bin folder
    QString dataFolder() const;                // its share/vantrel folder
    QString versionFolder(const QString& version) const;
    QString currentLink() const;               // <root>/current
    // The trusted public key of the version in use; empty when it has none (updates off).
    QByteArray publicKey() const;
    // True when the user can write the root and the versions folder (the loader's write
    // test, probed with files of unique names).
    bool writable() const;
    // True for a valid tree with a key that the user can write.
    bool canUpdateItself() const { return m_valid && !publicKey().isEmpty() && writable(); }

private:
    bool m_valid = false;
    QString m_root;
    QString m_version;
};

// True when a file can be created, closed and deleted in `folder`. The probe's name is
// unique, so a file of the user's is never touched.
bool IsFolderWritable(const QString& folder);

// The folder into which the client stages a downloaded update and from which the loader
// installs it: "update" in the per-user Vantrel temp folder. Empty when that folder
// cannot be made safe. The folder itself is not created.
QString updateStagingFolder();

} // namespace hvx
