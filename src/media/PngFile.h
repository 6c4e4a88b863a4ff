// SPDX-License-Identifier: MIT
// Screenshots of the headless backend: the VGA screen as an indexed PNG with the 6-bit DAC
// palette widened to 8 bits, and a reader that tests and tools use to compare pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/Display.h"

namespace zyzy {

// Writes width * height row-major palette indices as an 8-bit indexed PNG whose palette has
// paletteSize entries. Each 6-bit DAC channel becomes round(c * 255 / 63), so 63 is full 255.
// The bytes depend only on the arguments (no time stamp), and the picture is written beside
// `path` under a temporary name and then renamed, so a reader never sees half a file.
// Throws std::runtime_error naming the path and the reason.
void writeIndexedPng(const std::string& path, int width, int height, const std::uint8_t* pixels,
                     const PaletteColour* palette, int paletteSize);

// A screenshot: the screen of `mode` (its pixels and the palette of that moment) as an indexed
// PNG with the mode's palette size. The text screen the program started from comes out as a
// black screen of the game's 320x200 mode. Throws std::runtime_error as writeIndexedPng.
void writeScreenPng(const std::string& path, DisplayMode mode,
                    const std::vector<std::uint8_t>& pixels, const Palette& palette);

struct PngImage {
    int width = 0;
    int height = 0;
    bool indexed = false;
    // For an indexed picture: one palette index per pixel and the palette as stored.
    std::vector<std::uint8_t> indices;
    std::vector<std::array<std::uint8_t, 3>> palette;
    // For any other picture: one 8-bit red, green, blue triple per pixel (alpha dropped).
    std::vector<std::array<std::uint8_t, 3>> rgb;
};

// Reads any PNG: an indexed one (bit depth 1 to 8) keeps its indices and palette exactly,
// grey, RGB, alpha and 16-bit pictures become 8-bit RGB. Throws std::runtime_error for a file
// that cannot be opened, is not a PNG, or is damaged or cut short.
PngImage readPng(const std::string& path);

}  // namespace zyzy
