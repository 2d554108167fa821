#include "main/core/ModMain_Ordner.h"

#include "common/ProgrammName.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace hvx::ModMain {

namespace {

QString mitSchraegstrich(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

void melde(const QString& folder, const QFileDevice& file) {
    const QString titel = ProgrammName() + QStringLiteral(" - Fehler ") + QString::number(int(file.error())) +
                          QStringLiteral(" - ") + file.errorString();
    const QString text = QStringLiteral("Sie verfügen nicht über eine ausreichende Schreib-/Leseberechtigung für das "
                                        "Verzeichnis:\r\n\r\n") +
                         folder +
                         QStringLiteral("\r\n\r\nBitte setzen Sie sich mit Ihrem zuständigen Administrator bzw. "
                                        "Netzwerkadministrator in Verbindung.");
    errorPrompt().ask(titel, text, PromptButtons::OK, PromptIcon::Critical);
}

// True when a new file could be written in `folder` and read back. The probe file has a
// unique name and is created exclusively, so no existing file is ever replaced.
bool probe(const ProbeEntry& entry) {
    QTemporaryFile file(mitSchraegstrich(entry.folder) + ProgrammName() + QStringLiteral(".XXXXXX.tmp"));
    file.setAutoRemove(true);
    auto scheitert = [&](const QFileDevice& f) {
        if (entry.restricts) RestrictedUser = true;
        else melde(entry.folder, f);
        return false;
    };
    if (entry.folder.isEmpty() || !file.open()) return scheitert(file);
    const QString name = file.fileName();
    file.close();
    QFile lesen(name);
    if (!lesen.open(QIODevice::ReadOnly)) return scheitert(lesen);
    return true;
}

} // namespace

void SetupFolders(const clsParam& param) {
    ExportFormatAktuell = param.ExportFormat();
    ExportPfad = mitSchraegstrich(param.PfadExport());
    TempPfad = mitSchraegstrich(param.PfadTemp());
    // The working folders default to the documents folder, which a Linux account need
    // not have; a missing one is made, so the write probe does not report it.
    for (const QString& folder : {ExportPfad, TempPfad})
        if (folder != QLatin1String("/")) QDir().mkpath(folder);
    UpdatePfad = vantrelTempFolder(); // per user, 0700, created on the way
    const QString brand = appDataFolder() + QStringLiteral("/h.v.x. - lumitor");
    QDir().mkpath(brand);
    QDir().mkpath(brand + u'/' + ProgrammName());
    ZipTempFolder = TempPfad;
}

QList<ProbeEntry> ProbeFolders() {
    return {
        {programFolder(), true},
        {QDir::cleanPath(programFolder() + QStringLiteral("/../share/vantrel")), true},
        {UpdatePfad, false},
        {ExportPfad, false},
        {TempPfad, false},
        {systemTempFolder(), false},
        {ZipTempFolder, false},
    };
}

void CheckWriteAccess() { CheckWriteAccess(ProbeFolders()); }

void CheckWriteAccess(const QList<ProbeEntry>& entries) {
    for (const ProbeEntry& entry : entries) probe(entry);
}

} // namespace hvx::ModMain
