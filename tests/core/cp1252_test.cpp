#include "cp1252.h"

#include <gtest/gtest.h>

#include <set>

TEST(Cp1252, EveryByteComesBackUnchanged) {
    std::set<char32_t> seen;
    for (int b = 1; b <= 255; ++b) {
        char32_t c = cp1252::toUnicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(c).second) << "byte " << b;
        EXPECT_EQ(cp1252::fromUnicode(c), std::optional<std::uint8_t>(b)) << "byte " << b;
    }
}

TEST(Cp1252, MapsTheWindowsCharacters) {
    struct Case {
        std::uint8_t byte;
        char32_t c;
    };
    for (auto [byte, c] : {Case{'A', U'A'}, Case{0x80, U'€'}, Case{0x8A, U'Š'}, Case{0x99, U'™'},
                           Case{0x9F, U'Ÿ'}, Case{0xE9, U'é'}, Case{0xFF, U'ÿ'},
                           // Undefined in Windows-1252: the control character of the same value.
                           Case{0x81, 0x81}, Case{0x8D, 0x8D}, Case{0x8F, 0x8F}, Case{0x90, 0x90},
                           Case{0x9D, 0x9D}}) {
        EXPECT_EQ(cp1252::toUnicode(byte), c) << int(byte);
    }
}

TEST(Cp1252, RefusesCharactersItCannotStore) {
    for (char32_t c : {char32_t{0x80}, char32_t{0x9A}, U'Ā', U'Ж', U'中', U'😀'}) {
        EXPECT_FALSE(cp1252::fromUnicode(c).has_value())
            << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_FALSE(cp1252::encode(U"Wedge Ж").has_value());
    EXPECT_EQ(cp1252::encode(U"Wedge €"), std::optional<std::string>("Wedge \x80"));
    EXPECT_EQ(cp1252::decode("Luk\xE9"), U"Luké");
}

TEST(Cp1252, ControlCharactersAreTheC0AndC1Ranges) {
    EXPECT_TRUE(cp1252::isControl(0x01));
    EXPECT_TRUE(cp1252::isControl(0x7F));
    EXPECT_TRUE(cp1252::isControl(0x81));
    EXPECT_FALSE(cp1252::isControl(U' '));
    EXPECT_FALSE(cp1252::isControl(U'€'));
    EXPECT_FALSE(cp1252::isControl(0xA0));
}
