#include "backups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <system_error>

#include "ascii.h"
#include "os_system.h"
#include "pilot_diff.h"
#include "pilot_io.h"
#include "pilot_layout.h"

namespace backups {

namespace fs = std::filesystem;

namespace {

const char* const PathFileName = "pilot-path.txt";

// `when` in strftime's `format` (of at most 23 characters), as UTC or as local time.
std::string timeText(TimePoint when, const char* format, bool utc) {
    // Whole seconds, as time_t counts them: no clock's range is crossed on the way.
    const auto t = static_cast<std::time_t>(when.time_since_epoch().count());
    std::tm fields{};
#ifdef _WIN32
    if (utc) {
        gmtime_s(&fields, &t);
    } else {
        localtime_s(&fields, &t);
    }
#else
    if (utc) {
        gmtime_r(&t, &fields);
    } else {
        localtime_r(&t, &fields);
    }
#endif
    char text[24];
    std::strftime(text, sizeof text, format, &fields);
    return text;
}

// "20261216T141800", the Z and what follows it being the kind's.
std::string utcStamp(TimePoint when) { return timeText(when, "%Y%m%dT%H%M%S", true); }

bool allDigits(const std::string& s, std::size_t from, std::size_t count) {
    if (from + count > s.size()) return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The number that the `count` digits of `s` from `from` on spell.
std::uint64_t number(const std::string& s, std::size_t from, std::size_t count) {
    std::uint64_t n = 0;
    for (std::size_t i = from; i < from + count; ++i)
        n = n * 10 + static_cast<unsigned>(s[i] - '0');
    return n;
}

int smallNumber(const std::string& s, std::size_t from, std::size_t count) {
    return static_cast<int>(number(s, from, count));
}

// "yyyyMMdd" then "HHmmss" from `s`, as UTC or as local time.
std::optional<TimePoint> timeOf(const std::string& s, std::size_t date, std::size_t time,
                                bool utc) {
    std::tm t{};
    t.tm_year = smallNumber(s, date, 4) - 1900;
    t.tm_mon = smallNumber(s, date + 4, 2) - 1;
    t.tm_mday = smallNumber(s, date + 6, 2);
    t.tm_hour = smallNumber(s, time, 2);
    t.tm_min = smallNumber(s, time + 2, 2);
    t.tm_sec = smallNumber(s, time + 4, 2);
    t.tm_isdst = -1;
#ifdef _WIN32
    std::time_t seconds = utc ? _mkgmtime(&t) : std::mktime(&t);
#else
    std::time_t seconds = utc ? timegm(&t) : std::mktime(&t);
#endif
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return TimePoint(std::chrono::seconds(seconds));
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The largest sequence that a copy's name carries, in at most 18 digits. It is never grown past:
// the copies made after one that has it have it too, ordered among themselves by the time they
// were made, so that every name the program writes is one that it reads and orders.
constexpr std::size_t SequenceDigits = 18;
constexpr std::uint64_t LastSequence = 999'999'999'999'999'999ull;

// The end of a copy's name after its time stamp, for each kind.
struct KindEnd {
    Kind kind;
    const char* end;
};
constexpr KindEnd KindEnds[] = {
    {Kind::BeforePlaying, "Z-before-playing.plt"},
    {Kind::AfterPlaying, "Z-after-playing.plt"},
    {Kind::BeforeWrite, "Z.plt"},
};

const char* endOf(Kind kind) {
    for (const KindEnd& k : KindEnds) {
        if (k.kind == kind) return k.end;
    }
    return "Z.plt";
}

// A copy's name "<base>-<sequence>-yyyyMMddTHHmmss<end>": its kind, where its time stamp begins
// and the sequence; nullopt for any other name.
struct OwnName {
    Kind kind;
    std::size_t stamp;
    std::uint64_t sequence;
};
std::optional<OwnName> ownName(const std::string& name) {
    for (const KindEnd& k : KindEnds) {
        const std::string end = k.end;
        if (!endsWith(name, end) || name.size() < end.size() + 15 + 3) continue;
        const std::size_t stamp = name.size() - end.size() - 15;
        if (name[stamp - 1] != '-' || !allDigits(name, stamp, 8) || name[stamp + 8] != 'T' ||
            !allDigits(name, stamp + 9, 6)) {
            return std::nullopt;
        }
        const std::size_t dash = name.rfind('-', stamp - 2);
        if (dash == std::string::npos || dash + 1 >= stamp - 1) return std::nullopt;
        const std::size_t digits = stamp - 1 - (dash + 1);
        if (digits > SequenceDigits || !allDigits(name, dash + 1, digits)) return std::nullopt;
        return OwnName{k.kind, stamp, number(name, dash + 1, digits)};
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ownSequence(const std::string& name) {
    const std::optional<OwnName> own = ownName(name);
    if (!own) return std::nullopt;
    return own->sequence;
}

// Reads the name of a copy in a pilot's folder.
std::optional<Backup> parseOwnName(const std::string& name) {
    const std::optional<OwnName> own = ownName(name);
    if (!own) return std::nullopt;
    std::optional<TimePoint> made = timeOf(name, own->stamp, own->stamp + 9, true);
    if (!made) return std::nullopt;
    Backup backup;
    backup.made = *made;
    backup.sequence = own->sequence;
    backup.kind = own->kind;
    return backup;
}

// Reads "<base>-yyyyMMdd-HHmmss[-N].plt", the name of a copy made by version 1.0.
std::optional<Backup> parseEarlierName(const std::string& name, const std::string& base) {
    const std::string ext = ".plt";
    if (name.size() < base.size() + 1 + 15 + ext.size()) return std::nullopt;
    if (name.compare(0, base.size(), base) != 0 || name[base.size()] != '-') return std::nullopt;
    if (!endsWith(name, ext)) return std::nullopt;
    std::string rest = name.substr(base.size() + 1, name.size() - base.size() - 1 - ext.size());
    if (!allDigits(rest, 0, 8) || rest[8] != '-' || !allDigits(rest, 9, 6)) return std::nullopt;
    Backup backup;
    backup.origin = Origin::EarlierVersion;
    backup.sequence = 1;
    if (rest.size() != 15) {
        if (rest[15] != '-' || rest.size() > 22 || !allDigits(rest, 16, rest.size() - 16)) {
            return std::nullopt;
        }
        backup.sequence = std::strtoull(rest.c_str() + 16, nullptr, 10);
        if (backup.sequence < 2) return std::nullopt;
    }
    std::optional<TimePoint> made = timeOf(rest, 0, 9, false);
    if (!made) return std::nullopt;
    backup.made = *made;
    return backup;
}

bool hasPilotSize(const fs::path& path) {
    std::error_code ec;
    return fs::file_size(path, ec) == pilot_layout::PilotFileSize && !ec;
}

// Below, a pilot is given by its resolved path (os_file::resolvedPath), worked out once for each
// call of the store: resolving follows every part of the path.

// The key a pilot's folder is found by: its resolved path, and on Windows, where names are
// compared without case, in one case.
std::string keyOf(const std::string& resolved) {
    std::string k = resolved;
#ifdef _WIN32
    std::transform(k.begin(), k.end(), k.begin(), ascii::lower);
#endif
    return k;
}

// FNV-1a, 64 bits: stable across systems and versions, and wide enough that no search finds two
// paths that share a folder name; a folder's pilot-path.txt settles whose it is all the same.
std::string digest(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The 32-bit digest that named pilots' folders before, which are still used.
std::string earlierDigest(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return hex;
}

// Folder and copy names must fit the system's 255 bytes whatever the pilot is called: the base
// name is cut to this many bytes, at the start of a character. The path file keeps the whole path.
constexpr std::size_t LongestBase = 100;

std::string baseOf(const std::string& resolved) {
    return os_file::utf8Path(os_file::fsPath(resolved).stem());
}

std::string shortBase(const std::string& resolved) {
    std::string base = baseOf(resolved);
    if (base.size() <= LongestBase) return base;
    std::size_t cut = LongestBase;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    return base.substr(0, cut);
}

// The path file holds the pilot's path exactly, then a line break; it is read whole, so that a
// path may hold any byte, line breaks included.
std::string pathFileText(const std::string& resolved) { return resolved + "\n"; }

// Far more than any path the system takes: a larger file is no path file.
constexpr std::uint64_t LongestPathFile = 1 << 20;

// The pilot a folder belongs to, from its pilot-path.txt; nullopt when it has none. `names` are
// the regular files in the folder: only a path file listed there is read, opened so that it
// cannot block, and refused should anything else have taken its place (a FIFO or a device is no
// path file).
std::optional<std::string> folderPilot(const fs::path& folder,
                                       const std::vector<std::string>& names) {
    if (std::find(names.begin(), names.end(), PathFileName) == names.end()) return std::nullopt;
    std::string text;
    try {
        os_file::Opened opened =
            os_file::openListedForReading(os_file::utf8Path(folder / PathFileName));
        if (opened.stamp.size > LongestPathFile) return std::nullopt;
        text.resize(static_cast<std::size_t>(opened.stamp.size));
        text.resize(opened.file->read(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
        opened.file->close();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) return std::nullopt;
    return text;
}

// Whether the folder's path file names the pilot. The path it holds is resolved only when it is
// not the pilot's as it stands, as a path file written by an earlier version may be.
bool isFolderFor(const fs::path& folder, const std::vector<std::string>& names,
                 const std::string& resolved) {
    std::optional<std::string> whose = folderPilot(folder, names);
    return whose && (*whose == resolved || keyOf(os_file::resolvedPath(*whose)) == keyOf(resolved));
}

// The path of the file `name` in the folder `dir`, as std::filesystem would join them.
std::string inFolder(const std::string& dir, const std::string& name) {
    const bool ends =
        !dir.empty() && (dir.back() == '/' || dir.back() == fs::path::preferred_separator);
    return dir + (ends ? "" : std::string(1, static_cast<char>(fs::path::preferred_separator))) +
           name;
}

// The copies among the files `names` of a pilot's folder `dir`, newest first; each one's size is
// looked at only when `sizes`.
std::vector<Backup> copiesNamed(const std::string& dir, const std::vector<std::string>& names,
                                Origin origin, const std::string& pilot, bool sizes) {
    std::vector<Backup> found;
    for (const std::string& name : names) {
        std::optional<Backup> backup = parseOwnName(name);
        if (!backup) continue;
        backup->path = inFolder(dir, name);
        backup->origin = origin;
        backup->pilotPath = pilot;
        backup->isPilotFile = !sizes || hasPilotSize(os_file::fsPath(backup->path));
        found.push_back(std::move(*backup));
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        if (a.sequence != b.sequence) return a.sequence > b.sequence;
        return a.made != b.made ? a.made > b.made : a.path > b.path;
    });
    return found;
}

bool isHex(const std::string& s, std::size_t from, std::size_t count) {
    return s.size() >= from + count &&
           std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "KEYAN-3f9c1a2b0d4e5f60", "KEYAN-3f9c1a2b0d4e5f60-2" or, as earlier builds named them,
// "KEYAN-3f9c1a2b": a pilot's folder for a pilot with this base name.
bool isFolderOf(const std::string& folderName, const std::string& base) {
    if (folderName.size() <= base.size() || folderName.compare(0, base.size(), base) != 0 ||
        folderName[base.size()] != '-') {
        return false;
    }
    const std::string rest = folderName.substr(base.size() + 1);
    for (std::size_t digits : {std::size_t{16}, std::size_t{8}}) {
        if (!isHex(rest, 0, digits)) continue;
        if (rest.size() == digits) return true;
        if (rest[digits] == '-' && rest.size() > digits + 1 &&
            allDigits(rest, digits + 1, rest.size() - digits - 1)) {
            return true;
        }
    }
    return false;
}

// The names a pilot's folder may have: this version's, then an earlier version's.
std::vector<std::string> folderStems(const std::string& resolved) {
    const std::string pilotKey = keyOf(resolved);
    std::vector<std::string> stems{shortBase(resolved) + "-" + digest(pilotKey)};
    const std::string base = baseOf(resolved);
    if (base.size() <= LongestBase) stems.push_back(base + "-" + earlierDigest(pilotKey));
    return stems;
}

fs::path numbered(const fs::path& root, const std::string& stem, int n) {
    return root / os_file::fsPath(n == 1 ? stem : stem + "-" + std::to_string(n));
}

// Each pilot's copies, newest first in the order of its folder, when a pilot has copies in more
// than one folder (saved through two paths by a version that did not resolve them): merged by
// the time they were made.
std::vector<Backup> merged(std::vector<std::vector<Backup>> folders) {
    std::vector<Backup> all;
    std::vector<std::size_t> next(folders.size(), 0);
    for (;;) {
        std::size_t pick = folders.size();
        for (std::size_t f = 0; f < folders.size(); ++f) {
            if (next[f] == folders[f].size()) continue;
            if (pick == folders.size() ||
                folders[f][next[f]].made > folders[pick][next[pick]].made) {
                pick = f;
            }
        }
        if (pick == folders.size()) return all;
        all.push_back(std::move(folders[pick][next[pick]++]));
    }
}

// Why the link `link` leads to no folder, from the error that following it gave: a link to
// nothing is not taken for a place to make one.
std::string brokenLink(const fs::path& link, const std::error_code& followed) {
    const std::string shown = os_file::utf8Path(link);
    if (followed == std::errc::too_many_symbolic_link_levels) {
        return shown + " is a link, and the links from it go round in a loop";
    }
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    const std::string to =
        " is a link to " + (ec ? std::string("a place") : os_file::utf8Path(target));
    if (followed == std::errc::no_such_file_or_directory)
        return shown + to + ", which does not exist";
    return shown + to + ", which cannot be reached: " + followed.message();
}

// Makes each missing folder down to `folder`, and makes each one's entry durable in its parent.
void makeFolders(const fs::path& folder) {
    std::error_code followed;
    const fs::file_status status = fs::status(folder, followed);
    if (fs::is_directory(status)) return;
    if (fs::exists(status)) {
        throw os_file::FileError(os_file::utf8Path(folder),
                                 std::make_error_code(std::errc::not_a_directory).message());
    }
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(folder, ec))) {
        throw os_file::FileError(os_file::utf8Path(folder), brokenLink(folder, followed));
    }
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) makeFolders(parent);
    if (!fs::create_directory(folder, ec) && ec) {
        throw os_file::FileError(os_file::utf8Path(folder), ec.message());
    }
    if (!ec && !parent.empty()) os_file::syncFolder(os_file::utf8Path(parent));
}

}  // namespace

Environment Environment::ofThisProcess() {
    Environment env;
#ifdef _WIN32
    env.appData = os_system::environment("APPDATA");
#else
    env.home = os_system::environment("HOME");
    env.xdgDataHome = os_system::environment("XDG_DATA_HOME");
#endif
    return env;
}

std::string defaultFolder(const Environment& environment) {
#ifdef _WIN32
    const std::string& base = environment.appData;
    if (base.empty()) throw std::runtime_error("APPDATA is not set; set it to your own folder");
    if (!os_file::fsPath(base).is_absolute()) {
        throw std::runtime_error("APPDATA is not an absolute path (" + base +
                                 "); set it to your own folder's full path");
    }
    return os_file::utf8Path(os_file::fsPath(base) / "vandrel" / "backups");
#else
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    if (!environment.xdgDataHome.empty() && environment.xdgDataHome[0] == '/') {
        return environment.xdgDataHome + "/vandrel/backups";
    }
    const std::string& home = environment.home;
    if (home.empty()) throw std::runtime_error("HOME is not set; set it to your home folder");
    if (home[0] != '/') {
        throw std::runtime_error("HOME is not an absolute path (" + home +
                                 "); set it to your home folder's full path");
    }
    return home + "/.local/share/vandrel/backups";
#endif
}

std::string baseName(const std::string& pilotPath) {
    // Of the file itself: a link's own name is not the pilot's.
    return baseOf(os_file::resolvedPath(pilotPath));
}

std::string madeText(TimePoint made) { return timeText(made, "%Y-%m-%d %H:%M:%S", false); }

std::string shortMadeText(TimePoint made) {
    // The month in English whatever the locale, as every other word of the program.
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string numbers = timeText(made, "%m %d %H:%M", false);
    const int month = smallNumber(numbers, 0, 2);
    const int day = smallNumber(numbers, 3, 2);
    return std::to_string(day) + " " + (month >= 1 && month <= 12 ? Months[month - 1] : "?") + " " +
           numbers.substr(6);
}

std::string reasonText(const Backup& backup) {
    switch (backup.kind) {
        case Kind::BeforePlaying:
            return "before playing, " + shortMadeText(backup.made);
        case Kind::AfterPlaying:
            return "after playing, " + shortMadeText(backup.made);
        case Kind::BeforeWrite:
            break;
    }
    return {};
}

const Backup* newestRestorable(const std::vector<Backup>& list) {
    for (const Backup& b : list) {
        if (b.origin == Origin::Own && b.isPilotFile) return &b;
    }
    return nullptr;
}

Store::Store(const Environment& environment, Clock clock, os_file::Opener create)
    : clock_(std::move(clock)), create_(std::move(create)) {
    try {
        folder_ = defaultFolder(environment);
    } catch (const std::runtime_error& e) {
        noFolder_ = e.what();
    }
}

Store::Store(std::string folder, Clock clock, os_file::Opener create)
    : folder_(std::move(folder)), clock_(std::move(clock)), create_(std::move(create)) {}

std::string Store::folder() const {
    if (folder_.empty()) throw std::runtime_error(noFolder_);
    return folder_;
}

std::optional<std::string> Store::knownFolder() const {
    try {
        return folder();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Store::Folder> Store::findPilotFolder(const std::string& resolved) const {
    const fs::path root = os_file::fsPath(folder());
    // A folder whose path file names another pilot, or none, is passed over: the next number.
    for (const std::string& stem : folderStems(resolved)) {
        for (int n = 1;; ++n) {
            const fs::path candidate = numbered(root, stem, n);
            std::vector<std::string> names = os_file::regularFilesIn(os_file::utf8Path(candidate));
            if (isFolderFor(candidate, names, resolved)) {
                return Folder{os_file::utf8Path(candidate), std::move(names)};
            }
            std::error_code ec;
            if (names.empty() && !fs::is_directory(candidate, ec)) break;
        }
    }
    return std::nullopt;
}

std::string Store::pilotFolder(const std::string& pilotPath) const {
    const std::string resolved = os_file::resolvedPath(pilotPath);
    if (std::optional<Folder> found = findPilotFolder(resolved)) return found->path;
    // The first name that is free: where the first copy will go.
    const fs::path root = os_file::fsPath(folder());
    const std::string stem = folderStems(resolved).front();
    for (int n = 1;; ++n) {
        const fs::path candidate = numbered(root, stem, n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return os_file::utf8Path(candidate);
    }
}

Store::Folder Store::makePilotFolder(const std::string& resolved) {
    if (std::optional<Folder> found = findPilotFolder(resolved)) return std::move(*found);
    const fs::path root = os_file::fsPath(folder());
    makeFolders(root);
    const std::string stem = folderStems(resolved).front();

    // The folder comes into being with its path file in it, so that no other pilot's save can
    // take it for its own in between: made under a name of its own, then renamed into place.
    std::random_device random;
    const fs::path made = root / os_file::fsPath(stem + ".new-" + std::to_string(random()) +
                                                 std::to_string(random()));
    const std::string madePath = os_file::utf8Path(made);
    std::error_code ec;
    if (!fs::create_directory(made, ec)) {
        throw os_file::FileError(madePath, ec ? ec.message() : "File exists");
    }
    auto discard = [&] {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    };
    try {
        const std::string text = pathFileText(resolved);
        std::unique_ptr<os_file::File> file = create_(os_file::utf8Path(made / PathFileName));
        file->write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        file->flush();
        file->close();
        os_file::syncFolder(madePath);
        for (int n = 1;; ++n) {
            const fs::path candidate = numbered(root, stem, n);
            const std::string at = os_file::utf8Path(candidate);
            if (os_file::renameNoReplace(madePath, at)) {
                os_file::syncFolder(os_file::utf8Path(root));
                return Folder{at, os_file::regularFilesIn(at)};
            }
            // Another save of this pilot made it meanwhile; another pilot's, or one with no path
            // file, is left alone.
            std::vector<std::string> names = os_file::regularFilesIn(at);
            if (isFolderFor(candidate, names, resolved)) {
                discard();
                return Folder{at, std::move(names)};
            }
        }
    } catch (...) {
        discard();
        throw;
    }
}

std::string Store::make(const std::string& pilotPath, const std::vector<std::uint8_t>& content,
                        Kind kind) {
    return newCopy(pilotPath, content.size(), kind,
                   [&](os_file::File& to) { to.write(content.data(), content.size()); });
}

std::string Store::copy(const std::string& pilotPath, os_file::File& from, Kind kind) {
    const std::uint64_t size = from.size();
    return newCopy(pilotPath, size, kind, [&](os_file::File& to) {
        const std::uint64_t room = to.freeSpace();
        if (room < size) {
            throw std::runtime_error("the copy needs " + pilot_diff::grouped(size) +
                                     " bytes, and the disk has " + pilot_diff::grouped(room) +
                                     " free");
        }
        // In parts, so that a damaged file of any size takes no more memory than a pilot.
        std::vector<std::uint8_t> part(
            static_cast<std::size_t>(std::min<std::uint64_t>(size, pilot_io::PartSize)));
        from.seek(0);
        for (std::uint64_t left = size; left > 0;) {
            const std::size_t got = from.read(
                part.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, part.size())));
            if (got == 0) break;  // cut short meanwhile: the check after the copy tells
            to.write(part.data(), got);
            left -= got;
        }
    });
}

namespace {

// Where the next copy in a folder of `names` goes: the sequence after the newest, and a stamp
// after that of the copy at the last sequence.
struct Slot {
    std::uint64_t sequence;
    TimePoint when;
};

Slot nextSlot(const std::vector<std::string>& names, TimePoint now) {
    std::uint64_t newest = 0;
    // When the newest copy at the last sequence was made: a copy after it has a later stamp.
    std::optional<TimePoint> lastStamped;
    for (const std::string& name : names) {
        const std::optional<std::uint64_t> sequence = ownSequence(name);
        newest = std::max(newest, sequence.value_or(0));
        if (sequence != LastSequence) continue;
        if (std::optional<Backup> copy = parseOwnName(name)) {
            lastStamped = std::max(lastStamped.value_or(copy->made), copy->made);
        }
    }
    Slot slot{std::min(newest, LastSequence - 1) + 1, now};
    // Names stamp whole seconds: a copy made in the second of the one before, or while the clock
    // stands behind it, takes the second after.
    if (lastStamped && slot.when <= *lastStamped)
        slot.when = *lastStamped + std::chrono::seconds(1);
    return slot;
}

// Writes the copy just made at `path`, in `dir`, and makes it last; a copy that failed goes.
void fill(std::unique_ptr<os_file::File> file, const std::string& path, const std::string& dir,
          const std::function<void(os_file::File&)>& write) {
    try {
        try {
            write(*file);
        } catch (const os_file::FileError&) {
            throw;
        } catch (const std::exception& e) {
            throw os_file::FileError(path, e.what());
        }
        file->flush();
        file->close();
        os_file::syncFolder(dir);
    } catch (...) {
        file.reset();
        std::error_code ec;
        fs::remove(os_file::fsPath(path), ec);
        throw;
    }
}

}  // namespace

std::string Store::newCopy(const std::string& pilotPath, std::uint64_t size, Kind kind,
                           const std::function<void(os_file::File&)>& write) {
    const std::string resolved = os_file::resolvedPath(pilotPath);
    Folder made = makePilotFolder(resolved);
    const std::string& dir = made.path;
    std::vector<std::string>& names = made.names;
    Slot slot = nextSlot(names, std::chrono::floor<std::chrono::seconds>(clock_()));
    const std::string base = shortBase(resolved);
    for (;;) {
        char number[24];
        std::snprintf(number, sizeof number, "%04llu",
                      static_cast<unsigned long long>(slot.sequence));
        const std::string name = base + "-" + number + "-" + utcStamp(slot.when) + endOf(kind);
        std::string path = inFolder(dir, name);
        std::unique_ptr<os_file::File> file;
        try {
            file = create_(path);
        } catch (const os_file::AlreadyExists&) {
            // Another save of this pilot took the name meanwhile.
            if (slot.sequence < LastSequence) {
                ++slot.sequence;
            } else {
                slot.when += std::chrono::seconds(1);
            }
            continue;
        }
        fill(std::move(file), path, dir, write);
        names.push_back(name);
        lastMade_ = {path, std::move(names), size == pilot_layout::PilotFileSize};
        return path;
    }
}

std::vector<Backup> Store::list(const std::string& pilotPath) const {
    const fs::path root = os_file::fsPath(folder());
    const std::string resolved = os_file::resolvedPath(pilotPath);
    const std::string base = baseOf(resolved), cut = shortBase(resolved), own = keyOf(resolved);
    std::vector<std::vector<Backup>> ownFolders;
    std::optional<std::string> ownDir;
    if (std::optional<Folder> found = findPilotFolder(resolved)) {
        ownDir = found->path;
        ownFolders.push_back(copiesNamed(found->path, found->names, Origin::Own, resolved, true));
    }

    std::vector<Backup> earlier;
    // Other pilots' copies, by pilot, and when each pilot's newest was made.
    std::map<std::string, std::vector<Backup>> elsewhere;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = os_file::utf8Path(it->path().filename());
        std::error_code kind;
        if (it->is_regular_file(kind)) {
            std::optional<Backup> backup = parseEarlierName(name, base);
            if (!backup) continue;
            backup->path = os_file::utf8Path(it->path());
            backup->isPilotFile = hasPilotSize(it->path());
            earlier.push_back(*backup);
        } else if (it->is_directory(kind) && (isFolderOf(name, cut) || isFolderOf(name, base))) {
            // The pilot's own folder, listed already.
            if (ownDir && it->path() == os_file::fsPath(*ownDir)) continue;
            const std::string dir = os_file::utf8Path(it->path());
            const std::vector<std::string> names = os_file::regularFilesIn(dir);
            std::optional<std::string> whose = folderPilot(it->path(), names);
            if (!whose) continue;
            if (keyOf(os_file::resolvedPath(*whose)) == own) {
                // Another folder of this very pilot, reached once by another path.
                ownFolders.push_back(copiesNamed(dir, names, Origin::Own, resolved, true));
                continue;
            }
            std::vector<Backup> copies = copiesNamed(dir, names, Origin::Elsewhere, *whose, true);
            if (!copies.empty()) elsewhere[*whose] = std::move(copies);
        }
    }
    std::sort(earlier.begin(), earlier.end(), [](const Backup& a, const Backup& b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    std::vector<std::vector<Backup>*> others;
    others.reserve(elsewhere.size());
    for (auto& [whose, copies] : elsewhere) others.push_back(&copies);
    std::stable_sort(others.begin(), others.end(), [](const auto* a, const auto* b) {
        return a->front().made > b->front().made;
    });

    std::vector<Backup> all = merged(std::move(ownFolders));
    all.insert(all.end(), earlier.begin(), earlier.end());
    for (const auto* copies : others) all.insert(all.end(), copies->begin(), copies->end());
    return all;
}

std::vector<Pilot> Store::pilots() const {
    // By the file each path file names: one pilot may have been saved through two paths.
    std::map<std::string, Pilot> found;
    std::error_code ec;
    for (fs::directory_iterator it(os_file::fsPath(folder()), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code kind;
        if (!it->is_directory(kind)) continue;
        const std::string dir = os_file::utf8Path(it->path());
        const std::vector<std::string> names = os_file::regularFilesIn(dir);
        std::optional<std::string> whose = folderPilot(it->path(), names);
        if (!whose) continue;
        std::vector<Backup> copies = copiesNamed(dir, names, Origin::Own, *whose, true);
        if (copies.empty()) continue;
        const std::string resolved = os_file::resolvedPath(*whose);
        auto [at, added] = found.try_emplace(keyOf(resolved), Pilot{resolved, copies.front().made});
        if (!added) at->second.newest = std::max(at->second.newest, copies.front().made);
    }
    std::vector<Pilot> pilots;
    pilots.reserve(found.size());
    for (auto& entry : found) pilots.push_back(std::move(entry.second));
    std::sort(pilots.begin(), pilots.end(), [](const Pilot& a, const Pilot& b) {
        return a.newest != b.newest ? a.newest > b.newest : a.path < b.path;
    });
    return pilots;
}

std::optional<std::string> Store::find(const std::string& pilotPath,
                                       const std::string& name) const {
    std::vector<fs::path> places;
    if (std::optional<Folder> dir = findPilotFolder(os_file::resolvedPath(pilotPath))) {
        places.push_back(os_file::fsPath(dir->path));
    }
    places.push_back(os_file::fsPath(folder()));
    for (const fs::path& place : places) {
        const fs::path candidate = place / os_file::fsPath(name);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return os_file::utf8Path(candidate);
    }
    return std::nullopt;
}

void Store::prune(const std::string& pilotPath, const std::string& justMade, std::size_t keep) {
    // Made by this store, the folder's files are known: its lock held, no other save of the
    // pilot has made a copy since.
    const bool known = !justMade.empty() && justMade == lastMade_.path;
    std::optional<Folder> dir;
    try {
        if (justMade.empty()) {
            dir = findPilotFolder(os_file::resolvedPath(pilotPath));
        } else {
            const std::string at = os_file::utf8Path(os_file::fsPath(justMade).parent_path());
            dir = Folder{at, known ? lastMade_.names : os_file::regularFilesIn(at)};
        }
    } catch (const std::exception&) {
        return;
    }
    if (!dir) return;
    const std::vector<Backup> own =
        copiesNamed(dir->path, dir->names, Origin::Own, pilotPath, false);
    // The newest copy that is a pilot file stays, however many damaged ones came after it.
    std::size_t restorable = own.size();
    for (std::size_t i = 0; i < own.size() && restorable == own.size(); ++i) {
        const bool isPilotFile = known && own[i].path == justMade
                                     ? lastMade_.isPilotFile
                                     : hasPilotSize(os_file::fsPath(own[i].path));
        if (isPilotFile) restorable = i;
    }
    auto remove = [&](std::size_t i) {
        if (own[i].path == justMade || i == restorable) return;
        // An old backup that cannot go now goes at a later save; the new one is safe either way.
        std::error_code ignored;
        fs::remove(os_file::fsPath(own[i].path), ignored);
    };
    // Counted newest first, apart: the copies made before writes, and the flights.
    std::size_t writes = 0, flights = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i].kind == Kind::BeforeWrite) {
            if (++writes > keep) remove(i);
            continue;
        }
        const bool old = ++flights > KeptFlights;
        // A copy after playing and the one before playing just before it are one flight.
        const bool pair = own[i].kind == Kind::AfterPlaying && i + 1 < own.size() &&
                          own[i + 1].kind == Kind::BeforePlaying;
        if (old) remove(i);
        if (pair && old) remove(i + 1);
        if (pair) ++i;
    }
}

}  // namespace backups
