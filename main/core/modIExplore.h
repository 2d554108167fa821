#pragma once
// Opens a web page or a mail address with the handler the desktop has for it.

#include <QString>

namespace hvx::modIExplore {

// Hands `URL` to the desktop (QDesktopServices) and returns at once. Only absolute
// http, https and mailto addresses are opened; anything else (files, other schemes, text
// that is no address) opens nothing and gives false, as does a desktop without a handler.
// Callers carry on whatever the answer.
bool OpenURL(const QString& URL);

} // namespace hvx::modIExplore
