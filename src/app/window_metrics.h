// The windows are drawn in the pixels of an 8-point "MS Sans Serif" font. They use this platform's
// own font, which is larger, so each window keeps its design and is scaled as a whole until the
// platform font fits.
#pragma once

#include <QRect>
#include <QSize>

class QLabel;
class QWidget;

namespace window_metrics {

// The factor from design pixels to this platform's pixels, 1 or more.
double scale();
int scaled(int designPixels);
QSize scaled(QSize designSize);
// Sets a child's geometry from design pixels.
void place(QWidget* widget, int left, int top, int width, int height);
void centerOnScreen(QWidget* window);
// A label in bold, or not; bold text that would run into the box beside it is set smaller until
// it fits the label's room.
void setBold(QLabel* label, bool bold);
// Where a window whose frame has `size` goes beside the frame `main` on the free area `screen`
// of its screen, so that both can be seen: to the right of `main` when there is room, else where
// it covers least of it (the right first, then the left, below, above), moved onto the screen
// and cut to its size.
QRect beside(const QRect& main, QSize size, const QRect& screen);
// Moves `window`, at its present size, beside `main` as `beside` places it, cut to the screen.
void placeBeside(QWidget* window, const QWidget* main);

}  // namespace window_metrics
