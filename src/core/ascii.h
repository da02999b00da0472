// Names compared as Windows and the launchers' files compare them: ASCII letters in either case
// are the same, every other byte (UTF-8 included) only itself, whatever the process's locale.
#pragma once

#include <algorithm>
#include <string_view>

namespace ascii {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace ascii
