// Text as the Windows parts of the OS layer pass it to the system and back: UTF-8 on this side,
// UTF-16 on the system's, and the system's own words for an error code. Windows only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace os_windows {

// Nothing when `text` is not valid UTF-8.
std::optional<std::wstring> wide(std::string_view text);
std::string utf8(const wchar_t* text, int length);
// The system's text for an error code, in UTF-8, without its line break.
std::string reason(DWORD code);

}  // namespace os_windows
