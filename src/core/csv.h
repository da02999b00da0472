// Comma-separated values as RFC 4180 writes them, for tables that a spreadsheet opens: the text
// is UTF-8, and each record ends with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace csv {

// The text as a spreadsheet must get it to show it as text: text that it would run as a formula
// (it begins with =, +, -, @, a tab or a CR, and is no whole number) begins with an apostrophe,
// which spreadsheets show as text, and so does text that begins with an apostrophe already, so
// that taking one leading apostrophe off a guarded cell always gives the text back. For the
// fields of a table pasted into one as well as for CSV.
std::string guarded(std::string_view text);

// The guarded text as it is, or in quotes, with its own quotes doubled, when it holds a comma, a
// quote, a CR or an LF.
std::string field(std::string_view text);

// The fields, each written as `field` writes it, separated by commas and ended by CR LF.
std::string record(const std::vector<std::string>& fields);

}  // namespace csv
