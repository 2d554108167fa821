#pragma once
// The quick way through the commonest number text: files and records write counts,
// codes and lengths as bare digits, and reading those needs no general number reader.

#include <QString>
#include <QtGlobal>

namespace hvx::vb {

// The value of a text that is nothing but 1 to 15 ASCII digits; false for any other text,
// which the caller reads the long way. Every number reader of the system gives such a text
// this very value (Val, CInt and CLng of it, the German and English number forms).
bool plainDigits(const QString& text, qint64* value);

} // namespace hvx::vb
