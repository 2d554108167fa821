#include "main/core/modIExplore.h"

#include <QDesktopServices>
#include <QUrl>

namespace hvx::modIExplore {

bool OpenURL(const QString& URL) {
    // Addresses come from the program and from the vendor's server: a file or program
    // address in them must never start anything on this machine.
    const QUrl url(URL.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        if (url.host().isEmpty()) return false;
    } else if (scheme == u"mailto") {
        if (url.path().isEmpty()) return false;
    } else {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace hvx::modIExplore
