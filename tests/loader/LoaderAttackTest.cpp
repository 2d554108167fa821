// Hostile installations and updates: links in the version in use and in the font folder,
// files swapped while the loader installs, what a killed install left behind, and a lock
// the loader cannot have. The installed tree and everything outside it are hashed before
// and after each case; a valid update is applied in the same table.

#include "LoaderDecisions.h"

#include <QDirIterator>

#include <sys/stat.h>

using namespace hvx;
using namespace loadertest;

namespace {

// Neither text equals what makeVersion installs ("{\\rtf1 alt}") or what stageUpdate brings
// ("{\\rtf1 neu}"), so a write through a link changes a hash and a read-me taken from a link's
// target fails the comparison.
const QByteArray kShared = "{\\rtf1 geteilt}";
const QByteArray kOutside = "{\\rtf1 draussen}";

// Every link below `folder`; an installed version must hold none.
QStringList linksBelow(const QString& folder) {
    QStringList out;
    // Without QDir::System the listing would leave out links whose target is missing. The iterator
    // does not follow links, so a linked folder is reported itself and not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).isSymLink()) out << it.filePath();
    return out;
}

// A file that cannot be opened reads as empty: a comparison with expected text then fails, but the
// check against "swapped" also holds when no font was installed.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The target is stored as given, so a relative one is resolved from the folder that holds the
// link. A file or link already at `at` is removed first because symlink() does not replace an
// entry; a folder stays and has to be moved away by the caller, as dataFolderLink does.
void link(const QString& target, const QString& at) {
    QFile::remove(at);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << qPrintable(at);
}

class LoaderAttack : public LoaderDecisions {
public:
    // A fresh tree for the row, a shared file inside the installation but outside its
    // versions, files outside the installation, and a staged valid update to 4.16.0.
    void prepare(int row) {
        build(QStringLiteral("row%1").arg(row));
        ASSERT_TRUE(writeFile(root + QStringLiteral("/shared/liesmich.rtf"), kShared));
        ASSERT_TRUE(writeFile(outside() + QStringLiteral("/liesmich.rtf"), kOutside));
        ASSERT_TRUE(writeFile(outside() + QStringLiteral("/hilfe.txt"), "Hilfe"));
        ASSERT_TRUE(writeFile(outside() + QStringLiteral("/vantrel/liesmich.rtf"), kOutside));
        ASSERT_TRUE(writeFile(outside() + QStringLiteral("/font.ttf"), "the user's own"));
        stageUpdate();
        writeSettings("[Program]\r\nLanguage=DE\r\n");
        started.clear();
        statuses.clear();
        logged.clear();
        prompt.clear();
        // The recordings and this hook belong to the fixture and outlive the row's tree. A hook
        // left set would look up env.updateFolder when it runs and so swap files in the next row's
        // update.
        onStatus = nullptr;
    }
    QString outside() const { return base + QStringLiteral("/outside"); }
    QString oldVersion() const { return root + QStringLiteral("/versions/4.15.0"); }
    QString newVersion() const { return root + QStringLiteral("/versions/4.16.0"); }
    QString data() const { return oldVersion() + QStringLiteral("/share/vantrel"); }
};

struct Attack {
    const char* name;
    std::function<void(LoaderAttack&)> plant;
    update::Fault fault; // None: the update is applied
};

QList<Attack> attacks() {
    using F = update::Fault;
    // The data folder moved to `to`, the version's "share/vantrel" a link `text` to it.
    auto dataFolderLink = [](bool absolute) {
        return [absolute](LoaderAttack& t) {
            const QString to = absolute ? t.outside() + QStringLiteral("/vantrel") : t.root + QStringLiteral("/shared-data");
            // The absolute target already holds a read-me from prepare(), and a folder cannot be
            // renamed onto one that has content.
            QDir(to).removeRecursively();
            ASSERT_TRUE(QDir().rename(t.data(), to));
            // The relative text is resolved from versions/4.15.0/share: one step up is 4.15.0, two
            // is versions, three is the installation root, hence root/shared-data.
            link(absolute ? to : QStringLiteral("../../../shared-data"), t.data());
        };
    };
    auto swapWhenNamed = [](const char* file) {
        return [file](LoaderAttack& t) {
            t.onStatus = [&t, file](const QString& status) {
                // A status line is the file's path followed by three dots, so "Vantrel" matches
                // ".../bin/Vantrel..." but not ".../Vantrel Sans.ttf...". The staged file is
                // overwritten while the loader waits for the status port to return.
                if (status.endsWith(QString::fromUtf8(file) + QStringLiteral("...")))
                    writeFile(t.env.updateFolder + u'/' + QString::fromUtf8(file), "swapped");
            };
        };
    };
    // A link in place of a single file is expected to give way to a plain file, while a linked
    // data folder, a link without a target and a staged file that changes midway are expected to
    // stop the update with WriteFailed.
    return {
        {"a valid update", {}, F::None},
        {"the read-me a relative link to a shared file",
         [](LoaderAttack& t) { link(QStringLiteral("../../../../shared/liesmich.rtf"), t.data() + QStringLiteral("/liesmich.rtf")); },
         F::None},
        {"the read-me an absolute link out of the installation",
         [](LoaderAttack& t) { link(t.outside() + QStringLiteral("/liesmich.rtf"), t.data() + QStringLiteral("/liesmich.rtf")); },
         F::None},
        {"a file the update does not bring, linked out of the installation",
         [](LoaderAttack& t) { link(t.outside() + QStringLiteral("/hilfe.txt"), t.data() + QStringLiteral("/hilfe.txt")); },
         F::None},
        {"the user's font a link to a file of theirs",
         [](LoaderAttack& t) {
             QDir().mkpath(t.env.fontsFolder);
             // This is the name of the font in the staged update, so the install has to replace
             // the link itself; writing through it would change the hash of outside().
             link(t.outside() + QStringLiteral("/font.ttf"), t.env.fontsFolder + QStringLiteral("/Vantrel Sans.ttf"));
         },
         F::None},
        {"share/vantrel a relative link inside the installation", dataFolderLink(false), F::WriteFailed},
        {"share/vantrel an absolute link out of the installation", dataFolderLink(true), F::WriteFailed},
        {"a link that leads nowhere",
         [](LoaderAttack& t) { link(QStringLiteral("/nonexistent/vantrel"), t.data() + QStringLiteral("/alt.rtf")); },
         F::WriteFailed},
        {"the read-me swapped while it is installed", swapWhenNamed("liesmich.rtf"), F::WriteFailed},
        {"the program swapped while it is installed", swapWhenNamed("Vantrel"), F::WriteFailed},
        {"the font swapped while it is installed", swapWhenNamed("Vantrel Sans.ttf"), F::WriteFailed},
        {"a killed install's staging folder and link left behind",
         [](LoaderAttack& t) {
             ASSERT_TRUE(writeFile(t.root + QStringLiteral("/versions/.staging-AbC123/bin/Vantrel"), "half"));
             // An older loader's copy could hold links: removing it must not follow them.
             link(t.outside(), t.root + QStringLiteral("/versions/.staging-AbC123/share"));
             ASSERT_TRUE(writeFile(t.root + QStringLiteral("/versions/.staging-XyZ789/x"), "half"));
             // At this point versions/4.16.0 does not exist, so the link dangles; it also occupies
             // the very name that is checked after the run.
             link(QStringLiteral("versions/4.16.0"), t.root + QStringLiteral("/.current-4.16.0"));
         },
         F::None},
        {"a version folder others may read",
         [](LoaderAttack& t) { ::chmod(QFile::encodeName(t.oldVersion()).constData(), 0755); }, F::None},
        {"a version folder for the owner and group",
         [](LoaderAttack& t) { ::chmod(QFile::encodeName(t.oldVersion()).constData(), 0750); }, F::None},
    };
}

TEST_F(LoaderAttack, NoUpdateWritesThroughALinkOrInstallsWhatWasNotSigned) {
    int n = 0;
    for (const Attack& a : attacks()) {
        SCOPED_TRACE(a.name);
        // Gives row1, row2 and so on: build() creates the `current` link and would fail in a
        // folder that already has one.
        prepare(++n);
        if (a.plant) a.plant(*this);
        // Taken after planting, so the planted links belong to the state to keep. treeSum hashes a
        // link's target path, not the bytes behind it, so the outside folder needs its own sum;
        // shared and the old version get theirs because the root's sum changes when an update is
        // applied.
        const QByteArray outsideBefore = treeSum(outside());
        const QByteArray sharedBefore = treeSum(root + QStringLiteral("/shared"));
        const QByteArray treeBefore = treeSum(root);
        const QByteArray oldBefore = treeSum(oldVersion());
        // treeSum does not cover permissions. The new version must get the same mode as the old
        // one, for example 0750 in the last row.
        const QFile::Permissions mode = QFileInfo(oldVersion()).permissions();

        EXPECT_EQ(run({}), LoaderOutcome::Started);
        EXPECT_EQ(started.size(), 1); // the program starts whatever happened
        EXPECT_EQ(treeSum(outside()), outsideBefore);
        EXPECT_EQ(treeSum(root + QStringLiteral("/shared")), sharedBefore);
        EXPECT_EQ(treeSum(oldVersion()), oldBefore);
        EXPECT_EQ(QDir(root + QStringLiteral("/versions")).entryList({QStringLiteral(".staging-*")},
                                                                     QDir::AllEntries | QDir::Hidden | QDir::System),
                  QStringList());
        EXPECT_FALSE(QFileInfo(root + QStringLiteral("/.current-4.16.0")).isSymLink());
        // The font is written beside its place under a hidden name: none is left there.
        EXPECT_EQ(QDir(env.fontsFolder).entryList({QStringLiteral(".vtr-update-*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
                  QStringList());
        if (a.fault == update::Fault::None) {
            // The message after << is built only when the assertion fails, so first() is not
            // called on an empty list.
            ASSERT_TRUE(prompt.requests().isEmpty()) << prompt.requests().first().text.toStdString();
            EXPECT_TRUE(current().endsWith(QStringLiteral("/versions/4.16.0")));
            EXPECT_EQ(linksBelow(newVersion()), QStringList());
            EXPECT_EQ(fileBytes(newVersion() + QStringLiteral("/share/vantrel/liesmich.rtf")), "{\\rtf1 neu}");
            EXPECT_EQ(QFileInfo(newVersion()).permissions(), mode);
            const QFileInfo font(env.fontsFolder + QStringLiteral("/Vantrel Sans.ttf"));
            // Reading through a link could return "font" as well, so the bytes alone would not
            // show that the link was replaced.
            EXPECT_FALSE(font.isSymLink());
            EXPECT_EQ(fileBytes(font.filePath()), "font");
            // Holds only in the row that planted this link. The new version must have the target's
            // bytes, "Hilfe", in a plain file, since linksBelow found no link there.
            if (QFileInfo::exists(data() + QStringLiteral("/hilfe.txt"))) {
                EXPECT_EQ(fileBytes(newVersion() + QStringLiteral("/share/vantrel/hilfe.txt")), "Hilfe");
            }
        } else {
            ASSERT_EQ(prompt.requests().size(), 1);
            EXPECT_EQ(prompt.requests().first().text, update::faultText(a.fault, QStringLiteral("DE")));
            EXPECT_EQ(treeSum(root), treeBefore);
            EXPECT_TRUE(current().endsWith(QStringLiteral("/versions/4.15.0")));
            // The fonts folder lies beside the root and not in it, so the tree sum says nothing
            // about it.
            EXPECT_NE(fileBytes(env.fontsFolder + QStringLiteral("/Vantrel Sans.ttf")), "swapped");
        }
    }
}

// An install killed while it wrote a font leaves a hidden ".vtr-update-" file in the user's
// font folder, which the next start removes, with an update to install or without one.
// The folder is the user's: only a plain file of exactly that name goes; a link of that
// name (which is not followed), a folder, and names that merely look alike stay.
TEST_F(LoaderAttack, AKilledInstallsHalfWrittenFontGoesAndNothingElseOfTheUsers) {
    struct Entry {
        const char* name;
        enum { File, Link, DanglingLink, Folder } kind;
        bool removed;
    };
    // A name fits when exactly six letters or digits follow ".vtr-update-": "AbC123" does, but
    // five ("AbC12"), seven ("AbC1234") or a dot among them ("AbC.12") do not, nor does the prefix
    // in capitals. LnK001, Gone01 and Dir001 fit by name and stay only because of their kind.
    const Entry entries[] = {
        {".vtr-update-AbC123", Entry::File, true},
        {".vtr-update-xYz789", Entry::File, true},
        {".vtr-update-LnK001", Entry::Link, false},
        {".vtr-update-Gone01", Entry::DanglingLink, false},
        {".vtr-update-Dir001", Entry::Folder, false},
        {".vtr-update-", Entry::File, false},
        {".vtr-update-AbC1234", Entry::File, false},
        {".vtr-update-AbC12", Entry::File, false},
        {".vtr-update-AbC.12", Entry::File, false},
        {".VTR-UPDATE-AbC123", Entry::File, false},
        {"vtr-update-AbC123", Entry::File, false},
        {".vtr-update-AbC123.ttf", Entry::File, false},
        {"Meine Schrift.ttf", Entry::File, false},
    };
    int n = 0;
    for (const bool staged : {true, false}) {
        SCOPED_TRACE(staged ? "with an update to install" : "without an update");
        prepare(++n);
        if (!staged) QDir(env.updateFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(env.fontsFolder));
        for (const Entry& e : entries) {
            const QString path = env.fontsFolder + u'/' + QLatin1String(e.name);
            switch (e.kind) {
            case Entry::File: ASSERT_TRUE(writeFile(path, "half a font")); break;
            case Entry::Link: link(outside() + QStringLiteral("/font.ttf"), path); break;
            case Entry::DanglingLink: link(outside() + QStringLiteral("/nothing.ttf"), path); break;
            case Entry::Folder: ASSERT_TRUE(writeFile(path + QStringLiteral("/inside.ttf"), "the user's")); break;
            }
        }
        const QByteArray outsideBefore = treeSum(outside());

        EXPECT_EQ(run({}), LoaderOutcome::Started);
        EXPECT_TRUE(prompt.requests().isEmpty());
        EXPECT_EQ(current().endsWith(QStringLiteral("/versions/4.16.0")), staged);
        EXPECT_EQ(treeSum(outside()), outsideBefore);
        for (const Entry& e : entries) {
            const QFileInfo info(env.fontsFolder + u'/' + QLatin1String(e.name));
            // exists() follows links and is false for the dangling one, so without isSymLink() a
            // link that stayed would count as removed.
            EXPECT_EQ(info.exists() || info.isSymLink(), !e.removed) << e.name;
            if (e.removed) continue;
            EXPECT_EQ(info.isSymLink(), e.kind == Entry::Link || e.kind == Entry::DanglingLink) << e.name;
            if (e.kind == Entry::Folder) {
                EXPECT_EQ(fileBytes(info.filePath() + QStringLiteral("/inside.ttf")), "the user's") << e.name;
            }
        }
        EXPECT_EQ(fileBytes(outside() + QStringLiteral("/font.ttf")), "the user's own");
    }
}

TEST_F(LoaderAttack, WithoutALockTheProgramStartsInstallsNothingAndTheLogSaysWhy) {
    struct Case {
        const char* name;
        QString lockPath;
    };
    int n = 0;
    for (const Case& c : {Case{"no safe folder for the lock", QString()},
                          Case{"a lock folder that does not exist", QStringLiteral("/nonexistent/vtrLoad")}}) {
        SCOPED_TRACE(c.name);
        prepare(++n);
        // Has to follow prepare(), because build() sets lockPath anew.
        env.lockPath = c.lockPath;
        const QByteArray before = treeSum(root);
        EXPECT_EQ(run({}), LoaderOutcome::Started);
        // The recording port joins the program's path and its arguments with a blank; HVX is the
        // only argument here.
        EXPECT_EQ(started, QStringList{root + QStringLiteral("/current/bin/Vantrel HVX")});
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().startsWith(QStringLiteral("no lock"))) << logged.first().toStdString();
        EXPECT_EQ(treeSum(root), before);
        EXPECT_TRUE(QFileInfo::exists(env.updateFolder + u'/' + update::kManifestName));
    }
}

} // namespace
