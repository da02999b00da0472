#include <windows.h>

#include "os_system.h"
#include "os_windows.h"

namespace os_system {

namespace {

// The open key, closed when the object goes; null when the key is not there.
class Key {
  public:
    explicit Key(const std::string& name) {
        std::string path = name;
        HKEY root = nullptr;
        for (auto [prefix, hive] : {std::pair{"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
                                    std::pair{"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER}}) {
            if (path.rfind(prefix, 0) == 0) {
                root = hive;
                path.erase(0, std::string(prefix).size());
            }
        }
        std::optional<std::wstring> wide = os_windows::wide(path);
        if (!root || !wide) throw RegistryError("not a registry key: " + name);
        const LSTATUS status =
            RegOpenKeyExW(root, wide->c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key_);
        if (status == ERROR_FILE_NOT_FOUND) {
            key_ = nullptr;
        } else if (status != ERROR_SUCCESS) {
            throw RegistryError(os_windows::reason(static_cast<DWORD>(status)));
        }
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

}  // namespace

std::string environment(const char* name) {
    std::optional<std::wstring> wideName = os_windows::wide(name);
    const wchar_t* value = wideName ? _wgetenv(wideName->c_str()) : nullptr;
    return value ? os_windows::utf8(value, static_cast<int>(wcslen(value))) : "";
}

std::optional<std::string> registryString(const std::string& key, const std::string& name) {
    Key open(key);
    if (!open.get()) return std::nullopt;
    std::optional<std::wstring> wideName = os_windows::wide(name);
    if (!wideName) return std::nullopt;
    // A REG_EXPAND_SZ value is given expanded, as a REG_SZ one.
    DWORD bytes = 0;
    LSTATUS status = RegGetValueW(open.get(), nullptr, wideName->c_str(), RRF_RT_REG_SZ, nullptr,
                                  nullptr, &bytes);
    for (int attempt = 0; attempt < 3 && status == ERROR_SUCCESS; ++attempt) {
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        status = RegGetValueW(open.get(), nullptr, wideName->c_str(), RRF_RT_REG_SZ, nullptr,
                              value.data(), &bytes);
        if (status == ERROR_SUCCESS) {
            return os_windows::utf8(value.c_str(), static_cast<int>(wcslen(value.c_str())));
        }
        // Grown meanwhile: asked again with the new size.
        if (status == ERROR_MORE_DATA) status = ERROR_SUCCESS;
    }
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_UNSUPPORTED_TYPE) return std::nullopt;
    throw RegistryError(os_windows::reason(static_cast<DWORD>(status)));
}

std::vector<std::string> registrySubkeys(const std::string& key) {
    Key open(key);
    std::vector<std::string> names;
    if (!open.get()) return names;
    for (DWORD i = 0;; ++i) {
        // A key's name has at most 255 characters.
        wchar_t name[256];
        DWORD length = 256;
        const LSTATUS status =
            RegEnumKeyExW(open.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) return names;
        if (status != ERROR_SUCCESS)
            throw RegistryError(os_windows::reason(static_cast<DWORD>(status)));
        names.push_back(os_windows::utf8(name, static_cast<int>(length)));
    }
}

}  // namespace os_system
