#include "flights.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include "ascii.h"
#include "game_process.h"
#include "os_file.h"
#include "pilot_check.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_record.h"

namespace flights {

namespace fs = std::filesystem;

namespace {

const char* const Arrow = "\xE2\x86\x92";   // →
const char* const EnDash = "\xE2\x80\x93";  // –

bool endsWithIgnoringCase(const std::string& s, std::string_view end) {
    return s.size() >= end.size() &&
           ascii::sameIgnoringCase(std::string_view(s).substr(s.size() - end.size()), end);
}

// The folder of a program's path as the system here names it: under Wine, "Z:\home\…" is
// "/home/…".
std::string folderOfProgram(std::string path) {
#ifndef _WIN32
    if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':' &&
        (path[2] == '\\' || path[2] == '/')) {
        path = path.substr(2);
        std::replace(path.begin(), path.end(), '\\', '/');
    }
#endif
    return os_file::utf8Path(os_file::fsPath(path).parent_path());
}

// Whether `folder` holds XWingAlliance.exe, in any case.
bool holdsGame(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(os_file::fsPath(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (ascii::sameIgnoringCase(os_file::utf8Path(it->path().filename()),
                                    game_process::GameExecutable)) {
            return true;
        }
    }
    return false;
}

std::string absolute(const std::string& path, const std::string& from) {
    const fs::path p = os_file::fsPath(path);
    if (p.empty()) return from;
    if (p.is_absolute() || from.empty()) return path;
    return os_file::utf8Path(os_file::fsPath(from) / p);
}

std::string plural(std::int64_t n, const char* one, const char* many) {
    return pilot_diff::groupedSigned(n) + " " + (n == 1 ? one : many);
}

// "mission 14", "missions 5–7, 9".
std::string missionList(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
        if (j > i) text += EnDash + std::to_string(numbers[j]);
        i = j + 1;
    }
    return (numbers.size() == 1 ? "mission " : "missions ") + text;
}

// A count as the comparison words it, "1 204" or "-3"; nothing for any other text.
std::optional<std::int64_t> count(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c != ' ') digits += c;
    }
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return n;
}

std::string gain(const std::string& what, std::int64_t by) {
    return what + " " + (by > 0 ? "+" : "") + pilot_diff::groupedSigned(by);
}

// A path in the log: "%" and control characters as %XX, so that every path is one line and
// reads back as it was.
std::string logged(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unlogged(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string localTime(TimePoint when, const char* format) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm fields{};
#ifdef _WIN32
    localtime_s(&fields, &t);
#else
    localtime_r(&t, &fields);
#endif
    char text[32];
    std::strftime(text, sizeof text, format, &fields);
    return text;
}

// "2026-12-17 21:04:12 to 22:10:40", the date again when the flight ended on another day.
std::string period(TimePoint started, TimePoint ended) {
    const std::string from = localTime(started, "%Y-%m-%d %H:%M:%S");
    const std::string to = localTime(ended, "%Y-%m-%d %H:%M:%S");
    return from + " to " + (to.compare(0, 10, from, 0, 10) == 0 ? to.substr(11) : to);
}

// Whether the file at `path` holds `content`: compared part by part, with no copy of it made.
bool holdsContent(const std::string& path, const pilot_io::Bytes& content) {
    try {
        const std::unique_ptr<os_file::File> file = os_file::openForReading(path);
        const bool same = pilot_io::holds(*file, content);
        file->close();
        return same;
    } catch (const std::exception&) {
        return false;
    }
}

// The pilot file at `path` read into `content`, whose room is kept from one pilot to the next;
// false for a file that cannot be read or is no pilot file.
bool readPilot(const std::string& path, pilot_io::Bytes& content) {
    try {
        const std::unique_ptr<os_file::File> file = os_file::openForReading(path);
        if (file->size() != pilot_layout::PilotFileSize) return false;
        content.resize(pilot_layout::PilotFileSize);
        const bool whole = file->read(content.data(), content.size()) == content.size();
        file->close();
        return whole;
    } catch (const std::exception&) {
        return false;
    }
}

// The command that puts the copy `backup` back over the pilot at `pilot`, quoted for the shell of
// this system.
std::string restoreCommand(const std::string& pilot, const std::string& backup) {
    auto quoted = [](const std::string& path) {
#ifdef _WIN32
        return "\"" + path + "\"";
#else
        std::string out = "'";
        for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
#endif
    };
    return "vandrel-pilot restore " + quoted(pilot) + " " + quoted(backup);
}

const char* const PilotLine = "pilot ";
const char* const FlightLine = "flight ";
const char* const BeforeLine = "  before playing: ";
const char* const AfterLine = "  after playing: ";

}  // namespace

