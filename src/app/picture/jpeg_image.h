// Decoding a JPEG picture with libjpeg into 32-bit pixels. A damaged picture is an error the
// caller handles, never the end of the process.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace jpeg_image {

class JpegError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // rows top to bottom, each pixel 0xFFRRGGBB
};

// Pictures larger than this on either side are refused rather than allocated.
inline constexpr int MaxSide = 4096;

// Where the pixels go: given the decoded size, the first of width * height words, rows top to
// bottom without gaps. Null when there is no memory for them.
using Allocate = std::function<std::uint32_t*(int width, int height)>;

// Throws JpegError on anything libjpeg reports, warnings included: a truncated or corrupt
// picture is refused rather than shown half grey.
void decode(std::span<const std::uint8_t> data, const Allocate& allocate);
Image decode(std::span<const std::uint8_t> data);

}  // namespace jpeg_image
