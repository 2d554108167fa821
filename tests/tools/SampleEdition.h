#pragma once
// The sample edition the tool tests read: written once per test run into a temporary
// folder, with the generator that made it, so that a test can ask which marks a
// statement must find.

#include "tools/editionmaker/EditionMaker.h"
#include "tools/editionmaker/SyntheticMarks.h"
#include "tools/editionmaker/WordList.h"

#include <QSet>
#include <QString>
#include <functional>

namespace sample {

constexpr quint64 kSeed = 1;

struct Edition {
    QString folder;
    edition::WordList words;
    std::vector<edition::SyntheticRegister> registers;
    const edition::SyntheticRegister& reg(int code) const;
};

// Written on first use; fails the calling test when the maker fails.
const Edition& edition();

// Ids of the marks of a register for which `pred` holds.
QSet<QString> idsWhere(int code, const std::function<bool(const edition::SyntheticMark&)>& pred);

// Runs a statement through the database layer on each of the register's ten index parts
// and gathers the first column. `rows` (if given) receives all rows' first two columns per
// part, in the order they came, joined by "|".
QSet<QString> runOnParts(int code, const QString& sql, QList<QStringList>* rows = nullptr);

} // namespace sample
