/*
 * Drives the making of a whole edition: it checks the folder, loads the words, builds the
 * registers and runs the writers over them one register after another. The common logo store stays
 * open across all registers, while each register has its own image store.
 */
#include "tools/editionmaker/EditionMaker.h"

#include "tools/editionmaker/EditionFilesWriter.h"
#include "tools/editionmaker/IndexPartWriter.h"
#include "tools/editionmaker/RecordFilesWriter.h"
#include "tools/editionmaker/SyntheticMarks.h"
#include "tools/editionmaker/WordDatabaseWriter.h"
#include "tools/editionmaker/WordList.h"

#include "platform/RuntimeError.h"

#include <QDir>
#include <memory>
#include <vector>

namespace edition {

// The size changes register 15 only; the others keep their sample counts in a large edition too.
int markCount(EditionSize size, int code) {
    if (size == EditionSize::Large && code == 15) return 1000000;
    switch (code) {
    case 15: return 1500;
    case 35: return 800;
    case 45: return 800;
    default: return 500;
    }
}

std::vector<SyntheticRegister> editionRegisters(const EditionOptions& options, const WordList& words) {
    std::vector<SyntheticRegister> out;
    // A count set in the options wins over the one of the size, even when it is 0.
    for (const RegisterInfo& r : registers())
        out.push_back(SyntheticRegister(r, options.counts.value(r.code, markCount(options.size, r.code)), options.seed,
                                     words));
    return out;
}

void writeIndexDatabases(const SyntheticRegister& reg, const QString& folder) {
    const QDir dir(folder);
    std::vector<std::unique_ptr<IndexPartWriter>> parts;
    // All ten parts stay open together, because consecutive marks can belong to different parts.
    for (int k = 0; k <= 9; ++k)
        parts.push_back(std::make_unique<IndexPartWriter>(
            dir.filePath(indexPartFileName(reg.info().code, k)), reg.info().layout));
    for (int i = 0; i < reg.count(); ++i) {
        const SyntheticMark m = reg.mark(i);
        // indexTeil() must lie in 0 to 9, as it is used unchecked as the index.
        parts[size_t(m.indexTeil())]->add(m);
    }
    for (auto& p : parts) p->finish();
}

bool writeEdition(const EditionOptions& options, QString* error) {
    if (options.folder.isEmpty() || !QDir().mkpath(options.folder)) {
        if (error) *error = QStringLiteral("cannot create the folder %1").arg(options.folder);
        return false;
    }
    WordList words;
    if (!words.load(options.wordFile.isEmpty() ? kDefaultWordFile : options.wordFile, options.seed, error))
        return false;
    try {
        const std::vector<SyntheticRegister> regs = editionRegisters(options, words);
        CommonLogoStore common(int(regs.size()), options.folder);
        for (size_t r = 0; r < regs.size(); ++r) {
            const SyntheticRegister& reg = regs[r];
            writeIndexDatabases(reg, options.folder);
            RegisterImageFiles images(reg, int(r), options.folder);
            // One pass over the marks feeds both logo stores. RegisterImageFiles::add() rejects
            // marks out of order, so the callback has to run in mark order from 0.
            writeRecordFiles(reg, options.folder, [&](int i, const SyntheticMark& m, const QByteArray& logo) {
                images.add(i, m, logo);
                common.add(int(r), i, logo);
            });
            images.finish();
            writeWordDatabase(reg, options.folder);
        }
        // Only after the loop, since every register adds its logos to this store.
        common.finish();
        writeEditionFiles(regs, options.folder);
    } catch (const hvx::RuntimeError& e) {
        // Files written before the failure stay in the folder.
        if (error) *error = e.description();
        return false;
    }
    return true;
}

} // namespace edition
