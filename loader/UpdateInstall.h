#pragma once
// Installs a staged program update into an installation tree: a new version folder is
// made beside the one in use (a copy of it with the update's files laid over), its program
// must answer for its version, and only then does one rename of "current" switch to it.
// Whatever fails before that rename leaves the tree as it was. Every file the update brings
// is read once, checked against the manifest, written as a new plain file (never through a
// link) and checked again where it lies; the new version holds no links.

#include "common/UpdatePackage.h"

#include <QString>
#include <functional>

namespace hvx {

class InstallationTree;

struct InstallPorts {
    std::function<void(const QString& text)> status; // the splash's status line
    std::function<void()> pump;
    // Runs `program --version` and returns what it printed; blank when it did not end
    // well within 10 seconds.
    std::function<QString(const QString& program)> programVersion;
    // Lets the system know of new fonts in `folder`.
    std::function<void(const QString& folder)> refreshFonts;
};

struct InstallOutcome {
    update::Fault fault = update::Fault::None; // None: installed, or nothing to install
    bool installed = false;
    QString version;       // the version switched to
    bool discarded = false; // the staged update was removed (installed or never installable)
};

// Installs what `source` holds into `tree` (which must be valid and writable); fonts go
// to `fontsFolder`. A source that is missing or empty, or a tree without a key, installs
// nothing and reports nothing. An update that cannot verify, or is not newer, is
// discarded; one that failed while being written stays for the next start. What an install
// that was killed left in the tree (staging folders) and in `fontsFolder` (a font it was
// writing, a hidden ".vtr-update-" file) is removed first.
InstallOutcome installUpdate(const InstallationTree& tree, const QString& source, const QString& fontsFolder,
                             const InstallPorts& ports);

} // namespace hvx
