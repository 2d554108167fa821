/*
 * Gives the tool tests one generated edition on disk together with the generator data behind it.
 * The first call of edition() writes or reuses the folder and rebuilds words and registers in
 * memory from the same seed. idsWhere then works out the expected marks from the generator, while
 * runOnParts reads the written index files, so the two sets of ids can be compared.
 */
#include "SampleEdition.h"

#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <gtest/gtest.h>

namespace sample {

const edition::SyntheticRegister& Edition::reg(int code) const {
    // The reference points into the registers vector, so it holds only while that vector is left
    // unchanged.
    for (const auto& r : registers)
        if (r.info().code == code) return r;
    throw std::out_of_range("register");
}

namespace {

// ctest runs every test in a process of its own: the edition is written once per build of
// this test program into the build folder, under a lock, and reused by the others.
QString writeSharedEdition(const edition::EditionOptions& base, QString* error) {
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QString root = QStringLiteral(VANTREL_BINARY_DIR) + QStringLiteral("/edition");
    // Size and modification time of the running test program name the folder, so a rebuilt program
    // gets a fresh edition.
    const QString folder = QStringLiteral("%1/tools-tests-%2-%3")
                               .arg(root)
                               .arg(self.size())
                               .arg(self.lastModified().toMSecsSinceEpoch());
    QDir().mkpath(root);
    QLockFile lock(folder + QStringLiteral(".lock"));
    // Zero turns off expiry by age: a waiting process must not take over the lock while a slow
    // write is still running.
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        *error = QStringLiteral("cannot lock %1").arg(folder);
        return {};
    }
    const QString done = folder + QStringLiteral("/complete");
    if (!QFileInfo::exists(done)) {
        // Editions of earlier builds of this program are of no further use.
        const QDir rootDir(root);
        for (const QString& old : rootDir.entryList({QStringLiteral("tools-tests-*")}, QDir::Dirs))
            if (rootDir.filePath(old) != folder) QDir(rootDir.filePath(old)).removeRecursively();
        QDir(folder).removeRecursively();
        edition::EditionOptions options = base;
        options.folder = folder;
        if (!edition::writeEdition(options, error)) return {};
        // Created last: a write that broke off leaves no stamp, and the next process clears the
        // folder and starts again.
        QFile stamp(done);
        stamp.open(QIODevice::WriteOnly);
    }
    return folder;
}

} // namespace

const Edition& edition() {
    static Edition e;
    static bool written = false;
    if (!written) {
        // Set before the attempt, so later calls in this process do not repeat a failed one.
        written = true;
        edition::EditionOptions options;
        options.seed = kSeed;
        QString error;
        e.folder = writeSharedEdition(options, &error);
        EXPECT_FALSE(e.folder.isEmpty()) << error.toStdString();
        EXPECT_TRUE(e.words.load(edition::kDefaultWordFile, kSeed, &error)) << error.toStdString();
        e.registers = edition::editionRegisters(options, e.words);
    }
    return e;
}

QSet<QString> idsWhere(int code, const std::function<bool(const edition::SyntheticMark&)>& pred) {
    QSet<QString> out;
    const auto& reg = edition().reg(code);
    for (int i = 0; i < reg.count(); ++i) {
        const edition::SyntheticMark m = reg.mark(i);
        if (pred(m)) out.insert(m.id);
    }
    return out;
}

QSet<QString> runOnParts(int code, const QString& sql, QList<QStringList>* rows) {
    QSet<QString> out;
    for (qint16 k = 0; k <= 9; ++k) {
        hvx::db::Connection c;
        // Opened the way the search engine opens an index part.
        c.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + edition().folder + "/" +
               edition::indexPartFileName(code, k) + ";Persist Security Info=False;Jet OLEDB:Database Password=HVXD2007");
        QStringList partRows;
        for (hvx::db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext()) {
            out.insert(rs.value(0).toString());
            // With a single column the text after the bar stays empty: the value A7 gives "A7|".
            partRows << rs.value(0).toString() + u'|' + (rs.fieldCount() > 1 ? rs.value(1).toString() : QString());
        }
        // Appended even for a part without rows, so the index in the list equals the part number
        // k.
        if (rows) rows->append(partRows);
    }
    return out;
}

} // namespace sample
