// SPDX-License-Identifier: MIT
// libjpeg reports errors by a callback that must not return; it jumps back to readJpeg, which
// turns the message into an exception once libjpeg's C frames are gone.
#include "JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

namespace zyzy::art {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->escape, 1);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Decodes into `image`; returns false with `manager.message` set when libjpeg gives up.
bool decode(std::FILE* file, ErrorManager& manager, jpeg_decompress_struct& info, RgbImage& image) {
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = onError;
    if (setjmp(manager.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            image.rgb.data() + static_cast<std::size_t>(info.output_scanline) * image.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

RgbImage readJpeg(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error(path + ": cannot open the JPEG picture");
    ErrorManager manager{};
    jpeg_decompress_struct info{};
    RgbImage image;
    if (!decode(file.get(), manager, info, image)) {
        throw std::runtime_error(path + ": " + manager.message);
    }
    return image;
}

}  // namespace zyzy::art
