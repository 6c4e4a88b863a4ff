// Reading the screen back in tests: does a row show a text, drawn as the display draws it?
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/Display.h"

namespace zyzy {

// True when the cells from (row, column) on hold exactly the glyphs of `text` in `colour`;
// `pixels` is a whole screen of `mode` (the display's, or a screenshot's indices).
inline bool showsText(std::span<const std::uint8_t> pixels, DisplayMode mode, int row, int column,
                      std::string_view text, int colour) {
    Display reference;
    reference.setDisplayMode(mode);
    reference.setTextCursor(row, column);
    reference.setTextColour(colour);
    reference.printText(text, false);
    const ModeGeometry& geometry = reference.geometry();
    const int top = geometry.cellHeight * (row - 1);
    const int left = ModeGeometry::kCellWidth * (column - 1);
    const int right = left + ModeGeometry::kCellWidth * static_cast<int>(text.size());
    for (int y = top; y < top + geometry.cellHeight; ++y) {
        for (int x = left; x < right; ++x) {
            if (pixels[static_cast<std::size_t>(y) * geometry.width + x] !=
                reference.pixelAt(x, y)) {
                return false;
            }
        }
    }
    return true;
}

inline bool showsText(const Display& screen, int row, int column, std::string_view text,
                      int colour) {
    return showsText(screen.pixels(), screen.mode(), row, column, text, colour);
}

}  // namespace zyzy
