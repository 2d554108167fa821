#pragma once
// Pictures of widgets for people to look at: tests write them, nothing compares them.

#include <QString>

class QImage;
class QWidget;

namespace testsupport {

// Grabs the widget as it is drawn now (pending layouts done) and writes <build folder>/screenshots/<name>.png.
// Returns the path written, or an empty string when the picture could not be saved.
QString screenshot(QWidget* widget, const QString& name);

// Writes a picture taken elsewhere (a grab of an X server's screen) the same way.
QString screenshot(const QImage& image, const QString& name);

} // namespace testsupport
