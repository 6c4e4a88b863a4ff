// SPDX-License-Identifier: MIT
// Finding what a frame changed: the game redraws whole screens it mostly leaves as they were,
// and pulses a menu row through one palette entry, so a row-by-row comparison keeps most of
// each frame away from the browser.
#include "backends/page/ShownFrame.h"

#include <algorithm>
#include <cstring>

namespace zyzy {

namespace {
constexpr std::uint8_t kOpaque = 255;
}  // namespace

// Compares `display` with the copy kept from the last call, then brings that copy up to date. The
// result refers to `changes_`, which the next call overwrites, so it must be used before then.
const ShownFrame::Changes& ShownFrame::take(const Display& display) {
    const bool resized = display.width() != width_ || display.height() != height_;
    // On a resize every row starts out marked, so neither row comparison has to run against a copy
    // of another shape.
    std::vector<bool> changed(static_cast<std::size_t>(display.height()), resized);
    if (resized) {
        width_ = display.width();
        height_ = display.height();
        pixels_ = display.pixels();
    } else {
        markChangedRows(display, changed);
    }
    changes_.palette = resized || display.palette() != palette_;
    if (changes_.palette) {
        // This must run before `palette_` is overwritten, since it compares the old colours with
        // the new; `pixels_` already holds the new frame by now.
        if (!resized) markRowsShowingChangedEntries(display.palette(), changed);
        palette_ = display.palette();
        for (std::size_t entry = 0; entry < palette_.size(); ++entry) {
            auto [red, green, blue] = toRgb8(palette_[entry]);
            std::uint8_t* rgba = &paletteRgba_[4 * entry];
            rgba[0] = red;
            rgba[1] = green;
            rgba[2] = blue;
            rgba[3] = kOpaque;
        }
    }
    changes_.rows.clear();
    for (int row = 0; row < height_; ++row) {
        if (!changed[row]) continue;
        // Adjacent rows join the last run: changed rows 3, 4 and 7 become {3, 2} and {7, 1}.
        if (!changes_.rows.empty() &&
            changes_.rows.back().first + changes_.rows.back().count == row) {
            ++changes_.rows.back().count;
        } else {
            changes_.rows.push_back({row, 1});
        }
    }
    return changes_;
}

// Zero dimensions make the next frame of any real size count as resized, which resends all its
// rows and the palette; that is why `palette_` can stay as it is.
void ShownFrame::forget() {
    width_ = 0;
    height_ = 0;
    pixels_.clear();
}

// Needs `pixels_` to have the display's dimensions already, as `take` ensures by calling it only
// when the size is unchanged.
void ShownFrame::markChangedRows(const Display& display, std::vector<bool>& changed) {
    const auto width = static_cast<std::size_t>(width_);
    const std::uint8_t* now = display.pixels().data();
    for (std::size_t row = 0; row < changed.size(); ++row) {
        std::uint8_t* shown = pixels_.data() + row * width;
        if (std::memcmp(shown, now + row * width, width) != 0) {
            std::memcpy(shown, now + row * width, width);
            changed[row] = true;
        }
    }
}

void ShownFrame::markRowsShowingChangedEntries(const Palette& palette,
                                               std::vector<bool>& changed) const {
    std::array<bool, kPaletteCapacity> entryChanged{};
    for (std::size_t entry = 0; entry < palette.size(); ++entry) {
        entryChanged[entry] = palette[entry] != palette_[entry];
    }
    const auto width = static_cast<std::ptrdiff_t>(width_);
    for (std::size_t row = 0; row < changed.size(); ++row) {
        // A row whose pixels differ is sent anyway, so its scan for changed colours is skipped.
        if (changed[row]) continue;
        const std::uint8_t* line = pixels_.data() + static_cast<std::ptrdiff_t>(row) * width;
        changed[row] = std::any_of(line, line + width,
                                   [&](std::uint8_t index) { return entryChanged[index]; });
    }
}

}  // namespace zyzy
