#include <cstdlib>

#include "os_system.h"

namespace os_system {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// There is no registry here: Wine keeps its own inside each prefix, where the finder looks for
// the game by its folders instead.
std::optional<std::string> registryString(const std::string&, const std::string&) {
    return std::nullopt;
}

std::vector<std::string> registrySubkeys(const std::string&) { return {}; }

}  // namespace os_system
