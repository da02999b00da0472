// The steps that touch a pilot file, shared by the editor and the command-line tool: a load keeps
// the whole file as a snapshot and releases it; a save first checks that the file is still what
// the load found, backs it up, then writes only what the user changed; a restore copies a backup
// over the file after backing the file up too.
#pragma once

#include <string>

#include "backups.h"
#include "file_binding.h"
#include "pilot_edit.h"
#include "pilot_io.h"

namespace pilot_session {

using pilot_io::Bytes;

// A failure of a save or restore after the file was opened again. Only at the stage Write may
// bytes of the pilot have changed, and only those the write planned.
class SaveError : public os_file::FileError {
  public:
    enum class Stage { Backup, Write, Close };
    SaveError(Stage stage, std::string path, const std::string& reason);
    Stage stage() const { return stage_; }

  private:
    Stage stage_;
};

// Opens the bound file for reading and writing (a file that cannot be written is refused, so that
// a later save can work), reads it whole and releases it. Throws os_file::NotRegularFile,
// pilot_io::NotAPilotFile or os_file::FileError.
Bytes load(FileBinding& file);

enum class Guard {
    Check,      // refuse to write when the file differs from the snapshot
    Overwrite,  // write the changed attributes into the file as it is now
};

enum class Outcome {
    Saved,          // backed up, written, flushed
    NothingToSave,  // no attribute changed: nothing written, no backup
    NotAPilotFile,  // the file is no longer a pilot file: nothing written
    ChangedOnDisk,  // the file differs from the snapshot (Guard::Check): nothing written
};

struct SaveResult {
    Outcome outcome;
    // The file's content after the save, to be the next snapshot (Saved, NothingToSave).
    Bytes content;
    std::string backup;  // the backup made (Saved)
};

// Saves `edit` against the snapshot taken at load. Opening the file again may throw
// os_file::FileError; later failures throw SaveError.
SaveResult save(FileBinding& file, const Bytes& snapshot, const pilot_edit::Edit& edit,
                backups::Store& store, Guard guard);

// Copies the backup at `backupPath` over the bound file, after a backup of the file as it is, and
// returns the content written. Throws pilot_io::NotAPilotFile when either file is not one (nothing
// written), os_file::FileError when either cannot be opened, SaveError later.
Bytes restore(FileBinding& file, const std::string& backupPath, backups::Store& store);

}  // namespace pilot_session
