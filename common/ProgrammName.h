#pragma once
// The product name of the running program: "Vantrel", or "Tallvue" in the report-viewer
// edition. The start-up sets it before anything reads it; it titles message boxes, names
// the settings file and appears inside catalogue texts.

#include <QString>

namespace hvx {

// "Vantrel" until setProgrammName() says otherwise.
QString ProgrammName();
void setProgrammName(const QString& name);

} // namespace hvx
