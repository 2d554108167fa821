#pragma once

#include <QString>

namespace hvx::Module1 {

// Removes `zeichen` from the left ("L"), right ("T") or both ("B") ends of `text`, again
// and again. An empty side means "B" and is upper-cased; an empty character means the
// blank; both are written back. Any other side, or a character argument that is not one
// character long, returns the text unchanged.
QString TrimChar(const QString& text, QString& seite, QString& zeichen);

} // namespace hvx::Module1
