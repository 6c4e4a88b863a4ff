// SPDX-License-Identifier: MIT
// The levels' table: finding a level's row, and painting its palette ramp.
#include "common/Levels.h"

namespace zyzy {

namespace {

constexpr int kGreenRampTop = 200;     // entries 200 down to 186
constexpr int kGreenRampBottom = 186;  // ... get green 2, 4, ..., 30
constexpr int kGreenRampStep = 2;
constexpr int kEmberRampTop = 190;     // entries 190 down to 171
constexpr int kEmberRampBottom = 171;  // ... get (v + 15, v - 5, 0), v = 10, 12, ...
constexpr int kEmberRampStart = 10;
constexpr int kEmberRampStep = 2;
constexpr int kEmberRedOffset = 15;
constexpr int kEmberGreenOffset = -5;

}  // namespace

const Level* findLevel(float level) {
    for (const Level& row : kLevels) {
        // Level numbers are whole, which a float holds exactly, so == is enough; level 5 matches
        // no row and ends at nullptr.
        if (row.number == level) return &row;
    }
    return nullptr;
}

std::span<const ChimneyZone> chimneysOf(float level) {
    const Level* row = findLevel(level);
    // A level without a row and a row without chimneys both give an empty span, so a caller can
    // loop without a null check.
    return row ? row->chimneys : std::span<const ChimneyZone>{};
}

void applyPaletteRamp(Display& display, PaletteRamp ramp) {
    if (ramp == PaletteRamp::green) {
        int green = 0;
        for (int entry = kGreenRampTop; entry >= kGreenRampBottom; --entry) {
            // Raised before the entry is set, so entry 200 gets 2, not 0.
            green += kGreenRampStep;
            display.setPaletteEntry(entry, paletteColour(0, green, 0));
        }
    } else if (ramp == PaletteRamp::ember) {
        int value = kEmberRampStart;
        for (int entry = kEmberRampTop; entry >= kEmberRampBottom; --entry) {
            display.setPaletteEntry(
                entry, paletteColour(value + kEmberRedOffset, value + kEmberGreenOffset, 0));
            // Raised after the entry is set: entry 190 gets (25, 5, 0), and entry 171, at v = 48,
            // gets (63, 43, 0), red at its limit of 63.
            value += kEmberRampStep;
        }
    }
}

}  // namespace zyzy
