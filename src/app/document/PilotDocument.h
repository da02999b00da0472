// The pilot being edited: the file it is bound to, the whole file as the latest load or save
// left it, what the disk is known to hold, the six values the player edits (the model), the
// history of those edits and the watch on the file. The main window is a view of it: it shows
// the values and asks the document to change them, one undoable step each; the flows ask the
// questions; the document asks none.
#pragma once

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backups.h"
#include "file_binding.h"
#include "game_process.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_session.h"

class Dialogs;
class PilotWatcher;

class PilotDocument : public QObject {
    Q_OBJECT

  public:
    using GameProbe = std::function<game_process::State()>;

    // One of the six values, as one step of the history changes it.
    enum class Field { Name, Rank, Rating, Medal, Mission, Skips };

    // Its backups go to `backups`; `gameRunning` tells whether the game runs, which writes the
    // pilot from its memory when it exits; the pilot's file is opened through `pilotFiles`, and
    // through `pilotReads` only to be looked at; a failure from the watch goes to the error box
    // of `dialogs`.
    PilotDocument(backups::Store backups, GameProbe gameRunning, os_file::Opener pilotFiles,
                  os_file::Opener pilotReads, Dialogs& dialogs, QObject* parent = nullptr);

    // The path chosen at the latest load. The file is open only while a command reads or writes
    // it.
    const FileBinding& PilotFile() const { return pilotFile_; }
    bool PilotLoaded() const { return pilotLoaded_; }
    // The whole file as the latest load read it, or as the latest save left it: what the values
    // are compared with, and what the file must still hold when a save begins.
    const pilot_io::Bytes& PilotSnapshot() const { return pilotSnapshot_; }
    // What the check finds in the snapshot, in the check's words.
    const std::vector<std::string>& PilotProblems() const { return pilotProblems_; }
    // What the file is known to hold: the snapshot, or after a save that stopped part-way, the
    // file as it was with any of that save's bytes. A file that differs from it was changed by
    // another program.
    const pilot_session::Expected& PilotOnDisk() const { return pilotOnDisk_; }
    // What the snapshot holds, as the window shows what was loaded: the name, without its zero,
    // that the name box was filled with; the current mission; how many missions before it were
    // found skipped, which is the skips list's second entry. Set whenever the snapshot is (a
    // load, a save, another program's write).
    const std::string& PilotName() const { return pilotName_; }
    int MissionNumber() const { return missionNumber_; }
    int SkipCount() const { return skipCount_; }
    // Where every write into a pilot is backed up first.
    const backups::Store& Backups() const { return backups_; }
    // The player's changes since the latest load or save, one step each; the window's Undo and
    // Redo are its actions.
    const QUndoStack& History() const { return history_; }

    // Binds the document to the file at `path` (UTF-8) and reads it whole; throws as
    // pilot_session::load does, bound to the path all the same.
    void load(const std::string& path);
    // Reads the bound file again, as load does, for the same pilot: what it knows of saves made
    // while the game runs stays while the file still holds what the document knows it to, so
    // that the game's later write over them is told as such. A file that the game has already
    // written over them is taken as that write is (takeBackSavesUndoneBy), with the player's
    // unsaved changes dropped as by any reload: false then. Throws as load does, and leaves the
    // document as it was.
    bool reload();
    // Binds the document, with no pilot loaded, to the file at `path`: what a restore writes.
    void bind(const std::string& path);
    // Saves the values into the file, expected to hold `expected` (what the program knows, or
    // the file as the player was shown it): one attempt, with its outcome. Saves made while one
    // run of the game runs are remembered together, since that run writes the pilot from its
    // memory, without them. Throws as pilot_session::save does; a write that stopped part-way
    // leaves what the file may hold.
    pilot_session::SaveResult save(const pilot_session::Expected& expected);

