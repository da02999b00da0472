// The main window's status line: the outcome of the last command, the detail of its failure
// beside it (the file and the reason), and the commands it offers (Save Again, Restore Backup).
// Each status replaces the whole line: a detail or an offer belongs to the status it came with.
#pragma once

#include <QWidget>

class ElidingLabel;
class QPushButton;

class StatusLine : public QWidget {
    Q_OBJECT

  public:
    enum class Offer { SaveAgain, RestoreBackup };

    explicit StatusLine(QWidget* parent = nullptr);

    QString text() const;
    QString detail() const;
    void setStatus(const QString& text, const QString& detail = {});
    // A detail for the status shown.
    void setDetail(const QString& detail);
    // A detail of the player's typing (why a name was refused), which the next step takes away.
    void showHint(const QString& hint);
    void clearHint();
    // Shows `offer`'s button beside the status until the next one.
    void offer(Offer offer);

  signals:
    void offerTaken(StatusLine::Offer offer);

  private:
    QPushButton* addOffer(const char* name, const QString& text, Offer offer);

    QString hint_;
    ElidingLabel* text_ = nullptr;
    ElidingLabel* detail_ = nullptr;
    QPushButton* btnSaveAgain = nullptr;
    QPushButton* btnRestoreBackup = nullptr;
};
