// The main window: the pilot's six attributes in a name box and five lists, the File and Help
// menus, and the commands Load, Save, Close, Restore Backup and Exit.
#pragma once

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <optional>
#include <string>
#include <vector>

#include "backups.h"
#include "file_binding.h"
#include "pilot_edit.h"
#include "pilot_io.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class NameValidator;

// State shared by the main window's commands, for the whole run.
namespace File_Edit {
// The path chosen at the latest load. The file is open only while a command reads or writes it.
extern FileBinding PilotFile;
extern bool PilotLoaded;
// The whole file as the latest load read it, or as the latest save left it: what the boxes are
// compared with, and what the file must still hold when a save begins.
extern pilot_io::Bytes PilotSnapshot;
// The name as read at the latest load or save, without its zero.
extern std::string PilotName;
// The current mission found by the latest load or save.
extern int MissionNumber;
// Missions found skipped by the latest load, in increasing order, in the first SkipCount entries.
extern std::vector<int> SkippedMissions;
extern int SkipCount;
// Where every write into a pilot is backed up first.
extern backups::Store Backups;
}  // namespace File_Edit

class TMainForm : public QMainWindow {
  public:
    explicit TMainForm(QWidget* parent = nullptr);

    // The file name and extension of a path, without its directory. Both `\` and `/` separate
    // directories: the file dialog returns `/` on every platform, and Windows paths may hold `\`.
    static QString FileNamePart(const QString& path);

    QString statusText() const;
    // Loads a pilot as File > Load does once its dialog has answered: from the command line, a
    // drop or the recent list. Asks about unsaved edits first.
    void loadFile(const QString& path);
    // The folder the Load dialog opens in: that of the pilot loaded last, else the home folder.
    static QString lastFolder();
    // Whether a box differs from what the load found.
    bool hasUnsavedEdits() const;

    void Loadpilot1Click();
    void Savepilot1Click();
    void Close1Click();
    void Restorebackup1Click();
    void Exit1Click();
    void Help2Click();
    void About1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void createControls();
    void createMenu();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption,
                        void (TMainForm::*handler)());
    // Runs a command; an error it does not handle itself goes to the application's error box,
    // and the program goes on.
    void guarded(void (TMainForm::*handler)());

    void FormCreate();
    void FormActivate();
    // Saves the boxes and reports it; true once the file holds them. Asks when the file changed
    // on disk.
    bool WritePilot();
    // Asks about unsaved edits before a command drops them; true to go on.
    bool maybeSave();
    // Close after the question: the No pilot state.
    void closePilot();
    // The steps of Load after the file dialog; the question has been asked.
    void loadPath(const QString& path);

    void setStatus(const QString& text);
    void clearLists();
    void resetToNoPilot();
    void setPilotCommandsEnabled(bool enabled);
    void showPilot(const pilot_io::Pilot& pilot);
    // The boxes as an edit; nullopt while no pilot is loaded.
    std::optional<pilot_edit::Edit> currentEdit() const;
    void updateModified();
    QString loadedFileName() const;
    void loadPending();
    void openRecent();
    void fillRecentMenu();
    void remember(const QString& path);
    void watch(const QString& path);
    void unwatch();
    void checkDisk();

    bool activated_ = false;
    // The path a guarded command loads: commands take no arguments.
    QString pendingPath_;
    QFileSystemWatcher watcher_;

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* edtPilotName = nullptr;
    NameValidator* nameValidator_ = nullptr;
    QComboBox* cmbRating = nullptr;  // the ranks, beside "Rank:"
    QComboBox* cmbRank = nullptr;    // the ratings, beside "Rating:"
    QComboBox* cmbMedals = nullptr;
    QComboBox* cmbMission = nullptr;
    QComboBox* cmbSkips = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusLabel_ = nullptr;

    QMenu* File1 = nullptr;
    QAction* Loadpilot1 = nullptr;
    QMenu* Openrecent1 = nullptr;
    QAction* Savepilot1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Restorebackup1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;
};
