#include "jpeg_image.h"

#include <gtest/gtest.h>

#include "pilot_fixture.h"

namespace {

fixture::Bytes aboutPicture() { return fixture::readFile(VANDREL_ABOUT_JPEG); }

}  // namespace

TEST(JpegImage, TheAboutPictureDecodesInOpaqueColour) {
    auto image = jpeg_image::decode(aboutPicture());
    EXPECT_EQ(image.width, 329);
    EXPECT_EQ(image.height, 425);
    ASSERT_EQ(image.pixels.size(), 329u * 425u);
    bool coloured = false;
    bool opaque = true;
    for (std::uint32_t pixel : image.pixels) {
        const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        coloured = coloured || r != g || g != b;
        opaque = opaque && (pixel >> 24) == 0xFF;
    }
    EXPECT_TRUE(coloured);
    EXPECT_TRUE(opaque);
}

TEST(JpegImage, NoMemoryForThePixelsIsAnError) {
    EXPECT_THROW(jpeg_image::decode(aboutPicture(), [](int, int) { return nullptr; }),
                 jpeg_image::JpegError);
}

TEST(JpegImage, DamagedDataIsAnErrorNotACrash) {
    const fixture::Bytes good = aboutPicture();
    fixture::Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    fixture::Bytes badMarker = good;
    badMarker[1] = 0x00;  // no start-of-image marker
    fixture::Bytes scrambled = good;
    for (std::size_t i = 600; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;

    struct Case {
        const char* what;
        fixture::Bytes data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header only", fixture::Bytes(good.begin(), good.begin() + 200)},
        {"truncated", truncated},
        {"no SOI marker", badMarker},
        {"scrambled", scrambled},
        {"noise", fixture::noisePilot(5, 4096)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(jpeg_image::decode(c.data), jpeg_image::JpegError) << c.what;
    }
}
