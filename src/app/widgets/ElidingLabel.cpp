#include "ElidingLabel.h"

#include <QPainter>

QSize ElidingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidingLabel::paintEvent(QPaintEvent* /*event*/) {
    const QRect room = contentsRect();
    // Wrapped, it is given the lines that it needs.
    const QString shown =
        wordWrap() ? text() : fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    // Painted once laid out: only then is it known whether the text is cut.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip) setToolTip(tip);
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(room, static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0),
                     shown);
}
