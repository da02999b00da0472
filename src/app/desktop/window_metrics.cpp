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
#include <optional>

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

namespace {

enum class Side { Right, Left, Below, Above };
constexpr Side Sides[] = {Side::Right, Side::Left, Side::Below, Side::Above};

// The free part of `screen` on `side` of `main`, across the whole screen the other way; empty
// where `main` leaves none.
QRect room(Side side, const QRect& main, const QRect& screen) {
    QRect free = screen;
    switch (side) {
        case Side::Right:
            free.setLeft(std::max(main.right() + 1, screen.left()));
            break;
        case Side::Left:
            free.setRight(std::min(main.left() - 1, screen.right()));
            break;
        case Side::Below:
            free.setTop(std::max(main.bottom() + 1, screen.top()));
            break;
        case Side::Above:
            free.setBottom(std::min(main.top() - 1, screen.bottom()));
            break;
    }
    // A main window past the screen's edge leaves no room there.
    return free.isValid() ? free : QRect();
}

// A window of `size` against `side` of `main`, its other edge in line with main's, cut to `room`
// and moved into it.
QRect against(Side side, const QRect& main, QSize size, const QRect& room) {
    size = size.boundedTo(room.size());
    const int left = side == Side::Right  ? room.left()
                     : side == Side::Left ? room.right() + 1 - size.width()
                                          : main.left();
    const int top = side == Side::Below   ? room.top()
                    : side == Side::Above ? room.bottom() + 1 - size.height()
                                          : main.top();
    return {std::clamp(left, room.left(), room.right() + 1 - size.width()),
            std::clamp(top, room.top(), room.bottom() + 1 - size.height()), size.width(),
            size.height()};
}

qint64 area(QSize size) { return qint64{size.width()} * size.height(); }

}  // namespace

QRect beside(const QRect& main, QSize size, const QRect& screen, QSize smallest, Cut cut) {
    size = size.boundedTo(screen.size());
    // Whole beside it, where a side has the room.
    std::optional<QRect> widest;
    for (Side side : Sides) {
        const QRect free = room(side, main, screen);
        if (free.isEmpty()) continue;
        const QRect place = against(side, main, size, free);
        if (place.size() == size) return place;
        // A window cut below its smallest would be drawn over the main window all the same.
        if (place.width() < smallest.width() || place.height() < smallest.height()) continue;
        if (!widest || area(place.size()) > area(widest->size())) widest = place;
    }
    if (cut == Cut::ToTheRoomBeside) {
        // The widest room on the right or the left, with the window's height.
        std::optional<QRect> wide;
        for (Side side : {Side::Right, Side::Left}) {
            const QRect free = room(side, main, screen);
            if (free.isEmpty()) continue;
            const QRect place = against(side, main, size, free);
            if (place.width() < smallest.width() || place.height() < smallest.height()) continue;
            if (!wide || place.width() > wide->width()) wide = place;
        }
        if (wide) return *wide;
    }
    // Cut to the side with the most room, as long as it keeps two thirds of the window: the
    // length it is cut in is the only one that loses, as the screen bounds the other.
    if (widest && 3 * area(widest->size()) >= 2 * area(size)) return *widest;
    // A screen with no room: over the main window, where it covers least of it.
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
    auto covered = [&main](const QRect& place) { return area(place.intersected(main).size()); };
    return *std::min_element(
        std::begin(places), std::end(places),
        [&](const QRect& a, const QRect& b) { return covered(a) < covered(b); });
}

void placeBeside(QWidget* window, const QWidget* main, Cut cut) {
    if (!main->screen()) return;
    // The window's own frame is not known before it is first shown: the main window's is.
    const QRect outer = main->frameGeometry(), inner = main->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QRect place = beside(outer, window->size().grownBy(frame),
                               main->screen()->availableGeometry(), smallest.grownBy(frame), cut);
    window->move(place.topLeft());
    window->resize(place.size().shrunkBy(frame));
}

}  // namespace window_metrics