    // Whether the game runs, and which run of it.
    game_process::State game() const { return gameProbe_(); }
    // Whether `content`, which the file now holds, takes back saves made while the game ran, as
    // that run's write from its memory does; if so, the document holds it with those saves'
    // changes as unsaved ones, and says so (saveUndone).
    bool takeBackSavesUndoneBy(const pilot_io::Bytes& content);
    // Copies the backup at `backupPath` over the bound file; throws as pilot_session::restore
    // does.
    pilot_session::RestoreResult restore(const std::string& backupPath);
    // Writes the pilot as the values have it (the snapshot with the changed attributes) as the
    // whole of the file at `path`, made new or, when there is one, backed up first; the document
    // stays bound to its own file. Throws std::invalid_argument for values that cannot be saved,
    // else as pilot_session::writeWhole does.
    pilot_session::RestoreResult saveAs(const std::string& path);
    // No pilot, and nothing known of saves made while the game runs: the next pilot, even this
    // one loaded again, is held afresh.
    void close();

    // What a save of the values into a file that holds `expected` would take from the pilot's
    // progress ("Saving marks missions 5 to 39 as not flown."); nothing when it takes nothing.
    std::optional<std::string> lostProgress(const pilot_session::Expected& expected) const;
    // The bound file as it is now; nothing when it is gone or no pilot file.
    std::optional<pilot_io::Bytes> readDisk() const;
    // The player was told that the file holds `content` (a failed save's report, the question
    // about a file changed on disk): the watch does not tell it again.
    void markSeen(const std::optional<pilot_io::Bytes>& content);
    // Whether the bound path names no file now (deleted or moved away).
    bool isGone() const;

    // Around the program's own dealings with the file (a save and its questions): nothing is
    // reported meanwhile; once the last pause ends, what the file holds then is looked at, and
    // anything but the program's own writes is news.
    class PausedWatch {
      public:
        explicit PausedWatch(PilotDocument& document);
        ~PausedWatch();
        PausedWatch(const PausedWatch&) = delete;
        PausedWatch& operator=(const PausedWatch&) = delete;

      private:
        PilotDocument& document_;
    };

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
    // the file as it is now; `before` is what it held until then.
    void reloaded(const pilot_io::Bytes& before);
    // Another program wrote the file while the player has unsaved changes.
    void changedOnDisk();
    // The file was deleted, or moved away: its path names no file now.
    void gone();
    // The file is there but could not be read again, for the system's `reason`.
    void unreadable(const std::string& reason);
    // The game, which ran when the latest saves were made, wrote the pilot from its memory:
    // the file holds again what those saves changed. The document holds the file as it is, with
    // every change of those saves, and the player's since, as unsaved ones; `before` is what it
    // held until then.
    void saveUndone(const pilot_io::Bytes& before);

  private:
    // Takes `content` as what the file holds: the values as it has them, a fresh history.
    void take(pilot_io::Bytes content);
    void diskChanged(const std::optional<pilot_io::Bytes>& content);
    bool takeBackUndoneSaves(const pilot_io::Bytes& content);
    void rememberSave(const pilot_io::Bytes& before, const pilot_io::Bytes& saved);

    FileBinding pilotFile_;
    bool pilotLoaded_ = false;
    pilot_io::Bytes pilotSnapshot_;
    std::vector<std::string> pilotProblems_;
    pilot_session::Expected pilotOnDisk_;
    std::string pilotName_;
    int missionNumber_ = 0;
    int skipCount_ = 0;
    backups::Store backups_;
    QUndoStack history_;
    pilot_edit::Edit values_;
    PilotWatcher* watcher_ = nullptr;
    GameProbe gameProbe_;
    // The saves made while one run of the game ran: the pilot before the first of them, as that
    // run holds it in its memory, and after the last, to tell when its next write takes them
    // back.
    struct GameSaves {
        std::string run;
        pilot_io::Pilot before;
        pilot_io::Pilot saved;
    };
    std::optional<GameSaves> gameSaves_;
};
