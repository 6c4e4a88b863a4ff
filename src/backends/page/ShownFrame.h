// SPDX-License-Identifier: MIT
// The frame the page shows, kept so that a new frame sends the browser only what it changed:
// the rows to show again and, when it changed, the palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/Display.h"

namespace zyzy {

// Rows first .. first + count - 1 of the frame.
struct RowRun {
    int first = 0;
    int count = 0;
    bool operator==(const RowRun&) const = default;
};

// Palette entries as the canvas takes them: red, green, blue, 255.
using PaletteRgba = std::array<std::uint8_t, 4 * kPaletteCapacity>;

class ShownFrame {
public:
    // What a frame changed on the screen: the rows whose pixels differ, or which show a palette
    // entry whose colour changed, top to bottom; and whether the palette changed at all (an
    // entry no pixel shows changes it too, for the rows that show it later).
    struct Changes {
        std::vector<RowRun> rows;
        bool palette = false;
    };

    // Takes the graphics frame of `display` as the one shown now. The first frame, and a frame
    // of another size, changes every row and the palette.
    const Changes& take(const Display& display);
    // Nothing of the graphics is shown any more (the text mode's black screen).
    void forget();

    const PaletteRgba& paletteRgba() const { return paletteRgba_; }

private:
    void markChangedRows(const Display& display, std::vector<bool>& changed);
    void markRowsShowingChangedEntries(const Palette& palette, std::vector<bool>& changed) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    Palette palette_{};
    PaletteRgba paletteRgba_{};
    Changes changes_;
};

}  // namespace zyzy
