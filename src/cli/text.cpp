#include "text.h"

#include <cstdio>

#include "cp1252.h"
#include "pilot_diff.h"

namespace cli_text {

std::string utf8(std::u32string_view text) { return cp1252::toUtf8(text); }

std::optional<std::u32string> fromUtf8(std::string_view bytes) {
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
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

namespace {

std::string escaped(unsigned value) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", value);
    return escape;
}

}  // namespace

std::string printable(std::string_view cp1252Bytes) {
    return pilot_diff::nameText(std::string(cp1252Bytes));
}

namespace {

std::string printable(std::string_view utf8Text, bool escapeBackslash) {
    auto plain = [&](char32_t c) {
        return c == U'\\' && escapeBackslash ? std::string("\\\\") : utf8(std::u32string(1, c));
    };
    std::string out;
    if (std::optional<std::u32string> text = fromUtf8(utf8Text)) {
        for (char32_t c : *text) {
            out += cp1252::isControl(c) ? escaped(static_cast<unsigned>(c)) : plain(c);
        }
        return out;
    }
    for (char byte : utf8Text) {
        const auto b = static_cast<unsigned char>(byte);
        out += b < 0x20 || b >= 0x7F ? escaped(b) : plain(static_cast<char32_t>(b));
    }
    return out;
}

}  // namespace

std::string printableText(std::string_view utf8Text) { return printable(utf8Text, true); }

std::string printablePath(std::string_view utf8Path) {
#ifdef _WIN32
    return printable(utf8Path, false);
#else
    return printable(utf8Path, true);
#endif
}

Json jsonString(std::string_view cp1252Bytes) { return utf8(cp1252::decode(cp1252Bytes)); }

Json jsonUtf8(std::string_view utf8Text) {
    if (fromUtf8(utf8Text)) return std::string(utf8Text);
    return utf8(cp1252::decode(utf8Text));
}

void addPath(Json& object, const std::string& key, std::string_view path) {
    if (fromUtf8(path)) {
        object[key] = std::string(path);
        return;
    }
    std::string hex;
    for (char byte : path) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(byte));
        hex += digits;
    }
    object[key] = nullptr;
    object[key + "Bytes"] = hex;
}

void printJson(const Json& value, std::ostream& out) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The library escapes the C0 controls only. DEL and the C1 controls (a name's undefined
    // Windows-1252 bytes, 0x81 or 0x9D, decode to them) could drive a terminal as well; outside
    // ASCII they stand only inside strings, where \u00XX is the same character.
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte == 0x7F ? byte : next);
            safe += escape;
            if (byte == 0xC2) ++i;
        } else {
            safe += text[i];
        }
    }
    out << safe << "\n";
}

}  // namespace cli_text