std::vector<std::string> gameFolders(const Launch& launch,
                                     const pilot_finder::Environment& environment) {
    std::vector<std::string> folders;
    auto add = [&](const std::string& folder) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    for (const std::string& argument : launch.arguments) {
        if (!endsWithIgnoringCase(argument, ".exe")) continue;
        const std::string folder = absolute(folderOfProgram(argument), launch.workingFolder);
        if (holdsGame(folder)) add(folder);
    }
    if (folders.empty() && !launch.workingFolder.empty() && holdsGame(launch.workingFolder)) {
        add(launch.workingFolder);
    }
    if (folders.empty() && launch.steamAppId == SteamAppId && !launch.steamInstallPath.empty()) {
        add(launch.steamInstallPath);
    }
    if (folders.empty()) {
        for (const pilot_finder::GameFolder& game :
             pilot_finder::findGameFolders(environment).folders) {
            add(game.path);
        }
    }
    return folders;
}

std::vector<std::string> pilotsOf(const std::vector<std::string>& folders,
                                  const pilot_finder::Environment& environment) {
    // These folders alone, with what tells a VirtualStore copy from the pilot it shadows.
    pilot_finder::Environment only;
    only.localAppData = environment.localAppData;
    only.programFiles = environment.programFiles;
    only.programFilesX86 = environment.programFilesX86;
    std::vector<std::string> pilots;
    for (const pilot_finder::GameFolder& game : pilot_finder::find(only, folders).folders) {
        for (const pilot_finder::FoundPilot& pilot : game.pilots) pilots.push_back(pilot.path);
    }
    return pilots;
}

std::vector<Before> keepBefore(const std::vector<std::string>& pilots, backups::Store& store) {
    std::vector<Before> kept;
    // One pilot's bytes at a time: a folder may hold a thousand pilots.
    pilot_io::Bytes content;
    for (const std::string& path : pilots) {
        if (!readPilot(path, content)) continue;
        Before before;
        before.path = path;
        before.problems = pilot_check::problems(content);
        try {
            // A pilot that no one changed since its newest copy has its copy already.
            const std::vector<backups::Backup> copies = store.list(path);
            if (!copies.empty() && copies.front().origin == backups::Origin::Own &&
                holdsContent(copies.front().path, content)) {
                before.copy = copies.front().path;
            } else {
                before.copy = store.make(path, content, backups::Kind::BeforePlaying);
                store.prune(path, before.copy);
            }
        } catch (const std::exception& e) {
            before.failure = e.what();
            before.content = content;
        }
        kept.push_back(std::move(before));
    }
    return kept;
}

namespace {

// Whether the open pilot holds what it held before playing; `was` becomes that, read from the
// copy when the copy is all there is of it.
bool sameAsBefore(const Before& before, os_file::File& file, pilot_io::Bytes& was) {
    if (before.copy.empty()) return pilot_io::holds(file, was);
    try {
        const std::unique_ptr<os_file::File> copy = os_file::openForReading(before.copy);
        const bool same = pilot_io::holdsSame(file, *copy);
        if (!same) was = pilot_io::readPilotFile(*copy);
        copy->close();
        return same;
    } catch (const std::exception& e) {
        throw std::runtime_error("its copy from before playing could not be read (" +
                                 std::string(e.what()) + ")");
    }
}

// The copy after playing of the open pilot, or why there is none.
void keepAfter(PilotFlight& flight, os_file::File& file, backups::Store& store) {
    try {
        if (flight.size > backups::LargestCopy) {
            flight.failure = "it was not copied: " + pilot_diff::grouped(flight.size) +
                             " bytes is far larger than any pilot";
        } else {
            flight.after = store.copy(flight.path, file, backups::Kind::AfterPlaying);
            store.prune(flight.path, flight.after);
        }
    } catch (const std::exception& e) {
        flight.failure = "the copy after playing could not be made: " + std::string(e.what());
    }
}

// What the flight changed in the open pilot, and the problems it did not have before.
void sayChanges(PilotFlight& flight, const Before& before, const pilot_io::Bytes& was,
                os_file::File& file) {
    try {
        const pilot_io::Bytes now = pilot_io::readPilotFile(file);
        flight.changes = changes(was, now);
        const std::set<std::string> known(before.problems.begin(), before.problems.end());
        for (const std::string& problem : pilot_check::problems(now)) {
            if (!known.count(problem)) flight.newProblems.push_back(problem);
        }
    } catch (const std::exception& e) {
        flight.state = PilotFlight::State::Unreadable;
        flight.failure = e.what();
    }
}

}  // namespace

