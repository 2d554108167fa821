#pragma once
// The loader's start: one loader at a time; a running program is brought to the front
// unless several may run; a staged update is installed while no program runs and the
// installation can update itself; then the program is started with its switch.
//
// Widget-free: the splash, the program start and the version check are ports, so that a
// test runs the very same decisions over folders of its own.

#include "loader/UpdateInstall.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace hvx {

class ErrorPrompt;

// Where the loader looks; system() gives the user's real folders.
struct LoaderEnvironment {
    QString programFolder; // the loader's own folder
    QString appDataFolder; // the settings file lies below it
    QString updateFolder;  // the staged update
    QString fontsFolder;   // the user's fonts
    QString socketPath;    // where a running program listens
    QString lockPath;      // the loader's lock (".lock" is added)
    static LoaderEnvironment system(const QString& programFolder);
};

struct LoaderPorts : InstallPorts {
    std::function<void()> showSplash;
    std::function<void()> closeSplash;
    // Starts `program` with `arguments` and does not wait for it; false when it cannot.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    ErrorPrompt* prompt = nullptr; // the process-wide prompt when null
    // A line for the log (standard error): why the start went on in a way of its own.
    std::function<void(const QString& line)> log;
};

// The real ports: the splash window, detached program starts, `--version` runs and
// fc-cache. Needs a QApplication.
LoaderPorts systemLoaderPorts();

enum class LoaderOutcome {
    AnotherLoader, // another loader runs: ended at once
    RaisedProgram, // a program runs and only one may: it was asked to come to the front
    Started,       // the program was started
    StartFailed,   // it could not be started
};

namespace modStartUp {

// The whole start; `words` are the loader's arguments.
LoaderOutcome Main(const QStringList& words, const LoaderEnvironment& env, LoaderPorts& ports);

// The settings file: the one in the application-data folder, or beside the programs when
// that one is missing or empty. It is only read.
QString SettingsFile(const LoaderEnvironment& env);
// The program's switch for the loader's words: "/BATCH" when one of them is "/BATCH" in
// any case and with blanks around it, else "HVX". Other words are not passed on.
QString ProgramSwitch(const QStringList& words);
// The status line while updates are looked for: German only for exactly "DE".
QString CheckingText(const QString& language);

// Trims `path` in place; a folder (ending in "/") exists when it has any entry, a file
// when it is longer than 0 bytes.
bool PathExists(QString& path);

} // namespace modStartUp

} // namespace hvx
