// Text as the tool reads and prints it: UTF-8 on every system, pilot names and titles converted
// from Windows-1252, and characters that a terminal would act on shown as escapes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli_text {

std::string utf8(std::u32string_view text);
// Nothing when `bytes` is not valid UTF-8.
std::optional<std::u32string> fromUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8, control characters as \xNN and a backslash as \\, so that a
// name can neither drive the terminal nor pass for an escape.
std::string printable(std::string_view cp1252Bytes);

// Text given as UTF-8 (an argument, an option's value) as it is, but control characters, and
// bytes that are not UTF-8, as \xNN and a backslash as \\, so that no two texts print alike.
std::string printableText(std::string_view utf8);
// A path in the same way. On Windows the backslash is kept: it separates the folders, and no
// name holds one (nor a control character).
std::string printablePath(std::string_view utf8Path);

// Windows-1252 bytes as a JSON string literal, quotes included.
std::string jsonString(std::string_view cp1252Bytes);
// UTF-8 text as a JSON string literal; bytes that are not UTF-8 are read as Windows-1252.
std::string jsonUtf8(std::string_view utf8);
// A path as a JSON member, "key": "path". A path that is not UTF-8 has no text that names it
// (read as anything else, it would name another file): then "key": null, "keyBytes": "2f746d70…",
// the path's bytes in hexadecimal.
std::string jsonPath(std::string_view key, std::string_view path);

}  // namespace cli_text