PilotFlight afterFlight(const Before& before, backups::Store& store) {
    using State = PilotFlight::State;
    PilotFlight flight;
    flight.path = before.path;
    flight.before = before.copy;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(os_file::fsPath(before.path), ec)) && !ec) {
        flight.state = State::Gone;
        return flight;
    }
    std::unique_ptr<os_file::File> file;
    pilot_io::Bytes was = before.content;
    try {
        file = os_file::openForReading(before.path);
        if (sameAsBefore(before, *file, was)) {
            file->close();
            return flight;
        }
        flight.size = file->size();
    } catch (const std::exception& e) {
        flight.state = State::Unreadable;
        flight.failure = e.what();
        return flight;
    }
    flight.state =
        flight.size == pilot_layout::PilotFileSize ? State::Changed : State::NotAPilotFile;
    keepAfter(flight, *file, store);
    if (flight.state == State::Changed) sayChanges(flight, before, was, *file);
    try {
        file->close();
    } catch (const std::exception&) {
        // Only read: nothing of it is lost.
    }
    return flight;
}

std::vector<std::string> changes(const pilot_io::Bytes& before, const pilot_io::Bytes& after) {
    const pilot_record::Record a = pilot_record::read(before), b = pilot_record::read(after);
    std::vector<std::string> lines;

    std::int64_t flown = 0;
    std::vector<int> passed;
    for (std::size_t i = 0; i < a.missions.size(); ++i) {
        flown += std::max<std::int64_t>(0, std::int64_t{b.missions[i].flown} - a.missions[i].flown);
        auto isPassed = [](int status) {
            return status == pilot_layout::msCompleted || status == pilot_layout::msSkipped;
        };
        if (isPassed(b.missions[i].status) && !isPassed(a.missions[i].status))
            passed.push_back(b.missions[i].number);
    }
    if (flown || !passed.empty()) {
        std::string line = plural(flown, "mission flown", "missions flown") + ", " +
                           pilot_diff::grouped(passed.size()) + " passed";
        if (!passed.empty()) line += " (" + missionList(passed) + ")";
        lines.push_back(line);
    }

    // The score of each place, then the kills and assists, then whatever else of the record
    // the comparison names.
    std::vector<std::string> gained;
    std::set<std::string> said;
    for (const pilot_record::Field& f : pilot_record::pilotFields()) {
        const bool place = f.offset == pilot_layout::TourOfDutyScoreOffset ||
                           f.offset == pilot_layout::AzzameenScoreOffset ||
                           f.offset == pilot_layout::SimulatorScoreOffset;
        if (!place) continue;
        said.insert(f.name);
        if (b.*f.value != a.*f.value)
            gained.push_back(gain(f.name, std::int64_t{b.*f.value} - a.*f.value));
    }
    const pilot_diff::Difference difference = pilot_diff::compare(before, after);
    for (const pilot_diff::TallyChange& t : difference.tallies) {
        gained.push_back(gain(std::string(pilot_record::placeText(t.place)) + " " +
                                  std::string(pilot_record::kindText(t.kind)),
                              t.gained()));
    }
    for (const pilot_diff::Change& c : difference.record) {
        if (!c.numbers || c.attribute.rfind("mission ", 0) == 0 || said.count(c.attribute)) {
            continue;
        }
        const std::optional<std::int64_t> x = count(c.before), y = count(c.after);
        gained.push_back(x && y ? gain(c.attribute, *y - *x)
                                : c.attribute + ": " + c.before + " " + Arrow + " " + c.after);
    }
    if (!gained.empty()) {
        std::string line = "gained: ";
        for (std::size_t i = 0; i < gained.size(); ++i) line += (i ? ", " : "") + gained[i];
        lines.push_back(line);
    }

    pilot_diff::Difference attributes;
    attributes.attributes = difference.attributes;
    for (const std::string& line : pilot_diff::lines(attributes)) lines.push_back(line);
    return lines;
}

