// The loader run as a process, copied into an installation tree with a stand-in program
// that records how it was started.

#include "LoaderFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>

using namespace hvx;
using namespace loadertest;

namespace {

const QString kBuiltLoader = QStringLiteral(VANTREL_BINARY_DIR "/main/vtrLoad");

class LoaderProcess : public LoaderTree {
public:
    void SetUp() override {
        LoaderTree::SetUp();
        if (!QFileInfo::exists(kBuiltLoader)) GTEST_SKIP() << "vtrLoad is not built";
        loader = env.programFolder + QStringLiteral("/vtrLoad");
        ASSERT_TRUE(QFile::copy(kBuiltLoader, loader));
        // The loader finds its folders as the user's session has them: here all below the test's.
        runtime = base + QStringLiteral("/run");
        temp = base + QStringLiteral("/systmp");
        QDir().mkpath(temp);
        env.updateFolder = temp + QStringLiteral("/Vantrel-%1/update").arg(::getuid());
        QDir().mkpath(QFileInfo(env.updateFolder).absolutePath());
        QFile::setPermissions(QFileInfo(env.updateFolder).absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // `runtimeFolder` blank: no XDG_RUNTIME_DIR at all.
    QProcessEnvironment environment(const QString& runtimeFolder) const {
        QProcessEnvironment e;
        e.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        e.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), env.appDataFolder);
        e.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/data"));
        if (!runtimeFolder.isEmpty()) e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        e.insert(QStringLiteral("TMPDIR"), temp);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("VTRLOAD_UNATTENDED"), QStringLiteral("1"));
        e.insert(QStringLiteral("VTR_RECORD"), record);
        return e;
    }
    // Starts the loader; `wrapper` runs it as another user.
    void start(QProcess& p, const QStringList& words, const QStringList& wrapper = {}) {
        p.setProcessEnvironment(environment(runtime));
        if (wrapper.isEmpty()) {
            p.start(loader, words);
        } else {
            QStringList args = wrapper.mid(1);
            args << QStringLiteral("env");
            const QProcessEnvironment e = p.processEnvironment();
            for (const QString& k : e.keys()) args << k + u'=' + e.value(k);
            args << loader << words;
            p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            p.start(wrapper.first(), args);
        }
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    void runLoader(const QStringList& words, const QStringList& wrapper = {}) {
        QProcess p;
        start(p, words, wrapper);
        ASSERT_TRUE(p.waitForFinished(60000));
        stderrText = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << stderrText.toStdString();
    }
    // The stand-in is started detached: wait for its line.
    QStringList waitForRecord(int lines) {
        QElapsedTimer t;
        t.start();
        while (recorded().size() < lines && t.elapsed() < 10000) QThread::msleep(20);
        return recorded();
    }

    QString loader, temp, stderrText;
    QString runtime; // XDG_RUNTIME_DIR of the loader
};

TEST_F(LoaderProcess, PassesBatchAndNothingElse) {
    runLoader({QStringLiteral("/batch ")});
    runLoader({QStringLiteral("Akte.vtr")});
    EXPECT_EQ(waitForRecord(2), QStringList({QStringLiteral("4.15.0 /BATCH"), QStringLiteral("4.15.0 HVX")}));
}

TEST_F(LoaderProcess, InstallsTheStagedUpdateAndStartsTheNewProgram) {
    stageUpdate();
    runLoader({});
    EXPECT_EQ(waitForRecord(1), QStringList{QStringLiteral("4.16.0 HVX")});
    EXPECT_TRUE(current().endsWith(QStringLiteral("/versions/4.16.0")));
    QProcess v;
    v.start(root + QStringLiteral("/current/bin/Vantrel"), {QStringLiteral("--version")});
    ASSERT_TRUE(v.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(v.readAllStandardOutput()).trimmed(), QStringLiteral("Vantrel 4.16.0"));
    EXPECT_FALSE(QFileInfo::exists(env.updateFolder));
    // The new version brings the loader of its own version along.
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/current/bin/vtrLoad")));
}

TEST_F(LoaderProcess, ASecondLoaderEndsAtOnce) {
    // The first loader is held up by the updated program's answer until the second ended.
    const QString release = base + QStringLiteral("/answer");
    stageUpdate(QStringLiteral("4.16.0"), {}, release);
    QProcess first;
    start(first, {});
    const QString lockFile = base + QStringLiteral("/run/vtrLoad.lock");
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(lockFile) && t.elapsed() < 10000) QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    QProcess second;
    start(second, {QStringLiteral("/BATCH")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(first.state(), QProcess::Running); // the second ended while the first still ran
    ASSERT_TRUE(writeFile(release, {}));
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(waitForRecord(1), QStringList{QStringLiteral("4.16.0 HVX")});
    QThread::msleep(300);
    EXPECT_EQ(recorded().size(), 1);
}

TEST_F(LoaderProcess, ATreeTheUserCannotWriteIsNeverChanged) {
    stageUpdate();
    QStringList wrapper;
    if (::getuid() == 0) {
        // Root writes everywhere: the loader runs as "nobody", whose update folder this is.
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no user nobody";
        wrapper = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
        const QString nobodyTemp = temp + QStringLiteral("/Vantrel-%1").arg(nobody->pw_uid);
        QDir().mkpath(nobodyTemp);
        ASSERT_TRUE(QDir().rename(env.updateFolder, nobodyTemp + QStringLiteral("/update")));
        env.updateFolder = nobodyTemp + QStringLiteral("/update");
        ::chmod(QFile::encodeName(nobodyTemp).constData(), 0700);
        for (const QString& f : QStringList{nobodyTemp, env.updateFolder, base + QStringLiteral("/run")})
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        for (const QString& f : QDir(env.updateFolder).entryList(QDir::Files))
            ::chown(QFile::encodeName(env.updateFolder + u'/' + f).constData(), nobody->pw_uid, nobody->pw_gid);
        // Everything on the way may be entered; the record file may be written.
        for (QString p = base; p.startsWith(dir.path()) && p.size() >= dir.path().size(); p = QFileInfo(p).absolutePath())
            ::chmod(QFile::encodeName(p).constData(), 0755);
        ::chmod(QFile::encodeName(temp).constData(), 01777);
        writeFile(record, "");
        ::chmod(QFile::encodeName(record).constData(), 0666);
    } else {
        for (const QString& f : {root, root + QStringLiteral("/versions")})
            ::chmod(QFile::encodeName(f).constData(), 0555);
    }
    const QByteArray before = treeSum(root);
    runLoader({}, wrapper);
    EXPECT_EQ(waitForRecord(1), QStringList{QStringLiteral("4.15.0 HVX")}) << stderrText.toStdString();
    EXPECT_EQ(treeSum(root), before);
    EXPECT_TRUE(QFileInfo::exists(env.updateFolder + u'/' + update::kManifestName));
    if (::getuid() != 0)
        for (const QString& f : {root, root + QStringLiteral("/versions")})
            ::chmod(QFile::encodeName(f).constData(), 0755);
}

TEST_F(LoaderProcess, ATempFolderAnotherUserTookFirstStopsNoStart) {
    // $TMPDIR/Vantrel-<uid> is someone else's, and there is no XDG_RUNTIME_DIR: the loader
    // keeps its lock where no one else can make it first, and starts the program.
    runtime.clear();
    const QString squatted = QFileInfo(env.updateFolder).absolutePath();
    QDir(squatted).removeRecursively();
    if (::getuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no user nobody";
        ASSERT_TRUE(QDir().mkpath(squatted));
        ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        ::chmod(QFile::encodeName(squatted).constData(), 0700);
    } else {
        // A user cannot give a folder away; a link of someone's to elsewhere is refused the same way.
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/elsewhere")));
        ASSERT_EQ(::symlink(QFile::encodeName(base + QStringLiteral("/elsewhere")).constData(),
                            QFile::encodeName(squatted).constData()),
                  0);
    }
    const QByteArray squattedBefore = treeSum(squatted);
    runLoader({});
    EXPECT_EQ(waitForRecord(1), QStringList{QStringLiteral("4.15.0 HVX")}) << stderrText.toStdString();
    EXPECT_EQ(treeSum(squatted), squattedBefore);
    struct stat st {};
    const QString own = base + QStringLiteral("/home/.cache/Vantrel-run");
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    // A second start finds the lock free again and starts once more.
    runLoader({QStringLiteral("/BATCH")});
    EXPECT_EQ(waitForRecord(2), QStringList({QStringLiteral("4.15.0 HVX"), QStringLiteral("4.15.0 /BATCH")}));
}

} // namespace
