// The main window: the pilot's six attributes in a name box and five lists, the File and Help
// menus, and the commands Load, Save, Close, Restore Backup and Exit.
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PilotDocument.h"
#include "backups.h"
#include "file_binding.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_session.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolButton;
class NameValidator;
class ElidingLabel;
class TfrmRecord;

class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);

    // The file name and extension of a path, without its directory. Both `\` and `/` separate
    // directories: the file dialog returns `/` on every platform, and Windows paths may hold `\`.
    static QString FileNamePart(const QString& path);

    QString statusText() const;
    QString statusDetail() const;
    PilotDocument& document() { return document_; }
    // Loads a pilot as File > Load does once its dialog has answered: from the command line, a
    // drop or the recent list. Asks about unsaved edits first.
    void openFile(const QString& path);
    // Whether a box differs from what the load found.
    bool hasUnsavedEdits() const;

    void Loadpilot1Click();
    void Reload1Click();
    void Revertall1Click();
    void Savepilot1Click();
    // Save when the loaded file is gone: asks whether to write the pilot again at its path.
    bool writeAgainWhereItWas();
    // The pilot with the edits written whole to `target`, which the window is then bound to;
    // false, with the failure reported, when it could not be.
    bool writeWholeTo(const std::string& target);
    // File > Save As...: the pilot with the edits, written whole to a file chosen, which the
    // window is then bound to.
    void Saveas1Click();
    void Close1Click();
    void Restorebackup1Click();
    void Exit1Click();
    void Servicerecord1Click();
    void Help2Click();
    void About1Click();

    // What tells whether the game runs, which writes the pilot when it exits; a test's stand-in.
    void setGameRunningProbe(std::function<bool()> probe) { gameRunning_ = std::move(probe); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    // The steps of Load after the file dialog; the question has been asked. A file that is
    // refused, and has backups, is offered for restore unless `offerRestore` is false.
    void loadFile(const QString& path, bool offerRestore = true);
    // The Restore window for the pilot at `pilotPath`, then the restore and a load of it.
    void restoreBackupOf(const std::string& pilotPath);
    // The question before `chosen`, one of `list`, is restored over the file, which holds `now`.
    QString restoreQuestion(const std::string& pilotPath, const backups::Backup& chosen,
                            const std::vector<backups::Backup>& list,
                            const std::optional<pilot_io::Bytes>& now) const;
    // The question when the file changed on disk since the load, with what changed: `now` is
    // the file as it is now.
    QString changedOnDiskText(const std::optional<pilot_io::Bytes>& now) const;
    // What failed, for the words of its report.
    enum class Failed { Load, Save, Restore };
    // Every command's failure, the box and the status text it gets: the design's texts where it
    // has them ("Not a pilot file!", "Load failed", "Save failed"), with the file and the reason
    // beside them, and for a save or restore that stopped part-way the backup that holds the
    // file as it was.
    // A load refused for its size offers the file's backups in the same box, unless not
    // `offerRestore`.
    void reportFailure(Failed what, const std::exception& e, bool offerRestore = false);
    // What the player can do after such a failure.
    QString nextStep(Failed what) const;

    // The status text, and beside it the detail of a failure: the file's name and the reason.
    void setStatus(const QString& text, const QString& detail = {});
    void setStatusDetail(const QString& detail);
    static QString failureDetail(const std::string& path, const QString& reason);
    void clearLists();
    void resetToNoPilot();
    void setPilotCommandsEnabled(bool enabled);
    // The boxes for the pilot just loaded or saved: its lists, then its values, and its record.
    void showPilot(const pilot_io::Pilot& pilot);
    // The boxes show `values`, without reporting it as the player's edit; a name the box holds
    // already is not set again, so that the cursor stays where the player types.
    void fillBoxes(const pilot_edit::Edit& values);
    // The player changed a box: one step of the document's history.
    void boxEdited(PilotDocument::Field field);
    // The Service Record window, when open, shows the pilot as loaded or saved.
    void updateRecord();
    // The values being edited; nullopt while no pilot is loaded.
    std::optional<pilot_edit::Edit> currentEdit() const;
    void updateModified();
    // Marks each box that differs from the file as loaded, and says what it held.
    void markChanges();
    QString loadedFileName() const;
    void loadPending();
    void openRecent();
    void fillRecentMenu();
    // The title and the recent pilots for the pilot just loaded.
    void setCurrentFile(const QString& path);
    // Writes the boxes into the file, asking first what a save may cost; true once it holds them.
    bool saveFile();

    PilotDocument document_;
    bool activated_ = false;
    // The path a guarded command loads: commands take no arguments.
    QString pendingPath_;
    std::function<bool()> gameRunning_;
    TfrmRecord* frmRecord = nullptr;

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
    ElidingLabel* statusLabel_ = nullptr;
    QLabel* statusDetail_ = nullptr;
    QToolButton* btnSaveAgain = nullptr;
    QToolButton* btnRestoreBackup = nullptr;

    QMenu* File1 = nullptr;
    QAction* Loadpilot1 = nullptr;
    QAction* Reload1 = nullptr;
    QMenu* Openrecent1 = nullptr;
    QAction* Savepilot1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Restorebackup1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Revertall1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* Servicerecord1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;
};
