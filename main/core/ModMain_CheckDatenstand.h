#pragma once
// The data edition check: reads the edition file VTR16.HVX of the data folder, publishes
// the edition's month, year and as-of texts for the program's run, and compares the
// program's version with the minimum the edition asks for. A program too old for the edition
// offers the vendor's download page and then ends.
//
// VTR16.HVX is one compressed "MQ" text holding one pipe record (common/PipeFile.h); group 1:
//
//   1 record type | 2 month | 3 year | 4 minimum version as shown | 5-7 its major, minor and
//   revision | 8-13 as-of texts in German of DE, DEU, IR, EU, EUU, NS | 14-19 the same in
//   English (8-13 again when field 14 is blank)

#include <QString>
#include <array>
#include <functional>

namespace hvx {

class EventPump;

enum StandRegister { StandDE, StandDEU, StandIR, StandEU, StandEUU, StandNS, StandRegisterCount };
enum StandSprache { StandDeutsch, StandEnglisch, StandSpracheCount };

// The edition values of the program's run; 0 and blank until a check succeeds.
struct Datenstand {
    qint32 AusgabeMonat = 0;
    qint32 AusgabeJahr = 0;
    std::array<std::array<QString, StandRegisterCount>, StandSpracheCount> StandTexte;
};
Datenstand& datenstand();

struct ProgramVersion {
    int major = 0, minor = 0, revision = 0;
};
// The running program's version, from the application version.
ProgramVersion programVersion();

// What the check needs of the program around it; an empty member takes the program's own.
struct DatenstandPorts {
    // Text catalogue entry (group, number) in the program language; modSprache::GetText.
    std::function<QString(int group, int number)> text;
    // The web page opener, true when the page was opened; modIExplore::OpenURL.
    std::function<bool(const QString& url)> openUrl;
    // The program language of the box that gives the download address when the page could
    // not be opened ("EN" English, anything else German).
    QString language;
    // Ends the program at once after the update question; asks first to save a changed
    // result when one is open. Does not return in the program; tests record the call. Empty:
    // the check only returns false and the caller ends the program.
    std::function<void()> endProgram;
    // Title of the boxes; ProgrammName().
    QString programName;
    ProgramVersion version;
};

namespace ModMain {

// Where the current setup program can be downloaded.
extern const QString kDownloadUrl;

// Reads `folder`/VTR16.HVX. True when the file was read and either the program is new
// enough or `prompt` is false; false after message 101 (missing, empty or unreadable file)
// or 102 (not a compressed text, or one that decompresses to nothing), with the edition
// values unchanged. With `prompt` and a program too old, asks whether to open the download
// page and ends the program through ports.endProgram whatever the answer; in a test, where
// endProgram returns, the result is then false.
bool CheckDatenstand(const QString& folder, bool prompt, const DatenstandPorts& ports);

// Waits `seconds` while `pump` (may be null) lets the window handle its events; 0 or less
// returns at once.
void Wait(qint32 seconds, EventPump* pump);

} // namespace ModMain
} // namespace hvx
