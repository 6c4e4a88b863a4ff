// SPDX-License-Identifier: MIT
// Small painting helpers on top of the display's own services: filled shapes built from
// horizontal lines, discs from an ellipse and a flood fill, and a repeatable scatter of dots.
#pragma once

#include <cstdint>

#include "pc/Display.h"

namespace zyzy::art {

// A tiny repeatable random sequence, so that every build paints the same stars and snow.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    int below(int limit) {  // 0 .. limit - 1
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(limit));
    }
    int between(int low, int high) { return low + below(high - low + 1); }  // both included

private:
    std::uint32_t state_;
};

// A trapezoid whose top edge runs from topLeft to topRight on row top and whose bottom edge
// runs from bottomLeft to bottomRight on row bottom, filled row by row.
void fillTrapezoid(Display& display, int top, int topLeft, int topRight, int bottom, int bottomLeft,
                   int bottomRight, int colour);

// A filled disc: the display's ellipse (with its default 320x200 aspect, so the disc looks
// round on the 4:3 screen), filled inside with the same colour.
void fillDisc(Display& display, int centreX, int centreY, int radius, int colour);

// Ordered 4x4 dithering: true where a pixel belongs to the second colour at `density`
// (0 none to 16 all).
bool ditherOn(int x, int y, int density);

// Horizontal line of one colour from x1 to x2 on row y.
void hLine(Display& display, int x1, int x2, int y, int colour);

}  // namespace zyzy::art
