#pragma once
// The one text of an error box that says a file could not be written: which file, and why
// in the program language. The reason comes from the system's message (as Qt's file
// classes give it, from the C library in the process's locale); the common causes are said
// in the program's own words, any other keeps the system's text.

#include <QString>

namespace hvx {

// "Die Datei … konnte nicht geschrieben werden." with the reason on its own line;
// `sprache` "EN" gives English, anything else German. `systemText` may be blank.
QString DateiNichtGeschrieben(const QString& datei, const QString& systemText, const QString& sprache);

// The reason alone: the program's sentence for a known system message, otherwise the
// system's text after "Systemmeldung:" / "System message:".
QString Schreibfehlergrund(const QString& systemText, const QString& sprache);

} // namespace hvx
