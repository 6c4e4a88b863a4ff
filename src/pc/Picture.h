// SPDX-License-Identifier: MIT
// Picture files loaded straight into display memory, and the sprites the game cuts out of the
// screen (sprite capture) and moves by XOR (XOR sprite drawing), so a second draw erases the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/Display.h"

namespace zyzy {

// A PictureFile: a 7-byte header (marker 0xFD, segment, offset, length; words little-endian),
// then length bytes of data for segment:offset.
inline constexpr std::size_t kPictureHeaderSize = 7;
inline constexpr std::uint8_t kPictureMarker = 0xFD;
inline constexpr std::uint16_t kDisplaySegment = 0xA000;  // the VGA's graphics memory
inline constexpr std::size_t kFullScreenBytes = 320 * 200;

// A captured rectangle in a buffer of fixed capacity, laid out as the old runtime's sprite
// capture left it: widthBits (width x 8, 16-bit little-endian), height (16-bit), then the pixels
// row by row.
class SpriteImage {
public:
    static constexpr std::size_t kCellBytes = 4;  // buffers were arrays of four-byte cells
    static constexpr std::size_t kHeaderBytes = 4;
    static constexpr int kBitsPerPixel = 8;

    explicit SpriteImage(std::size_t cells) : bytes_(cells * kCellBytes, 0) {}

    int widthBits() const { return bytes_.size() < kHeaderBytes ? 0 : word(0); }
    int width() const { return widthBits() / kBitsPerPixel; }
    int height() const { return bytes_.size() < kHeaderBytes ? 0 : word(2); }
    // Palette index of sprite pixel (i, j); both must lie inside the sprite.
    std::uint8_t pixel(int i, int j) const {
        return bytes_[kHeaderBytes + static_cast<std::size_t>(j) * width() + i];
    }
    std::size_t capacity() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::span<std::uint8_t> bytes() { return bytes_; }

private:
    int word(std::size_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }

    std::vector<std::uint8_t> bytes_;
};

// Reads a PictureFile into display memory at the header's segment and offset; only the 320x200
// mode has such memory. "File not found" when missing, "Bad file mode" when short.
void loadPicture(Display& display, const std::string& fileName);

// Copies the rectangle with opposite corners (x1, y1), (x2, y2), both included, into `sprite`;
// lastPoint ends at (x2, y2).
void captureSprite(Display& display, float x1, float y1, float x2, float y2, SpriteImage& sprite);

// XORs the sprite's indices into the screen with its top-left corner at (x, y); the whole sprite
// must lie on the screen. lastPoint ends at (x, y).
void drawSpriteXor(Display& display, float x, float y, const SpriteImage& sprite);

// Writes the 320x200 screen as a full-screen PictureFile (the build's picture tools use this).
// The file appears complete or not at all.
void writePicture(const Display& display, const std::string& fileName);

}  // namespace zyzy
