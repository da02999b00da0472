#include "search.h"

#include <algorithm>
#include <system_error>

#include "ascii.h"
#include "game_process.h"
#include "pilot_layout.h"
#include "places.h"

namespace pilot_finder::detail {

namespace {

// The launchers' files are small; anything larger is no file of theirs.
constexpr std::uintmax_t MaxListFileSize = std::uintmax_t{16} * 1024 * 1024;

// A failure that only says the place is not there.
bool absent(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

}  // namespace

std::string comparable(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::transform(path.begin(), path.end(), path.begin(), ascii::lower);
    return path;
}

const Entry* named(const std::vector<Entry>& entries, std::string_view name, bool folder) {
    for (const Entry& e : entries) {
        if ((folder ? e.folder : e.file) && ascii::sameIgnoringCase(e.name, name)) return &e;
    }
    return nullptr;
}

bool holdsGame(const std::vector<Entry>& entries) {
    return named(entries, game_process::GameExecutable, false) != nullptr;
}

Search::Search(const Environment& env, const Progress& progress, std::stop_token stop,
               bool readPilots)
    : env_(env), progress_(progress), stop_(std::move(stop)), readPilots_(readPilots) {}

void Search::searched(std::string place) {
    result_.searched.push_back(std::move(place));
    if (!searchedOnce_.insert(result_.searched.size() - 1).second) result_.searched.pop_back();
}

void Search::willSearch(std::size_t count) {
    std::vector<std::string>& places = result_.searched;
    if (places.size() + count <= places.capacity()) return;
    const std::size_t room = std::max(places.size() + count, 2 * places.capacity());
    places.reserve(room);
    searchedOnce_.reserve(room);
}

void Search::skip(const std::string& place, const std::string& reason) {
    result_.skipped.push_back({place, reason, named_});
}

bool Search::firstVisit(Visited kind, const fs::path& place) {
    return firstVisitResolved(kind, os_file::resolvedPath(utf8(place)));
}

bool Search::firstVisitResolved(Visited kind, const std::string& resolved) {
    return visited_[static_cast<int>(kind)].insert(resolved).second;
}

bool Search::isFolder(const fs::path& place) {
    std::error_code ec;
    const bool folder = fs::is_directory(place, ec);
    if (ec && !absent(ec)) skip(place, ec.message());
    return folder;
}

std::optional<std::vector<Entry>> Search::list(const fs::path& folder) {
    if (stopped()) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        if (!absent(ec)) skip(folder, ec.message());
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        Entry e;
        e.path = it->path();
        e.name = utf8(e.path.filename());
        std::error_code kind;
        e.folder = it->is_directory(kind);
        e.file = !e.folder && it->is_regular_file(kind);
        entries.push_back(std::move(e));
    }
    if (ec) skip(folder, ec.message());
    return entries;
}

std::optional<std::string> Search::readText(const fs::path& file) {
    if (stopped()) return std::nullopt;
    searched(file);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        if (!absent(ec)) skip(file, ec.message());
        return std::nullopt;
    }
    if (size > MaxListFileSize) {
        skip(file, "too large (" + std::to_string(size) + " bytes) for a launcher's list");
        return std::nullopt;
    }
    try {
        const pilot_io::Bytes bytes = pilot_io::readAll(utf8(file));
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        skip(file, e.what());
        return std::nullopt;
    }
}

void Search::gamesIn(const fs::path& folder, int depth, Source source, const std::string& place) {
    if (stopped()) return;
    // With no pilot to read, a folder with the program under its own name is taken unlisted:
    // a game folder may hold a thousand pilots.
    std::error_code ec;
    if (!readPilots_ && fs::is_regular_file(folder / game_process::GameExecutable, ec)) {
        add(folder, {}, source, place, true);
        return;
    }
    const std::optional<std::vector<Entry>> entries = list(folder);
    if (!entries) return;
    if (holdsGame(*entries)) {
        add(folder, *entries, source, place, true);
        return;
    }
    if (depth == 0) return;
    for (const Entry& e : *entries) {
        if (e.folder) gamesIn(e.path, depth - 1, source, place);
    }
}

std::vector<std::string> Search::pilotFiles(const std::vector<Entry>& entries) {
    std::vector<std::string> files;
    auto take = [&](const std::vector<Entry>& listing) {
        for (const Entry& e : listing) {
            if (e.file && ascii::sameIgnoringCase(utf8(e.path.extension()), ".plt"))
                files.push_back(utf8(e.path));
        }
    };
    take(entries);
    if (const Entry* userData = named(entries, "UserData", true)) {
        if (const auto users = list(userData->path)) {
            for (const Entry& user : *users) {
                if (!user.folder) continue;
                const auto inUser = list(user.path);
                const Entry* pilotFolder = inUser ? named(*inUser, "Pilot", true) : nullptr;
                if (!pilotFolder) continue;
                if (const auto listing = list(pilotFolder->path)) take(*listing);
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<FoundPilot> Search::pilotsIn(const fs::path& folder,
                                         const std::vector<std::string>& files) {
    std::vector<FoundPilot> pilots;
    const std::string shown = utf8(folder);
    for (std::size_t i = 0; i < files.size() && !stopped(); ++i) {
        if (auto pilot = read(files[i])) pilots.push_back(std::move(*pilot));
        if (progress_.reading) progress_.reading(shown, i + 1, files.size());
    }
    return pilots;
}

// The pilot at `file`, a regular file of the folder's listing; nothing for a file of another
// size, one cut short while it was read, or one already read by another path (a link, or a
// folder reached two ways).
std::optional<FoundPilot> Search::read(const std::string& file) {
    FoundPilot found;
    found.path = file;
    try {
        os_file::Opened opened = os_file::openListedForReading(file);
        if (opened.stamp.size != pilot_layout::PilotFileSize) return std::nullopt;
        if (!pilotsRead_.insert(opened.stamp.identity).second) return std::nullopt;
        // One buffer for every pilot: a folder may hold a thousand.
        content_.resize(pilot_layout::PilotFileSize);
        if (opened.file->read(content_.data(), content_.size()) != content_.size()) {
            return std::nullopt;
        }
        opened.file->close();
        found.pilot = pilot_io::parse(content_);
        found.summary = pilot_summary::summarize(content_);
        found.stamp = opened.stamp;
    } catch (const std::exception& e) {
        skip(file, e.what());
        return std::nullopt;
    }
    return found;
}

void Search::add(const fs::path& folder, const std::vector<Entry>& entries, Source source,
                 const std::string& place, bool hasGame) {
    if (!firstVisit(Visited::Game, folder)) return;
    GameFolder game;
    game.path = utf8(folder);
    game.source = source;
    game.place = place;
    game.hasGame = hasGame;
    if (readPilots_) game.pilots = pilotsIn(folder, pilotFiles(entries));
    if (!hasGame && game.pilots.empty()) return;
    std::optional<GameFolder> shadow = virtualStore(*this, game);
    publish(std::move(game));
    if (shadow) publish(std::move(*shadow));
}

void Search::publish(GameFolder game) {
    if (progress_.found) progress_.found(game);
    result_.folders.push_back(std::move(game));
}

}  // namespace pilot_finder::detail
