// Decoding a JPEG picture with libjpeg into 8-bit RGB pixels. A damaged picture is an error the
// caller handles, never the end of the process.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace jpeg_image {

class JpegError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 3 bytes (R, G, B) a pixel
};

// Pictures larger than this on either side are refused rather than allocated.
inline constexpr int MaxSide = 4096;

// Throws JpegError on anything libjpeg reports, warnings included: a truncated or corrupt
// picture is refused rather than shown half grey.
RgbImage decode(std::span<const std::uint8_t> data);

}  // namespace jpeg_image
