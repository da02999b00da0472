// The few fields a launcher's JSON file says where games are with, read without a JSON library:
// every string value of a member of a given name, at any depth. Tolerant: a file cut short gives
// the values before the cut, and anything it cannot make out is passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace json_fields {

// The string values of the members named `key`, in the order they appear, in UTF-8 (escapes,
// \u ones included, decoded). Members whose value is no string are passed over.
std::vector<std::string> stringsOf(std::string_view json, std::string_view key);

}  // namespace json_fields
