#include "StatusLine.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

#include "Dialogs.h"
#include "ElidingLabel.h"
#include "window_metrics.h"

StatusLine::StatusLine(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    // Permanent labels, not a temporary message: hovering a menu item must not erase the outcome
    // of the last command. The text and its detail are one item, which no style divides.
    layout_ = new QGridLayout(this);
    // The buttons' frame clear of the window's edge, as the text is.
    layout_->setContentsMargins(0, 0, window_metrics::scaled(2), 0);
    layout_->setHorizontalSpacing(window_metrics::scaled(8));
    layout_->setVerticalSpacing(0);
    text_ = new ElidingLabel(this);
    text_->setObjectName(QStringLiteral("statusText"));
    detail_ = new ElidingLabel(this);
    detail_->setObjectName(QStringLiteral("statusDetail"));
    // The design's text is shown whole; the detail takes the room left, its tooltip the rest.
    // A text too long for the bar (beside Save Again) ends in "…" with the whole in its tooltip.
    text_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->addWidget(text_, 0, 0);
    layout_->setColumnStretch(1, 1);
    btnSaveAgain = addOffer("btnSaveAgain", tr("Save &Again"), Offer::SaveAgain, 2);
    btnRestoreBackup =
        addOffer("btnRestoreBackup", tr("Restore &Backup..."), Offer::RestoreBackup, 3);
    setLines(1);
}

QPushButton* StatusLine::addOffer(const char* name, const QString& text, Offer offer, int column) {
    // A push button, drawn as one, so that it is seen as a command and not as more of the text;
    // as high as the bar lets it be.
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->hide();
    dialogs_.connectGuarded(
        button, &QPushButton::clicked, this, [this, offer] { emit offerTaken(offer); }, window());
    layout_->addWidget(button, 0, column);
    return button;
}

void StatusLine::setLines(int lines) {
    layout_->removeWidget(detail_);
    detail_->setWordWrap(lines > 1);
    if (lines == 1) {
        layout_->addWidget(detail_, 0, 1);
    } else {
        layout_->addWidget(detail_, 1, 0, 1, -1);
    }
    if (lines_ == lines) return;
    lines_ = lines;
    emit linesChanged(lines);
}

QString StatusLine::text() const { return text_->text(); }

QString StatusLine::detail() const { return detail_->text(); }

void StatusLine::setStatus(const QString& text, const QString& detail) {
    btnSaveAgain->hide();
    btnRestoreBackup->hide();
    text_->setText(text);
    text_->updateGeometry();
    setDetail(detail);
    setLines(1);
}

void StatusLine::setDetail(const QString& detail) {
    // Cut short with "…" where the bar is too narrow, the whole in its tooltip; whole for a
    // screen reader.
    detail_->setText(detail);
    detail_->setAccessibleDescription(detail);
    text_->setAccessibleDescription(detail);
}

void StatusLine::showHint(const QString& hint) {
    hint_ = hint;
    setDetail(hint);
}

void StatusLine::clearHint() {
    if (!hint_.isEmpty() && detail() == hint_) setDetail({});
    hint_.clear();
}

void StatusLine::offer(Offer offer) {
    (offer == Offer::SaveAgain ? btnSaveAgain : btnRestoreBackup)->show();
    // The button takes the room that the detail would have beside the text: it goes under it,
    // on the lines it needs at the bar's width, three at most.
    if (detail().isEmpty()) return;
    const QFontMetrics metrics = detail_->fontMetrics();
    const QRect needs = metrics.boundingRect(QRect(0, 0, std::max(1, width()), 1 << 16),
                                             Qt::TextWordWrap, detail());
    setLines(1 + std::clamp(needs.height() / metrics.lineSpacing(), 1, 3));
}
