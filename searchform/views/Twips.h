#pragma once
// Small helpers the search form's widgets share: twips at the screen's logical DPI, and
// OLE colour values (0x00BBGGRR, top bit set for a system colour) as Qt colours.

#include <QColor>
#include <QWidget>

namespace hvx::views {

// Pixels of a length in twips at the widget's logical DPI (1440 twips an inch).
inline int px(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); }

// Whether an OLE colour names a system colour rather than holding its own value.
inline bool isSystemColor(quint32 ole) { return ole & 0x80000000u; }

// A plain OLE colour as a QColor; a system colour gives `fallback`.
inline QColor oleColor(quint32 ole, const QColor& fallback) {
    if (isSystemColor(ole)) return fallback;
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

} // namespace hvx::views
