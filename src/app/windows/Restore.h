// The Restore backup window: the file as it is now, then a pilot's backups, newest first, each
// with when it was made, the six attributes it holds (those that differ from now marked), and
// whose copy it is; and, when no pilot is loaded, the window before it that lists the pilots
// that have backups.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backups.h"
#include "pilot_io.h"

class Dialogs;
class QPushButton;
class QTreeWidget;

class TfrmRestore : public QDialog {
    Q_OBJECT

  public:
    // Asked before the window closes on a copy chosen: whether to restore it; no goes back to
    // the list.
    using Confirm = std::function<bool(QWidget* window, const backups::Backup& chosen)>;

    // `now` is the file as it is now; nullopt when there is none or it is no pilot file. Its
    // commands run through the guard of `dialogs`.
    TfrmRestore(const std::vector<backups::Backup>& list, const std::optional<pilot_io::Bytes>& now,
                Dialogs& dialogs, QWidget* parent = nullptr, Confirm confirm = {});

    // The backup chosen; nullptr when none is selected.
    const backups::Backup* chosen() const;

  private:
    void btnRestoreClick();
    // The row of the file as it is now, then one row a copy, its values that differ marked.
    void fillRows(const std::optional<pilot_io::Bytes>& now);
    void createButtons(Dialogs& dialogs);
    // Wide enough for every column, within the screen: on a screen too narrow, the long columns
    // share the room left.
    void fitToScreen(const QWidget* parent);

    std::vector<backups::Backup> list_;
    Confirm confirm_;
    QTreeWidget* lstBackups = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnCancel = nullptr;
};

class TfrmRestorePilot : public QDialog {
    Q_OBJECT

  public:
    // Its commands run through the guard of `dialogs`.
    TfrmRestorePilot(const std::vector<backups::Pilot>& pilots, Dialogs& dialogs,
                     QWidget* parent = nullptr);

    // The chosen pilot's path; empty when none is selected.
    std::string chosenPath() const;

  private:
    void btnNextClick();

    std::vector<backups::Pilot> pilots_;
    QTreeWidget* lstPilots = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
};

// backups::madeText as the windows show it: "2026-12-16 14:18:00", local time.
QString madeText(backups::TimePoint made);
// The same to the minute ("2026-12-16 14:18"), or to the second where another copy in `list` was
// made in the same minute.
QString madeText(const backups::Backup& backup, const std::vector<backups::Backup>& list);
