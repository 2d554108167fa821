#pragma once
// The batch results combo of the main tool bar: one entry per job of the batch project,
// and opening a job's result file when its entry is picked. The project is read through
// BatchProject (main/core/BatchProject.h), so the combo works with whatever keeps the jobs.

#include "main/core/BatchProject.h"

#include <QString>
#include <QtGlobal>

namespace hvx {

namespace BatchListe {

// The name part of a path (after its last "\" or "/").
QString NamePart(const QString& path);
// "3. Muster.vtr (12)" after a successful run, else "3. Muster.vtr".
QString EntryText(qint32 nr, const BatchJob& job);

} // namespace BatchListe
} // namespace hvx
