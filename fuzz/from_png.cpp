// SPDX-License-Identifier: MIT
// zyzy-picture from-png on any file: a full-screen PictureFile, or the tool's error naming the
// file. The ramp comes from the input's last byte, so all three palettes are tried.
#include <filesystem>
#include <stdexcept>

#include "FuzzInput.h"
#include "pc/Picture.h"
#include "picture/PictureConvert.h"

using namespace zyzy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    static const std::filesystem::path out =
        std::filesystem::temp_directory_path() /
        ("zyzy-fuzz-from-png-" + std::to_string(::getpid()) + ".zy");
    file.hold(data, size);
    const int ramp = size == 0 ? 0 : data[size - 1] % 3;
    try {
        pngToPicture(file.path(), out, ramp);
    } catch (const std::runtime_error& error) {
        fuzz::require(std::string(error.what()).find(file.path()) != std::string::npos,
                      "an error that does not name the file");
        fuzz::require(!std::filesystem::exists(out), "a failed conversion left a picture");
        return 0;
    }
    fuzz::require(std::filesystem::file_size(out) == kPictureHeaderSize + kFullScreenBytes,
                  "the picture is not full-screen");
    std::filesystem::remove(out);
    return 0;
}
