#include "StatusLine.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "Dialogs.h"
#include "ElidingLabel.h"
#include "window_metrics.h"

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    // Permanent labels, not a temporary message: hovering a menu item must not erase the outcome
    // of the last command. The text and its detail are one item, which no style divides.
    auto* layout = new QHBoxLayout(this);
    // The buttons' frame clear of the window's edge, as the text is.
    layout->setContentsMargins(0, 0, window_metrics::scaled(2), 0);
    layout->setSpacing(window_metrics::scaled(8));
    text_ = new ElidingLabel(this);
    text_->setObjectName(QStringLiteral("statusText"));
    detail_ = new ElidingLabel(this);
    detail_->setObjectName(QStringLiteral("statusDetail"));
    // The design's text is shown whole; the detail takes the room left, its tooltip the rest.
    // A text too long for the bar (beside Save Again) ends in "…" with the whole in its tooltip.
    text_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(text_);
    layout->addWidget(detail_, 1);
    btnSaveAgain = addOffer("btnSaveAgain", tr("Save &Again"), Offer::SaveAgain);
    btnRestoreBackup = addOffer("btnRestoreBackup", tr("Restore &Backup..."), Offer::RestoreBackup);
}

QPushButton* StatusLine::addOffer(const char* name, const QString& text, Offer offer) {
    // A push button, drawn as one, so that it is seen as a command and not as more of the text;
    // as high as the bar lets it be.
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->hide();
    Dialogs::connectGuarded(
        button, &QPushButton::clicked, this, [this, offer] { emit offerTaken(offer); }, window());
    layout()->addWidget(button);
    return button;
}

QString StatusLine::text() const { return text_->text(); }

QString StatusLine::detail() const { return detail_->text(); }

void StatusLine::setStatus(const QString& text, const QString& detail) {
    btnSaveAgain->hide();
    btnRestoreBackup->hide();
    text_->setText(text);
    text_->updateGeometry();
    setDetail(detail);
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
}
