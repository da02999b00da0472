#include "jpeg_image.h"

#include <bit>
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace jpeg_image {

namespace {

// libjpeg's default error handler ends the process. This one jumps back to the step that was
// running, which reports the failure. The steps that call setjmp hold nothing with a destructor,
// so the jump skips no clean-up.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jumpBack;
    char message[JMSG_LENGTH_MAX];
};

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jumpBack, 1);
}

void onMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel < 0) onError(cinfo);  // a warning means damaged data
}

// Bytes B, G, R, A in memory are the word 0xAARRGGBB on a little-endian machine.
constexpr J_COLOR_SPACE kWordOrder =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Reads the header and starts the decompression. False with `err.message` set on failure.
bool start(Decoder& d, std::span<const std::uint8_t> data) {
    if (setjmp(d.err.jumpBack) != 0) return false;
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d.cinfo, TRUE);
    if (d.cinfo.image_width > MaxSide || d.cinfo.image_height > MaxSide) {
        std::snprintf(d.err.message, sizeof d.err.message, "Picture too large (%ux%u)",
                      d.cinfo.image_width, d.cinfo.image_height);
        return false;
    }
    d.cinfo.out_color_space = kWordOrder;
    jpeg_start_decompress(&d.cinfo);
    return true;
}

// Decodes every row into `pixels`, which holds output_width * output_height words.
bool readRows(Decoder& d, std::uint32_t* pixels) {
    if (setjmp(d.err.jumpBack) != 0) return false;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        auto* row = reinterpret_cast<JSAMPROW>(pixels + std::size_t{d.cinfo.output_width} *
                                                            d.cinfo.output_scanline);
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

void decode(std::span<const std::uint8_t> data, const Allocate& allocate) {
    if (data.empty()) throw JpegError("Empty JPEG data");

    Decoder d{};
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = onError;
    d.err.pub.emit_message = onMessage;
    struct Destroy {
        jpeg_decompress_struct& cinfo;
        ~Destroy() { jpeg_destroy_decompress(&cinfo); }
    } destroy{d.cinfo};

    if (!start(d, data)) throw JpegError(d.err.message);
    std::uint32_t* pixels =
        allocate(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height));
    if (!pixels) throw JpegError("No memory for the picture");
    if (!readRows(d, pixels)) throw JpegError(d.err.message);
}

Image decode(std::span<const std::uint8_t> data) {
    Image image;
    decode(data, [&image](int width, int height) {
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        return image.pixels.data();
    });
    return image;
}

}  // namespace jpeg_image
