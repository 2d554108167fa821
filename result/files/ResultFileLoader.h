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
};

// clsResult.LoadFromFile. True when the whole file was read without a failure and
// without being cancelled.
bool load(clsResult& result, const QString& sFileName, const LoadOptions& options);

// The same over a file's content already in memory; `sFileName` serves the extension
// tests and the messages only.
bool loadBytes(clsResult& result, const QByteArray& content, const QString& sFileName, const LoadOptions& options);

// The register code a version 1.0 ".kta" file's code stands for today (unknown codes stay).
qint16 renumberKtaRegister(qint16 code);

} // namespace hvx::resultfile
