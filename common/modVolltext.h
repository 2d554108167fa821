#pragma once

#include <QString>

namespace hvx::modVolltext {

// Keeps the figure marker at the end of a mark text in step with the mark's kind: kinds
// "C" and "B" get " <FIG>" appended once, kind "W" loses every "<FIG>"; every other kind
// (compared exactly) leaves the text as it is. The new text is written back and returned.
QString SetFigMarker(QString& text, const QString& art);

} // namespace hvx::modVolltext
