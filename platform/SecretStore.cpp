/*
 * Stores secrets by key, either in the desktop keyring or in a file of its own with one line per
 * secret. The first read, write or remove with a valid key makes backend() choose, and that choice
 * holds until useFileOnly() overrides it. Keyring calls are asynchronous jobs that runJob turns
 * into blocking calls with a time limit. File calls load the whole map and, for a change, write
 * all of it back. The choice and the file path are shared by the whole process and guarded by one
 * mutex.
 */
#include "platform/SecretStore.h"

#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>
#include <sys/stat.h>

namespace hvx {
namespace {

const QString kService = QStringLiteral("Vantrel");
// A keyring that has not answered by then is taken as absent; the program must not hang
// at start on a desktop whose secret service is stuck.
constexpr int kProbeTimeoutMs = 3000;
constexpr int kJobTimeoutMs = 10000;

// An empty `backend` means not decided yet; an empty `filePath` means the default path.
struct State {
    QMutex mutex;
    std::optional<SecretStore::Backend> backend;
    QString filePath;
};

State& state() {
    static State s;
    return s;
}

QString defaultFilePath() {
    return appDataFolder() + QStringLiteral("/h.v.x. - lumitor/Vantrel/Vantrel.secrets");
}

// ---- keyring ----

struct JobOutcome {
    // False after a time-out. The error then still holds OtherError, so an unanswered job cannot
    // pass for a success.
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a keyring job to its end or the time-out. The job deletes itself once it has
// finished, also when that happens after we stopped waiting.
JobOutcome runJob(QKeychain::Job* job, int timeoutMs) {
    auto outcome = std::make_shared<JobOutcome>();
    QEventLoop loop;
    // The loop is the receiver, so the connection ends with it and a job finishing after the
    // time-out does not reach the destroyed loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* j) {
        outcome->finished = true;
        outcome->error = j->error();
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome->text = r->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never the plain-text fallback of the library
    job->start();
    // A job may finish inside start(); quit() has no effect on a loop not yet running, so exec()
    // would then wait out the whole limit. While it runs, the program's other events are handled,
    // and slots may run before this returns.
    if (!outcome->finished) loop.exec();
    return *outcome;
}

// Tells only whether a bus is set up, by its address variable or the "bus" socket in the runtime
// folder, not whether a keyring answers on it.
bool sessionBusConfigured() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool keyringAnswers() {
    // Without an application object no event loop can run. backend() keeps the resulting choice of
    // the file, so the first use belongs after that object is created.
    if (!QCoreApplication::instance() || !sessionBusConfigured()) return false;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(QStringLiteral("keyring-probe"));
    const JobOutcome o = runJob(job, kProbeTimeoutMs);
    // The probe entry need not exist: EntryNotFound also proves that the keyring answered.
    return o.finished && (o.error == QKeychain::NoError || o.error == QKeychain::EntryNotFound);
}

// ---- file ----

using SecretMap = QMap<QString, QString>;

// Tab and line breaks separate the fields and lines of the file. The rule holds for the keyring as
// well, so the same keys are accepted by both.
bool validKey(const QString& key) {
    return !key.isEmpty() && !key.contains(u'\t') && !key.contains(u'\n') && !key.contains(u'\r');
}

SecretMap readFile(const QString& path, bool* ok) {
    SecretMap map;
    QFile file(path);
    // A missing file is an empty store, not a failure; write() can then create it.
    if (!file.exists()) {
        *ok = true;
        return map;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return map;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype tab = line.indexOf('\t');
        // Skips lines without a tab (-1), such as the empty piece after the last line end, and
        // lines with an empty key (0).
        if (tab <= 0) continue;
        map.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(QByteArray::fromBase64(line.mid(tab + 1))));
    }
    *ok = true;
    return map;
}

bool writeFile(const QString& path, const SecretMap& map) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    // Base64 keeps tabs and line breaks inside a value from splitting its line; the value "abc" is
    // written as "YWJj" after the key and a tab.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        bytes += it.key().toUtf8() + '\t' + it.value().toUtf8().toBase64() + '\n';
    return writeFileAtomically(path, [&](QIODevice& dev) {
        // The temporary file gets the owner-only mode before the first secret byte is in it.
        auto* fileDev = qobject_cast<QFileDevice*>(&dev);
        if (!fileDev || ::fchmod(fileDev->handle(), S_IRUSR | S_IWUSR) != 0) return false;
        return dev.write(bytes) == bytes.size();
    });
}

} // namespace

SecretStore::Backend SecretStore::backend() {
    State& s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (s.backend) return *s.backend;
    }
    // The probe runs without the mutex: its event loop can run slots that call back into this
    // class, and they would block on a lock this thread holds.
    const Backend found = keyringAnswers() ? Backend::Keyring : Backend::File;
    QMutexLocker lock(&s.mutex);
    // A choice made during the probe, by another thread or by useFileOnly(), stands.
    if (!s.backend) s.backend = found;
    return *s.backend;
}

QString SecretStore::filePath() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.filePath.isEmpty() ? defaultFilePath() : s.filePath;
}

void SecretStore::setFilePath(const QString& path) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.filePath = path;
}

// Sets path and backend under one lock, and a later backend() returns at once without probing the
// keyring.
void SecretStore::useFileOnly(const QString& path) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.filePath = path;
    s.backend = Backend::File;
}

// An invalid key, a missing entry, a time-out and a failed read all give no value; a stored empty
// secret gives an empty text.
std::optional<QString> SecretStore::read(const QString& key) {
    if (!validKey(key)) return std::nullopt;
    if (backend() == Backend::Keyring) {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(key);
        const JobOutcome o = runJob(job, kJobTimeoutMs);
        if (!o.finished || o.error != QKeychain::NoError) return std::nullopt;
        return o.text;
    }
    bool ok = false;
    const SecretMap map = readFile(filePath(), &ok);
    const auto it = map.constFind(key);
    if (!ok || it == map.cend()) return std::nullopt;
    return *it;
}

bool SecretStore::write(const QString& key, const QString& value) {
    if (!validKey(key)) return false;
    if (backend() == Backend::Keyring) {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setKey(key);
        job->setTextData(value);
        const JobOutcome o = runJob(job, kJobTimeoutMs);
        // False after a time-out does not prove that nothing was stored, as the job goes on after
        // the wait ends.
        return o.finished && o.error == QKeychain::NoError;
    }
    const QString path = filePath();
    bool ok = false;
    SecretMap map = readFile(path, &ok);
    if (!ok) return false; // an unreadable file is not replaced by one that lacks its secrets
    map.insert(key, value);
    return writeFile(path, map);
}

bool SecretStore::remove(const QString& key) {
    if (!validKey(key)) return false;
    if (backend() == Backend::Keyring) {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setKey(key);
        const JobOutcome o = runJob(job, kJobTimeoutMs);
        return o.finished && (o.error == QKeychain::NoError || o.error == QKeychain::EntryNotFound);
    }
    const QString path = filePath();
    bool ok = false;
    SecretMap map = readFile(path, &ok);
    if (!ok) return false;
    // Removing an absent key succeeds, as with the keyring above, and writes nothing, so a missing
    // file is not created.
    if (map.remove(key) == 0) return true;
    return writeFile(path, map);
}

} // namespace hvx
