#include "utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesTextAndRefusesWhatIsNotText) {
    EXPECT_EQ(utf8::decode("Keyan"), std::u32string(U"Keyan"));
    EXPECT_EQ(utf8::decode("Ren\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80"),
              std::u32string(U"René € 🚀"));
    EXPECT_EQ(utf8::decode(std::string_view("\0", 1)), std::u32string(1, U'\0'));
    EXPECT_EQ(utf8::decode("\xF4\x8F\xBF\xBF"), std::u32string(1, U'\U0010FFFF'));
    const char* const notText[] = {
        "\xE9",              // a byte of Windows-1252
        "\x80",              // a continuation without a lead
        "\xC3",              // cut short
        "\xE2\x82",          // cut short
        "\xC3(",             // a lead without its continuation
        "\xC0\x80",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xF0\x80\x80\xAF",  // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const char* bytes : notText) EXPECT_FALSE(utf8::isValid(bytes)) << bytes;
}

}  // namespace
