// The windows are drawn in the pixels of an 8-point "MS Sans Serif" font. They use this platform's
// own font, which is larger, so each window keeps its design and is scaled as a whole until the
// platform font fits.
#pragma once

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

}  // namespace window_metrics
