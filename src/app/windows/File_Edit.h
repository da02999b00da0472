// The main window: the pilot's six attributes in a name box and five lists, the File, Edit, View
// and Help menus, and the status line. Each command forwards to the flows, which run its
// conversation; the window shows the document's pilot and what the flows report.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>

#include "Dialogs.h"
#include "EditorWorld.h"
#include "PilotDocument.h"
#include "PilotFlows.h"
#include "RecentPilots.h"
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
class StatusLine;
class TfrmPilots;
class TfrmRecord;

class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    // Everything from outside the program comes from `world`: where the game's pilots are
    // looked for, whether the game runs, where backups go and the settings kept across runs.
    explicit TMainForm(EditorWorld world, QWidget* parent = nullptr);

    // The file name and extension of a path, without its directory. Both `\` and `/` separate
    // directories: the file dialog returns `/` on every platform, and Windows paths may hold `\`.
    static QString FileNamePart(const QString& path);

    QString statusText() const;
    QString statusDetail() const;
    PilotDocument& document() { return document_; }
    // Loads a pilot as File > Load does once its dialog has answered: from the command line or a
    // drop, by its path as the system names it. Asks about unsaved edits first.
    void openFile(const std::string& path);
    // The session ends: true to cancel its end (see PilotFlows::cancelsSessionEnd), as a
    // failure on the way does too.
    bool cancelsSessionEnd(const std::function<bool()>& mayAsk);

    void Loadpilot1Click();
    void Reload1Click();
    void Savepilot1Click();
    void Saveas1Click();
    void Close1Click();
    void Restorebackup1Click();
    void Findpilots1Click();
    void Exit1Click();
    void Revertall1Click();
    void Servicerecord1Click();
    void Help2Click();
    void About1Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    using Field = PilotDocument::Field;

    void createMenu();
    void createFileMenu();
    void createEditMenu();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption,
                        std::function<void()> command);
    void createControls();
    QLabel* addLabel(const char* name, const QString& caption, int top);
    QComboBox* addList(const char* name, QLabel* label, int top);
    void createNameBox();
    void createStatusBar();
    void connectFlows();
    void connectSession();
    // Runs a command; an error it does not handle goes to the dialogs' error box.
    void guarded(const std::function<void()>& command);

    void FormCreate();
    void FormActivate();

    // The box that shows `field`, and its label: the one place that pairs them.
    struct FieldBox {
        QLabel* label;
        QWidget* box;
    };
    const FieldBox& boxOf(Field field) const;
    QComboBox* listOf(Field field) const;

    // The No pilot state: empty boxes, disabled, and the empty title.
    void showNoPilot();
    void clearLists();
    void setPilotCommandsEnabled(bool enabled);
    // The boxes for the document's pilot: its lists, then its values, and its record.
    void showPilot();
    // The title and the recent pilots for the pilot just loaded.
    void setCurrentFile(const std::string& path);
    // The boxes show `values`, without reporting it as the player's edit; a name the box holds
    // already is not set again, so that the cursor stays where the player types.
    void fillBoxes(const pilot_edit::Edit& values);
    // The player changed a box: one step of the document's history.
    void boxEdited(Field field);
    void updateModified();
    // Marks each box that differs from the file as loaded, and says what it held.
    void markChanges();
    // The Service Record window, when open, shows the pilot as loaded or saved.
    void updateRecord();

    // Where the Pilots window looks, where the windows keep what they keep, and what asks the
    // player.
    pilot_finder::Environment finder_;
    std::shared_ptr<QSettings> settings_;
    std::shared_ptr<Dialogs> dialogs_;
    RecentPilots recent_;
    PilotDocument document_;
    PilotFlows flows_;
    bool activated_ = false;
    TfrmRecord* frmRecord = nullptr;
    TfrmPilots* frmPilots = nullptr;
    std::array<FieldBox, 6> boxes_{};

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
    StatusLine* statusLine_ = nullptr;

    QMenu* File1 = nullptr;
    QAction* Loadpilot1 = nullptr;
    QAction* Reload1 = nullptr;
    QMenu* Openrecent1 = nullptr;
    QAction* Savepilot1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Restorebackup1 = nullptr;
    QAction* Findpilots1 = nullptr;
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
