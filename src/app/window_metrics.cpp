#include "window_metrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace window_metrics {

namespace {

// The design's font: a line of text 13 pixels high, and "Current mission:", the widest label,
// 80 pixels wide.
constexpr double kDesignLineHeight = 13.0;
constexpr double kDesignWidestLabel = 80.0;

double computeScale() {
    QFontMetricsF metrics(QApplication::font());
    double vertical = metrics.height() / kDesignLineHeight;
    double horizontal =
        metrics.horizontalAdvance(QStringLiteral("Current mission:")) / kDesignWidestLabel;
    // Quarter steps keep the layout's one-pixel lines and gaps even.
    return std::max(1.0, std::ceil(std::max(vertical, horizontal) * 4.0) / 4.0);
}

}  // namespace

double scale() {
    static const double factor = computeScale();
    return factor;
}

int scaled(int designPixels) { return static_cast<int>(std::lround(designPixels * scale())); }

QSize scaled(QSize designSize) { return {scaled(designSize.width()), scaled(designSize.height())}; }

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
}

void centerOnScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void setBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    font.setPointSizeF(label->parentWidget()->font().pointSizeF());
    const QString text = QString(label->text()).remove(QLatin1Char('&'));
    while (bold && font.pointSizeF() > 6 &&
           QFontMetrics(font).horizontalAdvance(text) > label->width()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
}

}  // namespace window_metrics
