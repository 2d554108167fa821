#pragma once
// What the program at large reads of the batch project (clsBatch): its jobs, one by one,
// as the main tool bar's batch results combo lists them. The combo works with whatever
// keeps the jobs.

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
    QString ErrorDescription;  // each of its messages on a line of its own
    QString SuchString;        // the readable search
    // The last run did not succeed, but its result file holds what it filed: the hits of
    // the local data, or what a stopped run bought (clsBatchAuftrag::TrefferAbgelegt). The
    // job opens like a successful one, after its text has been shown.
    bool TrefferAbgelegt = false;
    // The user stopped the last run: no error of the search, whatever it filed.
    bool Angehalten = false;
    // Where a run that did not complete filed what it found, when not in FileName: a file
    // of its own beside it (clsBatchAuftrag::Teildatei); blank otherwise.
    QString Teildatei;
};

class BatchProject {
public:
    virtual ~BatchProject() = default;
    virtual qint32 Count() const = 0;
    // Nothing for a number outside 1 to Count().
    virtual std::optional<BatchJob> Job(qint32 nr) const = 0;
};

} // namespace hvx
