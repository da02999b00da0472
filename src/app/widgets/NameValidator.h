// The name box's validator: it accepts only names that a pilot file can store, 12 characters of
// Windows-1252 at most, so that a save writes exactly what the box shows. Control characters
// cannot be typed, but one that came from the file may stay. What it refuses it says why, never
// silently: a pasted text that does not fit is refused whole.
#pragma once

#include <QValidator>
#include <functional>

class NameValidator : public QValidator {
    Q_OBJECT

  public:
    NameValidator(QObject* parent, std::function<void(const QString&)> refused)
        : QValidator(parent), refused_(std::move(refused)) {}

    // The name as loaded, whose control characters may stay.
    void setLoadedName(const QString& name) { loaded_ = name; }

    State validate(QString& input, int& pos) const override;

  private:
    std::function<void(const QString&)> refused_;
    QString loaded_;
};
