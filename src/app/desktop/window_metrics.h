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
// How a window that has no room beside the main window for its whole size is cut: to the side
// with the most room when that keeps two thirds of it (a window whose every part matters), or to
// the widest room on the right or the left, however much that cuts (a window of columns, which
// cuts the texts that matter least).
enum class Cut { KeepTwoThirds, ToTheRoomBeside };
// Where a window whose frame has `size` goes beside the frame `main` on the free area `screen`
// of its screen, so that both can be seen: whole on the first side with room for it (the right,
// the left, below, above), its other edge in line with main's and moved onto the screen; else
// cut as `cut` says, to no less than `smallest`; else, on a screen with no such room, where it
// covers least of main. It is cut to the screen's size in any case.
QRect beside(const QRect& main, QSize size, const QRect& screen, QSize smallest = {},
             Cut cut = Cut::KeepTwoThirds);
// Moves `window`, from its present size, beside `main` where `beside` places it, cut as it cuts.
void placeBeside(QWidget* window, const QWidget* main, Cut cut = Cut::KeepTwoThirds);

}  // namespace window_metrics
