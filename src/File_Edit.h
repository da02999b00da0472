// The main window: the pilot's six attributes in a name box and five lists, the File and Help
// menus, and the commands Load, Save, Close and Exit.
#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

#include "file_binding.h"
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
// The path chosen at the latest load, and the file while it is open.
extern FileBinding PilotFile;
extern bool PilotLoaded;
// The name field's bytes as read at the latest load, or as taken from the name box at the latest
// save.
extern std::string PilotName;
// The load scan's mission counter; during a save, the number of the current mission.
extern int MissionNumber;
// Missions found skipped by the latest load, in increasing order, in the first SkipCount entries.
extern std::vector<int> SkippedMissions;
extern int SkipCount;
}  // namespace File_Edit

class TMainForm : public QMainWindow {
  public:
    explicit TMainForm(QWidget* parent = nullptr);

    // The file name and extension of a path, without its directory. Both `\` and `/` separate
    // directories: the file dialog returns `/` on every platform, and Windows paths may hold `\`.
    static QString FileNamePart(const QString& path);

    QString statusText() const;

    void Loadpilot1Click();
    void Savepilot1Click();
    void Close1Click();
    void Exit1Click();
    void Help2Click();
    void About1Click();

  protected:
    void showEvent(QShowEvent* event) override;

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
    bool WritePilot();

    void setStatus(const QString& text);
    // Steps of the Close command after the file is released: the No pilot state.
    void clearLists();
    void resetToNoPilot();
    void showPilot(const pilot_io::PilotRead& pilot);

    bool activated_ = false;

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
    QAction* Savepilot1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;
};
