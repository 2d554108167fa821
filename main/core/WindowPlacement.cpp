/*
 * Converts the window frame between pixels and twips and recentres a frame that no screen shows
 * well enough. Twips do not depend on the resolution, so a frame keeps its physical size when the
 * dpi changes: 100 pixels at 96 dpi become 1500 twips, and those become 150 pixels at 144 dpi.
 */
#include "main/core/WindowPlacement.h"

#include "main/core/clsParam.h"

#include <cmath>

namespace hvx::WindowPlacement {

int toTwips(int pixels, int dpi) { return int(std::lround(double(pixels) * 1440.0 / dpi)); }
int toPixels(int twips, int dpi) { return int(std::lround(double(twips) * dpi / 1440.0)); }

void store(clsParam& param, State state, const QRect& frame, int dpiX, int dpiY) {
    if (state == Minimised) return;
    // Maximised skips the four measures, so the last normal frame stays stored beside state 2.
    if (state == Normal) {
        param.setWindowTop(toTwips(frame.top(), dpiY));
        param.setWindowLeft(toTwips(frame.left(), dpiX));
        param.setWindowHeight(toTwips(frame.height(), dpiY));
        param.setWindowWidth(toTwips(frame.width(), dpiX));
    }
    param.setWindowState(state);
}

QRect storedFrame(const clsParam& param, int dpiX, int dpiY) {
    // Only the size is tested: left and top may rightly be negative on a screen beside the primary
    // one.
    if (param.WindowWidth() <= 0 || param.WindowHeight() <= 0) return {};
    return QRect(toPixels(param.WindowLeft(), dpiX), toPixels(param.WindowTop(), dpiY),
                 toPixels(param.WindowWidth(), dpiX), toPixels(param.WindowHeight(), dpiY));
}

QRect ontoScreen(const QRect& frame, const QList<QRect>& screens) {
    if (frame.isEmpty() || screens.isEmpty()) return frame;
    constexpr int kVisible = 50;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(frame);
        if (common.width() >= kVisible && common.height() >= kVisible) return frame;
    }
    const QRect primary = screens.first();
    QRect moved(QPoint(0, 0), frame.size().boundedTo(primary.size()));
    moved.moveCenter(primary.center());
    return moved;
}

} // namespace hvx::WindowPlacement
