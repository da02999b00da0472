// restore: a backup copied over the pilot, after a backup of the pilot as it is.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "backups.h"
#include "commands.h"
#include "file_binding.h"
#include "os_file.h"
#include "output.h"
#include "pilot_session.h"

namespace cli {

namespace {

// The copy that restore writes over `path`: the one the command names (a bare name is a copy in
// the pilot's folder, anything else a path), or the newest of the pilot's own that is a pilot
// file. Nothing when there is none, said on `err`.
std::optional<std::string> copyToRestore(const Command& command, const std::string& path,
                                         const backups::Store& store, std::ostream& err) {
    if (command.backup) {
        const std::string& named = *command.backup;
        return hasSeparator(named) ? named : store.find(path, named).value_or(named);
    }
    const std::vector<backups::Backup> list = store.list(path);
    if (const backups::Backup* newest = backups::newestRestorable(list)) return newest->path;
    err << "vandrel-pilot: " << shown(path) << ": no backup of this pilot in "
        << shown(store.pilotFolder(path));
    if (!list.empty()) {
        err << "; name one of the " << list.size()
            << " that 'vandrel-pilot backups' lists to restore it";
    }
    err << "\n";
    return std::nullopt;
}

// A copy is a pilot file; anything else (the folder's pilot-path.txt, a text file named by
// mistake) would be written over the pilot. A damaged copy only when asked for.
bool mayRestore(const std::string& from, bool force, std::ostream& err) {
    if (os_file::fsPath(from).filename() == "pilot-path.txt") {
        err << "vandrel-pilot: " << shown(from)
            << ": the file that names a backups folder's pilot, not a copy; nothing restored\n";
        return false;
    }
    std::error_code ec;
    if (!force && std::filesystem::exists(os_file::fsPath(from), ec) &&
        !pilot_io::readPilotFileIfAny(from)) {
        err << "vandrel-pilot: " << shown(from)
            << ": not a pilot file; nothing restored (to restore it all the same, give "
               "--force)\n";
        return false;
    }
    return true;
}

// What a restore that failed once the file was open says: what the file may hold now, and
// which copy holds it as it was.
void restoreFailure(const std::string& path, const pilot_session::SaveError& e,
                    const backups::Store& store, std::ostream& err) {
    using Stage = pilot_session::SaveError::Stage;
    err << "vandrel-pilot: " << shown(path) << ": not restored: ";
    if (e.stage() == Stage::Backup || e.stage() == Stage::SetAside) {
        // Nothing written: either no copy could be made, or the file changed meanwhile.
        const bool noCopy = e.stage() == Stage::Backup && e.backup().empty();
        err << (noCopy ? backupFailure(store) : std::string()) << reason(e);
        if (!e.backup().empty()) err << "; " << shown(e.backup()) << " holds the file as it was";
        err << "\n";
        return;
    }
    if (e.stage() == Stage::Create) {
        err << reason(e) << "; there is still no file";
        if (!e.backup().empty()) err << "; " << shown(e.backup()) << " holds the file as it was";
        err << "\n";
        return;
    }
    err << reason(e);
    if (e.mayHaveWritten()) {
        // The copy's bytes went into the file before the failure.
        err << "; " << shown(fileName(path)) << " may now hold the copy in part";
    }
    err << "; "
        << (e.backup().empty() ? std::string("there was no file before")
                               : shown(e.backup()) + " holds the file as it was")
        << "\n";
}

}  // namespace

int restore(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string& path = command.files.front();
    backups::Store store(backups::Environment::ofThisProcess());
    try {
        requireFileOrNothing(path);
        const std::optional<std::string> from = copyToRestore(command, path, store, err);
        if (!from || !mayRestore(*from, command.force, err)) return ExitFile;
        FileBinding file;
        file.assign(path);
        const pilot_session::RestoreResult result = pilot_session::restore(file, *from, store);
        out << "restored: " << shown(path) << " from " << shown(*from) << "\n";
        if (result.setAside) {
            out << "backup: none, the file as it was is too large to copy; it was renamed to "
                << shown(result.backup) << "\n";
        } else if (!result.backup.empty()) {
            out << "backup: " << shown(result.backup) << "\n";
        } else if (result.created) {
            out << "backup: none, there was no file\n";
        } else {
            out << "backup: none, the file held that already\n";
        }
        return 0;
    } catch (const NotAFile& e) {
        err << "vandrel-pilot: " << shown(path) << ": " << e.what() << "\n";
    } catch (const pilot_session::SaveError& e) {
        restoreFailure(path, e, store, err);
    } catch (const os_file::FileError& e) {
        err << "vandrel-pilot: " << shown(path)
            << ": not restored: " << (e.path() != path ? shown(e.path()) + ": " : "") << reason(e)
            << "\n";
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << shown(path) << ": not restored: " << reason(e) << "\n";
    }
    return ExitFile;
}

namespace {

constexpr Option RestoreOptions[] = {{"--force"}};

Command readRestore(const Words& words) {
    if (words.operands.empty() || words.operands.size() > 2) {
        throw UsageError("restore takes FILE and at most one BACKUP");
    }
    Command command;
    command.files = {words.operands.front()};
    if (words.operands.size() == 2) command.backup = words.operands[1];
    command.force = words.has("--force");
    command.writes = true;
    return command;
}

}  // namespace

extern const CommandEntry RestoreCommand = {
    "restore",
    "a backup copied over a pilot, after a backup of the pilot",
    RestoreOptions,
    "FILE [BACKUP] [--force]",
    "copies the newest (or the given) backup over FILE, after a\n"
    "backup of FILE as it is; a copy that is no pilot file only\n"
    "with --force\n",
    readRestore,
    restore,
};

}  // namespace cli
