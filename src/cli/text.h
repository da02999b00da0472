// Text as the tool reads and prints it: UTF-8 on every system, pilot names and titles converted
// from Windows-1252, and characters that a terminal would act on shown as escapes.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace cli_text {

std::string utf8(std::u32string_view text);

// Windows-1252 bytes as UTF-8, control characters as \xNN and a backslash as \\, so that a
// name can neither drive the terminal nor pass for an escape.
std::string printable(std::string_view cp1252Bytes);

// Text given as UTF-8 (an argument, an option's value) as it is, but control characters, and
// bytes that are not UTF-8, as \xNN and a backslash as \\, so that no two texts print alike.
std::string printableText(std::string_view utf8);
// A path in the same way. On Windows the backslash is kept: it separates the folders, and no
// name holds one (nor a control character).
std::string printablePath(std::string_view utf8Path);

// JSON values, written by nlohmann/json; the objects keep their members in the order given.
using Json = nlohmann::ordered_json;

// Windows-1252 bytes as a JSON string.
Json jsonString(std::string_view cp1252Bytes);
// UTF-8 text as a JSON string; bytes that are not UTF-8 are read as Windows-1252.
Json jsonUtf8(std::string_view utf8);
// A path as the member `key` of `object`. A path that is not UTF-8 has no text that names it
// (read as anything else, it would name another file): then "key": null, "keyBytes":
// "2f746d70…", the path's bytes in hexadecimal.
void addPath(Json& object, const std::string& key, std::string_view path);
// A command's --json output: `value` on one line, then a line break, every control character
// escaped. Text is always valid UTF-8 here; a byte that is not would be replaced rather than end
// the output.
void printJson(const Json& value, std::ostream& out);

}  // namespace cli_text
