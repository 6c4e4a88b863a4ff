// SPDX-License-Identifier: MIT
// Reading the screen back in tests: does a row show a text, drawn as the display draws it?
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/Display.h"

namespace zyzy {

// Whether the cells from (row, column) on hold exactly the glyphs of `text` in palette entry
// `colour`, as the text service draws them; `pixels` is a whole screen of `mode` (the display's,
// or a screenshot's indices). A failure names the first pixel that differs.
inline ::testing::AssertionResult showsText(std::span<const std::uint8_t> pixels, DisplayMode mode,
                                            int row, int column, std::string_view text,
                                            int colour) {
    Display reference;
    reference.setDisplayMode(mode);
    reference.setTextCursor(row, column);
    reference.setTextColour(colour);
    reference.printText(text, false);
    const ModeGeometry& geometry = reference.geometry();
    if (pixels.size() != static_cast<std::size_t>(geometry.width) * geometry.height) {
        return ::testing::AssertionFailure()
               << pixels.size() << " pixels are no screen of the mode";
    }
    const int top = geometry.cellHeight * (row - 1);
    const int left = ModeGeometry::kCellWidth * (column - 1);
    const int right = left + ModeGeometry::kCellWidth * static_cast<int>(text.size());
    for (int y = top; y < top + geometry.cellHeight; ++y) {
        for (int x = left; x < right; ++x) {
            if (pixels[static_cast<std::size_t>(y) * geometry.width + x] !=
                reference.pixelAt(x, y)) {
                return ::testing::AssertionFailure()
                       << "\"" << text << "\" differs at pixel " << x << "," << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult showsText(const Display& screen, int row, int column,
                                            std::string_view text, int colour) {
    return showsText(screen.pixels(), screen.mode(), row, column, text, colour);
}

}  // namespace zyzy
