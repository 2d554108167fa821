/*
 * Looks for the program data folder anew on each call, unless an override is set, and finds files
 * in it.
 */
#include "main/core/ProgramData.h"

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>

namespace hvx {

namespace {
QString& overrideFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString programDataFolder() {
    // The override is returned as it is, without a check that the folder exists.
    if (!overrideFolder().isEmpty()) return overrideFolder();
    const QString exe = programFolder();
    // An executable in /opt/app/bin gives /opt/app/share/vantrel first, then
    // /opt/app/bin/share/vantrel.
    const QString candidates[] = {QDir::cleanPath(exe + QStringLiteral("/../share/vantrel")),
                                  QDir::cleanPath(exe + QStringLiteral("/share/vantrel"))};
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return c;
    return candidates[0];
}

QString programDataFile(const QString& name) { return findFileNoCase(programDataFolder(), name); }

void setProgramDataFolder(const QString& folder) { overrideFolder() = folder; }

} // namespace hvx
