// Arbitrary bytes as the About picture: an image or a handled error, never a crash.
#include <cstdint>
#include <cstdlib>

#include "jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        jpeg_image::Image image = jpeg_image::decode({data, size});
        if (image.width <= 0 || image.height <= 0 || image.width > jpeg_image::MaxSide ||
            image.height > jpeg_image::MaxSide ||
            image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
            std::abort();
        }
    } catch (const jpeg_image::JpegError&) {
    }
    return 0;
}
