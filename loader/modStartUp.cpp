#include "loader/modStartUp.h"

#include "common/InstallationTree.h"
#include "common/ProgramLink.h"
#include "platform/ErrorPrompt.h"
#include "platform/ProfileFile.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>

namespace hvx {

namespace {

const QString kProgramSection = QStringLiteral("Program");

// Connects to a running program; false when none listens.
bool connectToProgram(const QString& path, QLocalSocket& socket) {
    if (path.isEmpty() || !QFileInfo(path).exists()) return false;
    socket.connectToServer(path);
    return socket.waitForConnected(1000);
}

} // namespace

LoaderEnvironment LoaderEnvironment::system(const QString& programFolder) {
    LoaderEnvironment e;
    e.programFolder = programFolder;
    e.appDataFolder = hvx::appDataFolder();
    e.updateFolder = updateStagingFolder();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    e.fontsFolder = (dataHome.startsWith('/') ? QFile::decodeName(dataHome) : QDir::homePath() + QStringLiteral("/.local/share")) +
                    QStringLiteral("/fonts");
    e.socketPath = ProgramLink::socketPath();
    e.lockPath = ProgramLink::loaderLockPath();
    return e;
}

namespace modStartUp {

bool PathExists(QString& path) {
    path = path.trimmed();
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (path.endsWith(u'/'))
        return info.isDir() && !QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return info.isFile() && info.size() > 0;
}

QString SettingsFile(const LoaderEnvironment& env) {
    QString inAppData = env.appDataFolder + QStringLiteral("/h.v.x. - lumitor/Vantrel/Vantrel.ini");
    if (PathExists(inAppData)) return inAppData;
    return env.programFolder + QStringLiteral("/Vantrel.ini");
}

QString ProgramSwitch(const QStringList& words) {
    for (const QString& w : words)
        if (w.trimmed().compare(QLatin1String("/BATCH"), Qt::CaseInsensitive) == 0) return QStringLiteral("/BATCH");
    return QStringLiteral("HVX");
}

QString CheckingText(const QString& language) {
    return language == QLatin1String("DE") ? QStringLiteral("Programmupdates prüfen...")
                                           : QStringLiteral("Checking for new updates...");
}

LoaderOutcome Main(const QStringList& words, const LoaderEnvironment& env, LoaderPorts& ports) {
    // One loader at a time; one that finds the lock taken ends without a word. A lock that
    // cannot be had at all (no safe folder for it, a folder another user made) must not
    // keep the program from starting: it starts, nothing is installed (another loader may
    // be installing), and the log says why.
    std::unique_ptr<QLockFile> lock;
    if (!env.lockPath.isEmpty()) {
        lock = std::make_unique<QLockFile>(env.lockPath + QStringLiteral(".lock"));
        lock->setStaleLockTime(10000);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError) return LoaderOutcome::AnotherLoader;
            lock.reset();
        }
    }
    if (!lock && ports.log)
        ports.log(QStringLiteral("no lock for the loader at \"%1\": the program is started without installing updates")
                      .arg(env.lockPath.isEmpty() ? QStringLiteral("(no safe folder)") : env.lockPath + QStringLiteral(".lock")));

    QLocalSocket program;
    const bool running = connectToProgram(env.socketPath, program);

    ProfileFile settings(SettingsFile(env));
    settings.load();
    if (settings.getString(kProgramSection, QStringLiteral("MultiSession"), QStringLiteral("0")) == u"0" && running) {
        program.write(ProgramLink::kRaise);
        program.waitForBytesWritten(1000);
        program.disconnectFromServer();
        return LoaderOutcome::RaisedProgram;
    }
    if (running) program.disconnectFromServer();
    const QString language = settings.getString(kProgramSection, QStringLiteral("Language"), QStringLiteral("DE"));

    if (ports.showSplash) ports.showSplash();
    if (ports.pump) ports.pump();
    if (ports.status) ports.status(CheckingText(language));
    if (ports.pump) ports.pump();

    // Updates only while no program runs, and only into a tree the user can write.
    const InstallationTree tree = InstallationTree::locate(env.programFolder);
    if (lock && !running && tree.isValid() && tree.writable()) {
        const InstallOutcome o = installUpdate(tree, env.updateFolder, env.fontsFolder, ports);
        if (o.fault != update::Fault::None) {
            ErrorPrompt& prompt = ports.prompt ? *ports.prompt : errorPrompt();
            prompt.ask(QStringLiteral("vtrLoad"), update::faultText(o.fault, language), PromptButtons::OK,
                       PromptIcon::None);
        }
    }

    // The version in use may have changed just now: start the one "current" names.
    const QString folder = tree.isValid() ? tree.currentLink() + QStringLiteral("/bin") : env.programFolder;
    const bool started =
        ports.startProgram && ports.startProgram(folder + QStringLiteral("/Vantrel"), {ProgramSwitch(words)});
    if (ports.pump) ports.pump();
    if (ports.closeSplash) ports.closeSplash();
    return started ? LoaderOutcome::Started : LoaderOutcome::StartFailed;
}

} // namespace modStartUp

} // namespace hvx
