// SPDX-License-Identifier: MIT
// Pixel art kept as readable text: a legend that maps characters to palette indices, then named
// grids of those characters, stamped onto the screen by the artwork tool.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pc/Display.h"

namespace zyzy::art {

inline constexpr int kKeepPixel = -1;  // a grid cell that leaves the picture under it alone

struct ArtGrid {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<int> cells;  // row-major palette indices, or kKeepPixel

    int at(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
};

// One asset file. Its format, line by line:
//   # ...            a comment
//   C = 40  words    legend: character C stands for palette index 40 ("keep" for kKeepPixel)
//   [name]           starts a grid; the following non-empty lines are its rows
// Every row of a grid has the same length; every character of a row is in the legend.
class ArtBook {
public:
    static ArtBook load(const std::string& path);  // throws std::runtime_error naming the line

    const ArtGrid& grid(const std::string& name) const;  // throws when there is none
    const std::map<std::string, ArtGrid>& grids() const { return grids_; }

private:
    std::string path_;
    std::map<std::string, ArtGrid> grids_;
};

// Draws `grid` with its top-left corner at (x, y), one setPixel per cell that is not kept.
void stamp(Display& display, const ArtGrid& grid, int x, int y);
// The same, mirrored left to right.
void stampMirrored(Display& display, const ArtGrid& grid, int x, int y);

}  // namespace zyzy::art
