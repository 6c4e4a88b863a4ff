// SPDX-License-Identifier: MIT
// Reading a JPEG photograph (NASA's Blue Marble) into memory with libjpeg.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zyzy::art {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // row-major red, green, blue bytes

    std::array<int, 3> at(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

// Throws std::runtime_error naming the file when it is missing or not a readable JPEG.
RgbImage readJpeg(const std::string& path);

}  // namespace zyzy::art
