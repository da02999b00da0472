#include "utf8.h"

namespace utf8 {

namespace {

// The number of continuation bytes after `lead` and the bits it carries; -1 for no lead byte.
int continuations(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 0;
    }
    if ((lead & 0xE0) == 0xC0) {
        bits = lead & 0x1F;
        return 1;
    }
    if ((lead & 0xF0) == 0xE0) {
        bits = lead & 0x0F;
        return 2;
    }
    if ((lead & 0xF8) == 0xF0) {
        bits = lead & 0x07;
        return 3;
    }
    return -1;
}

}  // namespace

std::optional<std::u32string> decode(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int extra = continuations(static_cast<unsigned char>(bytes[i]), c);
        if (extra < 0 || bytes.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
        for (std::size_t k = 1; k <= static_cast<std::size_t>(extra); ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode's end are not UTF-8.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (c < smallest[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return std::nullopt;
        }
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace utf8
