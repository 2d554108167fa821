#pragma once
// Where the program's own data lives: help pages, licence and read-me texts and the
// catalogue files that came with the program. They lie in share/vantrel beside the folder
// of the executable, so the same rule finds them in the build tree (build/<preset>/main
// next to build/<preset>/share) and in an installed tree (bin next to share).

#include <QString>

namespace hvx {

// The program data folder, without a final "/"; the first of <exe>/../share/vantrel and
// <exe>/share/vantrel that exists, else the first of them.
QString programDataFolder();
// `name` inside the program data folder, matched without regard to case.
QString programDataFile(const QString& name);
// Overrides the folder (tests); an empty text goes back to the rule above.
void setProgramDataFolder(const QString& folder);

} // namespace hvx
