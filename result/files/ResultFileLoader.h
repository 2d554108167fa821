#pragma once
// Reading a result file of either version (".vtr", ".qpf", ".kta") into a result. The
// loader appends: lists continue after those the result already holds.
//
// Every failure of a step (opening, one chunk read, one record taken from the data, one
// field stored) is shown through hvx::errorPrompt() with Abort, Retry and Ignore: Retry
// runs the step again, Ignore goes on behind it (a damaged record is skipped), Abort
// returns with what was loaded so far.

#include <QByteArray>
#include <QString>

namespace hvx {
class clsResult;
class Progress;
} // namespace hvx

namespace hvx::resultfile {

struct LoadOptions {
    QString sprache;                 // "EN" gives English captions
    Progress* progressbar = nullptr; // the caller's bar; none: the library's window
    // Checks the whole file before storing anything (checkResultFile): a file that does
    // not read as a result file is refused with nothing stored and nothing shown. The
    // check runs under the same window and Cancel as the load, and takes the first half
    // of the bar.
    bool refuseNonResultFile = false;
};

// How a load ended.
enum class LoadEnd {
    Complete,       // the whole file read without a failure
    Failed,         // read to the end, but the user ignored a failed step
    Aborted,        // the user chose Abort after a failed step: what was read stays
    Cancelled,      // Cancel (or Esc) in the progress window
    NotAResultFile, // refused by the check of refuseNonResultFile; nothing stored
};

// clsResult.LoadFromFile, telling how it ended.
LoadEnd loadFile(clsResult& result, const QString& sFileName, const LoadOptions& options);

// clsResult.LoadFromFile. True when the whole file was read without a failure and
// without being cancelled.
bool load(clsResult& result, const QString& sFileName, const LoadOptions& options);

// The same over a file's content already in memory; `sFileName` serves the extension
// tests and the messages only.
bool loadBytes(clsResult& result, const QByteArray& content, const QString& sFileName, const LoadOptions& options);

// Appends the lists of `loaded`, a fresh result a file was just loaded into, to `into`,
// as loading that file into `into` would have: the lists follow those `into` holds (their
// data are moved out of `loaded`), the order and cover data are the file's, FileName is
// taken only when `into` had none, and Geaendert stays as it was. A load into a fresh
// result and this step let a caller throw away a cancelled load without touching `into`.
// Throws RuntimeError(Overflow) when the lists would not fit, with `into` unchanged.
void takeLoadedLists(clsResult& into, clsResult& loaded);

// The register code a version 1.0 ".kta" file's code stands for today (unknown codes stay).
qint16 renumberKtaRegister(qint16 code);

} // namespace hvx::resultfile
