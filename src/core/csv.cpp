#include "csv.h"

#include <algorithm>

namespace csv {

namespace {

// A signed whole number, which a spreadsheet reads as the number it is.
bool isNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A spreadsheet runs a cell that begins so as a formula: a pilot's name or a file's, which come
// from whoever sent the pilot, must never do that. A text that begins with the guard's own
// apostrophe is guarded too, so that `=1+1` and `'=1+1` never print alike, and taking one
// apostrophe off a guarded cell always gives the text back.
bool needsGuard(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos &&
           !isNumber(text);
}

}  // namespace

std::string guarded(std::string_view text) {
    return needsGuard(text) ? "'" + std::string(text) : std::string(text);
}

std::string field(std::string_view text) {
    std::string cell = guarded(text);
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string record(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + field(fields[i]);
    return line + "\r\n";
}

}  // namespace csv
