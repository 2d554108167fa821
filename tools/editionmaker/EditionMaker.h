#pragma once
// Writes a synthetic data edition from a seed: the same seed and size give the same files,
// byte for byte. Each kind of file has its own writer; writeEdition() runs them in turn.
// Index parts, the position database (IDXbbP.HVX), the word database (IDXbbW.HVX), the
// full-text and logo files (VTRD…, LGO…) and the edition's own files (VTR…, see
// EditionFilesWriter.h) are written over the same SyntheticRegister, so that all of them
// describe the same marks.

#include <QMap>
#include <vector>
#include <QString>

namespace edition {

class SyntheticRegister;
class WordList;

enum class EditionSize {
    Sample, // a few thousand marks over all registers: tests and the run command
    Large   // about a million marks in register 15: benchmarks
};

struct EditionOptions {
    QString folder;
    quint64 seed = 1;
    EditionSize size = EditionSize::Sample;
    QString wordFile;        // empty: kDefaultWordFile
    QMap<int, int> counts;   // marks per register code, overriding the size's numbers
};

// Marks per register for a size.
int markCount(EditionSize size, int code);

// Writes every file of the edition into options.folder (created when missing; files of
// the same names are replaced, others left alone). False with `error` set on failure.
bool writeEdition(const EditionOptions& options, QString* error);

// Makes the registers of an edition as writeEdition() does (for the writers and tests).
std::vector<SyntheticRegister> editionRegisters(const EditionOptions& options, const WordList& words);

// The ten index parts IDXbbI0.HVX … IDXbbI9.HVX of one register; a mark goes into the part
// of its id's last digit. Raises hvx::RuntimeError on failure.
void writeIndexDatabases(const SyntheticRegister& reg, const QString& folder);

} // namespace edition
