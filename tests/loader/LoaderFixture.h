#pragma once
// Installation trees in temporary folders: one version in use with a stand-in program that
// records how it was started and answers for its version, a test key, and helpers to stage
// updates signed with it and to take a check sum of the whole tree.

#include "common/UpdatePackage.h"
#include "loader/modStartUp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace loadertest {

// A program that records "<its version> <arguments>" in $VTR_RECORD (or the file named
// here) and answers --version; given `holdUntil`, only once that file exists (or after 8
// seconds, within the 10 the loader waits for the answer), so that a test decides how long
// the answer takes, not the machine's speed.
inline QByteArray standIn(const QString& version, const QString& record, const QString& holdUntil = {},
                          bool answers = true) {
    QByteArray s = "#!/bin/sh\n";
    if (!holdUntil.isEmpty())
        s += "[ \"$1\" = --version ] && { i=0; while [ ! -e \"" + holdUntil.toUtf8() +
             "\" ] && [ $i -lt 80 ]; do sleep 0.1; i=$((i+1)); done; }\n";
    s += answers ? "[ \"$1\" = --version ] && { echo \"Vantrel " + version.toUtf8() + "\"; exit 0; }\n"
                 : QByteArray("[ \"$1\" = --version ] && exit 3\n");
    s += "echo \"" + version.toUtf8() + " $*\" >> \"${VTR_RECORD:-" + record.toUtf8() + "}\"\n";
    return s;
}

inline bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// Every file's path, link text and bytes below `folder`, hashed.
inline QByteArray treeSum(const QString& folder) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext()) entries << it.next();
    entries.sort();
    for (const QString& e : entries) {
        const QFileInfo info(e);
        h.addData(e.toUtf8());
        if (info.isSymLink()) {
            h.addData(info.symLinkTarget().toUtf8());
        } else if (info.isFile()) {
            QFile f(e);
            if (f.open(QIODevice::ReadOnly)) h.addData(f.readAll());
        }
    }
    return h.result().toHex();
}

// Members are public: tables of cases set them up through plain functions.
class LoaderTree : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(hvx::update::makeKeyPair(pub, sec));
        build(QStringLiteral("t"));
    }
    // A fresh tree and user folders below `name` of the test's folder.
    void build(const QString& name) {
        base = dir.filePath(name);
        root = base + QStringLiteral("/inst");
        record = base + QStringLiteral("/record.txt");
        makeVersion(QStringLiteral("4.15.0"), true);
        ASSERT_EQ(::symlink("versions/4.15.0", QFile::encodeName(root + QStringLiteral("/current")).constData()), 0);
        env.programFolder = root + QStringLiteral("/versions/4.15.0/bin");
        env.appDataFolder = base + QStringLiteral("/config");
        env.updateFolder = base + QStringLiteral("/tmp/update");
        env.fontsFolder = base + QStringLiteral("/fonts");
        QDir().mkpath(base + QStringLiteral("/run"));
        QFile::setPermissions(base + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.socketPath = base + QStringLiteral("/run/Vantrel.sock");
        env.lockPath = base + QStringLiteral("/run/vtrLoad");
    }

    void makeVersion(const QString& version, bool withKey) {
        const QString v = root + QStringLiteral("/versions/") + version;
        ASSERT_TRUE(writeFile(v + QStringLiteral("/bin/Vantrel"), standIn(version, record), true));
        ASSERT_TRUE(writeFile(v + QStringLiteral("/share/vantrel/liesmich.rtf"), "{\\rtf1 alt}"));
        if (withKey) {
            ASSERT_TRUE(writeFile(v + QStringLiteral("/share/vantrel/") + hvx::update::kPublicKeyName,
                                  hvx::update::base64Line(pub)));
        }
    }
    void writeSettings(const QByteArray& ini, bool inAppData = true) {
        const QString path = inAppData ? env.appDataFolder + QStringLiteral("/h.v.x. - lumitor/Vantrel/Vantrel.ini")
                                       : env.programFolder + QStringLiteral("/Vantrel.ini");
        ASSERT_TRUE(writeFile(path, ini));
    }
    // Stages a signed update to `version` with a new program and a new read-me.
    // `holdUntil`: the new program answers --version only once that file exists (standIn).
    void stageUpdate(const QString& version = QStringLiteral("4.16.0"), const QByteArray& key = {},
                     const QString& holdUntil = {}, bool answers = true) {
        const QString src = base + QStringLiteral("/src-") + version;
        ASSERT_TRUE(
            writeFile(src + QStringLiteral("/Vantrel"), standIn(version, record, holdUntil, answers), true));
        ASSERT_TRUE(writeFile(src + QStringLiteral("/liesmich.rtf"), "{\\rtf1 neu}"));
        ASSERT_TRUE(writeFile(src + QStringLiteral("/Vantrel Sans.ttf"), "font"));
        ASSERT_TRUE(hvx::update::writeFolder(env.updateFolder, version,
                                             {{hvx::update::Place::Program, src + QStringLiteral("/Vantrel")},
                                              {hvx::update::Place::Data, src + QStringLiteral("/liesmich.rtf")},
                                              {hvx::update::Place::Fonts, src + QStringLiteral("/Vantrel Sans.ttf")}},
                                             key.isEmpty() ? sec : key));
    }
    QString current() const { return QFileInfo(root + QStringLiteral("/current")).symLinkTarget(); }
    QStringList recorded() const {
        QFile f(record);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QByteArray pub, sec;
    QString base;
    QString root;
    QString record;
    hvx::LoaderEnvironment env;
};

} // namespace loadertest
