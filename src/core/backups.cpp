#include "backups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace backups {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
#ifdef _WIN32
    // The variable in UTF-8, whatever the user's code page.
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
    if (!value || !*value) return {};
    return os_file::utf8Path(fs::path(value));
#else
    const char* value = std::getenv(name);
    return value ? value : "";
#endif
}

std::string stampOf(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool allDigits(const std::string& s, std::size_t from, std::size_t count) {
    if (from + count > s.size()) return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Reads "<base>-yyyyMMdd-HHmmss[-N].plt"; false for any other name.
bool parseName(const std::string& name, const std::string& base, Backup& backup) {
    const std::string ext = ".plt";
    if (name.size() < base.size() + 1 + 15 + ext.size()) return false;
    if (name.compare(0, base.size(), base) != 0 || name[base.size()] != '-') return false;
    if (name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    std::string rest = name.substr(base.size() + 1, name.size() - base.size() - 1 - ext.size());
    if (!allDigits(rest, 0, 8) || rest[8] != '-' || !allDigits(rest, 9, 6)) return false;
    backup.stamp = rest.substr(0, 15);
    backup.sequence = 1;
    if (rest.size() == 15) return true;
    if (rest[15] != '-' || rest.size() > 22 || !allDigits(rest, 16, rest.size() - 16)) return false;
    backup.sequence = std::atoi(rest.c_str() + 16);
    return backup.sequence >= 2;
}

}  // namespace

std::string defaultFolder() {
#ifdef _WIN32
    std::string base = environment("APPDATA");
    if (base.empty()) throw std::runtime_error("APPDATA is not set");
    return os_file::utf8Path(os_file::fsPath(base) / "vandrel" / "backups");
#else
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/') {
        std::string home = environment("HOME");
        if (home.empty()) throw std::runtime_error("HOME is not set");
        base = home + "/.local/share";
    }
    return base + "/vandrel/backups";
#endif
}

std::string baseName(const std::string& pilotPath) {
    return os_file::utf8Path(os_file::fsPath(pilotPath).stem());
}

Store::Store(std::string folder, Clock clock, os_file::Opener create)
    : folder_(std::move(folder)), clock_(std::move(clock)), create_(std::move(create)) {}

std::string Store::folder() const { return folder_.empty() ? defaultFolder() : folder_; }

std::string Store::make(const std::string& pilotPath, const std::vector<std::uint8_t>& content) {
    const std::string dir = folder();
    std::error_code ec;
    fs::create_directories(os_file::fsPath(dir), ec);
    if (ec) throw os_file::FileError(dir, ec.message());

    const std::string stem =
        os_file::utf8Path(os_file::fsPath(dir) / os_file::fsPath(baseName(pilotPath))) + "-" +
        stampOf(clock_());
    for (int sequence = 1;; ++sequence) {
        std::string path = stem + (sequence == 1 ? "" : "-" + std::to_string(sequence)) + ".plt";
        std::unique_ptr<os_file::File> file;
        try {
            file = create_(path);
        } catch (const os_file::AlreadyExists&) {
            continue;
        }
        try {
            file->write(content.data(), content.size());
            file->flush();
            file->close();
            os_file::syncFolder(dir);
        } catch (...) {
            file.reset();
            fs::remove(os_file::fsPath(path), ec);
            throw;
        }
        return path;
    }
}

std::vector<Backup> Store::list(const std::string& pilotPath) const {
    const std::string base = baseName(pilotPath);
    std::vector<Backup> found;
    std::error_code ec;
    for (fs::directory_iterator it(os_file::fsPath(folder()), ec), end; !ec && it != end;
         it.increment(ec)) {
        Backup backup;
        if (!it->is_regular_file(ec)) continue;
        if (!parseName(os_file::utf8Path(it->path().filename()), base, backup)) continue;
        backup.path = os_file::utf8Path(it->path());
        found.push_back(backup);
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
    });
    return found;
}

void Store::prune(const std::string& pilotPath, std::size_t keep) {
    std::vector<Backup> all = list(pilotPath);
    for (std::size_t i = keep; i < all.size(); ++i) {
        // An old backup that cannot go now goes at a later save; the new one is safe either way.
        std::error_code ignored;
        fs::remove(os_file::fsPath(all[i].path), ignored);
    }
}

}  // namespace backups
