#include "jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <string>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace jpeg_image {

namespace {

// libjpeg's default error handler ends the process. This one jumps back to decode(), which turns
// the message into a JpegError. Only libjpeg's C frames lie between the jump and its target.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jumpBack;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jumpBack, 1);
}

void onMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel < 0) onError(cinfo);  // a warning means damaged data
}

}  // namespace

RgbImage decode(std::span<const std::uint8_t> data) {
    if (data.empty()) throw JpegError("Empty JPEG data");

    RgbImage image;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;

    if (setjmp(err.jumpBack) != 0) {
        jpeg_destroy_decompress(&cinfo);
        throw JpegError(err.message);
    }

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    if (cinfo.image_width > MaxSide || cinfo.image_height > MaxSide) {
        std::snprintf(err.message, sizeof err.message, "Picture too large (%ux%u)",
                      cinfo.image_width, cinfo.image_height);
        std::longjmp(err.jumpBack, 1);
    }
    jpeg_start_decompress(&cinfo);

    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 3;
    try {
        image.pixels.resize(stride * cinfo.output_height);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

}  // namespace jpeg_image
