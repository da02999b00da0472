// The main window's status line: the outcome of the last command, the detail of its failure
// beside it (the file and the reason), and the commands it offers (Save Again, Restore Backup).
// Each status replaces the whole line: a detail or an offer belongs to the status it came with.
// Beside an offer, the detail has lines of its own under the text, so that it reads whole.
#pragma once

#include <QWidget>

class Dialogs;
class ElidingLabel;
class QGridLayout;
class QPushButton;

class StatusLine : public QWidget {
    Q_OBJECT

  public:
    enum class Offer { SaveAgain, RestoreBackup };

    // Its offers are run through the guard of `dialogs`.
    explicit StatusLine(Dialogs& dialogs, QWidget* parent = nullptr);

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
    // One, or more with the detail under the text.
    int lines() const { return lines_; }

  signals:
    void offerTaken(StatusLine::Offer offer);
    // The line needs that many lines of text now: the bar is made as high.
    void linesChanged(int lines);

  private:
    QPushButton* addOffer(const char* name, const QString& text, Offer offer, int column);
    void setLines(int lines);

    Dialogs& dialogs_;
    QGridLayout* layout_ = nullptr;
    int lines_ = 0;
    QString hint_;
    ElidingLabel* text_ = nullptr;
    ElidingLabel* detail_ = nullptr;
    QPushButton* btnSaveAgain = nullptr;
    QPushButton* btnRestoreBackup = nullptr;
};
