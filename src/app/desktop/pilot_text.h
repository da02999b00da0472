// How the windows show what a pilot file holds: names in Windows-1252, titles from the tables,
// values the tables do not have, and paths in the file layer's UTF-8.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pilot_text {

QString toQString(std::string_view latin1);

// A name's bytes as text, and back; nullopt for text that Windows-1252 cannot store.
QString nameToText(const std::string& bytes);
std::optional<std::string> textToName(const QString& text);

// The core's "Unknown (N)": the entry for a stored value that its table has no title for.
QString unknownEntry(int value);

// A number as every window shows it, its thousands apart: 67559 as "67 559", -1204 as "-1 204".
QString number(std::int64_t n);

// The title of `value` in `table`, or its unknown entry.
template <std::size_t N>
QString title(const std::array<std::string_view, N>& table, int value) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        return toQString(table[static_cast<std::size_t>(value)]);
    }
    return unknownEntry(value);
}

// The file layer takes and gives paths in UTF-8.
std::string nativePath(const QString& path);
QString displayPath(const std::string& path);
// Whether a path's bytes are UTF-8, so that displayPath gives it whole to Qt's file classes. A
// name the system keeps as other bytes (made under another character set) has no text that
// names it: Qt reads each stray byte as U+FFFD, and so does QFile::decodeName.
bool isText(const std::string& path);
// The path as text that names no other file, as the tool prints paths: a backslash as \\, a
// control character as \xNN, and in a path whose bytes are not UTF-8 (a name the system keeps
// as bytes) each byte beyond ASCII as \xNN. On Windows, where names are always text and
// backslashes separate the folders, the same as displayPath.
QString exactPath(const std::string& path);
// The folder a file is in, as displayPath gives it.
QString folderOf(const std::string& path);

}  // namespace pilot_text
