// set: changes only what is given, after a flushed backup, and says what it changed.
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ascii.h"
#include "backups.h"
#include "commands.h"
#include "cp1252.h"
#include "file_binding.h"
#include "game_process.h"
#include "output.h"
#include "pilot_diff.h"
#include "pilot_edit.h"
#include "pilot_layout.h"
#include "pilot_session.h"
#include "text.h"
#include "utf8.h"

namespace cli {

using namespace pilot_layout;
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

namespace {

// A number made only of digits, or nothing.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

template <std::size_t N>
std::string accepted(const std::array<std::string_view, N>& table) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        list += "\n  " + std::to_string(i) + "  " + cli_text::printable(table[i]);
    }
    return list;
}

bool containsLetters(std::string_view title, std::string_view part) {
    if (part.empty() || part.size() > title.size()) return false;
    for (std::size_t at = 0; at + part.size() <= title.size(); ++at) {
        if (ascii::sameIgnoringCase(title.substr(at, part.size()), part)) return true;
    }
    return false;
}

// The entries of `table` whose title is `text` in any case; failing that, those whose title
// holds it.
template <std::size_t N>
std::vector<int> matching(std::string_view text, const std::array<std::string_view, N>& table) {
    std::vector<int> matches;
    for (std::size_t i = 0; i < N; ++i) {
        if (ascii::sameIgnoringCase(table[i], text)) matches.push_back(static_cast<int>(i));
    }
    if (!matches.empty()) return matches;
    for (std::size_t i = 0; i < N; ++i) {
        if (containsLetters(table[i], text)) matches.push_back(static_cast<int>(i));
    }
    return matches;
}

// Why `text` names no one entry of `table`: it names none, or several titles, or one title that
// several entries share.
template <std::size_t N>
UsageError notOne(std::string_view option, std::string_view text, const std::vector<int>& matches,
                  const std::array<std::string_view, N>& table) {
    const std::string given = "--" + std::string(option) + " \"" + cli_text::printableText(text);
    if (matches.empty()) {
        return UsageError(
            given + "\": no such title; accepted, as the title or its number:" + accepted(table));
    }
    std::vector<std::string_view> titles;
    std::string candidates, numbers;
    for (int m : matches) {
        const std::string_view title = table[static_cast<std::size_t>(m)];
        if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
        candidates += "\n  " + std::to_string(m) + "  " + cli_text::printable(title);
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(m);
    }
    if (titles.size() > 1) {
        return UsageError(
            given + "\" is part of several titles; give more of one, or its number:" + candidates);
    }
    return UsageError(given + "\" names several entries (" + numbers + "): give its number");
}

// A title of `table` in any case, whole or by a part that names one title alone, or the number
// of an entry.
template <std::size_t N>
int choice(std::string_view option, std::string_view text,
           const std::array<std::string_view, N>& table) {
    if (auto value = number(text)) {
        if (static_cast<std::size_t>(*value) < N) return *value;
        throw UsageError("--" + std::string(option) + " " + cli_text::printableText(text) +
                         ": not a number from 0 to " + std::to_string(N - 1) +
                         "; accepted:" + accepted(table));
    }
    const std::vector<int> matches = matching(text, table);
    if (matches.size() == 1) return matches.front();
    throw notOne(option, text, matches, table);
}

std::string pilotName(std::string_view text) {
    const std::string rule =
        "--name takes 1 to 12 characters that Windows-1252 can store, no control characters, not "
        "only spaces";
    auto chars = utf8::decode(text);
    if (!chars) throw UsageError(rule + " (the text given is not UTF-8)");
    if (chars->empty() || chars->size() > static_cast<std::size_t>(NameLength)) {
        throw UsageError(rule + " (\"" + cli_text::printableText(text) + "\" has " +
                         std::to_string(chars->size()) + ")");
    }
    for (char32_t c : *chars) {
        if (!cp1252::fromUnicode(c) || cp1252::isControl(c)) {
            throw UsageError(rule + " (\"" +
                             cli_text::printableText(cli_text::utf8(std::u32string(1, c))) +
                             "\" is not one)");
        }
    }
    std::string name = *cp1252::encode(*chars);
    if (pilot_edit::isBlankName(name)) {
        throw UsageError(rule + " (\"" + cli_text::printableText(text) + "\" is only spaces)");
    }
    return name;
}

int missionNumber(std::string_view text) {
    auto value = number(text);
    if (!value || *value < 1 || *value > MissionSlots) {
        throw UsageError("--mission " + cli_text::printableText(text) +
                         ": not a number from 1 to 73");
    }
    return *value;
}

constexpr Option SetOptions[] = {
    {"--name", "TEXT"}, {"--rank", "R"},   {"--rating", "R"}, {"--medal", "M"},
    {"--mission", "N"}, {"--reset-skips"}, {"--dry-run"},
};

// Each value read once the words are split: a wrong one is refused in the words of what it takes.
Command readSet(const Words& words) {
    if (words.operands.size() != 1) throw UsageError("set takes one FILE");
    Command command;
    command.files = words.operands;
    SetRequest& set = command.set;
    if (auto text = words.value("--name")) set.name = pilotName(*text);
    if (auto text = words.value("--rank")) set.rank = choice("rank", *text, RankTitles);
    if (auto text = words.value("--rating")) set.rating = choice("rating", *text, RatingTitles);
    if (auto text = words.value("--medal")) set.medal = choice("medal", *text, MedalTitles);
    if (auto text = words.value("--mission")) set.mission = missionNumber(*text);
    set.resetSkips = words.has("--reset-skips");
    set.dryRun = words.has("--dry-run");
    if (!set.name && !set.rank && !set.rating && !set.medal && !set.mission && !set.resetSkips) {
        throw UsageError(
            "set has nothing to set; give one or more of --name, --rank, --rating, --medal, "
            "--mission, --reset-skips");
    }
    command.writes = !set.dryRun;
    return command;
}

}  // namespace

extern const CommandEntry SetCommand = {
    "set",
    "changes only the attributes given, after a backup",
    SetOptions,
    "FILE [--name TEXT] [--rank R] [--rating R] [--medal M] [--mission N] [--reset-skips] "
    "[--dry-run]",
    "changes only what is given, after a backup; R and M are a\n"
    "title or its number, N is 1 to 73\n",
    readSet,
    set,
};

}  // namespace cli
