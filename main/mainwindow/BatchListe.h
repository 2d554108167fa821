#pragma once
// The batch results combo of the main tool bar: one entry per job of the batch project,
// and opening a job's result file when its entry is picked. The project is read through
// BatchProject, so the combo works with whatever keeps the jobs.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace hvx {

// What the combo reads of one job.
struct BatchJob {
    QString FileName;          // the result file; never blank
    bool Erfolgreich = false;  // the last run succeeded
    qint32 AnzahlErgebnisse = 0;
    qint32 ErrorCode = 0;      // 0 also for a job that never ran
    QString ErrorDescription;
    QString SuchString;        // the readable search
};

class BatchProject {
public:
    virtual ~BatchProject() = default;
    virtual qint32 Count() const = 0;
    // Nothing for a number outside 1 to Count().
    virtual std::optional<BatchJob> Job(qint32 nr) const = 0;
};

namespace BatchListe {

// The name part of a path (after its last "\" or "/").
QString NamePart(const QString& path);
// "3. Muster.vtr (12)" after a successful run, else "3. Muster.vtr".
QString EntryText(qint32 nr, const BatchJob& job);

} // namespace BatchListe
} // namespace hvx