std::vector<std::string> debrief(const Flight& flight, const PathText& shown) {
    using State = PilotFlight::State;
    std::vector<std::string> lines{FlightLine + period(flight.started, flight.ended) + ", " +
                                   shown(flight.program) + ": " + flight.status};
    if (flight.pilots.empty()) lines.push_back("  no pilot of this game was found to keep");
    for (const PilotFlight& p : flight.pilots) {
        lines.push_back(PilotLine + shown(p.path));
        const std::string name = shown(os_file::utf8Path(os_file::fsPath(p.path).filename()));
        switch (p.state) {
            case State::Unchanged:
                lines.push_back("  not changed");
                break;
            case State::Changed:
                for (const std::string& c : p.changes) lines.push_back("  " + c);
                if (p.changes.empty())
                    lines.push_back("  changed, in nothing that its record shows");
                break;
            case State::NotAPilotFile:
                lines.push_back("  " + name + " is no longer a pilot file: it has " +
                                pilot_diff::grouped(p.size) + " bytes, where a pilot has " +
                                pilot_diff::grouped(pilot_layout::PilotFileSize));
                break;
            case State::Gone:
                lines.push_back("  " + name + " is gone");
                break;
            case State::Unreadable:
                lines.push_back("  " + name + " could not be read after playing: " + p.failure);
                break;
        }
        if (!p.newProblems.empty()) {
            lines.push_back("  check finds what it did not before playing:");
            for (const std::string& problem : p.newProblems) lines.push_back("    " + problem);
        }
        if (p.state != State::Unreadable && !p.failure.empty()) lines.push_back("  " + p.failure);
        if (!p.before.empty()) lines.push_back(BeforeLine + shown(p.before));
        if (!p.after.empty()) lines.push_back(AfterLine + shown(p.after));
        if (p.harmed()) {
            if (p.before.empty()) {
                lines.push_back("  no copy from before playing could be made");
            } else {
                lines.push_back("  to put back the pilot as it was before playing: " +
                                restoreCommand(p.path, p.before));
            }
        }
    }
    return lines;
}

std::optional<std::string> logPath(const pilot_finder::Environment& environment) {
#ifdef _WIN32
    if (environment.localAppData.empty()) return std::nullopt;
    return os_file::utf8Path(os_file::fsPath(environment.localAppData) / "vandrel" / "flights.log");
#else
    std::string base = environment.xdgStateHome;
    if (base.empty()) {
        if (environment.home.empty()) return std::nullopt;
        base = environment.home + "/.local/state";
    }
    return base + "/vandrel/flights.log";
#endif
}

void log(const std::string& path, const Flight& flight) {
    std::string text;
    for (const std::string& line : debrief(flight, logged)) text += line + "\n";
    const fs::path folder = os_file::fsPath(path).parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw os_file::FileError(os_file::utf8Path(folder), ec.message());
    std::unique_ptr<os_file::File> file;
    try {
        file = os_file::createNew(path);
    } catch (const os_file::AlreadyExists&) {
        file = os_file::openExisting(path);
    }
    // Two games wrapped at once add their entries one after the other.
    file->lock(os_file::LockWait);
    file->seek(file->size());
    file->write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    file->flush();
    file->close();
}

std::vector<Logged> recent(const std::string& path, const std::string& pilotPath,
                           std::size_t count) {
    std::string text;
    try {
        const pilot_io::Bytes content = pilot_io::readAll(path);
        text.assign(content.begin(), content.end());
    } catch (const std::exception&) {
        return {};
    }
    const std::string pilot = os_file::resolvedPath(pilotPath);
    std::vector<Logged> found;
    Logged flight;
    bool ofPilot = false;
    auto end = [&] {
        if (ofPilot) found.push_back(flight);
        ofPilot = false;
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = text.find('\n', at);
        if (next == std::string::npos) next = text.size();
        const std::string_view line(text.data() + at, next - at);
        at = next + 1;
        if (line.rfind(FlightLine, 0) == 0) {
            end();
            const std::string_view rest = line.substr(std::string_view(FlightLine).size());
            const std::size_t comma = rest.find(", ");
            const std::size_t colon = rest.rfind(": ");
            flight = Logged{};
            flight.when = std::string(rest.substr(0, comma));
            if (colon != std::string_view::npos)
                flight.status = std::string(rest.substr(colon + 2));
        } else if (line.rfind(PilotLine, 0) == 0) {
            end();
            const std::string logged = unlogged(line.substr(std::string_view(PilotLine).size()));
            ofPilot = logged == pilotPath || os_file::resolvedPath(logged) == pilot;
            flight.lines.clear();
        } else if (ofPilot && line.rfind("  ", 0) == 0 && line.rfind(BeforeLine, 0) != 0 &&
                   line.rfind(AfterLine, 0) != 0) {
            flight.lines.push_back(std::string(line.substr(2)));
        }
    }
    end();
    std::reverse(found.begin(), found.end());
    if (found.size() > count) found.resize(count);
    return found;
}

}  // namespace flights
