// set: changes only what is given, after a flushed backup, and says what it changed.
#include <string>
#include <vector>

#include "backups.h"
#include "commands.h"
#include "file_binding.h"
#include "game_process.h"
#include "output.h"
#include "pilot_diff.h"
#include "pilot_edit.h"
#include "pilot_session.h"

namespace cli {

using pilot_io::Bytes;
using pilot_io::Pilot;

namespace {

// The pilot as loaded, with what `request` asks changed.
pilot_edit::Edit requested(const Pilot& loaded, const SetRequest& request) {
    pilot_edit::Edit edit = pilot_edit::asLoaded(loaded);
    if (request.name) edit.name = *request.name;
    if (request.rank) edit.rank = *request.rank;
    if (request.rating) edit.rating = *request.rating;
    if (request.medal) edit.medal = *request.medal;
    if (request.mission) edit.currentMission = *request.mission;
    if (request.resetSkips) edit.keepSkips = false;
    return edit;
}

// What a set that failed once the file was open says, and which copy holds the file as it was.
void setFailure(const std::string& path, const pilot_session::SaveError& e,
                const backups::Store& store, std::ostream& err) {
    using Stage = pilot_session::SaveError::Stage;
    err << "vandrel-pilot: " << shown(path) << ": not saved: ";
    if (e.stage() == Stage::Backup && e.backup().empty()) err << backupFailure(store);
    err << reason(e);
    // Whatever stopped the save once the copy was made, the copy is named.
    if (e.stage() == Stage::Write) {
        err << " (the write stopped part-way; " << shown(e.backup())
            << " holds the file as it was)";
    } else if (!e.backup().empty()) {
        err << " (" << shown(e.backup()) << " holds the file as it was before)";
    }
    err << "\n";
}

// Saves `edit` into `file`, given as `path` and loaded as `snapshot`, and prints `changes` once
// they are on the disk.
int saveSet(const std::string& path, FileBinding& file, const Bytes& snapshot,
            const pilot_edit::Edit& edit, const std::vector<std::string>& changes,
            std::ostream& out, std::ostream& err) {
    if (game_process::running()) {
        err << "vandrel-pilot: " << game_process::runningWarning(shown(fileName(path))) << "\n";
    }
    backups::Store store(backups::Environment::ofThisProcess());
    try {
        const pilot_session::SaveResult result = pilot_session::save(file, snapshot, edit, store);
        switch (result.outcome) {
            case pilot_session::Outcome::Saved:
                break;
            case pilot_session::Outcome::NothingToSave:
                // Another program wrote the same values meanwhile.
                out << "nothing to change\n";
                return 0;
            case pilot_session::Outcome::NotAPilotFile:
                err << "vandrel-pilot: " << shown(path)
                    << ": no longer a pilot file; nothing written\n";
                return ExitFile;
            case pilot_session::Outcome::ChangedOnDisk:
                err << "vandrel-pilot: " << shown(path)
                    << ": changed by another program while being set; nothing written";
                if (!result.backup.empty()) {
                    err << " (" << shown(result.backup) << " holds the file as it was before)";
                }
                err << "\n";
                return ExitFile;
        }
        for (const std::string& line : changes) out << line << "\n";
        if (auto lost =
                pilot_diff::lostProgress(snapshot, result.content, pilot_diff::Tense::Done)) {
            out << *lost << "\n";
        }
        out << "backup: " << shown(result.backup) << "\n";
        return 0;
    } catch (const pilot_session::SaveError& e) {
        setFailure(path, e, store, err);
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << shown(path) << ": not saved: " << reason(e) << "\n";
    }
    return ExitFile;
}

}  // namespace

int set(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string& path = command.files.front();
    const SetRequest& request = command.set;
    FileBinding file;
    file.assign(path);
    Bytes snapshot;
    try {
        requireFileOrNothing(path);
        // A dry run writes nothing, so it needs no right to write.
        snapshot = request.dryRun ? pilot_io::readPilotFile(path) : pilot_session::load(file);
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << readFailure(path, e) << "\n";
        return ExitFile;
    }
    const Pilot loaded = pilot_io::parse(snapshot);
    const pilot_edit::Edit edit = requested(loaded, request);

    // Worked out against the file as it is, so that a set that stopped part-way, run again,
    // finishes what it began.
    Bytes planned = snapshot;
    try {
        planned = pilot_edit::planned(loaded, edit, snapshot);
    } catch (const std::invalid_argument& e) {
        err << "vandrel-pilot: " << shown(path) << ": not saved: " << reason(e) << "\n";
        return ExitFile;
    }
    const std::vector<std::string> changes =
        pilot_diff::lines(pilot_diff::compare(snapshot, planned));
    if (changes.empty()) {
        out << "nothing to change\n";
        return 0;
    }
    if (!request.dryRun) return saveSet(path, file, snapshot, edit, changes, out, err);
    for (const std::string& line : changes) out << line << "\n";
    if (auto lost = pilot_diff::lostProgress(snapshot, planned)) out << *lost << "\n";
    out << "dry run: nothing written\n";
    return 0;
}

}  // namespace cli
