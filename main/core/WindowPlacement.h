#pragma once
// The main window's placement in the settings store: stored in twips (1/1440 inch) with
// the window state (0 normal, 2 maximised; a minimised window stores nothing), applied at
// the next start in pixels of the screen's logical resolution.

#include <QList>
#include <QRect>

namespace hvx {

class clsParam;

namespace WindowPlacement {

enum State { Normal = 0, Minimised = 1, Maximised = 2 };

// Pixels and twips at `dpi` logical dots per inch, rounded to whole numbers.
int toTwips(int pixels, int dpi);
int toPixels(int twips, int dpi);

// Stores the window: minimised nothing; maximised only the state 2; normal top, left,
// height and width of `frame` (pixels) in twips, then the state 0.
void store(clsParam& param, State state, const QRect& frame, int dpiX, int dpiY);

// The stored frame in pixels; an empty rectangle when nothing usable is stored.
QRect storedFrame(const clsParam& param, int dpiX, int dpiY);

// `frame` moved onto the first of `screens` (the primary) when it overlaps none of them
// by at least 50 x 50 pixels: centred there, and shrunk to fit when larger.
QRect ontoScreen(const QRect& frame, const QList<QRect>& screens);

} // namespace WindowPlacement
} // namespace hvx
