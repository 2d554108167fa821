#pragma once
// Whether bytes read as a result file before anything of them is stored: the program
// asks this of a file a user picked, so that a file that is not a result file (a text, an
// empty or a broken file) is refused once, instead of record by record, and the current
// result stays as it was.

#include <QByteArray>
#include <functional>

namespace hvx::resultfile {

enum class CheckOutcome {
    ResultFile,
    NotAResultFile,
    Stopped, // the poll asked to stop
};

// ResultFile when `content` has a version header (or is a version 1.0 block) and every
// record from the first to the last parses. `poll`, when given, runs after every record
// with the percentage checked; returning false stops the check. Stores nothing, shows
// nothing, never throws. An empty content is no result file.
CheckOutcome checkResultFile(const QByteArray& content, const std::function<bool(int percent)>& poll = {});

// checkResultFile without a poll, as a yes or no.
bool isResultFile(const QByteArray& content);

} // namespace hvx::resultfile
