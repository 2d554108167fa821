#pragma once
// The program's working folders, taken from the settings store, and the check at start
// that the program may write where it needs to.

#include <QList>
#include <QString>

namespace hvx {
class clsParam;
}

namespace hvx::ModMain {

// Program-wide values set by SetupFolders() and CheckWriteAccess(); they live for the run.
inline QString ExportPfad;          // PfadExport with a final "/"
inline qint16 ExportFormatAktuell = 0;
inline QString TempPfad;            // PfadTemp with a final "/"
inline QString UpdatePfad;          // the per-user temp folder, without a final "/"
inline QString ZipTempFolder;       // where packing and unpacking put their temporary files
inline bool RestrictedUser = false; // set when the program's own folders cannot be written

// Derives the values above from the settings and creates the update folder, the export
// and temp folders when missing, and the program's folder below the configuration
// folder. Reports nothing; a folder that cannot be made is passed over.
void SetupFolders(const clsParam& param);

// One folder the probe writes to, and what a failure there means.
struct ProbeEntry {
    QString folder;
    bool restricts = false; // true: sets RestrictedUser silently; false: the user is told
};

// The folders probed at start, in order: the program folder, the shared program data
// folder, UpdatePfad, ExportPfad, TempPfad, the system temp folder and ZipTempFolder.
QList<ProbeEntry> ProbeFolders();
// Writes and reads back a fresh temporary file in every folder of ProbeFolders() (or of
// `entries`) and deletes it again; never touches an existing file. A folder that fails
// either sets RestrictedUser or is reported through the error prompt; the check goes on.
void CheckWriteAccess();
void CheckWriteAccess(const QList<ProbeEntry>& entries);

} // namespace hvx::ModMain
