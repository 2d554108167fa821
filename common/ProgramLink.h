#pragma once
// How the loader meets a running main program: the program listens on a local socket in
// the user's runtime folder; a loader that finds it there asks it to come to the front.
// Only the user can reach the folder, so no one else can ask or listen in its place.

#include <QByteArray>
#include <QString>

namespace hvx::ProgramLink {

// The per-user runtime folder: $XDG_RUNTIME_DIR when it is a folder of the user's that
// only the user can enter, else the Vantrel temp folder, else (when another user made that
// one first) "Vantrel-run" in the user's cache folder, else a fresh folder of the process's
// own. Empty only when none of them can be made.
QString runtimeFolder();
// "<runtime folder>/Vantrel.sock"; empty when the runtime folder cannot be made safe.
QString socketPath();
// The loader's lock: "<runtime folder>/vtrLoad" (the lock file is that plus ".lock").
QString loaderLockPath();
// What the loader sends: bring the main window to the front.
inline const QByteArray kRaise = "RAISE\n";

} // namespace hvx::ProgramLink
