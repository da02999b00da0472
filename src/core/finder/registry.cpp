// The Windows registry: Steam's root, GOG's entry for the game, and the CD install's uninstall
// entry, read through the Registry the environment gives (the system's, or a test's).
#include "ascii.h"
#include "os_system.h"
#include "places.h"

namespace pilot_finder::detail {

namespace {

constexpr std::string_view GogGameKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\GOG.com\\Games\\1421404763";
constexpr std::string_view SteamKey = "HKEY_CURRENT_USER\\Software\\Valve\\Steam";
constexpr std::string_view UninstallKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
};
constexpr std::string_view GameTitle = "X-Wing Alliance";

class SystemRegistry final : public Registry {
  public:
    std::optional<std::string> string(const std::string& key,
                                      const std::string& name) const override {
        return os_system::registryString(key, name);
    }
    std::vector<std::string> subkeys(const std::string& key) const override {
        return os_system::registrySubkeys(key);
    }
};

bool containsName(std::string_view text, std::string_view part) {
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (ascii::sameIgnoringCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

// A registry value, or nothing; one that cannot be read is said in skipped.
std::optional<std::string> registryString(Search& search, std::string_view key,
                                          const std::string& name) {
    if (search.stopped()) return std::nullopt;
    try {
        return search.environment().registry->string(std::string(key), name);
    } catch (const std::exception& e) {
        search.skip(std::string(key), e.what());
        return std::nullopt;
    }
}

// Where an uninstall entry says the program is: its InstallLocation, or the folder of the
// installer's log that the uninstall command names (-f"C:\...\DeIsL1.isu").
std::vector<std::string> cdFolders(Search& search, const std::string& key) {
    std::vector<std::string> folders;
    if (const auto location = registryString(search, key, "InstallLocation")) {
        if (!location->empty()) folders.push_back(*location);
    }
    if (const auto command = registryString(search, key, "UninstallString")) {
        const std::size_t flag = command->find("-f");
        if (flag != std::string::npos) {
            std::string log = command->substr(flag + 2);
            if (!log.empty() && log.front() == '"') log = log.substr(1, log.find('"', 1) - 1);
            const std::size_t slash = log.find_last_of("\\/");
            if (slash != std::string::npos) folders.push_back(log.substr(0, slash));
        }
    }
    return folders;
}

void cdInstalls(Search& search, std::string_view uninstall) {
    search.searched(std::string(uninstall));
    std::vector<std::string> entries;
    try {
        entries = search.environment().registry->subkeys(std::string(uninstall));
    } catch (const std::exception& e) {
        search.skip(std::string(uninstall), e.what());
    }
    for (const std::string& entry : entries) {
        const std::string key = std::string(uninstall) + "\\" + entry;
        const auto title = registryString(search, key, "DisplayName");
        if (!title || !containsName(*title, GameTitle)) continue;
        for (const std::string& folder : cdFolders(search, key)) {
            search.searched(pathOf(folder));
            search.gamesIn(pathOf(folder), 0, Source::Cd, key);
        }
    }
}

}  // namespace

std::shared_ptr<const Registry> systemRegistry() { return std::make_shared<SystemRegistry>(); }

void registryPlaces(Search& search) {
    search.searched(std::string(SteamKey));
    if (const auto steam = registryString(search, SteamKey, "SteamPath")) {
        steamRoot(search, pathOf(*steam), Source::Steam);
    }

    search.searched(std::string(GogGameKey));
    if (const auto gog = registryString(search, GogGameKey, "path")) {
        search.searched(pathOf(*gog));
        search.gamesIn(pathOf(*gog), 0, Source::Gog, *gog);
    }

    for (std::string_view uninstall : UninstallKeys) cdInstalls(search, uninstall);
}

}  // namespace pilot_finder::detail
