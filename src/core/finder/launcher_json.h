// The few fields a launcher's JSON file (Heroic's installed.json) says where games are with:
// every string value of a member of a given name, at any depth. Read as a stream of events, so
// that nothing but those values is kept, whatever the file's size or depth.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher_json {

struct Strings {
    // In UTF-8, in the order they appear; empty when the text is not JSON.
    std::vector<std::string> values;
    // Why the text is not JSON ("parse error at line 1, column 45: ..."), or empty. A file cut
    // short or damaged is passed over whole: a path read from half a list may be a wrong one.
    std::string problem;
};

// The string values of the members named `key`; a member whose value is no string is passed
// over.
Strings stringsOf(std::string_view json, std::string_view key);

}  // namespace launcher_json
