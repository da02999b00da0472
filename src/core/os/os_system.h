// What the system says of where programs keep things, beyond its files: environment variables,
// and on Windows the registry. One source file per system (os_system_posix.cpp,
// os_system_windows.cpp).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace os_system {

// A registry key that is there but cannot be read; what() is the system's reason.
class RegistryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The variable's value in UTF-8; empty when it is not set.
std::string environment(const char* name);

// `key` is a full key name, "HKEY_CURRENT_USER\\Software\\Valve\\Steam" (HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER only), read in the 64-bit view; text in UTF-8. Systems without a registry
// hold no keys.

// The string value `name` of `key`, environment variables in it expanded; nothing when the key
// or the value is not there or is no string. Throws RegistryError for any other failure.
std::optional<std::string> registryString(const std::string& key, const std::string& name);

// The names of the subkeys of `key`; none when it is not there. Throws RegistryError for any
// other failure.
std::vector<std::string> registrySubkeys(const std::string& key);

}  // namespace os_system
