// SPDX-License-Identifier: MIT
// The two conversions of zyzy-picture: a PictureFile to an indexed PNG, and any PNG back to a
// full-screen PictureFile in the 320x200 palette.
#include "PictureConvert.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Levels.h"
#include "media/PngFile.h"
#include "pc/Display.h"
#include "pc/Picture.h"

namespace zyzy {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPaletteSize = 256;
// Entries that other screens of the game set for themselves (the menu's rows, the title's
// fade): a true-colour picture is never mapped onto them.
constexpr int kReservedEntries[] = {201, 202, 203, 204, 205, 250, 251};

using Rgb = std::array<std::uint8_t, 3>;

// The palette a picture is shown with: the mode's default one, plus the ramp of a level.
Display paletteDisplay(int ramp) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    const Level* level = findLevel(static_cast<float>(ramp));
    applyPaletteRamp(display, level ? level->ramp : PaletteRamp::none);
    return display;
}

Rgb toRgb(PaletteColour colour) {
    return toRgb8(colour);
}

std::string hex(const Rgb& rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

// Reads a full-screen PictureFile as the game loads it: 7-byte header, display segment 0xA000,
// offset 0, 64000 bytes.
std::vector<std::uint8_t> readPictureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the picture file");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (bytes.size() < kPictureHeaderSize) {
        throw std::runtime_error(path + ": not a picture file (shorter than its 7-byte header)");
    }
    auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    const int segment = word(1), offset = word(3), length = word(5);
    if (segment != kDisplaySegment || offset != 0 || length != static_cast<int>(kFullScreenBytes)) {
        char why[160];
        std::snprintf(why, sizeof why,
                      ": not a full-screen picture (segment %04X, offset %d, length %d; the game's "
                      "pictures have A000, 0, 64000)",
                      static_cast<unsigned>(segment), offset, length);
        throw std::runtime_error(path + why);
    }
    if (bytes.size() < kPictureHeaderSize + kFullScreenBytes) {
        throw std::runtime_error(
            path + ": cut short: " + std::to_string(bytes.size() - kPictureHeaderSize) +
            " of 64000 picture bytes");
    }
    return {bytes.begin() + kPictureHeaderSize,
            bytes.begin() + kPictureHeaderSize + kFullScreenBytes};
}

int distance(const Rgb& a, const Rgb& b) {  // weighted towards the eye's sensitivity
    const int red = a[0] - b[0], green = a[1] - b[1], blue = a[2] - b[2];
    return 3 * red * red + 4 * green * green + 2 * blue * blue;
}

bool reserved(int entry) {
    for (int other : kReservedEntries) {
        if (other == entry) return true;
    }
    return false;
}

// The nearest palette entry to each colour of a true-colour picture, lowest index on ties.
std::vector<std::uint8_t> matchColours(const PngImage& image, const Display& display) {
    std::array<Rgb, kPaletteSize> palette{};
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        palette[entry] = toRgb(display.palette()[entry]);
    }
    struct Match {
        int entry = 0;
        int pixels = 0;
    };
    std::map<Rgb, Match> matches;
    std::vector<std::uint8_t> indices;
    indices.reserve(image.rgb.size());
    for (const Rgb& colour : image.rgb) {
        auto found = matches.find(colour);
        if (found == matches.end()) {
            int best = -1;
            for (int entry = 0; entry < kPaletteSize; ++entry) {
                if (reserved(entry)) continue;
                if (best < 0 ||
                    distance(colour, palette[entry]) < distance(colour, palette[best])) {
                    best = entry;
                }
            }
            found = matches.emplace(colour, Match{best, 0}).first;
        }
        ++found->second.pixels;
        indices.push_back(static_cast<std::uint8_t>(found->second.entry));
    }
    for (const auto& [colour, match] : matches) {
        const Rgb& chosen = palette[match.entry];
        if (chosen != colour) {
            std::fprintf(stderr, "warning: colour %s (%d pixels) moved to entry %d, %s\n",
                         hex(colour).c_str(), match.pixels, match.entry, hex(chosen).c_str());
        }
    }
    return indices;
}

}  // namespace

void pictureToPng(const std::string& in, const std::string& out, int ramp) {
    const std::vector<std::uint8_t> pixels = readPictureFile(in);
    const Display display = paletteDisplay(ramp);
    writeIndexedPng(out, kWidth, kHeight, pixels.data(), display.palette().data(), kPaletteSize);
}

void pngToPicture(const std::string& in, const std::string& out, int ramp) {
    const PngImage image = readPng(in);  // throws for a missing or damaged file
    if (image.width != kWidth || image.height != kHeight) {
        throw std::runtime_error(in + ": the picture is " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) +
                                 ", the game's pictures are 320x200");
    }
    Display display = paletteDisplay(ramp);
    if (image.indexed) {
        display.setPixels(image.indices);
    } else {
        display.setPixels(matchColours(image, display));
    }
    writePicture(display, out);
}

}  // namespace zyzy
