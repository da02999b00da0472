#include "window_metrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <iterator>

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

QRect beside(const QRect& main, QSize size, const QRect& screen) {
    size = size.boundedTo(screen.size());
    auto onScreen = [&](int left, int top) {
        return QRect(std::clamp(left, screen.left(), screen.right() + 1 - size.width()),
                     std::clamp(top, screen.top(), screen.bottom() + 1 - size.height()),
                     size.width(), size.height());
    };
    const QRect places[] = {
        onScreen(main.right() + 1, main.top()),
        onScreen(main.left() - size.width(), main.top()),
        onScreen(main.left(), main.bottom() + 1),
        onScreen(main.left(), main.top() - size.height()),
    };
    auto covered = [&main](const QRect& place) {
        const QRect both = place.intersected(main);
        return qint64{both.width()} * both.height();
    };
    return *std::min_element(
        std::begin(places), std::end(places),
        [&](const QRect& a, const QRect& b) { return covered(a) < covered(b); });
}

void placeBeside(QWidget* window, const QWidget* main) {
    if (!main->screen()) return;
    // The window's own frame is not known before it is first shown: the main window's is.
    const QRect outer = main->frameGeometry(), inner = main->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect place =
        beside(outer, window->size().grownBy(frame), main->screen()->availableGeometry());
    window->move(place.topLeft());
    window->resize(place.size().shrunkBy(frame));
}

}  // namespace window_metrics
