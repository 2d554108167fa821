#pragma once
// The job editor's search mask lent to the batch import: the eleven professional rows the
// editor shows, its preset rows below the imported criteria, and the save string and
// expression the editor writes for them. An imported job so reads, edits and runs as one
// made in the editor, and a criterion the mask cannot hold as written (a field or operator
// it does not offer, a value it refuses, a status or mark kind it has no entry for) is
// named to the import, which refuses its line: the run would otherwise search for
// something else than the line says.
//
// Status ("STS") and mark kind ("TYP") rows hold a position in the editor's list of
// entries; an imported operator and value are taken as the entry that searches for
// exactly them ("STS <= 20" is "Alle gültigen").

#include "main/core/clsBatch.h"

namespace hvx {

struct ProgramContext;

class EditorJobMask : public BatchJobMask {
public:
    // `context` must outlive the object; its settings and index folder set the mask up.
    explicit EditorJobMask(ProgramContext& context) : m_ctx(context) {}

    Job compose(const QList<BatchKriterium>& kriterien) override;

private:
    ProgramContext& m_ctx;
};

} // namespace hvx
