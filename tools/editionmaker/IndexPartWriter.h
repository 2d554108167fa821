#pragma once
// Writes one index part of a register (IDXbbIk.HVX): creates the file with every table of
// the layout, takes the marks of that part one by one, and at the end commits and builds
// the indexes. Rows go in in the order the marks come, so the same marks give the same
// bytes. Failures raise hvx::RuntimeError.

#include "tools/editionmaker/EditionSchema.h"

#include <QString>
#include <memory>

namespace edition {

struct SyntheticMark;

class IndexPartWriter {
public:
    // Replaces any file at `path`.
    IndexPartWriter(const QString& path, Layout layout);
    ~IndexPartWriter();
    IndexPartWriter(const IndexPartWriter&) = delete;
    IndexPartWriter& operator=(const IndexPartWriter&) = delete;

    void add(const SyntheticMark& mark);
    // Commits, builds the indexes and closes the file. Without it the file is incomplete.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace edition
