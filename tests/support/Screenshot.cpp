#include "Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString screenshot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(VANTREL_BINARY_DIR "/screenshots");
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // Layouts whose texts changed within the test's own call are laid out as the event
    // loop would before the user sees them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return widget->grab().save(path, "PNG") ? path : QString();
}

} // namespace testsupport
