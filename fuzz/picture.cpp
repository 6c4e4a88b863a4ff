// SPDX-License-Identifier: MIT
// The picture loader on any file: the data in display memory where the header puts them, or
// "Bad file mode" for a file shorter than its header or than the length it gives.
#include <algorithm>
#include <cstring>

#include "FuzzInput.h"
#include "pc/Display.h"
#include "pc/Picture.h"
#include "pc/RuntimeError.h"

using namespace zyzy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    file.hold(data, size);
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    const auto word = [&](std::size_t at) -> std::size_t { return data[at] | (data[at + 1] << 8); };
    bool loaded = true;
    try {
        loadPicture(display, file.path());
    } catch (const RuntimeError& error) {
        if (std::strcmp(error.what(), kBadFileMode) != 0) {
            fuzz::fault(std::string("unexpected report: ") + error.what());
        }
        loaded = false;
    }
    if (size < kPictureHeaderSize) {
        fuzz::require(!loaded, "a file shorter than its header loaded");
        return 0;
    }
    const std::size_t length = word(5);
    const std::size_t given = size - kPictureHeaderSize;
    fuzz::require(loaded == (given >= length), "loaded or refused against the header's length");
    // Whatever was read lands at segment:offset, also when the rest is missing.
    if (word(1) != kDisplaySegment) return 0;
    const std::size_t offset = word(3);
    const std::size_t received = std::min(length, given);
    const std::vector<std::uint8_t>& pixels = display.pixels();
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        const bool covered = at >= offset && at < offset + received;
        const std::uint8_t expected = covered ? data[kPictureHeaderSize + at - offset] : 0;
        fuzz::require(pixels[at] == expected, "a pixel is not the file's byte");
    }
    return 0;
}
