// SPDX-License-Identifier: MIT
// Where the three sprites sit on the sprite sheet "santa.zy", and how big their buffers are.
// Start-up cuts them out; the artwork tool paints them there.
#pragma once

#include <cstddef>

namespace zyzy {

struct SpriteRect {
    int x1, y1, x2, y2;       // corners, both included
    std::size_t bufferCells;  // the sprite's buffer, in four-byte cells
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

inline constexpr SpriteRect kSantaRightRect{101, 101, 130, 115, 301};  // sleigh facing right
inline constexpr SpriteRect kSantaLeftRect{120, 120, 150, 135, 301};   // sleigh facing left
inline constexpr SpriteRect kPresentRect{17, 13, 23, 21, 101};         // the present

inline constexpr const char* kSpriteSheetFile = "santa.zy";

}  // namespace zyzy
