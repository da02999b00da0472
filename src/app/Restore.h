// The Restore backup window: a pilot's backups, newest first, each with when it was made, the
// name, rank and current mission it holds, and whose copy it is; and, when no pilot is loaded,
// the window before it that lists the pilots that have backups.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "backups.h"

class QPushButton;
class QTreeWidget;

class TfrmRestore : public QDialog {
  public:
    TfrmRestore(const std::vector<backups::Backup>& list, QWidget* parent = nullptr);

    // The backup chosen; nullptr when none is selected.
    const backups::Backup* chosen() const;

  private:
    void btnRestoreClick();

    std::vector<backups::Backup> list_;
    QTreeWidget* lstBackups = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnCancel = nullptr;
};

class TfrmRestorePilot : public QDialog {
  public:
    TfrmRestorePilot(const std::vector<backups::Pilot>& pilots, QWidget* parent = nullptr);

    // The chosen pilot's path; empty when none is selected.
    std::string chosenPath() const;

  private:
    void btnNextClick();

    std::vector<backups::Pilot> pilots_;
    QTreeWidget* lstPilots = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
};

// When a copy was made, in local time: "2026-12-16 14:18:00".
QString madeText(backups::TimePoint made);
