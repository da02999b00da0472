// Windows-1252, the 8-bit character set of the game's platform, in which pilot names are stored.
// The mapping is lossless in both directions: the five byte values that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of the same value, so
// every byte read from a file comes back unchanged when it is written again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp1252 {

char32_t toUnicode(std::uint8_t byte);

// The byte that stores `c`, or nothing when Windows-1252 has no byte for it.
std::optional<std::uint8_t> fromUnicode(char32_t c);

std::u32string decode(std::string_view bytes);

// The bytes of `text`, or nothing when any of its characters cannot be stored.
std::optional<std::string> encode(std::u32string_view text);

// Text as UTF-8.
std::string toUtf8(std::u32string_view text);

// A control character (C0, DEL or C1): stored losslessly, but never typed into a name.
constexpr bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace cp1252
