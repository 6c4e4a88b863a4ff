// SPDX-License-Identifier: MIT
// The three ways of scaling as tables of taps: for each row and each column of the picture in
// the window, which one or two lines of the frame it shows and in what share. Made once for a
// frame size and a window size; the processor's scaler draws from them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/window/SdlScaler.h"

namespace zyzy {

// One line of the picture: (first * (255 - weight) + second * weight) / 255 of the frame's lines.
struct Tap {
    int first = 0;
    int second = 0;
    std::uint8_t weight = 0;  // 0: the first line alone
    bool operator==(const Tap&) const = default;
};

struct TapTables {
    SDL_Rect picture{};        // where the picture goes in the window
    std::vector<Tap> rows;     // one for each row of the picture, top to bottom
    std::vector<Tap> columns;  // one for each column, left to right
};

// The taps of `scaling` for a frame of `frame` pixels in a window of `output` pixels: sharp
// gives each frame line its exact share (the coverage copies the graphics card draws), pixel
// repeats each line a whole number of times, smooth and a shrunken sharp picture stretch
// linearly between line centres, and a shrunken pixel picture takes the nearest line.
TapTables tapTables(Scaling scaling, PixelSize frame, PixelSize output);

// The taps along one axis.
std::vector<Tap> coverageTaps(int from, int to);
std::vector<Tap> linearTaps(int from, int to);
std::vector<Tap> nearestTaps(int from, int to);

}  // namespace zyzy
