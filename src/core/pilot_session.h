// The steps that touch a pilot file, shared by the editor and the command-line tool: a load keeps
// the whole file as a snapshot and releases it; a save takes the writers' lock, checks that the
// file is still what the load found, backs it up, checks again, writes only what the user
// changed, and checks that the path still names the file it wrote and that the file, read back
// whole, holds what it must; a restore copies a backup over the file, or to where it was, in the
// same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backups.h"
#include "file_binding.h"
#include "pilot_edit.h"
#include "pilot_io.h"

namespace pilot_session {

using pilot_io::Bytes;

// What the file is known to hold: `content`, with any of the bytes of `mayHave` written over it
// (the bytes of a save that stopped part-way, which are this program's own).
struct Expected {
    Bytes content;
    std::vector<pilot_io::ByteWrite> mayHave;

    bool matches(const Bytes& file) const;
};

// A failure of a save or restore after the file was opened again and locked. Only at the stages
// Write and Close may bytes of the pilot have changed, and only those the write planned; then
// backup() holds the file as it was, and onDisk() what it may hold now.
class SaveError : public os_file::FileError {
  public:
    enum class Stage {
        Backup,       // no copy could be made, or (backup() naming the copy) the file changed
                      // while it was being made: nothing written
        Write,        // a write or the flush failed part-way
        Replaced,     // the path names another file than the one written, or none
        Overwritten,  // after the flush the file, read back whole, was not what it was planned
                      // against with the writes applied: another program wrote into it, cut
                      // it or rewrote it meanwhile
        Close,
        Create,    // a file that did not exist could not be made whole: there is still none
                   // (backup() naming where the file as it was went, when it was set aside)
        SetAside,  // a file too large to copy could not be renamed aside: nothing written
    };
    SaveError(Stage stage, std::string path, const std::string& reason, std::string backup = {},
              Expected onDisk = {});
    Stage stage() const { return stage_; }
    // Whether bytes of the file at path() may have changed: the write began.
    bool mayHaveWritten() const {
        return stage_ == Stage::Write || stage_ == Stage::Close || stage_ == Stage::Overwritten;
    }
    const std::string& backup() const { return backup_; }
    const Expected& onDisk() const { return onDisk_; }

  private:
    Stage stage_;
    std::string backup_;
    Expected onDisk_;
};

// Opens the bound file for reading and writing (a file that cannot be written is refused, so that
// a later save can work), reads it whole and releases it. Throws os_file::NotRegularFile,
// pilot_io::NotAPilotFile or os_file::FileError.
Bytes load(FileBinding& file);

enum class Outcome {
    Saved,          // backed up, written, flushed
    NothingToSave,  // no attribute changed: nothing written, no backup
    NotAPilotFile,  // the file is no longer a pilot file: nothing written
    ChangedOnDisk,  // the file differs from what was expected, or changed while it was being
                    // backed up: nothing written
};

struct SaveResult {
    Outcome outcome;
    // The file's content after the save, to be the next snapshot (Saved, NothingToSave).
    Bytes content;
    // The backup made (Saved; ChangedOnDisk when the file changed while it was being made).
    std::string backup;
};

// Saves `edit`, the changes to the pilot as the snapshot taken at load holds it, into a file
// expected to hold `onDisk`: only the bytes of the attributes that `edit` changes, worked out
// against what the file holds. To write into a file that another program changed since the
// load, `onDisk` is the file as it is now (what the player agreed to write into).
// Opening the file again may throw os_file::FileError, os_file::Locked among them; later
// failures throw SaveError.
SaveResult save(FileBinding& file, const Bytes& snapshot, const pilot_edit::Edit& edit,
                backups::Store& store, const Expected& onDisk);
// The same for a file expected to hold the snapshot.
SaveResult save(FileBinding& file, const Bytes& snapshot, const pilot_edit::Edit& edit,
                backups::Store& store);

struct RestoreResult {
    Bytes content;  // what the file now holds
    // The copy of what the file held, or where it was set aside; empty when it held that already.
    std::string backup;
    bool created = false;  // there was no file: it was made
    // The file, larger than backups::LargestCopy, was renamed to `backup` beside itself rather
    // than copied, and a new one made in its place.
    bool setAside = false;
};

// Copies the backup at `backupPath`, whatever it holds, over the bound file, after a backup of
// the file as it is, whatever it holds; makes the file when there is none. Throws
// os_file::FileError when the backup cannot be read, is larger than backups::LargestCopy, or the
// file cannot be opened or locked (nothing written), SaveError later.
RestoreResult restore(FileBinding& file, const std::string& backupPath, backups::Store& store);

// What a write is, for the words of its failures ("... was replaced while restoring").
enum class Writing { Save, Restore };

// Writes `content` as the whole of the bound file in the same way: made when there is none, whole
// or not at all (written beside it under a name of its own, flushed, renamed into place where no
// file has come meanwhile, and its folder flushed), else after a backup of it as it is, in place
// (a restore, or a save under another name). The backup is copied part by part, once the room
// for it is known; a file larger than backups::LargestCopy is renamed beside itself instead
// ("KEYAN.plt.kept"), and the file made anew.
RestoreResult writeWhole(FileBinding& file, const Bytes& content, backups::Store& store,
                         Writing writing);

}  // namespace pilot_session
