// Any bytes read without fault: either the text is JSON, and the strings found are exactly the
// string values of the members named install_path at any depth (as the whole document, read
// another way, holds them), or it is not, and the reason is given with no string at all.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_json.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::string Key = "install_path";

// The string values of members named Key in the whole document, walked without recursion: a
// file may nest deeper than a stack.
std::multiset<std::string> expected(const nlohmann::json& document) {
    std::multiset<std::string> found;
    std::vector<const nlohmann::json*> pending{&document};
    while (!pending.empty()) {
        const nlohmann::json* at = pending.back();
        pending.pop_back();
        if (at->is_object()) {
            for (const auto& [key, value] : at->items()) {
                if (key == Key && value.is_string()) found.insert(value.get<std::string>());
                pending.push_back(&value);
            }
        } else if (at->is_array()) {
            for (const nlohmann::json& value : *at) pending.push_back(&value);
        }
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const launcher_json::Strings strings = launcher_json::stringsOf(text, Key);

    // The same bytes read as a whole document. An object that names a member twice keeps only
    // its last value there, so that such a document is known to hold fewer strings.
    std::vector<std::set<std::string>> objects;
    bool named_twice = false;
    const auto seeKeys = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) objects.emplace_back();
        if (event == Event::object_end) objects.pop_back();
        if (event == Event::key && !objects.back().insert(parsed.get<std::string>()).second) {
            named_twice = true;
        }
        return true;
    };
    const nlohmann::json document = nlohmann::json::parse(text, seeKeys, false);
    if (document.is_discarded()) {
        check(!strings.problem.empty() && strings.values.empty());
        return 0;
    }
    check(strings.problem.empty());
    const std::multiset<std::string> whole = expected(document);
    const std::multiset<std::string> read(strings.values.begin(), strings.values.end());
    if (named_twice) {
        for (const std::string& value : whole) check(read.contains(value));
    } else {
        check(read == whole);
    }
    return 0;
}
