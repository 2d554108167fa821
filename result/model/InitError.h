#pragma once
// The error box that the result classes show when their Init fails. Init runs from
// constructors and from callers that cannot handle a failure, so the error is shown
// and not passed on.

#include <QString>
#include <exception>

namespace hvx {

// Shows "Fehler beim Initialisieren der Klasse <className>" with the error's number and
// description through errorPrompt() (title "<className>.Init", OK, critical). A
// RuntimeError gives its own number and description; any other exception is taken for
// the run time's "Out of memory", the only other failure an Init can meet.
void reportInitError(const QString& className, const std::exception& error);

} // namespace hvx
