// UTF-8, the text of paths, arguments and the launchers' files: read strictly, so that bytes
// that are not UTF-8 are never taken for other text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// The characters of `bytes`, or nothing when they are not UTF-8: a stray or missing
// continuation byte, a sequence cut short, an overlong form, a surrogate, a value past U+10FFFF.
std::optional<std::u32string> decode(std::string_view bytes);

inline bool isValid(std::string_view bytes) { return decode(bytes).has_value(); }

}  // namespace utf8
