// The conversations of the editor's commands: load, reload, close, save, Save As, restore and
// the questions on the way (unsaved changes, the game running, progress a save takes, the file
// changed on disk, a pilot gone). Each asks through Dialogs, reads the file again after every
// question, and tells the window what to show by its signals; the document owns the pilot.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "PilotDocument.h"
#include "PilotMessages.h"
#include "RecentPilots.h"
#include "StatusLine.h"
#include "backups.h"
#include "game_process.h"
#include "pilot_finder.h"
#include "pilot_io.h"
#include "pilot_session.h"

class QWidget;

class PilotFlows : public QObject {
    Q_OBJECT

  public:
    // The Load dialog leads to the game's folders that `finder` names, and opens in the folder
    // of the pilot loaded last that `recent` keeps; the questions are asked through `dialogs`,
    // of `dialogParent`, the window that they belong to.
    PilotFlows(PilotDocument& document, pilot_finder::Environment finder, RecentPilots recent,
               Dialogs& dialogs, QWidget* dialogParent, QObject* parent = nullptr);

    // File > Load: the file dialog, with the game's folders in its side bar, after the question
    // about unsaved changes.
    void load();
    // Loads `path` after that question, by its path as the system names it (a drop, the command
    // line, a pilot the finder found), whose bytes need not be text.
    void openFound(const std::string& path);
    // The same for a pilot of the recent list, which may be gone.
    void openRecent(const std::string& path);
    void reload();
    void close();
    // Asks about unsaved changes before a command drops them; true to go on.
    bool maybeSave();
    // The session ends (a logout, a shutdown): with unsaved changes, asks about them when
    // `mayAsk` (asked only then) says that the session lets the program ask. True to cancel the
    // end, as Cancel does; so too when it may not ask, since nothing is ever dropped unasked.
    bool cancelsSessionEnd(const std::function<bool()>& mayAsk);
    void save();
    void saveAs();
    // File > Restore Backup...: the loaded pilot's copies, or with none loaded, the pilots that
    // have copies first.
    void restoreBackup();

  signals:
    // A pilot was read from its file: the window shows it, with its title.
    void pilotLoaded();
    // The document's pilot is the file as it now is (after a save or another program's write).
    void pilotShown();
    // No pilot.
    void pilotClosed();
    void status(const QString& text, const QString& detail);
    // A detail for the status shown.
    void detail(const QString& detail);
    void offered(StatusLine::Offer offer);

  private:
    // The steps of a load once the question was asked; a refused file with backups is offered
    // for a restore unless not `offerRestore`.
    // `path` is as the system names the file.
    void loadFile(const std::string& path, bool offerRestore = true);
    // The same for the loaded pilot read again (Reload), which keeps what the document knows of
    // saves made while the game runs.
    void reloadFile();
    // The pilot read: the window shows it, and the status what the check found.
    void showLoaded();
    void closePilot();
    // Saves the values and reports it; true once the file holds them.
    bool writePilot();
    bool saveFile();
    // Each step of a save's conversation: true or false when it is over (saved or not), nullopt
    // to go on with the next attempt, into `expected` as the step left it.
    std::optional<bool> attemptSave(pilot_session::Expected& expected);
    std::optional<bool> askChanged(pilot_session::Expected& expected);
    std::optional<bool> writeAgainWhereItWas();
    bool writeWholeTo(const std::string& target);
    // Whether to write over `target`, asked again while it changes under the question.
    bool confirmReplace(const std::string& target);
    void restoreBackupOf(const std::string& pilotPath);
    // Whether to restore `chosen` over the file as it is now, asked again while the file changes
    // under the question.
    bool confirmRestore(QWidget* window, const std::string& pilotPath,
                        const backups::Backup& chosen, const std::vector<backups::Backup>& list);

    // A failure told: the status, the detail and the box; a box that offers the backups of
    // `restorable` restores one when the player takes the offer.
    void report(const PilotMessages::Report& report, const std::string& restorable = {});
    // A failed save or restore of the loaded pilot told: what a report says the file now is
    // (another program's write, or no pilot file) is no news afterwards.
    void reportWrite(const PilotMessages::Report& report, bool saysWhatTheFileIs);
    bool hasBackups(const std::string& pilotPath) const;
    // The pilot file at `at` as it is now, read as the document reads its own file.
    std::optional<pilot_io::Bytes> readPilotIfAny(const std::string& at) const;
    std::string path() const { return document_.PilotFile().path(); }

    // What other programs did to the file, as the document found it.
    void connectDocument();

    PilotDocument& document_;
    pilot_finder::Environment finder_;
    RecentPilots recent_;
    Dialogs& dialogs_;
    QWidget* dialogParent_;
};
