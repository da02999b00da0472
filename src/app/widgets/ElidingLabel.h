// A one-line label that shows what fits of its text, ending in "…" where it is cut, instead of
// clipping it at the edge; text() is the whole text, and so is its tooltip where it is cut. With
// word wrap, it shows the whole text on as many lines as its height has.
#pragma once

#include <QLabel>

class ElidingLabel : public QLabel {
  public:
    using QLabel::QLabel;

    // It may shrink to nothing; it asks for room for the whole text.
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
