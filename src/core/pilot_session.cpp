#include "pilot_session.h"

#include <optional>

namespace pilot_session {

using Stage = SaveError::Stage;

SaveError::SaveError(Stage stage, std::string path, const std::string& reason)
    : os_file::FileError(std::move(path), reason), stage_(stage) {}

namespace {

// Runs one stage; its failures become SaveErrors of that stage.
template <typename Step>
auto atStage(Stage stage, const std::string& path, Step step) {
    try {
        return step();
    } catch (const SaveError&) {
        throw;
    } catch (const pilot_io::NotAPilotFile&) {
        throw;
    } catch (const os_file::FileError& e) {
        throw SaveError(stage, e.path(), e.what());
    } catch (const std::exception& e) {
        throw SaveError(stage, path, e.what());
    }
}

// Reads the bound file whole; nullopt when it is no longer a pilot file. The file stays open.
std::optional<Bytes> reopenAndRead(FileBinding& file) {
    try {
        file.reopen();
    } catch (const os_file::NotRegularFile&) {
        return std::nullopt;
    }
    try {
        return atStage(Stage::Write, file.path(),
                       [&] { return pilot_io::readPilotFile(file.file()); });
    } catch (const SaveError&) {
        file.close();
        throw;
    } catch (const pilot_io::NotAPilotFile&) {
        file.close();
        return std::nullopt;
    }
}

// Backs up `current`, the file as it is on disk, then runs `write` on the open file and flushes;
// the file is closed in every case. No byte is written when the backup fails. Returns the backup.
template <typename Write>
std::string backUpThenWrite(FileBinding& file, backups::Store& store, const Bytes& current,
                            Write write) {
    std::string backup;
    try {
        backup =
            atStage(Stage::Backup, file.path(), [&] { return store.make(file.path(), current); });
        atStage(Stage::Write, file.path(), [&] {
            write(file.file());
            // Reported as written only once the bytes are on the device.
            file.file().flush();
        });
    } catch (...) {
        try {
            file.close();
        } catch (const std::exception&) {
            // The failure that stopped the write is the one to report.
        }
        throw;
    }
    atStage(Stage::Close, file.path(), [&] { file.close(); });
    store.prune(file.path());
    return backup;
}

}  // namespace

Bytes load(FileBinding& file) {
    file.reopen();
    try {
        Bytes content = pilot_io::readPilotFile(file.file());
        file.close();
        return content;
    } catch (...) {
        try {
            file.close();
        } catch (const std::exception&) {
            // Only read from; the handle is released all the same.
        }
        throw;
    }
}

SaveResult save(FileBinding& file, const Bytes& snapshot, const pilot_edit::Edit& edit,
                backups::Store& store, Guard guard) {
    const pilot_io::Pilot loaded = pilot_io::parse(snapshot);
    const auto writes =
        atStage(Stage::Write, file.path(), [&] { return pilot_edit::plan(loaded, edit); });

    std::optional<Bytes> current = reopenAndRead(file);
    if (!current) return {Outcome::NotAPilotFile, {}, {}};
    if (guard == Guard::Check && *current != snapshot) {
        file.close();
        return {Outcome::ChangedOnDisk, {}, {}};
    }
    if (writes.empty()) {
        file.close();
        return {Outcome::NothingToSave, std::move(*current), {}};
    }

    const std::string backup = backUpThenWrite(
        file, store, *current, [&](os_file::File& open) { pilot_io::write(open, writes); });
    pilot_io::apply(*current, writes);
    return {Outcome::Saved, std::move(*current), backup};
}

Bytes restore(FileBinding& file, const std::string& backupPath, backups::Store& store) {
    const Bytes content = pilot_io::readPilotFile(backupPath);
    std::optional<Bytes> current = reopenAndRead(file);
    if (!current) throw pilot_io::NotAPilotFile(0);
    if (*current == content) {
        file.close();
        return content;
    }
    backUpThenWrite(file, store, *current, [&](os_file::File& open) {
        open.seek(0);
        open.write(content.data(), content.size());
    });
    return content;
}

}  // namespace pilot_session
