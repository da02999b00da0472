#include "text.h"

#include <cstdio>

#include "cp1252.h"
#include "pilot_diff.h"
#include "utf8.h"

namespace cli_text {

std::string utf8(std::u32string_view text) { return cp1252::toUtf8(text); }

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
    if (std::optional<std::u32string> text = utf8::decode(utf8Text)) {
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
    if (utf8::isValid(utf8Text)) return std::string(utf8Text);
    return utf8(cp1252::decode(utf8Text));
}

void addPath(Json& object, const std::string& key, std::string_view path) {
    if (utf8::isValid(path)) {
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
