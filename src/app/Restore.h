// The Restore backup window: the loaded pilot's backups, newest first, each with its date and
// time and the name, rank and current mission it holds.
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

    // The backup chosen; empty when none is selected.
    std::string chosenPath() const;

  private:
    void btnRestoreClick();

    std::vector<backups::Backup> list_;
    QTreeWidget* lstBackups = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnCancel = nullptr;
};
