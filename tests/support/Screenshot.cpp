#include "Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString screenshot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(VANTREL_BINARY_DIR "/screenshots");
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget->grab().save(path, "PNG") ? path : QString();
}

} // namespace testsupport
