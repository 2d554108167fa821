#include "Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

namespace {

// <build folder>/screenshots/<name>.png, its folder made; empty when it cannot be.
QString screenshotPath(const QString& name) {
    const QString folder = QStringLiteral(VANTREL_BINARY_DIR "/screenshots");
    if (!QDir().mkpath(folder)) return {};
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace

QString screenshot(QWidget* widget, const QString& name) {
    const QString path = screenshotPath(name);
    if (path.isEmpty()) return {};
    // Layouts whose texts changed within the test's own call are laid out as the event
    // loop would before the user sees them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return widget->grab().save(path, "PNG") ? path : QString();
}

QString screenshot(const QImage& image, const QString& name) {
    const QString path = screenshotPath(name);
    return !path.isEmpty() && image.save(path, "PNG") ? path : QString();
}

} // namespace testsupport
