#pragma once
// A text in a place of fixed size that the desktop's font may make too small: shown whole
// where it fits, else cut after a word and ending in " …", the whole text in the tool tip.
// The label keeps fitting it when its size or font changes (a layout that hands it another
// height, a style sheet that makes it bold).

#include <QLabel>
#include <QString>
#include <functional>

class QAbstractItemView;

namespace hvx::views {

// Calls `fit` whenever the widget's size, font or style changes (a layout that hands it
// another size, a desktop font), so that what it shows is fitted to its room again.
void refitOn(QWidget* widget, std::function<void()> fit);

// Whether the label's text shows whole in the label's current size (wrapped where it wraps).
bool textFits(const QLabel* label);

// Sets `whole` on the label, shortened to fit as above. `tip` is the tool tip while the text
// shows whole; a shortened text's tool tip is `tip`, or `whole` where `tip` is empty.
// `lines` (a wrapping label in a layout, whose height follows its text) fits the text to
// that many lines of the label's width rather than to its height.
void setFittedText(QLabel* label, const QString& whole, const QString& tip = QString(), int lines = 0);

// A cell of `view` whose text the view cuts with "…" shows its whole text as tool tip when
// the pointer rests on it (a cell with a tool tip of its own keeps that). The view's item
// delegate is replaced: call it on a view that paints its cells with the standard one.
void tipCutCells(QAbstractItemView* view);

} // namespace hvx::views
