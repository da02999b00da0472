#include "json_fields.h"

#include <cctype>
#include <optional>

namespace json_fields {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }
    void skip() { ++at_; }
    void skipBlanks() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek()))) ++at_;
    }

    // The string that starts at the quote here, decoded; nothing when the text ends inside it.
    std::optional<std::string> string() {
        std::string value;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return value;
            }
            if (c != '\\') {
                value.push_back(c);
                continue;
            }
            if (++at_ >= text_.size()) return std::nullopt;
            switch (const char e = text_[at_]) {
                case 'b':
                    value.push_back('\b');
                    break;
                case 'f':
                    value.push_back('\f');
                    break;
                case 'n':
                    value.push_back('\n');
                    break;
                case 'r':
                    value.push_back('\r');
                    break;
                case 't':
                    value.push_back('\t');
                    break;
                case 'u': {
                    std::optional<char32_t> c1 = hex4();
                    if (!c1) return std::nullopt;
                    char32_t code = *c1;
                    if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_ + 1, 2) == "\\u") {
                        at_ += 2;
                        std::optional<char32_t> c2 = hex4();
                        if (!c2) return std::nullopt;
                        code = *c2 >= 0xDC00 && *c2 < 0xE000
                                   ? 0x10000 + ((code - 0xD800) << 10) + (*c2 - 0xDC00)
                                   : 0xFFFD;
                    }
                    // A lone half of a pair names no character.
                    if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;
                    appendUtf8(value, code);
                    break;
                }
                default:
                    // \" \\ \/, and whatever a careless writer escaped.
                    value.push_back(e);
            }
        }
        return std::nullopt;
    }

  private:
    // The four hex digits after the 'u' at the position; leaves the position on the last one.
    std::optional<char32_t> hex4() {
        if (at_ + 4 >= text_.size()) return std::nullopt;
        char32_t code = 0;
        for (int i = 1; i <= 4; ++i) {
            const char h = text_[at_ + i];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0) return 0xFFFD;
            code = code * 16 + static_cast<char32_t>(digit);
        }
        at_ += 4;
        return code;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::string> stringsOf(std::string_view json, std::string_view key) {
    std::vector<std::string> values;
    Reader in(json);
    while (!in.atEnd()) {
        if (in.peek() != '"') {
            in.skip();
            continue;
        }
        std::optional<std::string> text = in.string();
        if (!text) break;
        in.skipBlanks();
        if (in.atEnd() || in.peek() != ':') continue;
        in.skip();
        in.skipBlanks();
        if (in.atEnd() || in.peek() != '"') continue;
        std::optional<std::string> value = in.string();
        if (!value) break;
        if (*text == key) values.push_back(std::move(*value));
    }
    return values;
}

}  // namespace json_fields
