// What the commands share: how they word values, numbers, files and failures, the members of a
// pilot's JSON, and how they read a pilot file.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "backups.h"
#include "commands.h"
#include "pilot_diff.h"
#include "pilot_io.h"
#include "text.h"

namespace cli {

using cli_text::Json;

// A path as printed: control characters escaped.
std::string shown(const std::string& path);
// The last part of a path.
std::string fileName(const std::string& path);

template <std::size_t N>
const std::string_view* titleOf(const std::array<std::string_view, N>& table, int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? &table[value] : nullptr;
}

// "4 Lieutenant": the stored value, then its title; "12 Unknown" for a value its table has no
// title for.
template <std::size_t N>
std::string valueText(const std::array<std::string_view, N>& table, int value) {
    const std::string_view* title = titleOf(table, value);
    return std::to_string(value) + " " +
           (title ? cli_text::printable(*title) : std::string(pilot_diff::UnknownTitle));
}

// {"value": 4, "title": "Lieutenant"}, the title null when the table has none.
template <std::size_t N>
Json valueJson(const std::array<std::string_view, N>& table, int value) {
    const std::string_view* title = titleOf(table, value);
    Json json = Json::object();
    json["value"] = value;
    json["title"] = title ? cli_text::jsonString(*title) : Json(nullptr);
    return json;
}

// "7 Escort Duty", a mission by its number.
std::string missionText(int number);
// "3, 5", or "none".
std::string missionsText(const std::vector<int>& missions);
// The members of show's JSON after "file", added to `object`: what a pilot holds.
void addPilot(Json& object, const pilot_io::Pilot& p);

// The system's reason, or what is wrong with the file's size.
std::string reason(const std::exception& e);
// "PATH: reason".
std::string readFailure(const std::string& path, const std::exception& e);
// The start of a reason for a backup that could not be made: it names the folder, since the
// pilot's own folder may be fine.
std::string backupFailure(const backups::Store& store);

// A path that names a folder, a FIFO, a socket or a device is no file to read or write.
class NotAFile : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
void requireFileOrNothing(const std::string& path);
// The pilot file at `path`, read whole; NotAFile for anything but a file.
pilot_io::Bytes readPilot(const std::string& path);
// Whether `name` holds a folder separator: a bare name is a backup's in the pilot's folder.
bool hasSeparator(const std::string& name);

// Each file of `command` read with `read`, then written as text by `text` (a blank line between
// two pilots) or, with --json, as one JSON array of what `toJson` makes of each. A file that
// cannot be read is reported on `err` and the others go on; returns the exit status.
template <typename Read, typename Text, typename ToJson>
int eachFile(const Command& command, std::ostream& out, std::ostream& err, Read read, Text text,
             ToJson toJson) {
    int status = 0;
    Json objects = Json::array();
    bool first = true;
    for (const std::string& path : command.files) {
        try {
            const auto what = read(path);
            if (command.json) {
                objects.push_back(toJson(path, what));
            } else {
                if (!first) out << "\n";
                first = false;
                text(path, what, out);
            }
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
        }
    }
    if (command.json) cli_text::printJson(objects, out);
    return status;
}

}  // namespace cli
