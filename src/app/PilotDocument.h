// The pilot being edited: the file it is bound to, the whole file as the latest load or save
// left it, what the disk is known to hold, the six values the player edits (the model), the
// history of those edits and the watch on the file. The main window is a view of it: it shows
// the values, asks the document to change them, one undoable step each, and asks the questions;
// the document asks none.
#pragma once

#include <QObject>
#include <QUndoStack>
#include <optional>
#include <string>
#include <vector>

#include "backups.h"
#include "file_binding.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_session.h"

class PilotWatcher;

class PilotDocument : public QObject {
    Q_OBJECT

  public:
    // One of the six values, as one step of the history changes it.
    enum class Field { Name, Rank, Rating, Medal, Mission, Skips };

    explicit PilotDocument(QObject* parent = nullptr);

    // The path chosen at the latest load. The file is open only while a command reads or writes
    // it.
    FileBinding PilotFile;
    bool PilotLoaded = false;
    // The whole file as the latest load read it, or as the latest save left it: what the values
    // are compared with, and what the file must still hold when a save begins.
    pilot_io::Bytes PilotSnapshot;
    // What the file is known to hold: the snapshot, or after a save that stopped part-way, the
    // file as it was with any of that save's bytes. A file that differs from it was changed by
    // another program.
    pilot_session::Expected PilotOnDisk;
    // The name as read at the latest load or save, without its zero.
    std::string PilotName;
    // The current mission found by the latest load or save.
    int MissionNumber = 0;
    // Missions found skipped by the latest load or save, in increasing order, in the first
    // SkipCount entries.
    std::vector<int> SkippedMissions;
    int SkipCount = 0;
    // Where every write into a pilot is backed up first.
    backups::Store Backups;
    // The player's changes since the latest load or save, one step each.
    QUndoStack History;

    // Binds the document to the file at `path` (UTF-8) and reads it whole; throws as
    // pilot_session::load does, bound to the path all the same.
    void load(const std::string& path);
    // Saves the values into the file, expected to hold `expected` (what the program knows, or
    // the file as the player was shown it): one attempt, with its outcome. Throws as
    // pilot_session::save does; a write that stopped part-way leaves what the file may hold.
    pilot_session::SaveResult save(const pilot_session::Expected& expected);
    // Copies the backup at `backupPath` over the bound file; throws as pilot_session::restore
    // does.
    pilot_session::RestoreResult restore(const std::string& backupPath);
    // Writes the pilot as the values have it (the snapshot with the changed attributes) as the
    // whole of the file at `path`, made new or, when there is one, backed up first; the document
    // stays bound to its own file. Throws std::invalid_argument for values that cannot be saved,
    // else as pilot_session::writeWhole does.
    pilot_session::RestoreResult saveAs(const std::string& path);
    // No pilot.
    void close();
    // Takes `content` as what the file holds: the values as it has them, a fresh history.
    void take(pilot_io::Bytes content);

    // What a save of the values into a file that holds `expected` would take from the pilot's
    // progress ("Saving marks missions 5 to 39 as not flown."); nothing when it takes nothing.
    std::optional<std::string> lostProgress(const pilot_session::Expected& expected) const;
    // The bound file as it is now; nothing when it is gone or no pilot file.
    std::optional<pilot_io::Bytes> readDisk() const;
    // Whether the bound path names no file now (deleted or moved away).
    bool isGone() const;
    // Around the program's own dealings with the file (a save and its questions): what happens
    // to it meanwhile is no news.
    void pauseWatch();
    void resumeWatch();

    // The pilot as the snapshot holds it.
    pilot_io::Pilot loaded() const;
    // The values being edited.
    const pilot_edit::Edit& values() const { return values_; }
    // Whether the values differ from the snapshot.
    bool isModified() const;

    // One step: `field` becomes what `values` has for it. Steps on one field one after another
    // are one step.
    void edit(Field field, const pilot_edit::Edit& values);
    // Every value back as loaded, as one step.
    void revertAll();
    // The values, as the program sets them: no step. The history's commands set them this way.
    void setValues(const pilot_edit::Edit& values);

  signals:
    // The values changed, by a step, its undo or the program.
    void valuesChanged();
    // Another program wrote the file, and nothing of the player's was lost: the document holds
    // the file as it is now.
    void reloaded();
    // Another program wrote the file while the player has unsaved changes.
    void changedOnDisk();
    // The file was deleted, or moved away: its path names no file now.
    void gone();
    // The file holds again what the latest save changed (the game wrote it from its memory):
    // the document holds the file as it is, with the player's changes as unsaved ones.
    void saveUndone();

  private:
    void diskChanged(const std::optional<pilot_io::Bytes>& content);
    bool takeBackUndoneSave(const pilot_io::Bytes& content);

    pilot_edit::Edit values_;
    PilotWatcher* watcher_ = nullptr;
    // The pilot before and after the latest save, to tell when the file loses that save again.
    struct LastSave {
        pilot_io::Pilot before;
        pilot_io::Pilot saved;
    };
    std::optional<LastSave> lastSave_;
};
