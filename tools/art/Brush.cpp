// SPDX-License-Identifier: MIT
// Painting helpers built from the display's lines, ellipses and flood fill.
#include "Brush.h"

#include <algorithm>
#include <array>

namespace zyzy::art {

void hLine(Display& display, int x1, int x2, int y, int colour) {
    display.drawLine(static_cast<float>(x1), static_cast<float>(y), static_cast<float>(x2),
                     static_cast<float>(y), colour);
}

void fillTrapezoid(Display& display, int top, int topLeft, int topRight, int bottom, int bottomLeft,
                   int bottomRight, int colour) {
    // A single-row shape (top equal to bottom) would otherwise divide by zero; it draws just its
    // top edge, and a bottom above top draws nothing.
    const int rows = std::max(bottom - top, 1);
    for (int y = top; y <= bottom; ++y) {
        const int step = y - top;
        // Multiplying before dividing keeps the slope in whole numbers: an edge from 124 on row
        // 130 to 112 on row 140 is at 124 - 12 * 5 / 10 = 118 on row 135.
        const int left = topLeft + (bottomLeft - topLeft) * step / rows;
        const int right = topRight + (bottomRight - topRight) * step / rows;
        hLine(display, left, right, y, colour);
    }
}

void fillDisc(Display& display, int centreX, int centreY, int radius, int colour) {
    const auto x = static_cast<float>(centreX);
    const auto y = static_cast<float>(centreY);
    display.drawEllipse(x, y, static_cast<float>(radius), colour);
    // The outline just drawn is the border that stops the fill, which starts only from a centre
    // not yet in that colour.
    if (display.readPixel(x, y) != colour) display.floodFill(x, y, colour, colour);
}

bool ditherOn(int x, int y, int density) {
    static constexpr std::array<std::array<int, 4>, 4> kBayer{{
        {0, 8, 2, 10},
        {12, 4, 14, 6},
        {3, 11, 1, 9},
        {15, 7, 13, 5},
    }};
    // The table holds 0 to 15 once each, so `density` cells of every 4x4 tile pass; 8 gives a
    // checkerboard.
    return kBayer[static_cast<std::size_t>(y & 3)][static_cast<std::size_t>(x & 3)] < density;
}

}  // namespace zyzy::art
